/*
 * Wires player support together in two stages. The first Build makes the parts tied to this game;
 * the second takes such parts through their interfaces and links them to the conversations, cloud
 * requests, backup status and image upload behind the support screens. Many links are references
 * or raw pointers, which keep nothing alive, so the second Build returns the owners together with
 * the interfaces it offers. The services passed in by reference stay the caller's and have to
 * outlast the result.
 */
#include "support/user_support/user_support_system.h"

#include "features/celebrations/celebration_manager.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::support::UserSupport {

UserSupportInitializationSystem UserSupportInitializationSystemBuilder::Build(playerdata::IUserSettings& userSettings,
                                                                              economy::IInventoryManager& inventory,
                                                                              progression::IMainProgression&) {
  // Designated initializers have to follow the order in which the struct declares its fields, so a
  // field moved there has to move here too.
  return {
      .UserSupportBackupDetailsProvider = std::make_shared<UserSupportBackupSummaryProvider>(userSettings, inventory),
      .AttachmentsListener =
          std::make_shared<AttachmentsListener>(userSettings, inventory, features::CelebrationManager::Shared()),
      .ClientMessageMetaDataProvider = std::make_shared<ClientMessageMetaDataProvider>(userSettings),
      .SupportedAttachments = std::make_shared<SupportedAttachments>(),
      .UserSupportBackupRestorer = std::make_shared<UserSupportBackupRestorer>(userSettings),
  };
}

UserSupportSystem UserSupportSystemBuilder::Build(
    std::shared_ptr<IAttachmentsListener> attachmentsListener,
    std::shared_ptr<IClientMessageMetaDataProvider> clientMetaData,
    std::shared_ptr<ISupportedAttachments> supportedAttachments,
    std::shared_ptr<IUserSupportBackupRestorer> backupRestorer,
    std::shared_ptr<IUserSupportBackupDetailsProvider> backupDetails, IAnalytics& analytics,
    cloud::IRequestFactory& requestFactory, accounts::IAccount& account, IApplicationLifeCycleEvents& lifeCycleEvents,
    cloud::ICloudSynchronizer& synchronizer, platform::IPushNotification& pushNotification,
    platform::ISystemInfo& systemInfo, std::shared_ptr<views::ISpinnerViewController> spinnerViewController) {
  // A function static is created on the first call and shared by every later one, so it outlives
  // each system whose user is built on it.
  static UserStorageFactory storageFactory;
  const auto user = std::make_shared<User>(storageFactory, &account, MAX_USER_NAME_LENGTH);
  // This gets a raw pointer, so `supportedAttachments` has to stay in `parts` below.
  const auto defaultAttachments = std::make_shared<DefaultSupportedAttachments>(supportedAttachments.get());
  // The listener is dereferenced here, so it must not be null. The default attachments are passed
  // as a shared pointer instead.
  const auto conversations = std::make_shared<Conversations>(*attachmentsListener, defaultAttachments);
  const auto unreadMessages = std::make_shared<Model::UnreadMessages>();
  const auto pushHandler = std::make_shared<PushNotificationsHandler>(pushNotification);
  const auto supportRequests = std::make_shared<Cloud::CloudRequestFactory>(*conversations, requestFactory);
  const auto synchronizable =
      std::make_shared<Cloud::UserSupportSynchronizer>(*supportRequests, *pushHandler, *unreadMessages, synchronizer);
  // The synchronizer needs a shared pointer to itself, which does not exist until make_shared has
  // returned, so registering is a separate step after construction.
  synchronizable->Register(synchronizable);
  const auto metaData = std::make_shared<MessageMetaData>(*clientMetaData, &account, systemInfo);
  const auto conversationRequests = std::make_shared<Cloud::ConversationRequests>(*supportRequests, *conversations,
                                                                                  *user, *unreadMessages, *metaData);
  const auto backupRequests = std::make_shared<BackupLogging::BackupRequests>(*supportRequests);
  // The domain and key select the stored entry. Changing either one means that a status saved
  // earlier is no longer found.
  const auto statusStore =
      std::make_shared<platform::LocalStorageJSONObject<BackupRestoreStatus>>(platform::PlayerPrefsSignedString(
          std::string(BackupStatusLogger::kDomain), std::string(BackupStatusLogger::kKey)));
  const auto statusLogger =
      std::make_shared<BackupStatusLogger>(statusStore, *backupRequests, analytics, lifeCycleEvents);
  const auto imageSelector = ImageUploading::ImageSelectorFactory::Create();
  // The upload request factory is handed straight to the uploader; no other reference to it is
  // kept here.
  const auto imageUploader = std::make_shared<ImageUploading::ImageUploader>(
      *supportRequests, std::make_shared<ImageUploading::AmazonImageUploadRequestFactory>());
  // Most services go in as shared pointers. Analytics and the spinner are raw ones: the caller
  // keeps the first alive, `parts` the second.
  const auto controllers = std::make_shared<ViewControllers::UserSupportViewControllerFactory>(
      ViewControllers::UserSupportViewControllerFactory::Services{
          .conversations = conversations,
          .pushNotificationHandler = pushHandler,
          .user = user,
          .conversationRequests = conversationRequests,
          .viewMediator = std::make_shared<ViewControllers::ConversationsViewMediator>(),
          .backupRestorer = backupRestorer,
          .userSettingsDetailsProvider = backupDetails,
          .backupStatusLogger = statusLogger,
          .urlCacherFactory = std::make_shared<cloud::UrlCacherFactory>(analytics, "UserSupportUrlCaching"),
          .attachmentsListener = attachmentsListener,
          .requestFactory = supportRequests,
          .unreadMessages = unreadMessages,
          .imageSelector = imageSelector,
          .imageUploader = imageUploader,
          .analytics = &analytics,
          .spinnerViewController = spinnerViewController.get()});
  // A part that others know only by reference or raw pointer needs an owner here, either a named
  // field or an entry in `parts`. Without one it could be destroyed when Build returns, leaving
  // its users with a dangling reference.
  return {.controllerFactory = controllers,
          .conversations = conversations,
          .requestFactory = supportRequests,
          .user = user,
          .unreadMessages = unreadMessages,
          .parts = {attachmentsListener, clientMetaData, supportedAttachments, backupRestorer, backupDetails,
                    defaultAttachments, pushHandler, synchronizable, metaData, conversationRequests, backupRequests,
                    statusStore, statusLogger, spinnerViewController, imageSelector, imageUploader}};
}

}  // namespace tobrin::support::UserSupport
