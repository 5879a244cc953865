/*
 * Gives access to a builder's BuildMethod mark.
 */
#include "boot/composition/system_builder.h"

#include <fmt/format.h>

#include "base/player_text.h"

namespace tobrin::boot {

// A pure virtual destructor still needs a body, since the destructors of derived classes call it.
ISystemBuilder::~ISystemBuilder() = default;

const BuildMethod& BuildMethodOf(const Type& systemBuilderType) {
  const auto* method = systemBuilderType.marks.Find<BuildMethod>();
  // Both the mark and the base are required.
  if (method && systemBuilderType.IsA(TypeOf<ISystemBuilder>())) return *method;
  throw WithPlayerText<ArgumentError>(
      {{PlayerTextSource("Type {0} does not implement ISystemBuilder!"), {systemBuilderType.name}}});
}

}  // namespace tobrin::boot
