#pragma once

#include <optional>
#include <string>

#include "platform/storage/local_storage_object.h"

namespace tobrin::cloud {

// What the web service last said about itself. It is kept across runs.
class IServerInformation {
 public:
  virtual ~IServerInformation() = default;
  // Its clock, and the device's when that reading arrived. Both are Unix times, and 0 before the first answer.
  virtual int GetServerTime() const = 0;
  virtual int GetServerTimeReceived() const = 0;
  virtual std::optional<std::string> GetNonceSession() const = 0;
  // Empty before the first one.
  virtual std::string GetNonceValue() const = 0;
};

class PersistedStateHandler final : public IServerInformation {
 public:
  PersistedStateHandler();

  int GetServerTime() const override { return state.ServerTime; }
  int GetServerTimeReceived() const override { return state.ServerTimeReceived; }
  std::optional<std::string> GetNonceSession() const override { return state.NonceSession; }
  std::string GetNonceValue() const override { return state.NonceValue.value_or(""); }

  void SetNonce(std::string session, std::string value);
  void SetServerTime(int time, int receivedAt);

 private:
  struct PersistedState {
    static void Describe(TypeBuilder<PersistedState>& type);

    std::optional<std::string> NonceSession;
    std::optional<std::string> NonceValue;
    int ServerTime = 0;
    int ServerTimeReceived = 0;
  };

  LocalStorageJSONObject<PersistedState> storage;
  PersistedState state;
};

}  // namespace tobrin::cloud
