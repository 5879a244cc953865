/*
 * Joins the four runs into one list by appending each in turn, so their call order is the list's
 * order.
 */
#include "app/boot/system_builders.h"

namespace tobrin::app {

std::vector<const Type*> SystemBuilders() {
  std::vector<const Type*> builders;
  for (auto* run : {SystemBuilders1, SystemBuilders2, SystemBuilders3, SystemBuilders4}) {
    const auto types = run();
    builders.insert(builders.end(), types.begin(), types.end());
  }
  return builders;
}

}  // namespace tobrin::app
