/*
 * Runs the boot generator on the game's system builders and initialization objects, and exits with
 * the generator's result.
 */
#include "app/boot/initialization_objects.h"
#include "app/boot/system_builders.h"
#include "app/types.h"
#include "boot/generation/boot_generator.h"

int main(int argc, char** argv) {
  using namespace tobrin;
  using namespace tobrin::app;
  // The global registry is filled before the builders and objects below are gathered.
  RegisterGameTypes(TypeRegistry::Global());
  return RunBootGenerator(
      std::span(argv, argc), SystemBuilders(),
      Boot::GetAdditionalObjects(InitializationObjects(), Boot::GetDefaultObjects()),
      {"app/boot/initialization_objects.h", "app/boot/all_system_builders.h", "boot/composition/constants_provider.h"});
}
