#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/content_node.h"

namespace tobrin::bake {

// The baking of one source. It reads and writes only through this interface: that is how the bake knows when to run it
// again and which outputs have gone stale. Jobs run side by side, so they share no state.
class Job {
 public:
  virtual ~Job() = default;

  // Paths are relative to content/; an absolute one names a file of the system. Throws when the file is missing.
  virtual std::string Read(const std::filesystem::path& file) = 0;
  virtual bool Exists(const std::filesystem::path& file) = 0;
  // The files directly in a folder, sorted.
  virtual std::vector<std::filesystem::path> List(const std::filesystem::path& folder, std::string_view extension) = 0;
  // The same at any depth, without what lies below a name that starts with '_'.
  virtual std::vector<std::filesystem::path> ListTree(const std::filesystem::path& folder,
                                                      std::string_view extension) = 0;

  // `name` is a resource path with the extension of its kind: `job.Write(job.resource + ".skel", bytes)`.
  virtual void Write(std::string name, std::string bytes) = 0;

  // For a slow step whose result depends on `input` alone: `produce` runs only when no earlier bake saw that input.
  virtual std::string Remember(std::string_view input, const std::function<std::string()>& produce) = 0;

  std::filesystem::path source;  // "rigs/Cast/Tobrin.yaml"
  std::string resource;          // "Cast/Tobrin"
};

// Turns one kind of content into runtime assets: a job for each source below content/<folder>/. A file or folder whose
// name starts with '_' is no source; it is there for sources to read.
struct Baker {
  std::string_view folder;
  std::string_view extension;
  // Raise it whenever the same source would now give other bytes (`bake --force` serves while you work on a baker).
  int version = 1;
  void (*bake)(Job& job) = nullptr;
  // The source is then each folder that holds such files, not each file; a '_' file counts for its folder.
  bool byFolder = false;
  // With byFolder, every folder above such a folder is a source too, for a source that gathers nested folders.
  bool withParents = false;
  // Each of its sources takes long: the bake starts them first, so that it does not end waiting for one alone.
  bool slow = false;
};

// Every baker; a new kind of content adds its row in bakers.cpp.
std::span<const Baker> Bakers();

}  // namespace tobrin::bake
