#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/type.h"

// Every piece of the save game is a provider: a registered record with the SettingsProvider mark that implements
// IPersistableState<Itself>. A module joins the save game by describing one; nothing else needs to change.
//
//   void PersistableState::Describe(TypeBuilder<PersistableState>& type) {
//     type.Base<IPersistableState>().Mark(SettingsProvider{"in", false}).Json("it", &PersistableState::items);
//   }
namespace tobrin::playerdata {

// The key of a provider in its table, the table, and the providers whose merge must come first.
struct SettingsProvider {
  std::string_view Name;
  bool IsPublic = false;
  std::vector<TypeGetter> MergeDependencies;
};

// What the store knows of every provider. A provider derives from IPersistableState<T>, which implements this.
class IPersistableState {
 public:
  virtual ~IPersistableState() = default;

  // Folds the newest cloud copy into this live object; `last` is the cloud copy that this device saw at its previous
  // synchronisation, null when there was none. Both are of this object's own class.
  virtual void MergeFromOtherState(const IPersistableState& newest, const IPersistableState* last) = 0;
};

template <class T>
class IPersistableStateOf : public IPersistableState {
 public:
  virtual void MergeFromOther(const T& newest, const T* last) = 0;

 private:
  void MergeFromOtherState(const IPersistableState& newest, const IPersistableState* last) final {
    MergeFromOther(dynamic_cast<const T&>(newest), dynamic_cast<const T*>(last));
  }
};

// One registered provider.
struct ProviderEntry {
  const Type* type = nullptr;
  std::string name;
  bool isPublic = false;
  std::vector<const Type*> mergeDependencies;
};

// The providers in the order in which every loop of the store walks them: first those of the game's known order, then
// those that later modules add, in the order of registration.
class SettingsProviderRegistry {
 public:
  // Collects the registered classes that carry the mark and implement IPersistableState. A merge dependency that does
  // not is an ArgumentError.
  static SettingsProviderRegistry Collect(const TypeRegistry& types = TypeRegistry::Global());

  const std::vector<ProviderEntry>& Entries() const { return entries; }
  const ProviderEntry* Find(const Type& type) const;
  // The next merge of `provider` waits for `dependency` too. ArgumentError when either is no provider.
  void AddMergeDependency(const Type& provider, const Type& dependency);

 private:
  std::vector<ProviderEntry> entries;
};

// A provider object of a registered class, new with its defaults, read from JSON (null reads as the defaults) or
// written to it.
// A member that is not an object reads as the defaults too.
Instance CreateProvider(const ProviderEntry& entry);
Instance ReadProvider(const ProviderEntry& entry, const JsonValue& tree);
Hashtable WriteProvider(const Instance& provider);
IPersistableState& AsPersistableState(const Instance& provider);

}  // namespace tobrin::playerdata
