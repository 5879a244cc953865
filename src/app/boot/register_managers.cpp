/*
 * Fills the ManagerRepository during boot, in a fixed run of steps that starts at
 * RegisterManagers. Two sources feed a step: the registrar's Get, GetBuildResult and Narrow read
 * finished build results, while ManagerRepository lookups see what has been filed so far. Along
 * the way the new managers are also handed to shared hubs, such as the map's popup manager, the
 * button bar, the map view and the feature manager. Several objects are filed under a class and an
 * interface at once, and both lookups then meet the same instance. Moving a step therefore means
 * checking which repository lookups depend on it.
 */
#include "accounts/account/account.h"
#include "accounts/authentication/account_views.h"
#include "accounts/authentication/authentication.h"
#include "ads/system/ads_system.h"
#include "analytics/attribution/external_analytics.h"
#include "analytics/crashes/crash_reports.h"
#include "analytics/privacy/age_info.h"
#include "app/boot/boot.h"
#include "app/providers/game_providers.h"
#include "app/providers/puzzle_game_implementation.h"
#include "app/splash/android_rotation_lock_helper.h"
#include "base/text.h"
#include "cloud/delivery/automatic_bundles.h"
#include "cloud/delivery/available_bundles.h"
#include "cloud/delivery/managed_bundles.h"
#include "cloud/request/cloud_request.h"
#include "cloud/sync/cloud_synchronization_handler.h"
#include "core/random/random_helper.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/inventory/user_care_manager.h"
#include "economy/purchasing/in_app_purchase.h"
#include "economy/shop/shop_manager.h"
#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "events/featuremaps/feature_map_side_buttons.h"
#include "events/leaderboards/leaderboard_manager.h"
#include "events/leveldash/level_dash_map.h"
#include "events/leveldash/level_dash_views.h"
#include "events/levelrush/level_rush_manager.h"
#include "events/levelrush/level_rush_views.h"
#include "events/onelifechallenge/one_life_challenge_game_flow.h"
#include "events/onelifechallenge/one_life_challenge_views.h"
#include "events/startournament/star_tournament_views.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_level_game_flow.h"
#include "events/tournament/tournament_manager.h"
#include "events/treasurehunt/treasure_hunt_game_flow.h"
#include "events/treasurehunt/treasure_hunt_views.h"
#include "features/achievements/achievements_manager.h"
#include "features/celebrations/booster_unlock_celebration.h"
#include "features/celebrations/celebration_manager.h"
#include "features/celebrations/gate_unlock_celebration.h"
#include "features/celebrations/tournament_celebrations.h"
#include "features/dailyquests/badge_manager.h"
#include "features/dailyquests/daily_quest_level_game_flow.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/engagement/engagement_rewards.h"
#include "features/engagement/engagement_rewards_flow.h"
#include "features/engagement/reengagement_rewards.h"
#include "features/eventshub/events_view.h"
#include "features/offers/special_offers_system.h"
#include "features/presents/presents_manager.h"
#include "features/social/friend_selection.h"
#include "features/social/social_popups.h"
#include "features/streaks/hot_streak.h"
#include "features/streaks/piggy_bank.h"
#include "features/surveys/survey_manager.h"
#include "features/vip/vip_manager.h"
#include "features/vip/vip_views.h"
#include "features/whatsnew/whats_new_manager.h"
#include "level/analytics/game_analytics.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/booster_database.h"
#include "level/flow/game_flow.h"
#include "level/flow/hot_streak.h"
#include "level/flow/level_records.h"
#include "level/game/game_flow_views.h"
#include "level/game/special_continue.h"
#include "level/gates/gate_level_game_flow.h"
#include "level/screens/level_result_views.h"
#include "level/session/level_session.h"
#include "level/session/presents.h"
#include "level/story/first_time_user_experience.h"
#include "liveops/manager/feature_manager.h"
#include "map/avatar/main_map_avatar_data.h"
#include "map/bundles/map_asset_bundles.h"
#include "map/bundles/texture_streamer.h"
#include "map/buttons/map_bar_buttons.h"
#include "map/crosspromotion/cross_promotion_system.h"
#include "map/doodads/game_features_manager.h"
#include "map/gift/xperia_gift.h"
#include "map/popups/live_version_update_manager.h"
#include "map/popups/map_popup_manager.h"
#include "map/streaming/map_streamer_collection.h"
#include "map/views/map_view.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/database/database.h"
#include "platform/debugging/crash_reporter.h"
#include "platform/device/system_info_helper.h"
#include "platform/session/game_session_manager.h"
#include "platform/sound/game_music_manager.h"
#include "platform/store/store_launcher.h"
#include "playerdata/settings/basic_event_decorator.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "playerdata/timing/time_stamp_manager.h"
#include "progression/gates/gate_manager.h"
#include "progression/hard/hard_levels_system.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"
#include "progression/release/level_release.h"
#include "puzzle/effects/effect_pool.h"
#include "puzzle/game_events.h"
#include "shop/lives/life_offers.h"
#include "shop/lives/lives_manager.h"
#include "shop/lives/tournament_lives.h"
#include "shop/placements/placements.h"
#include "shop/shop/vip_club.h"
#include "social/app_requests/app_requests.h"
#include "social/facebook_account/facebook_account.h"
#include "social/friends/friends_synchronization.h"
#include "social/portraits/portraits.h"
#include "support/notifications/local_notifications.h"
#include "support/notifications/notification_manager.h"
#include "support/notifications/remote_notification_manager.h"
#include "support/review/review_manager.h"
#include "support/user_support/user_support_system.h"
#include "views/manager/ui_view_manager.h"

// The managers that have no system builder, made by hand from build results and from each other. The order decides
// that of listeners and of the map's popups. A step finds an earlier manager with ManagerRepository::Get.
namespace tobrin::app {
namespace {

// How far the player has come, as the ads' level rules read it: from the main progression, at each question.
struct MainProgressionPlayerState final : IPlayerState {
  // The struct holds no pointer or cached number. That lets one static instance serve the ads, and
  // an answer given after a level is won already reflects the new progress.
  static const progression::IMainProgression& Progression() {
    return ManagerRepository::Get<progression::IMainProgression>();
  }
  int FarthestUnlockedLevelIndex() const override { return Progression().GetFarthestUnlockedLevelIndex(); }
  int FarthestUnlockedLevelHumanNumber() const override { return Progression().GetFarthestUnlockedLevelHumanNumber(); }
  // This answer and the two below come from PuzzleGame rather than from the main progression, so
  // they count on PuzzleGame::Initialize having run in RegisterServices.
  bool IsPayingUser() const override { return PuzzleGame::PlayerState().IsPayingUser(); }
  bool IsVIP() const override { return PuzzleGame::PlayerState().IsVIP(); }
  int Lives() const override { return PuzzleGame::PlayerState().Lives(); }
};

// Competitors without a picture of their own show one of these. Many a visit shows no opponent, so each is unpacked
// only when it is first drawn, which for a picture this small costs a frame little.
void InitializeRandomPortraitsList() {
  // The guard covers the textures loaded while it is in scope, so it has to stand before the loop.
  // It also needs its name: an unnamed temporary would be destroyed at the semicolon, before the
  // first portrait is requested.
  const Texture::KeepPacked packed;
  std::vector<std::shared_ptr<Texture>> portraits;
  portraits.reserve(3);
  // The index fills the placeholder, so i = 0, 1 and 2 load Tournament/portrait-0,
  // Tournament/portrait-1 and Tournament/portrait-2. An added picture needs the next number in its
  // name and a higher bound here; the reserve above merely spares the vector from growing.
  for (int i = 0; i < 3; ++i) portraits.push_back(Resources::Require<Texture>(Format("Tournament/portrait-{0}", i)));
  core::RandomHelper::SetPortraitList(std::move(portraits));
}

// The event maps' levels and settings may arrive in bundles of their own.
void RegisterForMapAssetBundleMonitoring(progression::LevelDatabaseCollection& levelDatabaseCollection,
                                         map::MapStreamerCollection& mapStreamerCollection) {
  // Both collections must listen for a map under the same name, one for its levels and one for its
  // map settings. With two maps this makes four registrations. The tournament's map gets the same
  // pair in RegisterProgressionManagers.
  for (const auto& map : {progression::MapIdentifier::OneLifeChallenge, progression::MapIdentifier::TreasureHunt}) {
    levelDatabaseCollection.RegisterLevelDatabaseListener(map.ToString());
    mapStreamerCollection.RegisterLevelDatabaseListener(map.ToString());
  }
}

// The translations that arrive in a bundle. The handler is the game's, as the localization sits below the bundles.
void BuildAssetBundleHandler(ManagerRegistrar& registrar, std::shared_ptr<views::ILocalizationRuntime> runtime,
                             cloud::IManagedAssetBundleManager& assetBundleManager) {
  // Make builds the object and files it under its own class, so nothing has to be kept here. The
  // bundle manager goes in by reference and must outlive the handler; the runtime is a shared
  // pointer, moved because this function has no further use for it.
  registrar.Make<LocalizationBundleHandler>(assetBundleManager, std::move(runtime));
}

// Mostly publishes finished build results, so that code without a registrar can find them through
// ManagerRepository. The later steps look up several of these, among them the configuration, the
// purchase factory, the products, the notification scheduler and the support user, so this step
// has to stay ahead of them.
void RegisterServices(ManagerRegistrar& registrar) {
  // Creates the instance that GameEventManager::Instance() hands out from RegisterPlayerManagers
  // onwards, for the level session, boosters, tournament, quests, achievements and presents. It
  // has to come before the first of those calls.
  registrar.repository.Register(puzzle::GameEventManager::CreateInstance());
  InitializeRandomPortraitsList();
  // Files build results under the interfaces named as template arguments, one entry per interface.
  // An interface left out of such a list can still be had from the registrar, but not from
  // ManagerRepository.
  registrar.RegisterInRepository<playerdata::ITimingManager, cloud::IRequestFactory,
                                 cloud::ICloudSynchronizableDataDistributor>();
  registrar.RegisterInRepository<IConfigurationManager>();
  registrar.RegisterInRepository<cloud::IAvailableAssetBundleHandler, cloud::IManagedAssetBundleManager>();
  registrar.RegisterInRepository<cloud::IFriendsCache>();
  registrar.RegisterInRepository<ads::IAdConfigurationProvider>();
  // Called without a template argument, Register files the object under its own class; with one,
  // under the named interface. The two forms are often paired below for the same object.
  registrar.repository.Register(registrar.GetBuildResult<map::CrossPromotion::CrossPromotionState>());
  registrar.RegisterInRepository<platform::IUserSupportViewControllerFactory>();
  registrar.RegisterInRepository<support::UserSupport::IUser, support::UserSupport::Cloud::ICloudRequestFactory>();
  registrar.RegisterInRepository<support::UserSupport::IConversations, support::UserSupport::Model::IUnreadMessages>();
  registrar.RegisterInRepository<economy::IPurchaseFlowFactory, economy::IProducts>();
  registrar.RegisterInRepository<platform::AppStoreLauncher::IStoreLauncher>();
  registrar.RegisterInRepository<progression::ILevelReleaseFeatureActivation>();
  // IUIViewManager is the class itself.
  registrar.repository.Register(registrar.GetBuildResult<views::IUIViewManager>());
  registrar.RegisterInRepository<puzzle::IEffectPool>();
  registrar.RegisterInRepository<support::LocalNotifications::IScheduler>();
  registrar.RegisterInRepository<analytics::IExternalAnalytics>();
  // Lower folders log through the interface, as they find it here.
  registrar.RegisterInRepository<IAnalytics>();
  registrar.RegisterInRepository<platform::IPushNotification>();
  // Installs the game's implementation behind PuzzleGame's static calls. RegisterFeatureHandlers
  // reads PuzzleGame::UserSettings() and PuzzleGame::PlayerState() while it builds the level rush,
  // so this cannot move behind that step.
  PuzzleGame::Initialize<PuzzleGameImplementation>();
}

// Builds upwards from the player's settings: session, inventory, shop, then boosters, which need
// both settings and inventory. The concrete InventoryManager and ShopManager filed here are looked
// up again by the piggy bank, VIP and lives code of RegisterProgressionManagers.
void RegisterPlayerManagers(ManagerRegistrar& registrar) {
  // The inner call runs first, files the manager under its class and returns the pointer. The
  // outer call files that same pointer as IGuidedStart, so level code can ask for the interface
  // without knowing the class.
  registrar.repository.Register<level::IGuidedStart>(
      registrar.repository.Register(level::FirstTimeUserExperienceManager::CreateInstance()));
  // Shared() yields the one instance that the booster, gate, tournament, quest and present code
  // below also receives. Filing it here makes that instance, not a second one, reachable through
  // the repository.
  registrar.repository.Register(features::CelebrationManager::Shared());
  // The life cycle events come from the repository, not from the registrar, and are there because
  // RegisterManagers files them before it starts the first step.
  registrar.Make<cloud::CloudSynchronizationHandler>(registrar.Get<cloud::ICloudSynchronizer>(),
                                                     ManagerRepository::Get<IApplicationLifeCycleEvents>(),
                                                     registrar.Get<cloud::IDeviceRegistrator>());
  registrar.repository.Register(std::make_shared<level::Analytics>(
      registrar.Get<IAnalytics>(), ManagerRepository::Find<analytics::IExternalAnalytics>()));
  // Narrow gives the build result of the interface as its concrete class. Filing it twice keeps
  // one settings object with two keys: code that needs the class and code that knows just
  // IUserSettings read and write the same state. The same pattern follows for inventory, shop,
  // game sessions, level databases, map streamers, gates and main progression.
  const auto userSettings = registrar.Narrow<playerdata::UserSettingsClientManager, playerdata::IUserSettings>();
  registrar.repository.Register(userSettings);
  registrar.repository.Register<playerdata::IUserSettings>(userSettings);
  registrar.Make<level::LevelSession>(registrar.Get<playerdata::IUserSettings>(), puzzle::GameEventManager::Instance());
  level::GameFlow::SetViews(std::make_shared<level::GameFlowViews>());
  level::GateLevelGameFlow::Register();
  // Assigns a function, not a list, so the queue is read when the hook is called and includes
  // levels played after boot. It captures nothing, as the queue is reached through a static call,
  // and it returns a copy that later changes to the queue cannot disturb.
  analytics::CrashLogDecorator::LevelsPlayed = [] {
    const auto& played = level::GameFlow::LevelPlayedQueue();
    return std::vector<std::string>(played.begin(), played.end());
  };
  BuildAssetBundleHandler(registrar, registrar.GetBuildResult<views::ILocalizationRuntime>(),
                          registrar.Get<cloud::IManagedAssetBundleManager>());
  // The decorator draws on the user settings and the configuration. It goes straight to the
  // analytics and is not filed in the repository, so nothing can look it up afterwards by its
  // class.
  registrar.Get<IAnalytics>().RegisterDecorator(std::make_shared<playerdata::BasicEventDecorator>(
      registrar.Get<playerdata::IUserSettings>(), registrar.Get<IConfigurationManager>()));
  const auto inventoryManager = registrar.Narrow<economy::InventoryManager, economy::IInventoryManager>();
  registrar.repository.Register(inventoryManager);
  registrar.repository.Register<economy::IInventoryManager>(inventoryManager);
  registrar.RegisterInRepository<economy::IInventoryService>();
  // The store is found by its own class alone: nothing asks the repository for the interface.
  registrar.repository.Register(registrar.GetBuildResult<economy::IStore>());
  const auto shopManager = registrar.Narrow<economy::ShopManager, economy::IShopManager>();
  registrar.repository.Register(shopManager);
  registrar.repository.Register<economy::IShopManager>(shopManager);
  // The helper works on the shop and inventory managers filed just above, passed as references to
  // the same objects. ConfigGetter wraps the configuration manager for one config type, so the
  // helper is tied to ShopConfig alone and not to the whole configuration.
  registrar.Make<economy::ShopManagerHelper>(
      *shopManager, ConfigGetter<economy::ShopConfig>(ManagerRepository::Get<IConfigurationManager>()),
      *inventoryManager, registrar.GetBuildResult<views::IUIViewManager>());
  // Both keys are needed: the level dash's end popup later looks the sessions up as
  // IGameSessionManager in RegisterFeatureHandlers.
  const auto gameSessions = registrar.Narrow<GameSessionManager, IGameSessionManager>();
  registrar.repository.Register(gameSessions);
  registrar.repository.Register<IGameSessionManager>(gameSessions);
  // What differs by map or by feature is passed in: the unlock levels are those of the main map,
  // and the unlock celebration is the features folder's, wrapped around the shared celebration
  // manager. The level folder can thus run boosters without calling those features directly.
  const auto boostManager = registrar.Make<level::BoostManager>(
      registrar.Get<playerdata::IUserSettings>(), registrar.Get<economy::IInventoryService>(),
      puzzle::GameEventManager::Instance(), std::make_shared<level::MainMapBoosterUnlockLevels>(),
      std::make_shared<features::BoosterUnlockCelebration>(features::CelebrationManager::Shared()));
  // Filed under the interface alone, because level code asks for a gate celebration and has no
  // need of the class that shows it.
  registrar.repository.Register<level::IGateCelebration>(
      std::make_shared<features::GateUnlockCelebration>(features::CelebrationManager::Shared()));
  const auto popups = registrar.GetBuildResult<map::IMapPopupManager>();
  // The booster manager is a popup object itself and has a second one for the session start. Both
  // are registered here, ahead of those of the tournament, lives, quests and events, which belong
  // to later steps.
  popups->RegisterPopupObject(boostManager);
  popups->RegisterPopupObject(registrar.Make<level::BoostManagerSessionStartPopup>(*boostManager));
}

// Files the level databases and the map streamers, which the tournament, VIP, quest and treasure
// hunt code look up later. It must run before RegisterProgressionManagers, the first step that
// asks for them.
void RegisterMapManagers(ManagerRegistrar& registrar) {
  const auto levelDatabases =
      registrar.Narrow<progression::LevelDatabaseCollection, progression::ILevelDatabaseCollection>();
  registrar.repository.Register<progression::ILevelDatabaseCollection>(levelDatabases);
  registrar.repository.Register(levelDatabases);
  const auto mapStreamerCollection = registrar.Narrow<map::MapStreamerCollection, map::IMapStreamerCollection>();
  registrar.repository.Register<map::IMapStreamerCollection>(mapStreamerCollection);
  registrar.repository.Register(mapStreamerCollection);
  // Takes the concrete collections directly, while the tournament registers its map later through
  // the interfaces. Either way the calls reach the same two objects.
  RegisterForMapAssetBundleMonitoring(*levelDatabases, *mapStreamerCollection);
  registrar.Make<map::MapAutomaticAssetBundleManager>(registrar.GetBuildResult<cloud::IExistenceQuerier>(),
                                                      registrar.GetBuildResult<cloud::IDownloadRequestFactory>(),
                                                      registrar.Get<IAnalytics>());
  // Made empty at this point. RegisterAdsAndOffers and RegisterRewardManagers fetch it from the
  // repository and add the quest, event, VIP and achievement entries once those managers exist.
  registrar.Make<map::MapBarButtons>();
  // The request factory here is the support system's ICloudRequestFactory, not the
  // cloud::IRequestFactory that the leaderboards use. It and the support user were filed by
  // RegisterServices, which GetShared relies on.
  registrar.Make<support::ReviewManager>(
      registrar.Get<IConfigurationManager>(), ManagerRepository::GetShared<support::UserSupport::IUser>(),
      ManagerRepository::GetShared<support::UserSupport::Cloud::ICloudRequestFactory>());
  // The map view gets a plain function under a name, so it can prompt for a review without
  // depending on ReviewManager. The call goes through a static member, so no instance has to be
  // passed along.
  map::MapView::SetPromptStep("Review", support::ReviewManager::PromptOnArrival);
}

// Publishes the account and the social services, then builds what rests on them. Leaderboards,
// tournaments, lives and several events ask the repository for IAccount, so this step must precede
// RegisterProgressionManagers and RegisterFeatureHandlers.
void RegisterSocialManagers(ManagerRegistrar& registrar) {
  registrar.Make<shop::SendLivesAtStartManager>(registrar.Get<IConfigurationManager>());
  // Has to precede the leaderboards below, which take the account from the repository. The view
  // controller factory in between would not mind, as it asks the registrar.
  registrar.RegisterInRepository<accounts::IAccount>();
  // The authentication factory is filed in the repository some lines further down, yet it can be
  // used here: registrar.Get reads the build results, which do not wait for that registration.
  // Changing this to ManagerRepository::Get would make the order of the lines matter.
  registrar.Make<accounts::AccountViewControllerFactory>(std::make_shared<accounts::UIManagerAccountViewFactory>(),
                                                         registrar.Get<accounts::IAccount>(),
                                                         registrar.Get<accounts::IAuthenticationControllerFactory>());
  registrar.RegisterInRepository<social::IAppRequestRepository, social::ISendableAppRequestFactory,
                                 social::IAppRequestSender, social::ICooldownRepository, social::IAppRequestConsumer,
                                 social::IAppRequestSynchronizer>();
  registrar.RegisterInRepository<social::FacebookSynchronization::IControllersFactory, social::IFacebookCache,
                                 social::IFacebookSynchronizerEvents>();
  registrar.RegisterInRepository<social::IPortraitLoader>();
  registrar.RegisterInRepository<accounts::IAuthenticationControllerFactory>();
  registrar.RegisterInRepository<progression::IHardLevels>();
  // One manager serves three users: it is found by its class, as ILevelLeaderboards by the level
  // screens' side, and by reference in the main map's avatars, which are made right after it.
  const auto leaderboards = registrar.Make<events::LeaderboardManager>(
      ManagerRepository::GetShared<accounts::IAccount>(), registrar.Get<cloud::IRequestFactory>());
  registrar.repository.Register<level::ILevelLeaderboards>(leaderboards);
  registrar.Make<events::LeaderboardMainMapAvatars>(*leaderboards);
  // Register returns the pointer it was given, which is why the new manager can be kept in a
  // local. Its playWithFriends part is then filed separately as the invitation that level code
  // asks for.
  const auto socialPopups = registrar.repository.Register(std::make_shared<features::FacebookNotificationManager>(
      ManagerRepository::Get<accounts::IAccount>(), *registrar.GetBuildResult<map::IMapPopupManager>()));
  registrar.repository.Register<level::IPlayWithFriendsInvitation>(socialPopups->playWithFriends);
  registrar.repository.Register<social::IFriendSelection>(std::make_shared<features::FriendSelection>());
}

// The piggy bank has no system builder of its own: it is built here, and registers its tutorial and free-open popups.
void InitializePiggyBank(ManagerRegistrar& registrar, progression::MainProgressionManager& mainProgressionManager) {
  // The shop, products, inventory and purchase factory are taken from the repository, so
  // RegisterServices and RegisterPlayerManagers must have run. The main progression comes as a
  // parameter, because the caller has just narrowed it and holds the concrete class.
  auto& shopManager = ManagerRepository::Get<economy::ShopManager>();
  const std::shared_ptr<views::IUIViewManager> uiViewManager = registrar.GetBuildResult<views::IUIViewManager>();
  // The provider gets the view manager as a raw pointer, which does not keep it alive. The local
  // shared pointer ends with this function; what lasts is the entry that RegisterServices made in
  // the repository.
  const auto piggyBankProvider = std::make_shared<features::PiggyBankProvider>(
      registrar.Get<playerdata::IUserSettings>(), registrar.Get<IConfigurationManager>(), shopManager,
      ManagerRepository::Get<economy::IProducts>(), ManagerRepository::Get<economy::InventoryManager>(),
      uiViewManager.get());
  const auto piggyBank = features::PiggyBankSystemBuilder::Build(
      mainProgressionManager, piggyBankProvider, registrar.GetBuildResult<map::IMapPopupManager>().get(),
      uiViewManager.get(), ManagerRepository::Get<economy::IPurchaseFlowFactory>(), &shopManager,
      registrar.Get<IAnalytics>());
  // The manager alone is filed; the object that Build returned is a local and is let go at the end
  // of the function.
  registrar.repository.Register(piggyBank->Manager());
}

// Goes from gates through the tournament, VIP and lives to the main progression, and closes with
// music and the piggy bank. It leans on every earlier step: configuration and scheduler from the
// services, shop and inventory from the player step, level databases from the map step and the
// account from the social step.
void RegisterProgressionManagers(ManagerRegistrar& registrar, SceneObject& bootObject) {
  const auto gateManager = registrar.Narrow<progression::GateManager, progression::IGateManager>();
  registrar.repository.Register<progression::IGateManager>(gateManager);
  registrar.repository.Register(gateManager);
  // The cloud side and the celebrations are made before the tournament, since its constructor
  // takes both by reference. Make also files them, so they outlive this function, and the cloud
  // manager is looked up again for the Events button and the notifications.
  const auto tournamentCloud = registrar.Make<events::TournamentCloudManager>(
      ManagerRepository::GetShared<accounts::IAccount>(), registrar.Get<cloud::IRequestFactory>());
  const auto tournamentCelebrations =
      registrar.Make<features::TournamentCelebrations>(features::CelebrationManager::Shared());
  const auto tournament = registrar.Make<events::TournamentManager>(
      registrar.Get<playerdata::ITimingManager>(),
      ConfigGetter<events::TournamentConfig>(ManagerRepository::Get<IConfigurationManager>()),
      puzzle::GameEventManager::Instance(), *tournamentCelebrations, *tournamentCloud,
      ManagerRepository::Get<economy::IInventoryManager>(), registrar.Get<playerdata::IUserSettings>());
  // The tournament now has three keys: its class, its level progress and its lives. The two
  // interfaces let progression and shop code work with it without including the events folder.
  registrar.repository.Register<progression::ITournamentLevelProgress>(tournament);
  registrar.repository.Register<shop::ITournamentLives>(tournament);
  // The tournament's levels and map may arrive in a bundle of their own.
  const std::string tournamentMap = progression::MapIdentifier::Tournament.ToString();
  ManagerRepository::Get<progression::ILevelDatabaseCollection>().RegisterLevelDatabaseListener(tournamentMap);
  ManagerRepository::Get<map::IMapStreamerCollection>().RegisterLevelDatabaseListener(tournamentMap);
  // The manager and its session start popup are separate popup objects, so each gets its own
  // registration. The second is built around the first by reference and has to come after it.
  registrar.GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(tournament);
  registrar.GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(
      registrar.Make<events::TournamentManagerSessionStartPopup>(*tournament));
  // The VIP manager receives the popup manager itself, which is why no RegisterPopupObject call
  // for it follows here, unlike for the tournament and the lives.
  const auto vip = registrar.Make<features::VipManager>(
      registrar.Get<playerdata::IUserSettings>(), *registrar.GetBuildResult<map::IMapPopupManager>(),
      ManagerRepository::Get<IConfigurationManager>(), ManagerRepository::Get<progression::ILevelDatabaseCollection>(),
      ManagerRepository::Get<economy::ShopManager>());
  // The same object is handed on as a listener for owned subscriptions, then filed as IVipClub for
  // the shop. Both use the shared pointer, so no second VIP state arises.
  registrar.GetBuildResult<economy::IOwnedSubscriptionNotifier>()->Register(vip);
  registrar.repository.Register<shop::IVipClub>(vip);
  // The scheduler and the account are taken as shared pointers from the repository, filed by
  // RegisterServices and RegisterSocialManagers. The limits and timings of lives come through the
  // LivesConfig getter rather than as numbers in this code.
  const auto livesManager = registrar.Make<shop::LivesManager>(
      registrar.Get<ITimeTracker>(), ManagerRepository::Get<economy::ShopManager>(),
      ManagerRepository::Get<economy::InventoryManager>(),
      ConfigGetter<shop::LivesConfig>(ManagerRepository::Get<IConfigurationManager>()),
      ManagerRepository::GetShared<support::LocalNotifications::IScheduler>(),
      ManagerRepository::GetShared<accounts::IAccount>());
  registrar.GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(livesManager);
  const auto mainProgression = registrar.Narrow<progression::MainProgressionManager, progression::IMainProgression>();
  // From this line on the repository can answer for IMainProgression. The quests, achievements,
  // rewards and the ads' player state rely on it, so their managers belong in later steps.
  registrar.repository.Register<progression::IMainProgression>(mainProgression);
  registrar.repository.Register(mainProgression);
  registrar.repository.Register(GameMusicManager::CreateInstance(bootObject));
  // Comes last because it needs the concrete main progression along with the shop and inventory
  // managers, and those are complete by now.
  InitializePiggyBank(registrar, *mainProgression);
}

// Sets up ads first, then offers, quests and reminders. It needs the main progression, VIP and
// tournament managers of the step before, and it leaves behind the FeatureManager with which
// RegisterFeatureHandlers begins.
void RegisterAdsAndOffers(ManagerRegistrar& registrar) {
  registrar.RegisterInRepository<shop::Placements::IPlacementRunner>();
  registrar.RegisterInRepository<features::IEngagementRewards, features::IEngagementRewardsFlowRewardFlowProvider>();
  const auto videos = registrar.Narrow<ads::RewardedVideoPresenter, ads::IRewardedVideoPresenter>();
  const auto interstitials = registrar.Narrow<ads::InterstitialPresenter, ads::IInterstitialPresenter>();
  // The video presenter is filed under its class, which is how RegisterRewardManagers asks for it
  // when it builds the manager for lives earned by watching. The interstitial presenter gets its
  // interface as a second key.
  registrar.repository.Register(videos);
  registrar.repository.Register(interstitials);
  registrar.repository.Register<ads::IInterstitialPresenter>(interstitials);
  // Static because the ads system takes it by reference and may ask it long after this function
  // has returned; a plain local would be gone by then. The variable shares its name with the
  // progression namespace without harm, as lookup before :: passes over variables, so
  // progression::IMainLevels still resolves below.
  static const MainProgressionPlayerState progression;
  ads::AdManagerSystemBuilder::Build(registrar.GetBuildResult<ads::IAdConfigurationProvider>(), progression, *videos,
                                     *interstitials);
  // Must exist before the special offers are built on it, and must be filed under its class for
  // RegisterFeatureHandlers, which looks it up that way.
  const auto featureManager = registrar.Narrow<liveops::FeatureManager, liveops::IFeatureManager>();
  registrar.repository.Register<liveops::IFeatureManager>(featureManager);
  registrar.repository.Register(featureManager);
  const auto viewManager = registrar.GetBuildResult<views::IUIViewManager>();
  const features::SpecialOffersInitializationData specialOffersData{
      .placementIdentifier = std::make_shared<shop::Placements::PlacementIdentifier>("")};
  // Build returns a small bundle by value. The part that matters here is the shared system result:
  // it is filed first, which keeps it alive, and the popup and side button builders then work on
  // that same object by reference.
  const features::SpecialOffersSystem specialOffers = features::SpecialOffersSystemBuilder::Build(
      registrar.Get<economy::IProducts>(), *featureManager, registrar.Get<IAnalytics>(),
      registrar.Get<IConfigurationManager>(), registrar.Get<shop::Placements::IPlacementRunnableRegistry>(),
      registrar.GetBuildResult<features::IRewardInformationProvider>(),
      registrar.GetBuildResult<shop::Rewards::IRewardAnimator>(), specialOffersData, registrar.Get<economy::IShop>(),
      registrar.Get<economy::ISupportedGameItemsRegistry>(), registrar.GetBuildResult<features::ISpecialOffersSorter>(),
      registrar.Get<progression::IMainLevels>(), registrar.Get<playerdata::IUserSettings>());
  registrar.repository.Register(specialOffers.specialOffersSystemResult);
  features::SpecialOffersForMapPopupsSystemBuilder::Build(*registrar.GetBuildResult<map::IMapPopupManager>(),
                                                          *specialOffers.specialOffersSystemResult, viewManager);
  features::SpecialOffersForSideMapButtonsSystemBuilder::Build(
      *specialOffers.specialOffersSystemResult,
      registrar.Get<map::SideMapButtons::ISideMapButtonControllerProviderRegistry>(), viewManager);
  // Made before the quests, which take it by reference. The bar button further down gets the same
  // object, so the quests and their button agree on the badge.
  const auto badgeManager = registrar.Make<features::BadgeManager>();
  // Level databases and main progression are looked up in the repository, which ties this to the
  // map and progression steps. The manager is used below as a popup object, as IDailyQuestPlay for
  // level code, and as the source for two bar entries and the reminders.
  const auto dailyQuests = registrar.Make<features::DailyQuestManager>(
      registrar.GetBuildResult<views::IUIViewManager>().get(), *badgeManager, *features::CelebrationManager::Shared(),
      puzzle::GameEventManager::Instance(), ManagerRepository::Get<progression::ILevelDatabaseCollection>(),
      ManagerRepository::Get<progression::IMainProgression>(), registrar.Get<playerdata::IUserSettings>(),
      ManagerRepository::Get<economy::InventoryManager>(),
      ConfigGetter<features::DailyQuestConfig>(ManagerRepository::Get<IConfigurationManager>()));
  registrar.GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(dailyQuests);
  registrar.repository.Register<level::IDailyQuestPlay>(dailyQuests);
  // The entries connect a button to a feature without the bar knowing that feature. Events is
  // given two sources, one for the quests and one for the tournament's cloud state, while the
  // quest button shows the badge manager's state.
  auto& bar = ManagerRepository::Get<map::MapBarButtons>();
  bar.Register(map::MapBarButton::DailyQuests,
               std::make_shared<features::DailyQuestBarButton>(*dailyQuests, *badgeManager));
  bar.Register(map::MapBarButton::Events, std::make_shared<features::DailyQuestEventsAttention>(*dailyQuests));
  bar.Register(map::MapBarButton::Events, std::make_shared<events::TournamentEventsAttention>(
                                              ManagerRepository::Get<events::TournamentCloudManager>()));
  bar.Register(map::MapBarButton::Vip,
               std::make_shared<features::VipBarButton>(ManagerRepository::Get<features::VipManager>()));
  // Built with make_shared, not Make, so this popup is not filed by class; the popup manager
  // receives the pointer directly.
  registrar.GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(
      std::make_shared<features::DailyQuestUnlockedSessionStartPopup>(
          *dailyQuests, ManagerRepository::Get<progression::IMainProgression>()));
  // The level type is taken from the flow's own constant, so a renamed type carries over here. The
  // map view stores the way back to the quests under that name.
  map::MapView::SetLevelReturn(std::string(features::DailyQuestLevelGameFlow::kLevelType),
                               features::DailyQuestLevelGameFlow::ReturnToTheQuests);
  // One adapter per feature turns quests, VIP and tournament into reminder sources, so the
  // notification manager does not deal with those managers directly. All of them have to exist
  // before this line.
  registrar.Make<support::NotificationManager>(
      registrar.Get<IConfigurationManager>(), std::make_shared<support::DailyQuestReminderSource>(*dailyQuests),
      std::make_shared<support::VipReminderSource>(ManagerRepository::Get<features::VipManager>()),
      std::make_shared<support::TournamentReminderSource>(ManagerRepository::Get<events::TournamentCloudManager>(),
                                                          ManagerRepository::Get<events::TournamentManager>()));
  // The doodads on the map open at the levels that the features read from their records.
  map::GameFeaturesManager::SetUnlockLevel(map::FeatureType::DailyQuests, features::DailyQuestsUnlockLevel);
  // VIB is the map's feature type that goes with the VIP program's unlock level; keep the pair
  // together when either side changes.
  map::GameFeaturesManager::SetUnlockLevel(map::FeatureType::VIB, features::VipProgramUnlockLevel);
  map::GameFeaturesManager::SetUnlockLevel(map::FeatureType::Tournament, events::TournamentUnlockLevel);
}

// Creates the live event managers, wires up their popups, buttons and level flows, and ends by
// handing their handlers to the feature manager in one list. The event level flows are registered
// here too, next to the managers they belong to.
void RegisterFeatureHandlers(ManagerRegistrar& registrar) {
  auto& featureManager = ManagerRepository::Get<liveops::FeatureManager>();
  auto& popups = *registrar.GetBuildResult<map::IMapPopupManager>();
  // The level rush registers through the popup manager it is given and is a feature handler
  // itself, so the pointer goes straight into the list below. Treasure hunt and one life challenge
  // supply theirs through TypeHandler() instead.
  const auto levelRush = events::LevelRushManager::Create(
      featureManager, popups, std::make_shared<events::LevelRushManagerProvider>(),
      ConfigGetter<events::LevelRushConfig>(ManagerRepository::Get<IConfigurationManager>()),
      PuzzleGame::UserSettings(), PuzzleGame::PlayerState());
  registrar.repository.Register<level::ILevelRushProgress>(levelRush);
  registrar.Make<events::LevelRushMainMap>();
  const auto oneLifeChallenge = events::OneLifeChallengeManager::Create(
      featureManager, popups,
      std::make_shared<events::OneLifeChallengeManagerProvider>(
          ConfigGetter<events::OneLifeChallengeConfig>(ManagerRepository::Get<IConfigurationManager>())));
  events::OneLifeChallengeLevelGameFlow::Register();
  // Receives the level databases and map streamers as shared pointers, the same collections that
  // RegisterMapManagers already told to listen for the treasure hunt's map.
  const auto treasureHunt = events::TreasureHuntManager::Create(
      featureManager, popups,
      std::make_shared<events::TreasureHuntManagerProvider>(
          ConfigGetter<events::TreasureHuntConfig>(ManagerRepository::Get<IConfigurationManager>())),
      ManagerRepository::GetShared<progression::ILevelDatabaseCollection>(),
      ManagerRepository::GetShared<map::IMapStreamerCollection>());
  events::TreasureHuntGameFlow::Register();
  events::TournamentLevelGameFlow::Register();
  features::DailyQuestLevelGameFlow::Register();
  // One controller provider covers both feature maps, and the strings are the resource paths of
  // their buttons. A further feature map with a side button needs its path added to this list.
  registrar.Get<map::SideMapButtons::ISideMapButtonControllerProviderRegistry>().Register(
      std::make_shared<events::FeatureMapSideButtons>(
          std::vector<std::string>{"Map/TreasureHuntMapButton", "Map/OneLifeChallengeMapButton"}));
  const auto starTournament = events::startournament::StarTournamentManager::Create(
      featureManager, popups, std::make_shared<events::startournament::StarTournamentManagerProvider>(),
      registrar.Get<cloud::IRequestFactory>(), ManagerRepository::GetShared<accounts::IAccount>(),
      ConfigGetter<events::startournament::StarTournamentConfig>(ManagerRepository::Get<IConfigurationManager>()));
  registrar.repository.Register(starTournament);
  using events::leveldash::LevelDashViewController;
  // Takes the feature manager as a plain pointer into the repository's object. The data provider
  // likewise points at the analytics, so both must live as long as the level dash does.
  const auto levelDash = registrar.repository.Register(std::make_shared<events::leveldash::LevelDashManager>(
      &featureManager,
      std::make_shared<events::leveldash::LevelDashDataProvider>(
          ConfigGetter<events::leveldash::LevelDashConfig>(ManagerRepository::Get<IConfigurationManager>()),
          &registrar.Get<IAnalytics>()),
      registrar.Get<cloud::IRequestFactory>(), ManagerRepository::GetShared<accounts::IAccount>()));
  const auto levelDashViews = registrar.repository.Register(std::make_shared<LevelDashViewController>(levelDash));
  registrar.Make<events::leveldash::LevelDashMainMap>();
  // The avatars are found under the name LevelDash, so this string has to match what the retriever
  // is asked for.
  map::MainMapAvatarDataRetriever::SetEventAvatars(
      "LevelDash", std::make_shared<events::leveldash::MainMapLevelDashAvatarsInfoProvider>());
  // The four popups for start, end, session start and previous end share one view controller, and
  // through it one manager. Their order here is the order in which the popup manager receives
  // them. The end popup also needs the game sessions that RegisterPlayerManagers filed.
  popups.RegisterPopupObject(std::make_shared<events::leveldash::LevelDashStartPopup>(levelDashViews));
  popups.RegisterPopupObject(std::make_shared<events::leveldash::LevelDashEndPopup>(
      levelDashViews, ManagerRepository::Find<IGameSessionManager>()));
  popups.RegisterPopupObject(std::make_shared<events::leveldash::LevelDashStartSessionPopup>(levelDashViews));
  popups.RegisterPopupObject(std::make_shared<events::leveldash::LevelDashPreviousEndPopup>(levelDashViews));
  // Create gets the popup manager and needs no separate popup registration here. The second key,
  // IHotStreak, is the one level code uses.
  const auto hotStreak = registrar.repository.Register(features::HotStreakManager::Create(
      &featureManager, std::make_shared<features::HotStreakProvider>(ManagerRepository::Get<IConfigurationManager>()),
      &popups, &registrar.Get<IAnalytics>()));
  registrar.repository.Register<level::IHotStreak>(hotStreak);
  // Kept by the repository for the process, which its popup relies on.
  const auto surveys = std::make_shared<features::SurveyManager>(
      &featureManager, &popups, std::make_shared<features::SurveyManagerProvider>(), &registrar.Get<IAnalytics>());
  registrar.repository.Register(surveys);
  // Holds the six event handlers first and the survey handlers after them. With two survey
  // handlers, for example, the list has eight entries; with none, the loop adds nothing and six
  // remain.
  std::vector<liveops::HandlerPtr> handlers{
      levelRush, treasureHunt->TypeHandler(), oneLifeChallenge->TypeHandler(), starTournament, levelDash, hotStreak};
  for (const liveops::HandlerPtr& handler : surveys->GetSurveyHandlers()) handlers.push_back(handler);
  // The handlers go over in a single call after the managers have been created and filed. A new
  // feature has to be added to the list above this line, or the call will not include it.
  featureManager.RegisterFeatureHandlers(handlers);
}

// Runs last of the steps, so it can draw on what the others filed: main progression, gates,
// inventory, tournament, video presenter and button bar. Several managers are made and registered
// as popups in the same breath.
void RegisterRewardManagers([[maybe_unused]] ManagerRegistrar& registrar) {
  // The farthest completed level is read at this moment and passed as an argument, not looked up
  // later by the manager through this call. The main progression must therefore already be filed
  // and able to answer.
  const auto achievements = registrar.Make<features::AchievementsManager>(
      platform::Database::Get<features::MissionDatabase>(), puzzle::GameEventManager::Instance(),
      registrar.Get<playerdata::IUserSettings>(), ManagerRepository::Get<IConfigurationManager>(),
      ManagerRepository::Get<progression::IMainProgression>().GetFarthestCompletedLevelHumanNumber());
  ManagerRepository::Get<map::MapBarButtons>().Register(
      map::MapBarButton::Achievements, std::make_shared<features::AchievementsBarButton>(*achievements));
  registrar.Make<level::GameStatistics>(puzzle::GameEventManager::Instance(),
                                        registrar.Get<playerdata::IUserSettings>());
  registrar.Make<shop::WatchVideoEarnLifeManager>(ManagerRepository::GetShared<ads::RewardedVideoPresenter>());
  const auto presents = registrar.Make<features::PresentsManager>(
      puzzle::GameEventManager::Instance(), registrar.Get<playerdata::IUserSettings>(),
      ManagerRepository::Get<IConfigurationManager>(), ManagerRepository::Get<economy::InventoryManager>(),
      *features::CelebrationManager::Shared());
  registrar.GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(presents);
  // Level code finds the presents through this interface, while the popup manager above holds the
  // same object for the map.
  registrar.repository.Register<level::IPresents>(presents);
  registrar.Make<economy::UserCareManager>(ManagerRepository::Get<economy::InventoryManager>(),
                                           registrar.GetBuildResult<ICrashReporter>(), &registrar.Get<IAnalytics>());
  // The tournament is fetched with Find and the other services with Get. The main map part is then
  // built around this same manager and supplies the step that the map view runs on return.
  const auto pushRewards = registrar.Make<support::RemoteNotificationManager>(
      ManagerRepository::Get<platform::IPushNotification>(), ManagerRepository::Get<economy::IInventoryManager>(),
      ManagerRepository::Get<progression::IGateManager>(), ManagerRepository::Find<events::TournamentManager>());
  registrar.Make<support::PushRewardsOnMainMap>(*pushRewards);
  map::MapView::SetReturnStep("PushRewards", support::PushRewardsOnMainMap::CelebrateOnArrival);
  // Make returns the pointer it has filed, so the manager can go straight into the popup list
  // without a local; both places hold the same object.
  registrar.GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(registrar.Make<features::WhatsNewManager>(
      ManagerRepository::Get<IConfigurationManager>(), ManagerRepository::Get<progression::IMainProgression>()));
  // The progress data is constructed as a new const object from the booster database's progress
  // member. The manager thus shares ownership of its own object and does not depend on a pointer
  // into the database record.
  registrar.Make<level::SpecialContinueManager>(registrar.Get<IConfigurationManager>(),
                                                ManagerRepository::Get<progression::ILevelDatabaseCollection>(),
                                                ManagerRepository::Get<progression::IMainProgression>(),
                                                std::make_shared<const progression::ProgressDatabase>(
                                                    platform::Database::Get<level::BoosterDatabase>().progress));
  const auto xperiaGamesClub = registrar.Make<map::XperiaGamesClubManager>();
  // Ties the club manager to its popup through a provider with inventory and views. It is created
  // with make_shared, so it takes two calls below: one for the popup list and one for the
  // repository.
  const auto xperiaGift = std::make_shared<map::XperiaGiftPopupManager>(
      xperiaGamesClub,
      std::make_shared<map::XperiaGiftPopupManagerProvider>(registrar.Get<economy::IInventoryManager>(),
                                                            *registrar.GetBuildResult<views::IUIViewManager>()));
  registrar.GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(xperiaGift);
  registrar.repository.Register(xperiaGift);
  registrar.GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(
      std::make_shared<map::LiveVersionUpdateManager>(registrar.Get<IConfigurationManager>()));
  registrar.GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(
      std::make_shared<features::LastLevelCompletedManager>(ManagerRepository::Get<progression::IMainProgression>()));
  // Declaring the pointer in the condition limits it to this block and covers the case of no
  // stored progress: then nothing is checked and boot goes on.
  if (const auto progress = registrar.Get<playerdata::IUserSettings>()
                                .GetSettings<progression::MainProgressionManager::PersistableState>()) {
    progress->EnsureValid();
  }
  registrar.repository.Register(map::TextureStreamerAssetBundleManager::CreateInstance(
      std::make_shared<map::TextureStreamerAssetBundleManagerProvider>(),
      registrar.Get<cloud::IAssetBundleDownloader>()));
  registrar.repository.Register(std::make_shared<analytics::AgeInfo::AgeInfoManager>(
      registrar.GetBuildResult<views::IUIViewManager>(), registrar.Get<IAnalytics>(),
      std::make_shared<analytics::AgeInfo::AgeInfoManagerProvider>(registrar.Get<IConfigurationManager>()),
      registrar.GetBuildResult<ISystemInfo>()));
  // Combines settings, gates, events, inventory and progression, so it can be built only once the
  // earlier steps are through. The returned system is a local, and its manager is filed just below
  // to outlast it.
  const features::ReengagementRewardsSystem reengagement = features::ReengagementRewardsSystemBuilder::Build(
      registrar.Get<playerdata::IUserSettings>(), ManagerRepository::Get<IConfigurationManager>(),
      ManagerRepository::Get<progression::IGateManager>(), puzzle::GameEventManager::Instance(),
      ManagerRepository::Get<economy::IInventoryManager>(), ManagerRepository::Get<progression::IMainProgression>(),
      registrar.GetBuildResult<views::IUIViewManager>(), *registrar.GetBuildResult<map::IMapPopupManager>());
  registrar.repository.Register(reengagement.manager);
  // The lambda copies the shared pointer, so the manager stays alive for as long as the map view
  // keeps the function. Capturing the local system by reference would leave it dangling after this
  // function returns. For level 12 the call gives whatever LevelStartBoosters(12) returns.
  map::MapView::SetLevelStartGift(
      "Reengagement", [manager = reengagement.manager](int levelId) { return manager->LevelStartBoosters(levelId); });
}

}  // namespace

// The single entry point, and the place where the order between steps is fixed. The life cycle
// events go in first because the cloud synchronization handler looks them up. Before swapping two
// calls, compare the ManagerRepository lookups of the later one with what the earlier one files.
void Boot::RegisterManagers(ManagerRegistrar& registrar, const std::shared_ptr<IApplicationLifeCycleEvents>& events) {
  registrar.repository.Register<IApplicationLifeCycleEvents>(events);
  PrepareFirstScreen(registrar);
  RegisterServices(registrar);
  RegisterPlayerManagers(registrar);
  RegisterMapManagers(registrar);
  RegisterSocialManagers(registrar);
  // The boot's own scene object is passed on for the music manager, which is created on it.
  RegisterProgressionManagers(registrar, Owner());
  RegisterAdsAndOffers(registrar);
  RegisterFeatureHandlers(registrar);
  RegisterRewardManagers(registrar);
  AndroidRotationLockHelper::Initialize();
}

}  // namespace tobrin::app
