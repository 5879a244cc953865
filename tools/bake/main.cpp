/*
 * Parses the command line and runs one of three jobs: baking all content, or drawing a contact
 * sheet of art or of a rig's animation frames into a PNG. Main fills one BakeOptions from
 * defaults, flags and the environment, then hands it to BakeAll when no subcommand was given, or
 * else to the sheet writers. Those borrow a baker's job through WithJob to render. Errors that a
 * bake collects are printed one to a line, while exceptions end up in main; both give a failing
 * exit code.
 */
#include <cstdlib>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "bake/art/art_baker.h"
#include "bake/bakery.h"
#include "bake/rigs/rig_baker.h"
#include "base/files.h"

// The font and picture libraries keep their caches until the process ends.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace tobrin::bake {
namespace {

int BakeAll(const BakeOptions& options) {
  const BakeReport report = Bake(options);
  for (const std::string& error : report.errors) fmt::print(stderr, "{}\n", error);
  return report.errors.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

void WriteSheet(const BakeOptions& options, const std::string& folder, const std::string& only,
                const std::string& picture) {
  WithJob(options, *std::ranges::find(Bakers(), "art", &Baker::folder), [&](Job& job) {
    std::vector<Drawing> drawings = RenderDrawings(job, "art/" + folder);
    // An empty filter is found in every name, so without --only nothing is erased. The match is
    // case-sensitive and may lie anywhere in the drawing's name or its place.
    std::erase_if(drawings, [&](const Drawing& drawing) {
      return drawing.name.find(only) == std::string::npos && drawing.place.Place().find(only) == std::string::npos;
    });
    // Thrown before WriteFile, so a mistyped filter leaves an earlier picture as it was.
    if (drawings.empty()) throw Error(fmt::format("content/art/{} has no such drawings", folder));
    WriteFile(picture, ContactSheet(drawings), Durability::SurvivesCrash);
  });
}

void WriteRigSheet(const BakeOptions& options, const std::string& rig, const std::vector<std::string>& animations,
                   int frames, const std::string& picture) {
  WithJob(options, *std::ranges::find(Bakers(), "rigs", &Baker::folder),
          [&](Job& job) { WriteFile(picture, RigSheet(job, rig, animations, frames), Durability::SurvivesCrash); });
}

int Main(int count, char** arguments) {
  // Output and cache follow the executable, whatever the working directory: a program in
  // /build/bin writes to /build/bin/assets and caches in /build/bake-cache. The content folder is
  // relative to the working directory.
  const std::filesystem::path programs = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  BakeOptions options{.content = "content", .output = programs / "assets", .cache = programs / "../bake-cache"};
  CLI::App app("Turns content into the game's runtime assets.");
  app.add_option("--content", options.content, "The content folder")->check(CLI::ExistingDirectory);
  app.add_option("--out", options.output, "Where the assets go");
  app.add_option("--cache", options.cache, "Keeps the results of slow steps")->envname("TOBRIN_BAKE_CACHE");
  app.add_flag("--force", options.force, "Bakes everything afresh");

  std::string folder, picture, only;
  CLI::App* sheet = app.add_subcommand("sheet", "Draws a folder's art side by side, with names and borders");
  sheet->add_option("folder", folder, "A folder of content/art, such as UI")->required();
  sheet->add_option("picture", picture, "The PNG file to write")->required();
  sheet->add_option("--only", only, "Just the drawings with this in their name or their file's name");

  std::string rig;
  std::vector<std::string> animations;
  int frames = 10;
  CLI::App* film = app.add_subcommand("frames", "Draws a row of frames for each animation of a rig");
  film->add_option("rig", rig, "A rig of content/rigs, such as Cast/Tobrin")->required();
  film->add_option("picture", picture, "The PNG file to write")->required();
  // Takes all the remaining words, so it has to come after the two single positionals.
  film->add_option("animations", animations, "Just these");
  film->add_option("--count", frames, "Frames in a row")->check(CLI::Range(1, 60));
  // Returns from Main at once on --help or a parse error.
  CLI11_PARSE(app, count, arguments);

  // ExistingDirectory tests only a value that was passed in, so the default folder is tested here,
  // after parsing, which lets --help work anywhere.
  if (!std::filesystem::is_directory(options.content)) throw Error("There is no content folder here; see --help.");
  if (app.get_subcommands().empty()) return BakeAll(options);
  if (*sheet) WriteSheet(options, folder, only, picture);
  if (*film) WriteRigSheet(options, rig, animations, frames, picture);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace tobrin::bake

int main(int count, char** arguments) {
  try {
    return tobrin::bake::Main(count, arguments);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return EXIT_FAILURE;
  }
}
