#pragma once

#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::platform {

// One stored text.
class ILocalStorageString {
 public:
  virtual ~ILocalStorageString() = default;
  virtual void Save(std::string_view data) = 0;
  // Empty when there is none.
  virtual std::string Load() const = 0;
  virtual bool Exists() const = 0;
  virtual void Delete() = 0;
};

// A plain preference whose name is the domain and the key, joined without a separator.
class PlayerPrefsUnsignedString : public ILocalStorageString {
 public:
  PlayerPrefsUnsignedString(std::string_view domainNamespace, std::string_view key);

  void Save(std::string_view data) override;
  std::string Load() const override;
  bool Exists() const override;
  void Delete() override;

 protected:
  std::string key;
};

// The same with a signature: a text that has been tampered with loads as empty.
class PlayerPrefsSignedString : public PlayerPrefsUnsignedString {
 public:
  using PlayerPrefsUnsignedString::PlayerPrefsUnsignedString;

  void Save(std::string_view data) override;
  std::string Load() const override;
};

}  // namespace tobrin::platform
