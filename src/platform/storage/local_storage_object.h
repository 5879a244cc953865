#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "core/json/json_serializer.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::platform {

// One stored record.
template <class T>
class ILocalStorageObject {
 public:
  virtual ~ILocalStorageObject() = default;
  virtual void Save(const T& data) = 0;
  virtual bool Exists() const = 0;
  // A new record when nothing usable is stored.
  virtual T Load() const = 0;
  virtual void Delete() = 0;
};

// Empty when the text is missing or does not decode.
Instance LoadStoredRecord(const ILocalStorageString& storage, const Type& type);

// A record as JSON in a stored text:
//
//   LocalStorageJSONObject<PersistableState> storage{PlayerPrefsSignedString("Gates", "State")};
template <class T>
class LocalStorageJSONObject : public ILocalStorageObject<T> {
 public:
  explicit LocalStorageJSONObject(std::shared_ptr<ILocalStorageString> storage)
      : localStorageString(std::move(storage)) {}
  template <std::derived_from<ILocalStorageString> Storage>
  explicit LocalStorageJSONObject(Storage storage)
      : localStorageString(std::make_shared<Storage>(std::move(storage))) {}

  void Save(const T& data) override { localStorageString->Save(JsonSerializer::Encode(data)); }
  bool Exists() const override { return localStorageString->Exists(); }
  void Delete() override { localStorageString->Delete(); }

  T Load() const override {
    const std::shared_ptr<T> record = LoadStoredRecord(*localStorageString, TypeOf<T>()).template As<T>();
    return record ? std::move(*record) : T();
  }

 private:
  std::shared_ptr<ILocalStorageString> localStorageString;
};

}  // namespace tobrin::platform
