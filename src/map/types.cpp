#include "map/types.h"

#include "map/dots/map_dot.h"

namespace tobrin::map {

void RegisterMapTypes(TypeRegistry& types) { RegisterDotTypes(types); }

}  // namespace tobrin::map
