/*
 * Returns a key per alias from a state file that is opened at the first request and saved whenever
 * a key is made.
 */
#include "platform/security/secure_key_store.h"

#include "base/hash.h"
#include "engine/system/application.h"

namespace tobrin::platform {

std::string StandInKeyStore::GetOrCreateKey(std::string_view alias) {
  if (!state) state.emplace(dataFolder.empty() ? Application::DataFolder() : dataFolder, "keystore");
  const std::string name(alias);
  if (const auto stored = state->values[name].TryString()) {
    // An entry that is not the hex form of 32 bytes is replaced by a new key.
    if (const auto key = FromHex(*stored); key && key->size() == 32) return *key;
  }
  const std::string key = SecureRandomBytes(32);
  state->values.Set(name, ToHex(key));
  state->Save();
  return key;
}

}  // namespace tobrin::platform
