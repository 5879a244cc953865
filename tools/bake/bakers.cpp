/*
 * Tells the bake in one table which function handles which folder and extension of content, and
 * defines the bakers that need just a line. Those read their source through the job and write a
 * single output: the bytes as they are, or the encoded YAML tree.
 */
#include "bake/art/art_baker.h"
#include "bake/baker.h"
#include "bake/clips/clip_baker.h"
#include "bake/configuration_baker.h"
#include "bake/level_database_baker.h"
#include "bake/map_baker.h"
#include "bake/rigs/rig_baker.h"
#include "bake/sound/sound_baker.h"
#include "bake/translation_baker.h"
#include "bake/yaml.h"

namespace tobrin::bake {
namespace {

// The resource has lost its extension, so it is put back: text/Credits.txt is written as
// Credits.txt.
void CopyFile(Job& job) { job.Write(job.resource + job.source.extension().string(), job.Read(job.source)); }

// Only the game knows the types that these name, so they stay trees, with their places, until it loads them.
void BakeTemplate(Job& job) { job.Write(job.resource + ".template", LoadYaml(job, job.source).Encode()); }
void BakeData(Job& job) { job.Write(job.resource + ".data", LoadYaml(job, job.source).Encode()); }
// The game reads and checks the pictures of the board, where it can name the cell.
void BakeLevel(Job& job) { job.Write("Levels/" + job.resource + ".level", LoadYaml(job, job.source).Encode()); }

}  // namespace

std::span<const Baker> Bakers() {
  // Static, because the returned span points into it. Rows may share a folder, and each finds its
  // sources separately: a file in levels/ is baked alone by BakeLevel, and its folder and the
  // folders above it by BakeLevelDatabase. Files in text/ are told apart by extension.
  static const Baker bakers[] = {
      {.folder = "art", .extension = ".svg", .version = 3, .bake = BakeArt, .byFolder = true},
      {.folder = "sounds", .extension = ".yaml", .version = 2, .bake = BakeSounds},
      {.folder = "templates", .extension = ".yaml", .bake = BakeTemplate},
      {.folder = "data", .extension = ".yaml", .bake = BakeData},
      {.folder = "levels", .extension = ".yaml", .bake = BakeLevel},
      {.folder = "levels",
       .extension = ".yaml",
       .version = 2,
       .bake = BakeLevelDatabase,
       .byFolder = true,
       .withParents = true},
      {.folder = "rigs", .extension = ".yaml", .bake = BakeRig},
      {.folder = "maps", .extension = ".yaml", .version = 14, .bake = BakeMap},
      {.folder = "configuration", .extension = ".yaml", .bake = BakeConfiguration, .byFolder = true},
      {.folder = "service", .extension = ".yaml", .bake = BakeServiceDocument},
      {.folder = "text", .extension = ".json", .bake = CopyFile},
      {.folder = "text", .extension = ".csv", .bake = CopyFile},
      {.folder = "text", .extension = ".txt", .bake = CopyFile},
      {.folder = "translations", .extension = ".yaml", .bake = BakeTranslations, .byFolder = true},
      {.folder = "crosspromotion", .extension = ".yaml", .bake = BakeClip, .slow = true},
  };
  return bakers;
}

}  // namespace tobrin::bake
