/*
 * Decides when a new play session begins, from the time since the game was last left and the
 * version last seen, both kept in the player's preferences. The check runs on the first frame and
 * when focus returns on a map. Each check then stores the current time and version, so the next
 * one measures from there. A new session is announced by an event and stays pending for each
 * recipient until that recipient consumes it.
 */
#include "platform/session/game_session_manager.h"

#include "base/date_time.h"
#include "engine/scene/component.h"
#include "engine/system/application.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/device/system_info_helper.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::platform {
namespace {

constexpr std::string_view kDateTimeFormat = "0:d/M/yyyy HH:mm:ss";
constexpr std::string_view kLastMinimiseKey = "DirectorLastMinimise";
constexpr std::string_view kLastVersionKey = "GameSessionManagerLastMinorVersion";

// Weak, so the creator owns the manager; once it is released, another can be created.
std::weak_ptr<GameSessionManager> instance;

int64_t SecondsSinceLastMinimise() {
  const auto stored = DateTime::TryParseExact(QuorvelPlayerPrefs::GetString(kLastMinimiseKey), kDateTimeFormat);
  // A missing or unreadable time counts as the start of the year 2000, which makes the pause
  // decades long.
  return (DateTime::UtcNow() - stored.value_or(DateTime(2000, 1, 1))).ticks / TimeSpan::kTicksPerSecond;
}

bool WasUpdated() {
  const std::string lastVersion = QuorvelPlayerPrefs::GetString(kLastVersionKey);
  return !SystemInfoHelper::IsMinorVersionMatch(lastVersion) || !SystemInfoHelper::IsPatchVersionMatch(lastVersion);
}

void StoreLastMinimise() {
  QuorvelPlayerPrefs::SetString(kLastMinimiseKey, DateTime::UtcNow().ToString(kDateTimeFormat));
}

void StoreLastMinimiseAndVersion() {
  StoreLastMinimise();
  QuorvelPlayerPrefs::SetString(kLastVersionKey, SystemInfoHelper::BundleShortVersion());
}

class GameSessionManagerLifecycle : public Component {
  void OnFirstFrame() override {
    // The manager is looked up here and not held, so one released before this frame is simply
    // skipped.
    if (const auto manager = instance.lock()) manager->CheckNewSession();
  }
};

}  // namespace

void GameSessionConfig::Describe(TypeBuilder<GameSessionConfig>& type) {
  type.Mark(ConfigProvider{"GameSessionConfig"})
      .Json("PlayPauseForNewSession", &GameSessionConfig::PlayPauseForNewSession);
}

std::shared_ptr<GameSessionManager> GameSessionManager::CreateInstance(
    std::shared_ptr<IGameSessionManagerProvider> provider) {
  if (!instance.expired()) throw InvalidOperationError("Instance of GameSessionManager already exsists!");
  const auto manager = std::make_shared<GameSessionManager>(std::move(provider));
  instance = manager;
  return manager;
}

GameSessionManager& GameSessionManager::Instance() {
  if (instance.expired()) throw NullError("There is no GameSessionManager.");
  return *instance.lock();
}

GameSessionManager::GameSessionManager(std::shared_ptr<IGameSessionManagerProvider> gameSessionManagerProvider)
    : provider(std::move(gameSessionManagerProvider)) {
  if (!provider) throw NullError("gameSessionManagerProvider is null.");
  SceneObject::Create("GameSessionManagerLifecycle")->AddComponent<GameSessionManagerLifecycle>();
  Application::OnFocus.Add(this, &GameSessionManager::OnFocus);
  Application::OnQuit.Add(this, StoreLastMinimiseAndVersion);
}

bool GameSessionManager::HasPendingSessionForRecipient(const void* recipient) const {
  return hasGottenNewSessionAfterBoot && !consumedSessionsByRecipient.contains(recipient);
}

void GameSessionManager::CheckNewSession() {
  // The limit itself starts nothing: with 300 configured, 300 whole seconds are a short break and
  // 301 begin a session. The stored values are overwritten only afterwards, because both tests
  // read them.
  if (SecondsSinceLastMinimise() > provider->Configuration()->PlayPauseForNewSession || WasUpdated()) StartNewSession();
  StoreLastMinimiseAndVersion();
}

void GameSessionManager::StartNewSession() {
  hasGottenNewSessionAfterBoot = true;
  consumedSessionsByRecipient.clear();
  // Raised last, so a listener that asks for its pending session already finds it.
  NewSessionStarted.Raise();
}

void GameSessionManager::OnFocus(bool focused) {
  if (!focused) {
    StoreLastMinimise();
  } else if (provider->IsOnAMap()) {
    CheckNewSession();
  }
}

}  // namespace tobrin::platform
