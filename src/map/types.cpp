#include "map/types.h"

#include "map/dots/map_dot.h"
#include "map/streaming/types.h"

namespace tobrin::map {

void RegisterMapTypes(TypeRegistry& types) {
  RegisterDotTypes(types);
  RegisterStreamingTypes(types);
}

}  // namespace tobrin::map
