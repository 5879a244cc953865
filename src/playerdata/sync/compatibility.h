#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/account/account.h"
#include "base/event.h"
#include "base/type_builder.h"
#include "cloud/request/return_code.h"
#include "platform/device/system_info.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/storage/local_storage_object.h"
#include "playerdata/sync/user_settings_provider.h"

// The service's refusal of a client that is too old for the cloud copy of the saved game: from a -20 on, the save game
// leaves the cloud alone until the player runs a version at least as new, and is told so once a run.
namespace tobrin::playerdata {

struct CompatabilityData {
  static void Describe(TypeBuilder<CompatabilityData>& type);
  std::optional<std::string> MinCompatibleVersion;  // none means compatible
};

class ICompatabilityStore {
 public:
  virtual ~ICompatabilityStore() = default;
  virtual void SetIncompatible(std::optional<std::string> versionName) = 0;
  virtual void Clear() = 0;
  // An empty version counts as stored.
  virtual bool IsCompatible() const = 0;
  virtual std::optional<std::string> GetMinCompatibleVersion() const = 0;
};

// The signed preference ("UserSettings", "CompatibilityStore").
class CompatabilityStore final : public ICompatabilityStore {
 public:
  explicit CompatabilityStore(std::shared_ptr<ILocalStorageObject<CompatabilityData>> storage);
  void SetIncompatible(std::optional<std::string> versionName) override;
  void Clear() override;
  bool IsCompatible() const override { return !data.MinCompatibleVersion.has_value(); }
  std::optional<std::string> GetMinCompatibleVersion() const override { return data.MinCompatibleVersion; }

 private:
  std::shared_ptr<ILocalStorageObject<CompatabilityData>> storage;
  CompatabilityData data;
};

struct CompatibilityStatus {
  bool IsSynchronizationEnabled = true;
  std::optional<std::string> RequiredApplicationVersion;
};

// What one cloud answer of the save game said, copied when it came.
struct CloudAnswer {
  cloud::ReturnCode ReturnCode = cloud::ReturnCode::UnexpectedError;
  std::string ResponseBody;
  bool Successful = false;
  std::string ErrorInfo;
};

class ICompatibility {
 public:
  virtual ~ICompatibility() = default;
  // Blocks at a -20 that names the version needed.
  virtual void UpdateState(const CloudAnswer& response) = 0;
  virtual void OnLogout() = 0;
};

class ICompatibilityStatus {
 public:
  virtual ~ICompatibilityStatus() = default;
  virtual CompatibilityStatus GetCompatibilityStatus() const = 0;
  Event<const CompatibilityStatus&> CompatibilityStatusUpdated;
};

class ISynchronizationBlocker {
 public:
  virtual ~ISynchronizationBlocker() = default;
  virtual bool IsBlocked() const = 0;
};

class CompatibilityHandler final : public Object, public ICompatibility, public ICompatibilityStatus {
 public:
  CompatibilityHandler(IUserSettingsProvider& provider, ICompatabilityStore& store, const ISystemInfo& systemInfo,
                       IApplicationLifeCycleEvents& lifeCycleEvents);

  void UpdateState(const CloudAnswer& response) override;
  void OnLogout() override;
  CompatibilityStatus GetCompatibilityStatus() const override;

 private:
  void CheckAtStart();
  void Announce() { CompatibilityStatusUpdated.Raise(GetCompatibilityStatus()); }

  IUserSettingsProvider& provider;
  ICompatabilityStore& store;
  const ISystemInfo& systemInfo;
};

// The save game's public word on whether it may reach the cloud, relayed from the handler.
class IUserSettingsStatus {
 public:
  virtual ~IUserSettingsStatus() = default;
  virtual CompatibilityStatus GetCompatibilityStatus() const = 0;
  Event<const CompatibilityStatus&> CompatibilityStatusUpdated;
};

class UserSettingsStatus final : public Object, public IUserSettingsStatus {
 public:
  explicit UserSettingsStatus(ICompatibilityStatus& handler) : handler(handler) {
    handler.CompatibilityStatusUpdated.Add(
        this, [this](const CompatibilityStatus& status) { CompatibilityStatusUpdated.Raise(status); });
  }
  CompatibilityStatus GetCompatibilityStatus() const override { return handler.GetCompatibilityStatus(); }

 private:
  ICompatibilityStatus& handler;
};

class SynchronizationBlocker final : public ISynchronizationBlocker {
 public:
  explicit SynchronizationBlocker(const ICompatabilityStore& store) : store(store) {}
  bool IsBlocked() const override { return !store.IsCompatible(); }

 private:
  const ICompatabilityStore& store;
};

// Signing out lifts the block, however old the game is.
class LogoutListener final : public Object {
 public:
  LogoutListener(ICompatibility& compatibility, accounts::IAccount& account)
      : compatibility(compatibility), account(account) {}
  void ListenForLogout() {
    account.LoggedOut.Add(this, [this] { compatibility.OnLogout(); });
  }

 private:
  ICompatibility& compatibility;
  accounts::IAccount& account;
};

}  // namespace tobrin::playerdata
