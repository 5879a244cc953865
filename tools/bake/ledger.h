#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "base/namespaces.h"

namespace tobrin::bake {

// What one job saw and made when it last ran. One that failed has no inputs.
struct JobRecord {
  std::map<std::string, std::string> inputs;  // a question it asked, and the digest of the answer
  std::set<std::string> outputs;
};

// The records of a bake, by job.
using Ledger = std::map<std::string, JobRecord>;

// A missing or damaged ledger is an empty one.
Ledger ReadLedger(const std::filesystem::path& file);
void WriteLedger(const std::filesystem::path& file, const Ledger& ledger);

}  // namespace tobrin::bake
