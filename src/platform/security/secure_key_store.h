#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/type_builder.h"
#include "sdk/native/stand_in_state.h"

namespace tobrin::platform {

// The device's store of secret keys, which the operating system keeps out of the app's own files.
class ISecureKeyStore {
 public:
  virtual ~ISecureKeyStore() = default;
  // 32 random bytes under that name, made on first asking and the same ever after on this device.
  virtual std::string GetOrCreateKey(std::string_view alias) = 0;
};

// The key store, played by the desktop: the keys live in stand-ins/keystore.json of the data folder, apart from the
// saved game. A key that is lost there is made anew, so what it had locked stays locked.
class StandInKeyStore final : public ISecureKeyStore {
 public:
  static void Describe(TypeBuilder<StandInKeyStore>& type) { type.Base<ISecureKeyStore>(); }

  // Reads nothing until a key is asked for. Made without a folder, it takes the one that the game has open by then, so
  // that making it needs no running game.
  StandInKeyStore() = default;
  explicit StandInKeyStore(std::filesystem::path dataFolder) : dataFolder(std::move(dataFolder)) {}
  std::string GetOrCreateKey(std::string_view alias) override;

 private:
  std::filesystem::path dataFolder;
  std::optional<sdk::StandInState> state;
};

}  // namespace tobrin::platform
