// The controllers of the support screens: each opening of a screen makes one, which drives its view and its flows.

#include <algorithm>

#include "base/hash.h"
#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "core/tools/url_helper.h"
#include "engine/system/application.h"
#include "support/user_support/screens.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::support::UserSupport::ViewControllers {
namespace {

using views::L;
using views::UIViewManager;

// The text stays in its source form here and goes through L::Get only when the alert opens, so it
// follows the language in use at that moment.
constexpr std::string_view kRequestFailed = L::Source(
    "It was not possible to complete the request at this time, please check your internet connection or try "
    "again later.");

}  // namespace

// The methods that return a Ref ask the view manager for a view by its type and hand on the view
// behind the handle. The Ref may be empty, so callers test it before they subscribe to anything.
Ref<View::ConversationView> ConversationsViewMediator::ShowConversationView() {
  return UIViewManager::Instance().ShowView<View::ConversationView>().View();
}
Ref<View::UserInformationInputView> ConversationsViewMediator::ShowUserInformationInputView() {
  return UIViewManager::Instance().ShowView<View::UserInformationInputView>().View();
}
Ref<View::AlertView> ConversationsViewMediator::ShowAlertView() {
  return UIViewManager::Instance().ShowView<View::AlertView>().View();
}
Ref<View::AvailableMessagesPopupView> ConversationsViewMediator::ShowAvailableMessagesView() {
  return UIViewManager::Instance().ShowView<View::AvailableMessagesPopupView>().View();
}
Ref<View::ClaimView> ConversationsViewMediator::ShowClaimView() {
  return UIViewManager::Instance().ShowView<View::ClaimView>().View();
}
Ref<View::BackupDialogueView> ConversationsViewMediator::ShowBackupDialogueView() {
  return UIViewManager::Instance().ShowView<View::BackupDialogueView>().View();
}
// The notice before quitting and the failure notice share one view type; the caller gives each its
// texts through Show.
Ref<View::BackupRestoreResultView> ConversationsViewMediator::ShowShutDownView() {
  return UIViewManager::Instance().ShowView<View::BackupRestoreResultView>().View();
}
Ref<View::BackupRestoreResultView> ConversationsViewMediator::ShowBackupFailed() {
  return UIViewManager::Instance().ShowView<View::BackupRestoreResultView>().View();
}
Ref<View::BackupDismissConfirmationView> ConversationsViewMediator::ShowBackupDismissConfirmation() {
  return UIViewManager::Instance().ShowView<View::BackupDismissConfirmationView>().View();
}
Ref<View::ClaimEngagementRewardsView> ConversationsViewMediator::ShowClaimEngagementRewards() {
  return UIViewManager::Instance().ShowView<View::ClaimEngagementRewardsView>().View();
}
Ref<View::ImageUploadPreviewView> ConversationsViewMediator::ShowImagePreviewView() {
  return UIViewManager::Instance().ShowView<View::ImageUploadPreviewView>().View();
}
Ref<View::RejectedPermissionRequestView> ConversationsViewMediator::ShowRejectedPermissionRequestView() {
  return UIViewManager::Instance().ShowView<View::RejectedPermissionRequestView>().View();
}

void ConversationsViewMediator::ShowFileAttachmentView(const Model::FileAttachment& fileAttachment) {
  // An address from the network is opened only when it is a secure web address.
  if (fileAttachment.HasSecureUrl()) core::URLHelper::OpenURL(fileAttachment.Url);
}

void UserInformationInputViewController::ShowView() {
  view = mediator.ShowUserInformationInputView();
  if (!view) return;
  // From here until OnClosed the controller holds itself, so it lives as long as its view is open
  // even if its creator lets go of it.
  alive = shared_from_this();
  view->Closed.Add(this, &UserInformationInputViewController::OnClosed);
  // An empty name still closes the prompt but leaves the user as it was. Whoever listens to
  // ViewClosed therefore has to look at the user's name to learn whether one was given.
  view->Submit.Add(this, [this](const std::string& name) {
    if (!name.empty()) user->SetName(name);
    OnClosed();
  });
}

void UserInformationInputViewController::OnClosed() {
  // The self-hold moves into a local, so the object lasts to the end of this method even when
  // nobody else holds it. Resetting the field directly could destroy the controller before
  // ViewClosed is raised. The other controllers that hold themselves close in the same way.
  const auto last = std::move(alive);
  if (view && !view->IsClosing()) view->Close(0);
  ViewClosed.Raise();
}

// The conversation is the store's state at this moment; OnConversationUpdated fetches it again
// after each load.
ConversationViewController::ConversationViewController(UserSupportViewControllerFactory& factory)
    : factory(factory), conversation(factory.services.conversations->GetConversation()) {}

ConversationViewController::~ConversationViewController() = default;

// The factory calls this once the controller is fully built. The subscriptions come before the
// load, so that neither its result nor its failure can pass unheard.
void ConversationViewController::Start() {
  const auto& services = factory.services;
  failed = services.conversationRequests->RequestsFailed.Subscribe(
      [this](const Cloud::ICloudRequestsSequence& sequence) { OnRequestsFailed(sequence); });
  pushed = services.pushNotificationHandler->NotificationReceived.Subscribe(
      [this](const PushNotificationPayload& payload) { OnPush(payload); });
  loaded = services.conversations->Loaded.Subscribe([this] { OnConversationUpdated(); });
  Run(services.conversationRequests->LoadMessages());
}

void ConversationViewController::Run(Routine flow) {
  FiberCtrl::Pool().Run(ShowProgressViewAndExecute(std::move(flow)));
}

// Wraps a flow so that the loading indicator shows while it runs. The view is tested at both ends,
// because the first load is started before ShowView has set one.
Routine ConversationViewController::ShowProgressViewAndExecute(Routine flow) {
  if (view) view->ShowLoadingIndicator();
  // The clean-up is registered before the flow is awaited, so the indicator goes away however the
  // fiber ends. It goes through a tested Ref, since the controller may be gone by then.
  co_yield Fiber::OnExit{[self = Ref(this)] {
    if (self && self->view) self->view->HideLoadingIndicator();
  }};
  co_yield std::move(flow);
}

void ConversationViewController::ShowView() {
  const auto& services = factory.services;
  view = services.viewMediator->ShowConversationView();
  if (!view) return;
  alive = shared_from_this();
  // Init, the image cache and the user must be in place before RenderMessages below: rendering
  // reads the user's name and translation choice and hands the cache to image entries.
  view->Init();
  view->SetupUrlCaching(services.urlCacherFactory.get());
  view->SetUser(services.user);
  view->Closed.Add(this, &ConversationViewController::OnClosed);
  view->SubmitMessage.Add(this, &ConversationViewController::OnSubmit);
  view->AttachmentClicked.Add(this, [this](const Model::Message&) { CheckAttachments(); });
  view->ImageSelectorClicked.Add(this, [this] {
    // The factory returns null when there is no image selector or uploader, and the click then
    // does nothing.
    uploadController = factory.CreateImageUploadViewController();
    if (uploadController) uploadController->ShowView();
  });
  view->FileClicked.Add(
      this, [this](const Model::FileAttachment& file) { factory.services.viewMediator->ShowFileAttachmentView(file); });
  view->BackupClicked.Add(this, [this](const Model::Backup&) {
    // Nothing pending, nothing to decide.
    if (!factory.services.conversations->HasPendingBackup()) return;
    // The clicked backup is not passed on; the dialogue controller asks the store for the pending
    // one itself. The field keeps the controller reachable after this handler returns.
    backupController = factory.CreateBackupDialogueViewController();
    backupController->ShowView();
  });
  view->RenderMessages(conversation->GetMessages());
  Run(services.conversationRequests->SetRead());
}

// Sends at once when the user has a name, and otherwise asks for one first. For example, "Hello"
// without a name is stored, the prompt opens, the player enters "Ann", the prompt's controller
// sets the name and raises ViewClosed, and "Hello" is sent. If the prompt closes without a name,
// "Hello" returns to the reply area.
void ConversationViewController::OnSubmit(const std::string& text) {
  if (IsBlank(text)) return;
  const auto& user = factory.services.user;
  if (user->GetName() && !user->GetName()->empty()) {
    Send(Trim(text));
    return;
  }
  user->SetStoredMessage(text);
  if (view) view->HideKeyboard();
  const auto prompt = factory.CreateUserInformationInputViewController();
  nameController = prompt;
  // The listener is added before the prompt is shown, so that no closing can be missed.
  prompt->ViewClosed.Add(this, [this] {
    const auto& who = factory.services.user;
    if (who->GetName() && !who->GetName()->empty()) {
      // This is a copy, taken before the stored message is emptied; a reference could be empty by
      // the time of the sending.
      const std::string stored = who->GetStoredMessage();
      who->SetStoredMessage("");
      Send(stored);
    } else if (view) {
      // Without a name nothing goes out; the text waits in the reply area.
      view->SetKeyboardText(who->GetStoredMessage());
      view->RenderMessages(conversation->GetMessages());
    }
  });
  prompt->ShowView();
}

void ConversationViewController::Send(std::string text) {
  // The copy has to be made before the text is moved into the request. OnRequestsFailed takes it
  // from here if the message does not go out.
  sending = text;
  Run(Sending(factory.services.conversationRequests->SubmitMessage(std::move(text))));
}

// The text is kept until its flow has ended, so that a failure on the way can give it back.
Routine ConversationViewController::Sending(Routine flow) {
  co_yield std::move(flow);
  // By now the flow has ended and a failure had its chance to take the text back. Clearing it
  // keeps a later failure from returning a message that is already done.
  sending.reset();
}

// Runs both on a click on an attachment and after each load, so the dialogue may already be open;
// the field serves as the guard against a second one.
void ConversationViewController::CheckAttachments() {
  if (conversation->GetUnclaimedAttachments().empty() || claimDialogue) return;
  claimDialogue = factory.services.viewMediator->ShowClaimView();
  if (!claimDialogue) return;
  // Emptying the field is what allows the dialogue to open again for later attachments.
  claimDialogue->Closed.Add(this, [this] { claimDialogue = {}; });
  claimDialogue->Claimed.Add(this, [this] { Run(factory.services.conversationRequests->Claim()); });
}

void ConversationViewController::OnConversationUpdated() {
  // The fresh conversation is fetched first, since both the check for attachments and the
  // rendering read it.
  conversation = factory.services.conversations->GetConversation();
  CheckAttachments();
  if (view) view->RenderMessages(conversation->GetMessages());
}

void ConversationViewController::OnRequestsFailed(const Cloud::ICloudRequestsSequence& sequence) {
  // A message that did not go out gives its text back, so that nothing the player wrote is lost; the load after it
  // may well have worked.
  const bool notSent = std::ranges::any_of(sequence.InvalidRequests(), [](const auto& log) {
    // The cast picks out failed message submissions among all kinds of request in the sequence; a
    // failed load or claim gives no text back.
    return dynamic_cast<const Cloud::SubmitCloudRequest*>(log.Request.get()) != nullptr;
  });
  // Text goes back only into an empty reply area, so a draft begun in the meantime is not
  // overwritten. The exchange empties the kept text as it hands it over, so a second failure
  // cannot return it twice.
  if (notSent && sending && view && view->KeyboardText().empty()) {
    view->SetKeyboardText(*std::exchange(sending, std::nullopt));
    view->RenderMessages(conversation->GetMessages());
  }
  // Several sequences may fail in a row, for instance after a lost connection; one open alert
  // stands for all of them. The text above is handed back even when the alert is already open.
  if (isShowingAlert) return;
  const Ref<View::AlertView> alert = factory.services.viewMediator->ShowAlertView();
  if (!alert) return;
  // Set only once there is an alert. Set earlier, a view that failed to open would leave the flag
  // standing, and no later failure would be shown.
  isShowingAlert = true;
  alert->Show(L::Get(kRequestFailed));
  alert->Closed.Add(this, [this] { isShowingAlert = false; });
}

void ConversationViewController::OnPush(const PushNotificationPayload&) {
  // Without an open view nobody reads the messages, so they must not be marked as read.
  if (!view) return;
  Run(factory.services.conversationRequests->LoadMessages());
  Run(factory.services.conversationRequests->SetRead());
}

void ConversationViewController::OnClosed() {
  const auto last = std::move(alive);
  if (view && !view->IsClosing()) view->Close(0);
  // The subscriptions call into this controller and are dropped before listeners hear of the
  // closing, so whoever still holds the controller does not keep it reacting to loads and pushes.
  failed = {};
  pushed = {};
  loaded = {};
  ViewClosed.Raise();
}

void BackupDialogueViewController::ShowView() {
  const auto& services = factory.services;
  // The pending backup is asked for at each step, here, in OnApply and in RestoreAndQuit, because
  // a load can change the conversation while the player is reading.
  const Model::MessagePtr message = services.conversations->GetPendingBackup();
  if (!message) return;
  backupView = services.viewMediator->ShowBackupDialogueView();
  if (!backupView) return;
  alive = shared_from_this();
  isShowing = true;
  backupView->ShowBackupDetails(services.userSettingsDetailsProvider->GetCurrentUserSettingsDetails(),
                                services.userSettingsDetailsProvider->GetNewBackupSummary(message->Backup->Data),
                                message->Backup->GetPrettyFormattedDate());
  backupView->Apply.Add(this, &BackupDialogueViewController::OnApply);
  backupView->Dismiss.Add(this, &BackupDialogueViewController::OnDismiss);
}

void BackupDialogueViewController::OnDismiss() {
  // Besides closing the view, the local keeps the object valid for the write to isShowing at the
  // end.
  const auto last = std::move(alive);
  if (backupView) backupView->CloseView();
  isShowing = false;
}

// Checks the backup and logs the choice, but restores nothing yet: that waits until the player
// confirms the notice that the application will close.
void BackupDialogueViewController::OnApply() {
  const auto& services = factory.services;
  const Model::MessagePtr message = services.conversations->GetPendingBackup();
  if (!message || message->Backup->Data.empty()) {
    ShowRestoreFailed(message);
    return;
  }
  // Analytics may be absent, and the restore goes on without it.
  if (services.analytics) {
    BackupAppliedEvent event;
    event.SetFrom(*message);
    services.analytics->LogEvent(std::move(event));
  }
  shutDownView = services.viewMediator->ShowShutDownView();
  if (!shutDownView) return;
  // The handler is in place before the texts appear, so a confirmation always leads to the
  // restore.
  shutDownView->Confirmed.Add(this, &BackupDialogueViewController::RestoreAndQuit);
  shutDownView->Show(L::Get("Restoring!"), L::Get("The application will now close. Please relaunch the application"));
}

void BackupDialogueViewController::RestoreAndQuit() {
  const auto& services = factory.services;
  const Model::MessagePtr message = services.conversations->GetPendingBackup();
  // The backup went while the player read: nothing to restore.
  if (!message) {
    const auto last = std::move(alive);
    if (shutDownView && !shutDownView->IsClosing()) shutDownView->Close(0);
    isShowing = false;
    return;
  }
  // The application quits whether or not the restore worked. The outcome must therefore be stored
  // before Quit, as nothing after it can be counted on to run.
  const bool success = services.backupRestorer->TryRestore(message->Backup->Data);
  services.backupStatusLogger->StoreStatus(success, *message);
  Application::Quit();
}

// Takes the message as a shared pointer, which may be null when the backup vanished. In that case
// the notice is still shown, but there is no message to report as dismissed.
void BackupDialogueViewController::ShowRestoreFailed(Model::MessagePtr message) {
  const auto& services = factory.services;
  if (const Ref<View::BackupRestoreResultView> failedView = services.viewMediator->ShowBackupFailed()) {
    failedView->Show(L::Get("Restoring backup failed!"), "");
    // The handler captures the view and uses no field of the controller, which gives up its hold
    // on itself at the end of this method while the notice is still open.
    failedView->Confirmed.Add(this, [failedView] {
      if (failedView && !failedView->IsClosing()) failedView->Close(0);
    });
  }
  isShowing = false;
  if (message) FiberCtrl::Pool().Run(services.conversationRequests->BackupDismissed(message));
  const auto last = std::move(alive);
}

void ClaimEngagementRewardsViewController::ShowView() {
  const auto& services = factory.services;
  // Both lists are cleared because ShowView may run more than once on the same controller.
  rewards.clear();
  messages.clear();
  // Only rewards that still wait to be claimed.
  for (const Model::MessagePtr& message :
       Queries::ContextMessagesQuery(*services.unreadMessages).GetMessagesWithContext(context)) {
    if (!message->GetUnclaimedAttachments().empty()) messages.push_back(message);
  }
  // With nothing to claim, no view opens and no self-hold is taken. ViewClosed is still raised and
  // isShowing is false, so a caller that waits on either goes on at once.
  if (messages.empty()) {
    isShowing = false;
    ViewClosed.Raise();
    return;
  }
  view = services.viewMediator->ShowClaimEngagementRewards();
  if (!view) {
    ViewClosed.Raise();
    return;
  }
  // Only the first message gives its text to the view, though a single click claims the rewards of
  // all the collected messages.
  view->Initialize(messages.front()->GetTranslatedMessageBodyOrDefault());
  view->Claim.Add(this, [this] { FiberCtrl::Pool().Run(Claim()); });
  alive = shared_from_this();
  isShowing = true;
}

// Claims the messages one after another and gathers what was granted. A failure does not stop the
// rest: if the first message fails and the second grants 50 coins, the player gets the 50 coins
// and sees no error. An error is shown only when nothing at all was granted.
Routine ClaimEngagementRewardsViewController::Claim() {
  const auto& services = factory.services;
  std::vector<economy::ItemAmount> claimed;
  std::vector<std::string> errors;
  Ref<views::UIView> spinner;
  if (services.spinnerViewController) spinner = services.spinnerViewController->ShowSpinnerView("");
  // Each claim is kept on the device until its items are handed out below, in one frame with the grant: one whose
  // answer is lost goes again at the next start.
  std::vector<std::shared_ptr<Cloud::ClaimMessageAttachmentsCloudRequest>> answered;
  for (const Model::MessagePtr& message : messages) {
    auto request = services.requestFactory->Create<Cloud::ClaimMessageAttachmentsCloudRequest>();
    request->Message = message;
    request->KeptUntilHandedOut = true;
    for (const Model::Attachment& attachment : message->Attachments)
      request->AttachmentNames.push_back(attachment.Name);
    co_yield request->Execute();
    const auto response = request->GetResponse();
    if (response && response->WasSuccessful()) {
      for (const economy::ItemAmount& item : request->GetClaimedAttachments()) claimed.push_back(item);
      answered.push_back(std::move(request));
    } else {
      // A request without a response adds an empty text, which is replaced by the general message
      // further down.
      errors.push_back(response ? response->GetErrorInfo() : std::string());
    }
  }
  // No co_yield may stand between this loop and AttachmentClaimed below. A frame in between would
  // leave a moment in which the requests are forgotten but the items not yet given.
  for (const auto& request : answered) request->Forget();
  if (services.spinnerViewController && spinner) services.spinnerViewController->CloseSpinnerView(spinner);
  if (claimed.empty()) {
    // Only the first error counts. If it is empty because no answer came, the general text is
    // shown even when a later error has words of its own.
    const std::string text =
        !errors.empty() && !errors.front().empty() ? errors.front() : L::Get("Something went wrong");
    const Ref<View::AlertView> alert = services.viewMediator->ShowAlertView();
    if (alert) {
      // Show sets IsShowing, on which the loop below relies; the loop also ends when the alert
      // itself is gone.
      alert->Show(text);
      while (alert && alert->IsShowing) co_yield kNextFrame;
    }
    Finish();
    co_return;
  }
  rewards = claimed;
  // The items are the player's from here on, whatever comes of the effect and the celebration.
  const auto self = Ref(this);
  // The listener decides when to call back, perhaps after the controller has gone, hence the
  // tested Ref. Finish closes the view from there and not at the end of this routine.
  services.attachmentsListener->AttachmentClaimed(rewards, [self] {
    if (self) self->Finish();
  });
  if (view) co_yield view->PlayVisualRewardEffect();
}

void ClaimEngagementRewardsViewController::Finish() {
  const auto last = std::move(alive);
  if (view && !view->IsClosing()) view->CloseView();
  // The flag lets ViewClosed through once per showing; a second call to Finish ends here.
  if (!isShowing) return;
  isShowing = false;
  ViewClosed.Raise();
}

void ImagePreviewViewController::ShowView() {
  view = factory.services.viewMediator->ShowImagePreviewView();
  if (!view) return;
  alive = shared_from_this();
  view->Upload.Add(this, &ImagePreviewViewController::OnUpload);
  view->Select.Add(this, &ImagePreviewViewController::OnSelect);
  view->Closed.Add(this, &ImagePreviewViewController::OnClosed);
  // Show sets the picture and the buttons but leaves the loading indicator alone, so that is
  // hidden separately.
  view->HideProgress();
  view->Show();
}

// A picture goes out under the user's name, so a missing name is asked for before a picture can be
// chosen. The prompt is driven directly here, without a controller of its own.
void ImagePreviewViewController::OnSelect() {
  const auto& user = factory.services.user;
  if (user->GetName() && !user->GetName()->empty()) {
    SelectWithPermission();
    return;
  }
  userInformationInputView = factory.services.viewMediator->ShowUserInformationInputView();
  if (!userInformationInputView) return;
  // Safe to run twice: closing from the submit handler may lead to the Closed handler, which finds
  // the view closing or the field already empty.
  const auto closePrompt = [this] {
    if (userInformationInputView && !userInformationInputView->IsClosing()) userInformationInputView->Close(0);
    userInformationInputView = {};
  };
  userInformationInputView->Submit.Add(this, [this, closePrompt](const std::string& name) {
    if (!name.empty()) factory.services.user->SetName(name);
    closePrompt();
    // Selection follows only after the prompt is closed, and only with a name; an empty one just
    // closes the prompt.
    if (!name.empty()) SelectWithPermission();
  });
  userInformationInputView->Closed.Add(this, closePrompt);
}

void ImagePreviewViewController::SelectWithPermission() {
  const auto& selector = factory.services.imageSelector;
  // The callback is set before the branches, so it is there whichever path leads to a picture. The
  // selector belongs to the services and not to this controller, so the callback tests its Ref.
  selector->OnImageLoadedCallback = [self = Ref(this)](const ImageUploading::PickedImage& picked) {
    if (self && self->view) self->view->SetImage(picked);
  };
  if (selector->HasLoadImagePermission()) {
    selector->Select();
  } else if (selector->ShouldAskForPermission()) {
    selector->AskForPermission();
  } else {
    // Access is neither granted nor open to a further question, so what remains is to offer the
    // way to the system settings.
    rejectedPermissionRequestView = factory.services.viewMediator->ShowRejectedPermissionRequestView();
    if (!rejectedPermissionRequestView) return;
    rejectedPermissionRequestView->Closed.Add(this, [this] {
      if (rejectedPermissionRequestView && !rejectedPermissionRequestView->IsClosing()) {
        rejectedPermissionRequestView->Close(0);
      }
      rejectedPermissionRequestView = {};
    });
    rejectedPermissionRequestView->GoToNativeSettingsClicked.Add(
        this, [this] { factory.services.imageSelector->OpenNativePermissions(); });
  }
}

void ImagePreviewViewController::OnUpload() {
  if (!view || !view->GetImage()) return;
  // A copy is taken, because the upload runs on after this method while the view may change its
  // picture.
  const ImageUploading::PickedImage image = *view->GetImage();
  view->ShowProgress();
  const auto self = Ref(this);
  factory.services.imageUploader->Upload(
      image,
      [self, name = image.name](const std::string& url) {
        if (!self) return;
        SubmitMessageData message{.Name = self->factory.services.user->GetName().value_or(""),
                                  .Message = "This is a message containing an image link."};
        // The new identifier keeps names apart when the same picture is sent twice: "cat" becomes
        // "cat-" followed by a fresh value each time.
        message.Files.push_back({.Url = url, .FileType = "image/png", .FileName = name + "-" + NewGuid()});
        // The message runs in a fiber that the controller keeps, and not in the shared pool, so
        // that OnClosed can end it.
        self->messageUploadFiber.Start(self->Send(std::move(message)));
      },
      [self](const std::string& error) {
        if (!self) return;
        if (const Ref<View::AlertView> alert = self->factory.services.viewMediator->ShowAlertView()) alert->Show(error);
      });
}

Routine ImagePreviewViewController::Send(SubmitMessageData message) {
  // The view is tested only after this wait, since it may have gone while the message was on its
  // way.
  co_yield factory.services.conversationRequests->SubmitMessage(std::move(message));
  if (view) {
    view->HideProgress();
    view->Hide();
  }
  const auto last = std::move(alive);
  ViewClosed.Raise();
}

// Closing stops the upload and the message alike; nothing goes out afterwards.
void ImagePreviewViewController::OnClosed() {
  const auto last = std::move(alive);
  // The upload is cancelled before the fiber is ended, because it is the upload's success callback
  // that starts the fiber.
  factory.services.imageUploader->CancelUpload();
  messageUploadFiber.Terminate();
  ViewClosed.Raise();
}

void AvailableMessagesViewController::ShowView() {
  view = factory.services.viewMediator->ShowAvailableMessagesView();
  if (!view) {
    // A waiting caller needs this signal even though nothing was shown.
    ViewClosed.Raise();
    return;
  }
  view->ConversationSelected.Add(this, &AvailableMessagesViewController::OpenConversation);
  view->ClosedSelected.Add(this, &AvailableMessagesViewController::Finish);
  alive = shared_from_this();
  isShowing = true;
}

// The popup stays open beneath the conversation and counts as showing until the conversation
// closes, which then finishes the popup too.
void AvailableMessagesViewController::OpenConversation() {
  conversation = factory.CreateConversationViewController();
  conversation->ViewClosed.Add(this, &AvailableMessagesViewController::Finish);
  conversation->ShowView();
}

void AvailableMessagesViewController::Finish() {
  const auto last = std::move(alive);
  isShowing = false;
  if (view && !view->IsClosing()) view->Close(0);
  ViewClosed.Raise();
}

bool PopupViewController::CanShowPopup() const {
  return factory.services.unreadMessages->GetNumberOfUnreadMessagesAvailableOnServer() > 0;
}

// Unlike the controllers above, this one takes no hold on itself, though its sequence works on it
// over many frames. Its creator must keep it until ViewClosed.
void PopupViewController::ShowView() {
  isShowing = true;
  if (!CanShowPopup()) {
    Exit();
    return;
  }
  FiberCtrl::Pool().Run(Sequence());
}

// Shows the claim dialogue first and the popup for other messages after it, never both at once.
// With a single unread engagement reward, the dialogue opens, no other message is found, the
// messages are marked as read and the sequence ends without a popup.
Routine PopupViewController::Sequence() {
  const auto& services = factory.services;
  // This is a reference to the store's own list. It is read only before the first co_yield, as the
  // list may change between frames.
  const auto& unread = services.unreadMessages->GetNewMessagesAvailableOnServer();
  const bool rewardsToClaim = std::ranges::any_of(
      unread, [](const Model::MessagePtr& message) { return Queries::IsEngagementRewardToClaim(*message); });
  if (rewardsToClaim) {
    const auto claim = factory.CreateClaimEngagementRewardsViewController(std::string(MessageContext::FACEBOOK));
    claim->ShowView();
    while (claim->IsShowing()) co_yield kNextFrame;
  }
  // Asked after the claim dialogue has closed, so the answer reflects messages that arrived or
  // were dealt with meanwhile.
  const bool others = Queries::HasMessageWithDifferentContextQuery(*services.unreadMessages)
                          .HasMessageWithDifferentContext(MessageContext::FACEBOOK);
  if (!others) {
    FiberCtrl::Pool().Run(services.conversationRequests->SetRead());
    Exit();
    co_return;
  }
  const auto popup = factory.CreateNewMessagesPopupViewController();
  popup->ShowView();
  while (popup->IsShowing()) co_yield kNextFrame;
  Exit();
}

void PopupViewController::Exit() {
  // The flag falls before the event is raised, so a listener that asks already finds the
  // controller finished.
  isShowing = false;
  ViewClosed.Raise();
}

// Controllers made with *this keep a reference to the factory and its services, so the factory
// must outlive them.
std::shared_ptr<platform::IUserSupportViewController>
UserSupportViewControllerFactory::CreateConversationViewController() {
  auto controller = std::make_shared<ConversationViewController>(*this);
  controller->Start();
  return controller;
}

std::shared_ptr<IUIViewController> UserSupportViewControllerFactory::CreateUserInformationInputViewController() {
  return std::make_shared<UserInformationInputViewController>(services.user, *services.viewMediator);
}

std::shared_ptr<IUIViewController> UserSupportViewControllerFactory::CreateImageUploadViewController() {
  // Picking and uploading both depend on services that may be absent. This is the one creator here
  // that can return null, and its caller tests for it.
  if (!services.imageSelector || !services.imageUploader) return nullptr;
  return std::make_shared<ImagePreviewViewController>(*this);
}

std::shared_ptr<IUIViewController> UserSupportViewControllerFactory::CreateNewMessagesPopupViewController() {
  return std::make_shared<AvailableMessagesViewController>(*this);
}

std::shared_ptr<IUIViewController> UserSupportViewControllerFactory::CreateBackupDialogueViewController() {
  return std::make_shared<BackupDialogueViewController>(*this);
}

std::shared_ptr<IUIViewController> UserSupportViewControllerFactory::CreateClaimEngagementRewardsViewController(
    std::string context) {
  return std::make_shared<ClaimEngagementRewardsViewController>(*this, std::move(context));
}

std::shared_ptr<PopupViewController> UserSupportViewControllerFactory::CreatePopupViewController() {
  return std::make_shared<PopupViewController>(*this);
}

}  // namespace tobrin::support::UserSupport::ViewControllers
