/*
 * Keeps the nonce and the server's time in memory for reading, and saves the whole record at each
 * change, so the next run starts from it.
 */
#include "cloud/pipeline/server_information.h"

namespace tobrin::cloud {

void PersistedStateHandler::PersistedState::Describe(TypeBuilder<PersistedState>& type) {
  type.Json("NonceSession", &PersistedState::NonceSession)
      .Json("NonceValue", &PersistedState::NonceValue)
      .Json("ServerTime", &PersistedState::ServerTime)
      .Json("ServerTimeReceived", &PersistedState::ServerTimeReceived);
}

// The header declares storage before state, and that order must stay: state is initialized by
// loading from storage.
PersistedStateHandler::PersistedStateHandler()
    : storage(PlayerPrefsSignedString("QuorvelCloud", "PersistedStateKey")), state(storage.Load()) {}

void PersistedStateHandler::SetNonce(std::string session, std::string value) {
  state.NonceSession = std::move(session);
  state.NonceValue = std::move(value);
  storage.Save(state);
}

void PersistedStateHandler::SetServerTime(int time, int receivedAt) {
  state.ServerTime = time;
  state.ServerTimeReceived = receivedAt;
  storage.Save(state);
}

}  // namespace tobrin::cloud
