// Reads any bytes as an answer that the game takes from outside and turns into its own records: the cloud save's
// tables merged into the device's, support's backup of a saved game, the service's configuration read into the typed
// configs, the version that the cloud save asks for, the analytics collector's answer, the stand-in SDKs' answers
// (push, the social network, the store's receipts) and a level file of a downloaded bundle. The first byte picks which;
// every input is also read as the service's list of the player's friends, with the public tables of their saved games.
// Nothing may be thrown out of the game's code, and nothing may be reported as an exception.

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "accounts/account/account.h"
#include "analytics/events/collectors.h"
#include "app/game.h"
#include "base/diagnostics.h"
#include "boot/managers/manager_repository.h"
#include "cloud/api/remote_content.h"
#include "cloud/api/user_settings.h"
#include "cloud/request/cloud_response.h"
#include "economy/purchasing/play_store.h"
#include "engine/assets/asset_bundle.h"
#include "engine/net/web_request.h"
#include "engine/scene/scene.h"
#include "fuzz/fails_on_exceptions.h"
#include "map/avatar/main_map_avatar_data.h"
#include "platform/configuration/configuration_update_controller.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/storage/local_storage_object.h"
#include "playerdata/backup/user_settings_backup.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "playerdata/sync/compatibility.h"
#include "puzzle/level/level.h"
#include "sdk/push/desktop_push.h"
#include "sdk/social/desktop_social_network.h"
#include "social/friends/friends_synchronization.h"

namespace tobrin {
namespace {

// A folder of this process's own, for the stand-ins' files.
const std::filesystem::path& Folder() {
  static const auto folder =
      std::filesystem::temp_directory_path() / ("tobrin-fuzz-game-answer-" + std::to_string(::getpid()));
  return folder;
}

// The stand-ins' host, which the network answers at once with the input. Whatever else the game asks finds no network.
constexpr std::string_view kHost = "https://127.0.0.2";

class Answering final : public engine::IWebTransport {
 public:
  class Transfer final : public engine::IWebTransfer {
   public:
    explicit Transfer(engine::IncomingResponse response) : response(std::move(response)) {}
    std::optional<engine::IncomingResponse> Poll() override { return response; }

   private:
    engine::IncomingResponse response;
  };

  std::unique_ptr<engine::IWebTransfer> Start(const engine::OutgoingRequest& request) override {
    if (!request.url.starts_with(kHost)) {
      return std::make_unique<Transfer>(engine::IncomingResponse{.networkError = "Couldn't connect to server"});
    }
    return std::make_unique<Transfer>(engine::IncomingResponse{.statusCode = 200, .body = answer});
  }
  engine::NetworkReachability Reachability() const override {
    return engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  }

  std::string answer;
};

Answering& AnsweringNetwork() {
  static const auto network = [] {
    auto installed = std::make_shared<Answering>();
    engine::Network::SetTransport(installed);
    return installed;
  }();
  return *network;
}

void StepFrames(int count) {
  for (int frame = 0; frame < count; ++frame) {
    engine::Network::Pump();
    Scene::Current().Step();
  }
}

using Store = playerdata::UserSettingsClientManager;

// The booted game's saved game, put back as it was after each input, so that one input does not change what the next
// one meets.
class SavedGameKept {
 public:
  SavedGameKept() : cloud(Store::Instance().CloudSettings()) {
    Store::Instance().UserSettingsToHashTable(privateTables, publicTables);
  }
  ~SavedGameKept() {
    Store::Instance().Restore(publicTables, privateTables);
    Store::Instance().SetCloudSettings(cloud);
  }
  SavedGameKept(const SavedGameKept&) = delete;
  SavedGameKept& operator=(const SavedGameKept&) = delete;

 private:
  std::optional<cloud::UserSettingsDTO> cloud;
  Hashtable privateTables, publicTables;
};

// The synchroniser's reading: the service's answer of a cloud save, merged into the live saved game when it brings a
// record, then stored.
void CloudSave(const std::string& text) {
  const SavedGameKept kept;
  Store& store = Store::Instance();
  const cloud::CloudResponse<cloud::UserSettingsResult> response(
      cloud::UntypedCloudResponse::Parse(text, TypeOf<cloud::UserSettingsResult>()));
  if (response.WasSuccessful() && response.GetResult()->UserSettings) {
    const cloud::UserSettingsDTO& record = *response.GetResult()->UserSettings;
    try {
      // A record that cannot be read is refused with a warning, and the cached record stays as it was.
      if (store.MergeNewCloudSettings(record)) {
        // The same record once more, as the next answer brings it when nothing changed in between.
        store.MergeNewCloudSettings(record);
      }
    } catch (const Error&) {
      // A part of the saved game that cannot merge stops the merge with an error, which ends the synchroniser's
      // routine.
    }
    try {
      for (const auto& entry : store.Registry().Entries()) {
        store.GetSettingsFromRawData(*entry.type, record.PublicSettings, record.PrivateSettings);
      }
    } catch (const Error&) {
      // Each part read alone fails as the merge does, and its one caller, support's summary of a backup, says so.
    }
  }
  store.SaveLocalSettings();
}

// Support's backup: the backup service's answer, and a backup given back to the player.
void Backup(const std::string& text) {
  const SavedGameKept kept;
  playerdata::CompressedBackupService::Handle(
      playerdata::HttpResponse::WithBody(200, text), [] {}, [](const std::string&) {});
  playerdata::UserSupportBackupRestorer(Store::Instance()).TryRestore(text);
}

// The service's configuration, as its answer to the configuration's request and as the document alone.
void Configuration(const std::string& text) {
  const auto repository = std::make_shared<platform::ConfigurationRepository>();
  platform::ConfigurationUpdateController controller(repository, 1, [] { return Hashtable(); });
  controller.UpdateRepository();
  const cloud::CloudResponse<cloud::ConfigurationGetResult> response(
      cloud::UntypedCloudResponse::Parse(text, TypeOf<cloud::ConfigurationGetResult>()));
  if (response.WasSuccessful() && response.GetResult()->Configuration) {
    controller.UpdateRepository(*response.GetResult()->Configuration);
  }
  if (const auto document = ParseJson(text).TryMap()) controller.UpdateRepository(*document);
  // The next start reads the stored document.
  platform::ConfigurationUpdateController(repository, 1, [] { return Hashtable(); }).UpdateRepository();
}

class NoSystemInfo final : public ISystemInfo {};

class QuietProvider final : public playerdata::IUserSettingsProvider {
 public:
  void ShowIncompatibilityInfo(std::optional<std::string>) override {}
  Routine ShowApplicationQuitView() override { co_return; }
  Routine ChooseUserSettingsForUserSwitch(Hashtable, Hashtable,
                                          EnumeratorResult<playerdata::LoginPickResult>) override {
    co_return;
  }
};

// The cloud save's refusal of a client too old for it, and the next start's check of the version that it named.
void Compatibility(const std::string& text) {
  const auto storage = std::make_shared<LocalStorageJSONObject<playerdata::CompatabilityData>>(
      PlayerPrefsSignedString("Fuzz", "CompatibilityStore"));
  playerdata::CompatabilityStore store(storage);
  NoSystemInfo systemInfo;
  QuietProvider provider;
  ApplicationLifeCycleEvents lifeCycle;
  playerdata::CompatibilityHandler handler(provider, store, systemInfo, lifeCycle);
  handler.UpdateState({.ReturnCode = cloud::ReturnCode::Incompatible, .ResponseBody = text, .Successful = false});
  playerdata::CompatabilityStore restarted(storage);
  playerdata::CompatibilityHandler atStart(provider, restarted, systemInfo, lifeCycle);
  lifeCycle.BootCompleted.Raise();
  atStart.GetCompatibilityStatus();
}

// The push stand-in: the push service's answer to the registration, then to a poll.
void Push(const std::string& text) {
  AnsweringNetwork().answer = text;
  const auto push = std::make_shared<sdk::DesktopPush>(Folder(), std::string(kHost));
  push->SetPermission(true);
  push->Initialize("app");
  StepFrames(4);
}

// The social network stand-in: its sign-in, the friends that its request sheet offers and a Graph call.
void SocialNetwork(const std::string& text) {
  AnsweringNetwork().answer = text;
  const auto network = std::make_shared<sdk::DesktopSocialNetwork>(Folder(), [] { return std::string(kHost); });
  network->SetAnswer(sdk::SocialAnswer::Allow);
  network->Init([] {});
  network->LogInWithReadPermissions({"public_profile", "user_friends"}, [](const sdk::SocialLoginResult&) {});
  StepFrames(3);
  network->AppRequest({.message = "Send a life", .actionType = "send", .objectId = "life", .filters = {"app_users"}},
                      [](const sdk::SocialAppRequestResult&) {});
  network->Api("/me/friends", sdk::SocialHttpMethod::Get, [](const sdk::SocialGraphResult&) {}, std::nullopt);
  StepFrames(3);
  network->LogOut();
  StepFrames(1);
}

class NoSynchronizer final : public cloud::ICloudSynchronizer {
 public:
  void RegisterCloudSynchronizable(std::shared_ptr<cloud::ICloudSynchronizable>, int) override {}
  Routine Synchronize(EnumeratorResult<bool>, bool) override { co_return; }
  void DiscardUserData() override {}
};

// The friends' answer of the service (get-friends), stored as the synchroniser stores it, then each friend read as the
// map, the daily quests and a level's standings read them: the public tables of their saved games and their names.
// The next start reads the stored record again, and the friends are forgotten after each input.
void Friends(const std::string& text) {
  using namespace social::FriendsSynchronization;
  auto* handler = dynamic_cast<IPersistedStateHandler*>(ManagerRepository::Find<cloud::IFriendsCache>());
  if (!handler) std::abort();
  const cloud::CloudResponse<cloud::GetFriendsDataResult> response(
      cloud::UntypedCloudResponse::Parse(text, TypeOf<cloud::GetFriendsDataResult>()));
  if (response.WasSuccessful()) {
    NoSynchronizer synchronizer;
    FriendsDataDownloader(ManagerRepository::Get<cloud::IRequestFactory>(), *handler, synchronizer)
        .OnNewData(*response.GetResult());
  }
  const Store& store = Store::Instance();
  for (const cloud::CloudUser& user :
       ManagerRepository::Get<accounts::IAccount>().GetFriendsUsers().value_or(std::vector<cloud::CloudUser>{})) {
    for (const auto& entry : store.Registry().Entries()) store.GetFriendSettings(*entry.type, user);
    map::FriendLatestUnlockedLevel(user);
    map::FriendIsVip(user);
    for (const int length : {0, 1, 12}) user.GetFirstName(length);
  }
  PersistedStateHandler(std::make_shared<LocalStorageJSONObject<PersistableState>>(
      PlayerPrefsSignedString("UserSettings", "FriendData")));
  handler->SetFriendsSettings(std::nullopt);
  handler->SetFriendsUsers(std::nullopt);
}

// A bundle's checksums would keep nearly every mutation away from the level reader, so the input also stands for a
// level file alone.
class SameBytes final : public engine::AssetLibrary {
 public:
  explicit SameBytes(std::string_view bytes) : bytes(bytes) {}

  const std::vector<std::string>& Files() const override { return files; }
  std::optional<std::string> ReadFile(const std::string& file) const override {
    return file == files.front() ? std::optional(bytes) : std::nullopt;
  }

 private:
  std::vector<std::string> files{"A.level"};
  std::string bytes;
};

void LoadLevels(const engine::AssetBundle& bundle) {
  for (const std::string& name : bundle.GetAllAssetNames()) {
    try {
      bundle.LoadAsset<puzzle::Level>(name);
    } catch (const Error&) {
      // A level that cannot be played is refused.
    }
  }
}

}  // namespace
}  // namespace tobrin

// The whole game, booted once without a window or a service, as a new player's: the cloud save's merge reaches into
// the modules that own each part of the saved game.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace tobrin;
  SetPrintedSeverity(std::nullopt);
  std::filesystem::remove_all(Folder());
  std::filesystem::create_directories(Folder());
  AnsweringNetwork();
  // The game's crash reporter takes the fatal signals, which libFuzzer needs to keep what it found.
  constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  std::array<struct sigaction, kFatalSignals.size()> fuzzers{};
  for (size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], nullptr, &fuzzers[i]);
  app::StartGame({.dataFolder = Folder()});
  StepFrames(10);
  for (size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &fuzzers[i], nullptr);
  if (!Store::HasInstance()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tobrin;
  FailOnExceptions();
  if (size == 0) return 0;
  const std::string text(data + 1, data + size);
  switch (data[0] % 9) {
    case 0: CloudSave(text); break;
    case 1: Backup(text); break;
    case 2: Configuration(text); break;
    case 3: Compatibility(text); break;
    case 4: analytics::CodeOfAnswer(text); break;
    case 5: Push(text); break;
    case 6: SocialNetwork(text); break;
    case 7: economy::OrderIdOf({.Info = text}); break;
    default: {
      // A level file of a downloaded bundle: the bundle's zip, and the bytes as a level file alone.
      if (const auto bundle = engine::AssetBundle::LoadFromMemory(text)) LoadLevels(*bundle);
      LoadLevels(engine::AssetBundle("", std::make_shared<SameBytes>(text)));
    }
  }
  // The readers that came later read every input too, so that adding them moved no seed to another reader.
  Friends(text);
  return 0;
}
