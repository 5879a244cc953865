#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bake/baker.h"

namespace tobrin::bake {

struct BakeOptions {
  std::filesystem::path content;
  std::filesystem::path output;
  std::filesystem::path cache;  // of Job::Remember; several checkouts may share one
  bool force = false;           // trusts neither the earlier bake nor the cache
};

struct BakeReport {
  int baked = 0;
  int upToDate = 0;
  std::vector<std::string> errors;  // each starts with its place
};

// Brings the output folder in line with the content: runs, side by side, the jobs whose inputs have changed, and
// removes what no source makes any more. A job that fails is tried again by the next bake.
BakeReport Bake(const BakeOptions& options, std::span<const Baker> bakers = Bakers());

// Lends a job outside any bake. What it writes is dropped.
void WithJob(const BakeOptions& options, const Baker& baker, const std::function<void(Job&)>& use);

}  // namespace tobrin::bake
