/*
 * Keeps one optional version, whose presence is the block on cloud synchronisation. An
 * incompatible answer stores it through UpdateState, and signing out or starting a new enough game
 * clears it. The store is changed before Announce, which reads the status back from it for the
 * listeners.
 */
#include "playerdata/sync/compatibility.h"

#include "platform/device/version_name.h"

namespace tobrin::playerdata {

void CompatabilityData::Describe(TypeBuilder<CompatabilityData>& type) {
  type.Json("minCompatibleVersion", &CompatabilityData::MinCompatibleVersion);
}

// Reads through the member, as the parameter has been moved from; this needs `storage` declared
// before `data`.
CompatabilityStore::CompatabilityStore(std::shared_ptr<ILocalStorageObject<CompatabilityData>> storage)
    : storage(std::move(storage)), data(this->storage->Load()) {}

void CompatabilityStore::SetIncompatible(std::optional<std::string> versionName) {
  data.MinCompatibleVersion = std::move(versionName);
  storage->Save(data);
}

void CompatabilityStore::Clear() {
  data.MinCompatibleVersion.reset();
  storage->Save(data);
}

CompatibilityHandler::CompatibilityHandler(IUserSettingsProvider& provider, ICompatabilityStore& store,
                                           const ISystemInfo& systemInfo, IApplicationLifeCycleEvents& lifeCycleEvents)
    : provider(provider), store(store), systemInfo(systemInfo) {
  lifeCycleEvents.BootCompleted.Add(this, [this] { CheckAtStart(); });
}

void CompatibilityHandler::UpdateState(const CloudAnswer& response) {
  // Once blocked, further refusals are ignored, so the stored version stays and the notice is not
  // raised again.
  if (response.ReturnCode != cloud::ReturnCode::Incompatible || !store.IsCompatible()) return;
  const std::optional<std::string> version = ParseJson(response.ResponseBody)["minCompatibleVersion"].TryString();
  store.SetIncompatible(version);
  provider.ShowIncompatibilityInfo(version);
  Announce();
}

void CompatibilityHandler::OnLogout() {
  store.Clear();
  Announce();
}

CompatibilityStatus CompatibilityHandler::GetCompatibilityStatus() const {
  return {.IsSynchronizationEnabled = store.IsCompatible(),
          .RequiredApplicationVersion = store.GetMinCompatibleVersion()};
}

void CompatibilityHandler::CheckAtStart() {
  if (store.IsCompatible()) return;
  const std::string required = store.GetMinCompatibleVersion().value_or("");
  // With "5.2" stored, a game at 5.1 gets the notice and stays blocked, while 5.2 itself is not
  // older and lifts the block.
  if (VersionName(systemInfo.GetVersionName()) < VersionName(required)) {
    provider.ShowIncompatibilityInfo(required);
    return;
  }
  store.Clear();
  Announce();
}

}  // namespace tobrin::playerdata
