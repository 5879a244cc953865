#pragma once

#include <map>
#include <memory>

#include "base/type_builder.h"
#include "platform/database/curves_database.h"
#include "platform/sound/sound_database.h"

namespace tobrin::platform {

// The way to the game's authored tables, from anywhere on the main thread. Each is loaded at its first use and stays.
class Database final : public Asset {
 public:
  static void Describe(TypeBuilder<Database>& type);

  static Database& Instance();

  static const CurvesDatabase& Curves() { return *Instance().curves; }
  static SoundDatabase& Sounds() { return SoundDatabase::Instance(); }

  // The table of a module further up: `Get<PiecesDatabase>()` is content/data/Database/PiecesDatabase.yaml.
  template <class Table>
  static const Table& Get() {
    return static_cast<const Table&>(Instance().Get(TypeOf<Table>()));
  }

 private:
  const Asset& Get(const Type& type);

  std::shared_ptr<CurvesDatabase> curves;
  std::map<const Type*, std::shared_ptr<Asset>> tables;
};

}  // namespace tobrin::platform
