#include "app/game.h"

#include <mutex>

#include "app/boot/boot.h"
#include "app/boot/system_builders.h"
#include "app/splash/android_splash.h"
#include "app/types.h"
#include "base/function_ref.h"
#include "base/hash.h"
#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "economy/shop/shop_manager.h"
#include "engine/app/first_screen.h"
#include "engine/app/game_window.h"
#include "engine/assets/atlas.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/system/application.h"
#include "engine/text/font.h"
#include "engine/text/font_face.h"
#include "level/screens/settings_view.h"
#include "level/title/intro_view.h"
#include "map/streaming/map_streamer_collection.h"
#include "platform/configuration/configuration_update_controller.h"
#include "platform/constants/constants.h"
#include "platform/constants/local_service.h"
#include "platform/database/database.h"
#include "platform/logging/log.h"
#include "platform/sound/sound_database.h"
#include "progression/levels/level_database_collection.h"
#include "puzzle/effects/effect_pool.h"
#include "sdk/activity/desktop_activity.h"
#include "sdk/ads/desktop_ads.h"
#include "sdk/apple/desktop_apple_signin.h"
#include "sdk/attribution/desktop_attribution.h"
#include "sdk/billing/desktop_billing.h"
#include "sdk/crashes/desktop_crashes.h"
#include "sdk/deeplinks/desktop_deep_links.h"
#include "sdk/images/desktop_image_picker.h"
#include "sdk/notifications/desktop_notifications.h"
#include "sdk/push/desktop_push.h"
#include "sdk/social/desktop_social_network.h"
#include "ui/settings/ui_project_settings.h"

namespace tobrin::app {
namespace {

Routine DeliverAfterBoot(Ref<BootBase> boot, std::string url) {
  while (boot->State() != BootState::Completed) co_yield kNextFrame;
  sdk::DesktopActivity::DeliverIntent(url);
}

// The data folder that the worker of LoadAheadWhileTheWindowOpens opened, which the start then finds open.
std::filesystem::path& OpenedAhead() {
  static std::filesystem::path folder;
  return folder;
}

// What fails is read again where it is needed, and reported there.
void ReadAhead(FunctionRef<void()> read) {
  try {
    read();
  } catch (const std::exception&) {
  }
}

}  // namespace

std::future<void> LoadAheadWhileTheWindowOpens(std::filesystem::path dataFolder) {
  GameWindow::DecodeAhead();
  const sdk::DisplayMetrics display = sdk::DesktopActivity::DisplayOf(Screen::Width(), Screen::Height());
  const std::string_view density = AndroidDensity::GetDensityQualifier(display.densityDpi);
  // The window starts opening at once: even the splash's picture is found and read on the worker.
  return std::async(std::launch::async, [density, dataFolder = std::move(dataFolder)] {
    ReadAhead([density] { AndroidSplash::Prefetch(density); });
    // The saved game, read from the disk into memory.
    ReadAhead([&] {
      Application::OpenDataFolder(dataFolder);
      OpenedAhead() = dataFolder;
    });
    LoadAhead();
  });
}

void LoadAhead() {
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    RegisterGameTypes(TypeRegistry::Global());
    TypeRegistry::Global().Freeze();
    // The descriptions of the builders, which the boot lists before it builds anything.
    ReadAhead([] { SystemBuilders(); });
    // The case tables of every alphabet, which the boot's first look at the system's language opens.
    ReadAhead([] { ToLower("A"); });
    ReadAhead([] { platform::Database::Instance(); });
    // Every clip's header, which the boot would otherwise read file by file before the title.
    ReadAhead([] { platform::SoundDatabase::Instance(); });
    // The data that the builders read whatever the player's save holds: the level databases, the shop's items and the
    // maps' settings. The resources keep them for the builders, which find them loaded.
    ReadAhead([] { progression::LevelDatabaseCollection::LoadShipped(); });
    ReadAhead([] { Resources::LoadAll<economy::ShopItemMetaData>(economy::ShopManager::kMetaDataFolder); });
    ReadAhead([] { Resources::LoadAll<map::MapSettingsFile>(map::MapStreamerCollection::kSettingsFolder); });
    // The records of the shipped configuration, which a start without a downloaded one goes by.
    ReadAhead([] { platform::ReadShippedConfigurationAhead(); });
    // The first random bytes set up the cryptography library's generator, which the analytics' session asks for.
    ReadAhead([] { SecureRandomBytes(1); });
    // The faces of the title's texts, found by a walk of the system's font folders and opened for the main thread.
    ReadAhead([] {
      for (const std::string_view face : {Font::kDefaultFace, Font::kFallbackFace}) {
        if (const auto file = FindInstalledFont(face)) FontFace::OpenAhead(*file);
      }
    });
    // The atlas of the title's buttons, and of most of what follows, and the table of the views, in which the title is
    // looked up. The buttons rise a while after the title's first frame, so their picture unpacks once that has shown
    // and leaves the processor meanwhile to the window and to the pictures of that frame.
    ReadAhead([] {
      const Texture::DeferUnpacking untilShown(Texture::Until::TheFirstScreen);
      if (const auto settings = ui::UIProjectSettings::Get()) settings->SettingsData();
    });
    // Of the title's pictures, its name rises a second after its first frame and its cast's props show only in
    // animations that it does not play: they unpack once that frame has shown, and leave the processor to the window
    // and to the pictures that the frame draws. The title's template then finds them loaded.
    ReadAhead([] {
      const Texture::DeferUnpacking untilShown(Texture::Until::TheFirstScreen);
      for (const std::string_view atlas : {"Stage", "Cast/Props"}) Resources::Load<Atlas>(atlas);
    });
    // Asking a template what its root holds plans it, which loads every asset that it names.
    ReadAhead([] {
      if (const auto title = Resources::Load<Template>("Views/IntroView")) title->Has(TypeOf<level::IntroView>());
    });
    ReadAhead([] { puzzle::EffectPool::PlanAllEffects(); });
  });
}

Ref<BootBase> StartGame(const GameOptions& options) {
  if (options.verbose) {
    SetPrintedSeverity(Severity::Info);
    Log::Shared().AddTransport(std::make_shared<EngineDebugTransport>());
  }
  LoadAhead();
  if (options.developer) level::SettingsView::OfferDeveloperScreen(true);
  if (std::exchange(OpenedAhead(), {}) != options.dataFolder) Application::OpenDataFolder(options.dataFolder);
  if (options.servicePort != 0) {
    UseLocalService(options.servicePort,
                    options.serviceFolder.empty() ? options.dataFolder / "service" : options.serviceFolder);
  }
  if (!options.constantsFile.empty()) Constants::Load(options.constantsFile);
  sdk::DesktopActivity::Install(Application::DataFolder(), options.deviceSeed, Constants::Get("STAND_IN_VERSION_NAME"));
  sdk::DesktopCrashes::Install(Application::DataFolder());
  sdk::DesktopDeepLinks::Install(Application::DataFolder());
  sdk::DesktopNotifications::Install(Application::DataFolder());
  sdk::DesktopPush::Install(Application::DataFolder(), Constants::Get("PUSH_SERVICE_HOST"));
  sdk::DesktopImagePicker::Install(Application::DataFolder());
  sdk::DesktopAttribution::Install(Application::DataFolder());
  sdk::DesktopBilling::Install(Application::DataFolder());
  sdk::DesktopAds::Install(Application::DataFolder());
  sdk::DesktopAppleSignIn::Install(Application::DataFolder(), [] { return Constants::Get("STAND_IN_APPLE_SECRET"); });
  sdk::DesktopSocialNetwork::Install(Application::DataFolder(), [] { return Constants::Get("FACEBOOK_GRAPH_HOST"); });

  FirstScreen::Await();
  FirstScreen::WhenShown([] { Texture::UnpackDeferred(Texture::Until::TheFirstScreen); });
  const Ref<BootBase> boot = SceneObject::Create("Boot")->AddComponent<Boot>();
  if (!options.openUrl.empty()) FiberCtrl::Pool().Run(DeliverAfterBoot(boot, options.openUrl));
  return boot;
}

}  // namespace tobrin::app
