/*
 * Shows the support screens and the unread badge, and turns clicks and keyboard input into events
 * that the controllers listen to. The views decide nothing about requests or stores: a controller
 * fills a view through calls such as Show, Init or RenderMessages, and the view answers by raising
 * an event or closing. The conversation view builds its whole list from message data on each
 * rendering, with one template per kind of entry. Its user and image cache must be set before
 * that. The badge works without a controller and follows the message stores through its own
 * subscriptions.
 */
#include "support/user_support/screens.h"

#include <algorithm>

#include "base/text.h"
#include "boot/managers/manager_repository.h"
#include "ui/common/shown.h"
#include "views/localization/l.h"

// The views of the support screens and the badge; their controllers are in screen_controllers.cpp.
namespace tobrin::support::UserSupport::View {
namespace {

using views::L;

// Tolerates an empty label, so views with optional or missing labels need no test of their own.
void SetText(const Ref<UILabel>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

// The names in quotes are plain strings that the compiler does not check against the members.
// Renaming a member in C++ does not change them, and they need not match it.
void AlertView::Describe(TypeBuilder<AlertView>& type) {
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.AlertView")
      .Field("label", &AlertView::label)
      .Handler("Dismiss", &AlertView::Dismiss);
}

void AlertView::Show(const std::string& message) {
  // The engagement reward flow polls this flag to wait for the player, so it must be set before
  // that flow starts its loop.
  IsShowing = true;
  SetText(label, message);
}

void AlertView::Dismiss() {
  // A second click finds the flag down and stops here, so Closed is raised once per showing. The
  // conversation controller relies on Closed to allow its next alert.
  if (!IsShowing) return;
  IsShowing = false;
  Close(0);
  Closed.Raise();
}

void UserInformationInputView::Describe(TypeBuilder<UserInformationInputView>& type) {
  using T = UserInformationInputView;
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.UserInformationInputView")
      .Field("errorMessageLabel", &T::errorMessageLabel)
      .Field("form", &T::form)
      .Handler("SubmitClicked", &T::SubmitClicked)
      .Handler("Dismiss", &T::Dismiss);
}

void UserInformationInputView::ViewLoad(const views::ViewParameters&) {
  SetText(errorMessageLabel, "");
  // Selecting the input again removes the old error, so it does not stand beside a text that is
  // being corrected.
  selected = form->Selected.Subscribe([this] { SetText(errorMessageLabel, ""); });
  submitted = form->Submit.Subscribe([this](const std::string& value) { OnSubmit(value); });
}

// Both the form's own submit and the button end here. The value passed in is ignored, because the
// form is asked for its values after it has been checked.
void UserInformationInputView::OnSubmit(const std::string&) {
  if (!form->IsInputValid()) {
    SetText(errorMessageLabel, form->GetErrorMessage());
    return;
  }
  const auto values = form->GetValues();
  // Surrounding blanks go, so " Ann " is raised as "Ann". A missing name becomes an empty text,
  // which the controllers take as no name given.
  Submit.Raise(Trim(values.GetOr("Name", "")));
}

void UserInformationInputView::SubmitClicked() { OnSubmit(""); }

void UserInformationInputView::ShowErrorMessage(const std::string& text) { SetText(errorMessageLabel, text); }

void ClaimView::Describe(TypeBuilder<ClaimView>& type) {
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.ClaimView")
      .Handler("Claim", &ClaimView::Claim)
      .Handler("Dismiss", &ClaimView::Dismiss);
}

// The guard keeps a double click from claiming twice. Claimed is raised while the dialogue is
// still open, before closing can make the controller drop its reference.
void ClaimView::Claim() {
  if (IsClosing()) return;
  Claimed.Raise();
  Close(1);
}

void ClaimView::Dismiss() {
  if (!IsClosing()) Close(0);
}

void ConversationView::Describe(TypeBuilder<ConversationView>& type) {
  using T = ConversationView;
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.ConversationView")
      .Field("itemList", &T::itemList)
      .Field("messageRendererUser", &T::messageRendererUser)
      .Field("messageRendererSupport", &T::messageRendererSupport)
      .Field("messageRendererInitial", &T::messageRendererInitial)
      .Field("messageRendererSentResponse", &T::messageRendererSentResponse)
      .Field("messageRendererImage", &T::messageRendererImage)
      .Field("messageRendererFile", &T::messageRendererFile)
      .Field("messageRendererBackup", &T::messageRendererBackup)
      .Field("imageSelectorButton", &T::imageSelectorButton, MayBeEmpty{})
      .Field("loadingIndicator", &T::loadingIndicator, MayBeEmpty{})
      .Field("replyLabel", &T::replyLabel, MayBeEmpty{})
      .Field("margin", &T::margin)
      .Handler("DismissClicked", &T::DismissClicked)
      .Handler("OnReply", &T::OnReply)
      .Handler("SelectImage", &T::SelectImage);
}

// Prepares the controls and follows the keyboard. Without a keyboard handler the messages can
// still be read, but OnReply and HideKeyboard do nothing.
void ConversationView::Init() {
  SetShown(imageSelectorButton, true);
  SetShown(loadingIndicator, false);
  keyboardHandler = Owner().GetComponent<ui::KeyboardHandler>();
  if (!keyboardHandler) return;
  // The draft is copied on every input, so the reply area always shows it and the controller can
  // ask whether one exists. Cancelling keeps the draft as well.
  typed = keyboardHandler->Input.Subscribe([this](const std::string& text) {
    keyboardText = text;
    ShowReplyText();
  });
  cancelled = keyboardHandler->Cancelled.Subscribe([this](const std::string& text) {
    keyboardText = text;
    ShowReplyText();
  });
  done = keyboardHandler->Done.Subscribe([this](const std::string& text) {
    // The draft must be cleared before the event is raised. A listener may put the text back into
    // the reply area, and clearing afterwards would wipe it out.
    keyboardText.clear();
    ShowReplyText();
    SubmitMessage.Raise(text);
  });
}

void ConversationView::ShowReplyText() {
  if (!replyLabel) return;
  // An empty draft shows the invitation to write; it is only displayed and never becomes part of
  // the draft.
  replyLabel->SetText(keyboardText.empty() ? L::Get("Write to us...") : keyboardText);
}

void ConversationView::OnReply() {
  // The keyboard opens with the kept draft, so the player goes on where they stopped.
  if (keyboardHandler) keyboardHandler->Show(keyboardText);
}

// The image button and the indicator take turns, so no picture can be chosen while a flow is
// running.
void ConversationView::ShowLoadingIndicator() {
  SetShown(imageSelectorButton, false);
  SetShown(loadingIndicator, true);
}

void ConversationView::HideLoadingIndicator() {
  SetShown(imageSelectorButton, true);
  SetShown(loadingIndicator, false);
}

void ConversationView::HideKeyboard() {
  if (keyboardHandler) keyboardHandler->Hide();
}

// Makes an entry under the list and switches it on, but gives it no place yet. A missing template
// yields an empty Ref, which callers test.
Ref<SceneObject> ConversationView::Make(const std::shared_ptr<Template>& entry) {
  if (!entry) return {};
  const Ref<SceneObject> object = entry->Instantiate(&itemList->Owner());
  object->SetActive(true);
  return object;
}

// An entry takes its place below the last once it has given itself its size.
void ConversationView::Place(const Ref<SceneObject>& entry, bool doLayout) {
  if (!entry) return;
  if (const Ref<UIElement> element = entry->GetComponent<UIElement>()) itemList->AddToContent(element, doLayout);
}

// For entries that need no message data before they are placed; the others are made, rendered and
// then placed in separate steps.
Ref<SceneObject> ConversationView::Add(const std::shared_ptr<Template>& entry, bool doLayout) {
  const Ref<SceneObject> object = Make(entry);
  Place(object, doLayout);
  return object;
}

// The list is taken by value on purpose: OnToggled passes the view's own messages, and moving from
// a reference to them would assign the member to itself.
void ConversationView::RenderMessages(Model::MessageList list) {
  messages = std::move(list);
  if (!itemList) return;
  ShowReplyText();
  itemList->BeginAdding();
  // Text gets the list's width less the margin: with a list of 600 and a margin of 40, entries are
  // rendered at 560. A picture from the user gets the full 600.
  const float width = itemList->Size().x - margin;
  if (const Ref<SceneObject> greeting = Add(messageRendererInitial, true)) {
    if (const auto renderer = greeting->GetComponent<GreetingMessageRenderer>()) {
      renderer->GreetUser(user ? user->GetName() : std::nullopt);
    }
  }
  for (const Model::MessagePtr& message : messages) AddEntries(message, width);
  // The confirmation stands only while support has not answered: it follows a conversation that
  // ends with the user's message and disappears once a support message comes last.
  if (!messages.empty() && messages.back()->Sender != "support") Add(messageRendererSentResponse, true);
  itemList->EndAdding();
  const int count = itemList->ScrollRoot().ChildCount();
  // A position of zero means that none was remembered, so the list goes to its newest entry: with
  // 12 children, to item 11. After a translation toggle the remembered offset is restored instead,
  // so the text stays where the player was reading.
  if (scrollPosition == Vec2(0, 0)) {
    if (count > 0) itemList->SetScrollToItem(count - 1);
  } else {
    itemList->SetActualScrollOffset(scrollPosition);
  }
}

// Turns one message into one or more entries. A support message with text, one picture and a
// backup gives three: the text, the picture and the backup. A user's message gives exactly one
// main entry, either its first picture or its text.
void ConversationView::AddEntries(const Model::MessagePtr& message, float width) {
  const bool fromSupport = message->Sender == "support";
  const bool userImage = message->HasImages() && message->Sender == "user";
  if (userImage) {
    const Ref<SceneObject> main = Make(messageRendererImage);
    if (const auto image = main ? main->GetComponent<ImageMessageRenderer>() : nullptr) {
      // The result is used without a test for the end. This rests on HasImages being true only
      // when at least one attachment counts as an image.
      const auto first = std::ranges::find_if(message->FileAttachments, &Model::FileAttachment::IsImage);
      image->FileAttachment = *first;
      image->SetUrlCacher(urlCacherFactory);
      image->Render(message, itemList->Size().x);
      // The attachment is captured as a copy, since a click can come long after this iterator and
      // the message's list have changed.
      image->Selected.Add(this, [this, file = *first](IConversationEntry&) { FileClicked.Raise(file); });
    }
    Place(main, true);
  } else {
    const Ref<SceneObject> main = Make(fromSupport ? messageRendererSupport : messageRendererUser);
    if (const auto text = main ? main->GetComponent<MessageRenderer>() : nullptr) {
      // The choice must be set before Render, which is why a toggle renders the whole list again.
      text->UseAutoTranslatedField = user && user->GetPrefersTranslation();
      text->Toggled.Add(this, &ConversationView::OnToggled);
      text->AttachmentClicked.Add(this, [this](const Model::Message& m) { AttachmentClicked.Raise(m); });
      // A click on a text entry opens the keyboard, just as the reply area does.
      text->Selected.Add(this, [this](IConversationEntry&) { OnReply(); });
      text->Render(message, width);
    }
    Place(main, false);
  }
  // Attachments and backups get entries of their own only when they come from support.
  if (!fromSupport) return;
  for (const Model::FileAttachment& file : message->FileAttachments) {
    // Attachments that are neither a file nor a picture are passed over without an entry.
    if (!file.IsFile() && !file.IsImage()) continue;
    const Ref<SceneObject> object = Make(file.IsFile() ? messageRendererFile : messageRendererImage);
    if (!object) continue;
    // The template was chosen by the kind of attachment, but the component actually found on it
    // decides how it is filled.
    if (const auto entry = object->GetComponent<FileMessageRenderer>()) {
      entry->FileAttachment = file;
      entry->Render(message, width);
      entry->Selected.Add(this, [this, file](IConversationEntry&) { FileClicked.Raise(file); });
    } else if (const auto image = object->GetComponent<ImageMessageRenderer>()) {
      image->FileAttachment = file;
      image->SetUrlCacher(urlCacherFactory);
      image->Render(message, width);
      image->Selected.Add(this, [this, file](IConversationEntry&) { FileClicked.Raise(file); });
    }
    Place(object, true);
  }
  if (message->Backup) {
    if (const Ref<SceneObject> object = Make(messageRendererBackup)) {
      if (const auto entry = object->GetComponent<BackupMessageRenderer>()) {
        entry->Render(message, width);
        entry->Selected.Add(this,
                            [this, backup = *message->Backup](IConversationEntry&) { BackupClicked.Raise(backup); });
      }
      Place(object, true);
    }
  }
}

void ConversationView::OnToggled(Toggle& toggle) {
  // The offset is read before the list is rebuilt, as afterwards the place where the player was
  // reading would be lost. The choice is saved on the user first, because rendering reads it from
  // there.
  scrollPosition = itemList->ActualScrollOffset();
  if (user) user->SetPrefersTranslation(toggle.IsOn());
  RenderMessages(messages);
}

void BackupDetailsRenderer::Describe(TypeBuilder<BackupDetailsRenderer>& type) {
  using T = BackupDetailsRenderer;
  type.Base<Component>()
      .FullName("QuorvelModules.UserSupport.ViewComponents.BackupDetailsRenderer")
      .Field("title", &T::title)
      .Field("levelsTitle", &T::levelsTitle)
      .Field("levelsValue", &T::levelsValue)
      .Field("coinsTitle", &T::coinsTitle)
      .Field("coinsValue", &T::coinsValue);
}

void BackupDetailsRenderer::Render(const std::string& heading, const std::optional<Model::BackupSummary>& summary) {
  // Without a summary the labels keep what they had, so no made-up zeros are shown for unknown
  // progress.
  if (!summary) return;
  SetText(title, heading);
  SetText(levelsTitle, L::Get("Progress"));
  SetText(levelsValue, std::to_string(summary->MaxReachedLevel));
  SetText(coinsTitle, L::Get("Coins"));
  SetText(coinsValue, std::to_string(summary->Coins));
}

void BackupDialogueView::Describe(TypeBuilder<BackupDialogueView>& type) {
  using T = BackupDialogueView;
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.BackupDialogueView")
      .Field("currentUserSettingsRenderer", &T::currentUserSettingsRenderer)
      .Field("backedUpUserSettingsRenderer", &T::backedUpUserSettingsRenderer)
      .Field("backupDateLabel", &T::backupDateLabel)
      .Handler("Applied", &T::Applied)
      .Handler("Dismissed", &T::Dismissed);
}

void BackupDialogueView::ShowBackupDetails(const std::optional<Model::BackupSummary>& current,
                                           const std::optional<Model::BackupSummary>& backedUp,
                                           const std::string& backupDate) {
  currentUserSettingsRenderer->Render(L::Get("Current"), current);
  backedUpUserSettingsRenderer->Render(L::Get("Cloud"), backedUp);
  SetText(backupDateLabel, L::Get("Backed up: ") + backupDate);
}

// Apply is raised while the view is still open. Its handler may close the view itself, so the
// state is tested again before closing.
void BackupDialogueView::Applied() {
  if (IsClosing()) return;
  Apply.Raise();
  if (!IsClosing()) Close(1);
}

void BackupRestoreResultView::Describe(TypeBuilder<BackupRestoreResultView>& type) {
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.BackupRestoreResultView")
      .Field("title", &BackupRestoreResultView::title)
      .Field("message", &BackupRestoreResultView::message)
      .Handler("Confirm", &BackupRestoreResultView::Confirm);
}

void BackupRestoreResultView::Show(const std::string& heading, const std::string& text) {
  SetText(title, heading);
  SetText(message, text);
}

void BackupDismissConfirmationView::Describe(TypeBuilder<BackupDismissConfirmationView>& type) {
  using T = BackupDismissConfirmationView;
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.BackupDismissConfirmationView")
      .Handler("DismissBackup", &T::DismissBackup)
      .Handler("AbortDismissal", &T::AbortDismissal);
}

void ClaimEngagementRewardsView::Describe(TypeBuilder<ClaimEngagementRewardsView>& type) {
  using T = ClaimEngagementRewardsView;
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.ClaimEngagementRewardsView")
      .Field("messageLabel", &T::messageLabel)
      .Field("gift", &T::gift, MayBeEmpty{})
      .Field("useMessageText", &T::useMessageText)
      .Handler("OnClaim", &T::OnClaim);
}

void ClaimEngagementRewardsView::Initialize(const std::string& messageText) {
  // Without this setting the label keeps the text it already has, and the message's own text is
  // not used.
  if (useMessageText) SetText(messageLabel, messageText);
}

void ClaimEngagementRewardsView::OnClaim() {
  // The flag stays set after the first click. Without it, a second click while the requests are on
  // their way would start another claim of the same rewards.
  if (clickedClaimed) return;
  clickedClaimed = true;
  Claim.Raise();
}

Routine ClaimEngagementRewardsView::PlayVisualRewardEffect() { co_return; }

void AvailableMessagesPopupView::Describe(TypeBuilder<AvailableMessagesPopupView>& type) {
  using T = AvailableMessagesPopupView;
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.AvailableMessagesPopupView")
      .Handler("GotoMessagesButtonClicked", &T::GotoMessagesButtonClicked)
      .Handler("Close", &T::CloseClicked);
}

void ImageUploadPreviewView::Describe(TypeBuilder<ImageUploadPreviewView>& type) {
  using T = ImageUploadPreviewView;
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.ImageUploadPreviewView")
      .Field("preview", &T::preview)
      .Field("placeholder", &T::placeholder)
      .Field("selectButton", &T::selectButton)
      .Field("uploadButton", &T::uploadButton)
      .Field("loadingIndicator", &T::loadingIndicator)
      .Field("previewBox", &T::previewBox)
      .Handler("OnSelect", &T::OnSelect)
      .Handler("OnUpload", &T::OnUpload)
      .Handler("Dismiss", &T::Dismiss);
}

// Sets everything by whether a picture is there: without one, the placeholder and the select
// button; with one, the preview and both buttons, so another can still be chosen.
void ImageUploadPreviewView::Show() {
  SetShown(placeholder, !image);
  SetShown(preview, image.has_value());
  SetShown(selectButton, true);
  SetShown(uploadButton, image.has_value());
}

void ImageUploadPreviewView::SetImage(const ImageUploading::PickedImage& picked) {
  image = picked;
  if (preview && picked.texture) {
    preview->SetTexture(picked.texture);
    const Vec2 size(static_cast<float>(picked.texture->Width()), static_cast<float>(picked.texture->Height()));
    if (size.x > 0 && size.y > 0) {
      // The smaller ratio makes the whole picture fit the box with its proportions kept. A picture
      // of 1200 by 600 in a box of 300 by 200 gives ratios of 0.25 and 0.33, so it is shown at 300
      // by 150. Small pictures are enlarged by the same rule. The test above keeps a zero size out
      // of the division.
      const float scale = std::min(previewBox.x / size.x, previewBox.y / size.y);
      ::tobrin::GetElement(*preview)->SetSize(size * scale);
    }
  }
  Show();
}

// Both buttons go, so neither a second upload nor another picture can start meanwhile.
// HideProgress removes only the indicator; it is Show that brings the buttons back.
void ImageUploadPreviewView::ShowProgress() {
  SetShown(loadingIndicator, true);
  SetShown(selectButton, false);
  SetShown(uploadButton, false);
}

void ImageUploadPreviewView::HideProgress() { SetShown(loadingIndicator, false); }

void ImageUploadPreviewView::Dismiss() {
  if (IsClosing()) return;
  // The view closes first and then tells its controller, which stops any upload in response. The
  // guard above keeps a second click from raising Closed again.
  Close(0);
  Closed.Raise();
}

void RejectedPermissionRequestView::Describe(TypeBuilder<RejectedPermissionRequestView>& type) {
  using T = RejectedPermissionRequestView;
  type.Base<views::UIView>()
      .FullName("QuorvelModules.UserSupport.View.RejectedPermissionRequestView")
      .Handler("GoToNativeSettings", &T::GoToNativeSettings)
      .Handler("Dismiss", &T::Dismiss);
}

void MessagesBadgeBehaviour::Describe(TypeBuilder<MessagesBadgeBehaviour>& type) {
  type.Base<Component>()
      .FullName("QuorvelModules.UserSupport.View.MessagesBadgeBehaviour")
      .Field("badge", &MessagesBadgeBehaviour::badge, MayBeEmpty{})
      .Field("label", &MessagesBadgeBehaviour::label, MayBeEmpty{});
}

void MessagesBadgeBehaviour::OnFirstFrame() {
  if (ManagerRepository::Has<IConversations>() && ManagerRepository::Has<Model::IUnreadMessages>()) {
    Initialize(ManagerRepository::GetShared<IConversations>(), ManagerRepository::GetShared<Model::IUnreadMessages>());
  } else {
    Initialise();
  }
}

// Takes the stores and passes on to Initialise, spelled with an s, which does the subscribing. The
// stores must be set first, because that method reads them straight away.
void MessagesBadgeBehaviour::Initialize(std::shared_ptr<IConversations> conversationStore,
                                        std::shared_ptr<Model::IUnreadMessages> unread) {
  conversations = std::move(conversationStore);
  unreadMessages = std::move(unread);
  Initialise();
}

void MessagesBadgeBehaviour::Initialise() {
  // The badge is hidden until a count is known, so whatever state it starts in does not flash up.
  SetShown(badge, false);
  newMessages = unreadMessages->NewMessagesAvailable.Subscribe(
      [this](const Model::MessageList& list) { DisplayBadge(static_cast<int>(list.size())); });
  loaded = conversations->Loaded.Subscribe(
      [this] { DisplayBadge(static_cast<int>(conversations->GetUnreadConversationMessages().size())); });
  // The events only report changes, so the present count is asked for once here; otherwise the
  // badge would stay hidden until the next one.
  DisplayBadge(unreadMessages->GetNumberOfUnreadMessagesAvailableOnServer());
}

void MessagesBadgeBehaviour::OnDestroy() {
  // Both handlers capture this object, so they must be dropped before it goes.
  newMessages = {};
  loaded = {};
}

void MessagesBadgeBehaviour::DisplayBadge(int count) {
  if (!badge) return;
  // Nothing unread is news no more; and an engagement reward that was claimed counts no longer.
  const auto& unread = unreadMessages->GetNewMessagesAvailableOnServer();
  // The list only decides whether the badge appears; the number shown is the count passed in. With
  // a count of 2 and nothing but engagement rewards in the list, the badge stays hidden, and an
  // empty list hides it too, whatever the count.
  const bool others = std::ranges::any_of(
      unread, [](const Model::MessagePtr& m) { return m->Context != "facebook_engagement_reward"; });
  if (count < 1 || !others) {
    SetShown(badge, false);
    return;
  }
  SetShown(badge, true);
  SetText(label, std::to_string(count));
}

}  // namespace tobrin::support::UserSupport::View
