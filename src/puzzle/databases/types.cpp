/*
 * Adds the piece and goal databases to the type registry that the caller hands in.
 */
#include "puzzle/databases/types.h"

#include "base/type_builder.h"
#include "puzzle/databases/goals_database.h"
#include "puzzle/databases/pieces_database.h"

namespace tobrin::puzzle {

void RegisterPuzzleDatabaseTypes(TypeRegistry& types) { types.Add<PiecesDatabase, GoalsDatabase>(); }

}  // namespace tobrin::puzzle
