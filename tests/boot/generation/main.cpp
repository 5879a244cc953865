/*
 * Runs the boot generator over the sample systems, passing the command line straight through.
 */
#include "boot/composition/sample_systems.h"
#include "boot/generation/boot_generator.h"

int main(int argc, char** argv) {
  using namespace tobrin;
  return RunBootGenerator(std::span(argv, argc), sample::Builders(), sample::AdditionalObjects(),
                          {"boot/composition/sample_systems.h"});
}
