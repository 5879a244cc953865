/*
 * Declares the screens of player support in two layers and the factory that ties them together.
 * Views hold the widgets and raise events for what the player does; controllers get a view from
 * the mediator, keep the reference to it and decide what comes next. Apart from the name prompt's
 * controller, each controller here takes a reference to the factory, through which it reaches the
 * shared services and can make further controllers. The reference is not owning, so the factory
 * has to outlive the controllers built on it.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "cloud/delivery/url_cacher.h"
#include "engine/assets/template.h"
#include "platform/analytics/analytics.h"
#include "platform/support/user_support_view_controller.h"
#include "support/user_support/attachments.h"
#include "support/user_support/backups.h"
#include "support/user_support/conversation_requests.h"
#include "support/user_support/conversations.h"
#include "support/user_support/entries.h"
#include "support/user_support/image_upload.h"
#include "support/user_support/model.h"
#include "support/user_support/user.h"
#include "ui/controls/input_fields_form.h"
#include "ui/controls/keyboard_handler.h"
#include "ui/scrolling/list_panels.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::views {
class ISpinnerViewController;
}  // namespace tobrin::views

// The screens of player support: the conversation, the name prompt, the alert, the claim of items, the backup
// dialogue, the claim of engagement rewards and the new-messages popup.
namespace tobrin::support::UserSupport::View {

class AlertView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<AlertView>& type);
  Event<> Closed;
  // Public and writable, so code outside the view can set it as well as read it. A new view starts
  // as not showing.
  bool IsShowing = false;

  void Show(const std::string& message);
  void Dismiss();

  Ref<UILabel> label;
};

class UserInformationInputView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<UserInformationInputView>& type);
  Event<> Closed;
  Event<const std::string&> Submit;

  void ShowErrorMessage(const std::string& text);

  Ref<UILabel> errorMessageLabel;
  Ref<ui::InputFieldsForm> form;

 private:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void OnSubmit(const std::string& value);
  void SubmitClicked();
  void Dismiss() { Closed.Raise(); }

  // Both handles belong to the view and are destroyed with it.
  Subscription selected, submitted;
};

// Tells its controller about two things apart: Claimed for the claim, and Closed for the end of
// the screen.
class ClaimView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<ClaimView>& type);
  Event<> Closed;
  Event<> Claimed;

  void Claim();
  void Dismiss();

 private:
  // Closed comes from the disappearance itself and not from a click, so a listener hears it
  // whichever way the screen goes. Code that reacts to Closed can therefore not take it to mean
  // that the player declined.
  void ViewDidDisappear() override { Closed.Raise(); }
};

// Shows the conversation and holds the reply being written. It sends nothing itself: replies,
// pictures, files and backups go out as events, and the new state comes back through
// RenderMessages.
class ConversationView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<ConversationView>& type);
  Event<> Closed;
  // The events that carry a reference lend it for the length of the call. A handler whose work
  // goes on afterwards, as in a routine, has to keep its own copy.
  Event<const std::string&> SubmitMessage;
  Event<const Model::Message&> AttachmentClicked;
  Event<> ImageSelectorClicked;
  Event<const Model::FileAttachment&> FileClicked;
  Event<const Model::Backup&> BackupClicked;

  void Init();
  // The user is shared with the view and stays null until this is called, so it has to be set
  // before anything that reads it.
  void SetUser(std::shared_ptr<IUser> value) { user = std::move(value); }
  // The factory is borrowed, not owned: whoever passes it must keep it alive for as long as the
  // view may use it. Until then the pointer is null.
  void SetupUrlCaching(cloud::IUrlCacherFactory* factory) { urlCacherFactory = factory; }
  // The list is taken by value because ScreenSizeChanged passes the view's own messages. With a
  // reference, replacing that member during rendering would change the list being read.
  void RenderMessages(Model::MessageList list);
  void ShowLoadingIndicator();
  void HideLoadingIndicator();
  void HideKeyboard();
  // What the player typed and has not sent; a failed send gives it back.
  const std::string& KeyboardText() const { return keyboardText; }
  // Replaces the kept text only; the reply label is not touched here, and showing the text is a
  // separate step in ShowReplyText.
  void SetKeyboardText(std::string text) { keyboardText = std::move(text); }

  Ref<ui::UIVerticalListVariableHeightItems> itemList;
  std::shared_ptr<Template> messageRendererUser;
  std::shared_ptr<Template> messageRendererSupport;
  std::shared_ptr<Template> messageRendererInitial;
  std::shared_ptr<Template> messageRendererSentResponse;
  std::shared_ptr<Template> messageRendererImage;
  std::shared_ptr<Template> messageRendererFile;
  std::shared_ptr<Template> messageRendererBackup;
  Ref<SceneObject> imageSelectorButton;
  Ref<SceneObject> loadingIndicator;
  Ref<UILabel> replyLabel;
  float margin = 40;

 private:
  // Entries are built for a given width, as AddEntries shows, so a new screen size means rendering
  // the whole list again from the messages kept in the view.
  void ScreenSizeChanged() override { RenderMessages(messages); }
  // Only reports the click. The view does not close itself here, which leaves the listener to
  // decide.
  void DismissClicked() { Closed.Raise(); }
  void OnReply();
  void SelectImage() { ImageSelectorClicked.Raise(); }
  // Make yields an object from a template, Place takes one that already exists, and Add takes a
  // template together with the layout flag. An entry that must be filled in before it is placed
  // can go through Make and Place as two steps.
  Ref<SceneObject> Make(const std::shared_ptr<Template>& entry);
  void Place(const Ref<SceneObject>& entry, bool doLayout);
  Ref<SceneObject> Add(const std::shared_ptr<Template>& entry, bool doLayout);
  void AddEntries(const Model::MessagePtr& message, float width);
  void OnToggled(Toggle& toggle);
  void ShowReplyText();

  Ref<ui::KeyboardHandler> keyboardHandler;
  Model::MessageList messages;
  std::shared_ptr<IUser> user;
  cloud::IUrlCacherFactory* urlCacherFactory = nullptr;
  Vec2 scrollPosition{0, 0};
  std::string keyboardText;
  Subscription typed, done, cancelled;
};

// One column of the backup dialogue. BackupDialogueView holds two of these, one for the current
// progress and one for the backup, so both sides are drawn by the same code.
class BackupDetailsRenderer final : public Component {
 public:
  static void Describe(TypeBuilder<BackupDetailsRenderer>& type);
  // The summary may be absent, so an implementation has to check it before reading levels or
  // coins.
  void Render(const std::string& heading, const std::optional<Model::BackupSummary>& summary);

  Ref<UILabel> title, levelsTitle, levelsValue, coinsTitle, coinsValue;
};

// Sets the current progress beside the backed-up one and lets the player apply the backup or leave
// it.
class BackupDialogueView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<BackupDialogueView>& type);
  Event<> Dismiss;
  Event<> Apply;

  // Each side is optional on its own: the details of one may be missing while the other is known.
  // The date comes as finished text.
  void ShowBackupDetails(const std::optional<Model::BackupSummary>& current,
                         const std::optional<Model::BackupSummary>& backedUp, const std::string& backupDate);
  // Raises neither Dismiss nor Apply itself, so a controller can call it from a handler of either
  // event without setting off that handler again from here.
  void CloseView() { Close(1); }

  Ref<BackupDetailsRenderer> currentUserSettingsRenderer;
  Ref<BackupDetailsRenderer> backedUpUserSettingsRenderer;
  Ref<UILabel> backupDateLabel;

 private:
  void Applied();
  // The handler is Dismissed and the event it raises is Dismiss, the reverse of the naming in
  // BackupDismissConfirmationView. Check which of the two is meant when subscribing.
  void Dismissed() { Dismiss.Raise(); }
};

// Serves two outcomes: the mediator returns this type both for the shut-down notice and for a
// failed restore. The heading and text passed to Show tell them apart, and Confirmed is the only
// answer it offers.
class BackupRestoreResultView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<BackupRestoreResultView>& type);
  Event<> Confirmed;
  void Show(const std::string& heading, const std::string& text);

  Ref<UILabel> title;
  Ref<UILabel> message;

 private:
  void Confirm() { Confirmed.Raise(); }
};

// Asks whether a backup is to be dismissed. The dialogue offers it, but no flow of the game opens it.
class BackupDismissConfirmationView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<BackupDismissConfirmationView>& type);
  Event<> Confirmed;
  Event<> Dismissed;
  void CloseView() { Close(0); }

 private:
  // Raises the answer and leaves the view open; closing is left to CloseView.
  void DismissBackup() { Confirmed.Raise(); }
  void AbortDismissal() { Dismissed.Raise(); }
};

// Offers the rewards and reports the claim. The effect is a routine, so the controller can wait
// for it to finish before it calls CloseView.
class ClaimEngagementRewardsView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<ClaimEngagementRewardsView>& type);
  Event<> Claim;

  void Initialize(const std::string& messageText);
  Routine PlayVisualRewardEffect();
  void CloseView() { Close(1); }

  Ref<UILabel> messageLabel;
  Ref<SceneObject> gift;
  bool useMessageText = true;

 private:
  void OnClaim();
  // Starts false in each view. The mediator makes a new copy for each showing, so a click on an
  // earlier screen does not carry over.
  bool clickedClaimed = false;
};

// Both buttons only raise an event and neither closes the popup, so the controller has to handle
// both ways out.
class AvailableMessagesPopupView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<AvailableMessagesPopupView>& type);
  Event<> ConversationSelected;
  Event<> ClosedSelected;

 private:
  void GotoMessagesButtonClicked() { ConversationSelected.Raise(); }
  void CloseClicked() { ClosedSelected.Raise(); }
};

// The preview of a picture for support: the placeholder and "Select", then the picture and "Upload", then the busy
// indicator while it goes out.
class ImageUploadPreviewView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<ImageUploadPreviewView>& type);
  Event<> Upload;
  Event<> Select;
  Event<> Closed;

  void Show();
  void SetImage(const ImageUploading::PickedImage& picked);
  // Empty until a picture has been set, so check it before reading. The reference points into the
  // view: it follows a later SetImage and ends with the view, so an upload that outlasts the
  // screen needs a copy.
  const std::optional<ImageUploading::PickedImage>& GetImage() const { return image; }
  void ShowProgress();
  void HideProgress();
  // Closes the view without raising Closed here, whereas Dismiss is the handler for the player's
  // own way out.
  void Hide() { Close(1); }

  Ref<UITextureQuad> preview;
  Ref<SceneObject> placeholder;
  Ref<SceneObject> selectButton;
  Ref<SceneObject> uploadButton;
  Ref<SceneObject> loadingIndicator;
  Vec2 previewBox{440, 300};

 private:
  void OnSelect() { Select.Raise(); }
  void OnUpload() { Upload.Raise(); }
  void Dismiss();

  std::optional<ImageUploading::PickedImage> image;
};

// Stands in for the picker when the permission was refused. It opens no settings itself; it
// reports the choice and the controller acts on it.
class RejectedPermissionRequestView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<RejectedPermissionRequestView>& type);
  Event<> GoToNativeSettingsClicked;
  Event<> Closed;

 private:
  void GoToNativeSettings() { GoToNativeSettingsClicked.Raise(); }
  void Dismiss() { Closed.Raise(); }
};

// The number of unread support messages, on a button that leads to them.
class MessagesBadgeBehaviour final : public Component {
 public:
  static void Describe(TypeBuilder<MessagesBadgeBehaviour>& type);
  // Hands over the real services. Mind the spelling: this is the public Initialize with arguments,
  // while the private Initialise takes none.
  void Initialize(std::shared_ptr<IConversations> conversations, std::shared_ptr<Model::IUnreadMessages> unread);
  void DisplayBadge(int count);

  Ref<SceneObject> badge;
  Ref<UILabel> label;

 private:
  void OnFirstFrame() override;
  void OnDestroy() override;
  void Initialise();

  // Null objects stand in until Initialize is called, so if the first frame comes earlier the
  // badge still has something to call and needs no null checks.
  std::shared_ptr<IConversations> conversations = std::make_shared<NullConversations>();
  std::shared_ptr<Model::IUnreadMessages> unreadMessages = std::make_shared<Model::NullUnreadMessages>();
  Subscription newMessages, loaded;
};

}  // namespace tobrin::support::UserSupport::View

namespace tobrin::support::UserSupport::ViewControllers {

// Separates the controllers from how views are made and shown. Each call returns the view, so the
// controller can subscribe to its events and keep a reference for closing it later.
class IConversationsViewMediator {
 public:
  virtual ~IConversationsViewMediator() = default;
  virtual Ref<View::ConversationView> ShowConversationView() = 0;
  virtual Ref<View::UserInformationInputView> ShowUserInformationInputView() = 0;
  virtual Ref<View::AlertView> ShowAlertView() = 0;
  virtual Ref<View::AvailableMessagesPopupView> ShowAvailableMessagesView() = 0;
  virtual Ref<View::ClaimView> ShowClaimView() = 0;
  virtual Ref<View::BackupDialogueView> ShowBackupDialogueView() = 0;
  // The two restore results share one view type, so the caller has to keep track of which one it
  // opened.
  virtual Ref<View::BackupRestoreResultView> ShowShutDownView() = 0;
  virtual Ref<View::BackupRestoreResultView> ShowBackupFailed() = 0;
  virtual Ref<View::BackupDismissConfirmationView> ShowBackupDismissConfirmation() = 0;
  virtual Ref<View::ClaimEngagementRewardsView> ShowClaimEngagementRewards() = 0;
  virtual Ref<View::ImageUploadPreviewView> ShowImagePreviewView() = 0;
  virtual Ref<View::RejectedPermissionRequestView> ShowRejectedPermissionRequestView() = 0;
  // Opens the file outside the game, when its address is a secure one.
  virtual void ShowFileAttachmentView(const Model::FileAttachment& fileAttachment) = 0;
};

// Each screen is a new copy of its template, shown through the view manager.
class ConversationsViewMediator final : public IConversationsViewMediator {
 public:
  Ref<View::ConversationView> ShowConversationView() override;
  Ref<View::UserInformationInputView> ShowUserInformationInputView() override;
  Ref<View::AlertView> ShowAlertView() override;
  Ref<View::AvailableMessagesPopupView> ShowAvailableMessagesView() override;
  Ref<View::ClaimView> ShowClaimView() override;
  Ref<View::BackupDialogueView> ShowBackupDialogueView() override;
  Ref<View::BackupRestoreResultView> ShowShutDownView() override;
  Ref<View::BackupRestoreResultView> ShowBackupFailed() override;
  Ref<View::BackupDismissConfirmationView> ShowBackupDismissConfirmation() override;
  Ref<View::ClaimEngagementRewardsView> ShowClaimEngagementRewards() override;
  Ref<View::ImageUploadPreviewView> ShowImagePreviewView() override;
  Ref<View::RejectedPermissionRequestView> ShowRejectedPermissionRequestView() override;
  void ShowFileAttachmentView(const Model::FileAttachment& fileAttachment) override;
};

using IUIViewController = platform::IUserSupportViewController;

// Declared ahead because the controllers refer to the factory and the factory, defined last,
// returns PopupViewController. References need no full definition, but code that uses the
// factory's members does.
class UserSupportViewControllerFactory;

// Asks for the player's name. It needs only the user and the mediator, so it takes those two
// instead of the whole factory.
class UserInformationInputViewController final : public IUIViewController, public Object {
 public:
  UserInformationInputViewController(std::shared_ptr<IUser> user, IConversationsViewMediator& mediator)
      : user(std::move(user)), mediator(mediator) {}
  void ShowView() override;

 private:
  void OnClosed();

  std::shared_ptr<IUser> user;
  // Borrowed, unlike the shared user above: the mediator has to outlive this controller.
  IConversationsViewMediator& mediator;
  Ref<View::UserInformationInputView> view;
  // An owning handle without a type. Whatever it holds cannot be destroyed until the handle is
  // reset, so every way of closing the screen has to pass through the reset.
  std::shared_ptr<const void> alive;  // while its screen is up
};

// Runs the conversation screen: it takes the view's events, sends messages through routines and
// follows changes to the conversation, failed requests and push notifications. The name prompt,
// the picture upload and the backup dialogue are controllers of their own, which it keeps while
// they are needed.
class ConversationViewController final : public IUIViewController, public Object {
 public:
  ConversationViewController(UserSupportViewControllerFactory& factory);
  ~ConversationViewController() override;
  void Start();
  void ShowView() override;

 private:
  // Takes one routine and returns another around it, so the progress display can cover the whole
  // of the inner flow. The returned routine still has to be run.
  Routine ShowProgressViewAndExecute(Routine flow);
  void Run(Routine flow);
  void OnSubmit(const std::string& text);
  // Takes its own copy of the text. OnSubmit receives only a reference, which may not last as long
  // as the send.
  void Send(std::string text);
  Routine Sending(Routine flow);
  void CheckAttachments();
  void OnConversationUpdated();
  void OnRequestsFailed(const Cloud::ICloudRequestsSequence& sequence);
  void OnPush(const PushNotificationPayload& payload);
  void OnClosed();

  UserSupportViewControllerFactory& factory;
  Ref<View::ConversationView> view;
  Ref<View::ClaimView> claimDialogue;
  std::shared_ptr<Model::IConversation> conversation;
  std::shared_ptr<platform::IUserSupportViewController> nameController;
  std::shared_ptr<platform::IUserSupportViewController> uploadController;
  std::shared_ptr<platform::IUserSupportViewController> backupController;
  bool isShowingAlert = false;
  // The text of a send under way, given back to the keyboard when the send fails.
  std::optional<std::string> sending;
  // Declared after the view, the conversation and the child controllers, so they are destroyed
  // before them, members being destroyed in reverse order.
  Subscription failed, pushed, loaded;
  std::shared_ptr<const void> alive;  // while its screen is up
};

// Shows the backup dialogue and then, depending on the choice, the restore and its result. The
// dialogue and the shut-down notice are kept in separate fields because they are separate screens.
class BackupDialogueViewController final : public IUIViewController, public Object {
 public:
  explicit BackupDialogueViewController(UserSupportViewControllerFactory& factory) : factory(factory) {}
  void ShowView() override;
  bool IsShowing() const override { return isShowing; }

 private:
  void OnDismiss();
  void OnApply();
  void RestoreAndQuit();
  // Takes the pointer by value, so the call has its own hold on the message that the failed
  // restore belongs to.
  void ShowRestoreFailed(Model::MessagePtr message);

  UserSupportViewControllerFactory& factory;
  Ref<View::BackupDialogueView> backupView;
  Ref<View::BackupRestoreResultView> shutDownView;
  bool isShowing = false;
  std::shared_ptr<const void> alive;  // while its screen is up
};

// Shows the rewards for one context and claims them. The context is fixed at construction, so
// another context needs another controller.
class ClaimEngagementRewardsViewController final : public IUIViewController, public Object {
 public:
  ClaimEngagementRewardsViewController(UserSupportViewControllerFactory& factory, std::string context)
      : factory(factory), context(std::move(context)) {}
  void ShowView() override;
  bool IsShowing() const override { return isShowing; }

 private:
  // A routine, because claiming takes several steps over time. The messages and rewards it works
  // with are members, so they last across those steps.
  Routine Claim();
  void Finish();

  UserSupportViewControllerFactory& factory;
  std::string context;
  Ref<View::ClaimEngagementRewardsView> view;
  Model::MessageList messages;
  std::vector<economy::ItemAmount> rewards;
  bool isShowing = false;
  std::shared_ptr<const void> alive;  // while its screen is up
};

// Sends support a picture: the name first when none is known, the permission, the picker, the upload and the message
// that carries the picture's address.
class ImagePreviewViewController final : public IUIViewController, public Object {
 public:
  explicit ImagePreviewViewController(UserSupportViewControllerFactory& factory) : factory(factory) {}
  // Stops the upload together with the controller. A routine of this object that ran on after its
  // destruction would use members that no longer exist.
  ~ImagePreviewViewController() override { messageUploadFiber.Terminate(); }
  void ShowView() override;

 private:
  void OnSelect();
  void SelectWithPermission();
  void OnUpload();
  void OnClosed();
  // The message is passed by value, so the routine does not depend on the caller's copy while it
  // waits.
  Routine Send(SubmitMessageData message);

  UserSupportViewControllerFactory& factory;
  Ref<View::ImageUploadPreviewView> view;
  Ref<View::UserInformationInputView> userInformationInputView;
  Ref<View::RejectedPermissionRequestView> rejectedPermissionRequestView;
  Fiber messageUploadFiber;
  std::shared_ptr<const void> alive;  // while its screen is up
};

// Shows the new-messages popup and opens the conversation from it. It keeps the conversation's
// controller in a field, so that one lasts beyond the click that made it.
class AvailableMessagesViewController final : public IUIViewController, public Object {
 public:
  explicit AvailableMessagesViewController(UserSupportViewControllerFactory& factory) : factory(factory) {}
  void ShowView() override;
  bool IsShowing() const override { return isShowing; }

 private:
  void OpenConversation();
  void Finish();

  UserSupportViewControllerFactory& factory;
  Ref<View::AvailableMessagesPopupView> view;
  std::shared_ptr<IUIViewController> conversation;
  bool isShowing = false;
  std::shared_ptr<const void> alive;  // while its screen is up
};

// What a session start shows of unread messages: the claim of engagement rewards, then the new-messages popup.
class PopupViewController final : public IUIViewController, public Object {
 public:
  explicit PopupViewController(UserSupportViewControllerFactory& factory) : factory(factory) {}
  void ShowView() override;
  bool IsShowing() const override { return isShowing; }
  // A const query that a caller can make before it starts Sequence, without showing anything.
  bool CanShowPopup() const;
  // Public so that a caller can wait for the popups as part of its own flow. This class has no
  // alive handle as the other controllers do, so the caller must hold the controller until the
  // routine ends.
  Routine Sequence();

 private:
  void Exit();

  UserSupportViewControllerFactory& factory;
  bool isShowing = false;
};

// Makes each screen's controller anew, with the services it needs.
class UserSupportViewControllerFactory final : public platform::IUserSupportViewControllerFactory, public Object {
 public:
  struct Services {
    std::shared_ptr<IConversations> conversations;
    std::shared_ptr<IPushNotificationHandler> pushNotificationHandler;
    std::shared_ptr<IUser> user;
    std::shared_ptr<Cloud::IConversationRequests> conversationRequests;
    std::shared_ptr<IConversationsViewMediator> viewMediator;
    std::shared_ptr<IUserSupportBackupRestorer> backupRestorer;
    std::shared_ptr<IUserSupportBackupDetailsProvider> userSettingsDetailsProvider;
    std::shared_ptr<IBackupStatusLogger> backupStatusLogger;
    std::shared_ptr<cloud::IUrlCacherFactory> urlCacherFactory;
    std::shared_ptr<IAttachmentsListener> attachmentsListener;
    std::shared_ptr<Cloud::ICloudRequestFactory> requestFactory;
    std::shared_ptr<Model::IUnreadMessages> unreadMessages;
    std::shared_ptr<ImageUploading::IImageSelector> imageSelector;
    std::shared_ptr<ImageUploading::IImageUploader> imageUploader;
    // These two are plain pointers, null by default and not owned: they have to outlive the
    // factory, whereas the shared services above are kept alive by it.
    IAnalytics* analytics = nullptr;
    views::ISpinnerViewController* spinnerViewController = nullptr;
  };

  explicit UserSupportViewControllerFactory(Services services) : services(std::move(services)) {}

  // The only creation method that the platform interface declares. The others are reached through
  // the concrete factory, which is why controllers hold that type.
  std::shared_ptr<platform::IUserSupportViewController> CreateConversationViewController() override;
  std::shared_ptr<IUIViewController> CreateUserInformationInputViewController();
  std::shared_ptr<IUIViewController> CreateNewMessagesPopupViewController();
  std::shared_ptr<IUIViewController> CreateBackupDialogueViewController();
  std::shared_ptr<IUIViewController> CreateClaimEngagementRewardsViewController(std::string context);
  // Returns the concrete type because CanShowPopup and Sequence are not part of the controller
  // interface.
  std::shared_ptr<PopupViewController> CreatePopupViewController();
  std::shared_ptr<IUIViewController> CreateImageUploadViewController();

  // Readable by the controllers, but const: the set of services cannot be swapped after
  // construction, though the objects behind the pointers can still change.
  const Services services;
};

}  // namespace tobrin::support::UserSupport::ViewControllers
