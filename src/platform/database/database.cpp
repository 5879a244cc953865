/*
 * Loads the root Database asset once and further tables by type on demand, and keeps them by
 * shared pointer.
 */
#include "platform/database/database.h"

#include "engine/assets/resources.h"

namespace tobrin::platform {

void Database::Describe(TypeBuilder<Database>& type) { type.Base<Asset>().Field("curves", &Database::curves); }

Database& Database::Instance() {
  static const std::shared_ptr<Database> instance = Resources::Require<Database>("Database");
  return *instance;
}

const Asset& Database::Get(const Type& type) {
  // operator[] adds a null entry for a type not seen before, and null means not loaded yet. If
  // Require throws, the entry stays null and the next call tries again.
  std::shared_ptr<Asset>& table = tables[&type];
  if (!table) table = Resources::Require("Database/" + type.name, type);
  return *table;
}

}  // namespace tobrin::platform
