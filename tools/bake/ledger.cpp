/*
 * Stores the bake's records as lines of text, a `job` line followed by its `in` and `out` lines,
 * and reads them back.
 */
#include "bake/ledger.h"

#include <iomanip>
#include <sstream>

#include "base/files.h"

namespace tobrin::bake {

Ledger ReadLedger(const std::filesystem::path& file) {
  Ledger ledger;
  std::istringstream text(TryReadFile(file).value_or(""));
  JobRecord* record = nullptr;
  for (std::string word, name; text >> word;) {
    // The closing word proves that the file is whole; text that runs out before it yields an empty
    // ledger.
    if (word == "end") return ledger;
    text >> std::quoted(name);
    // Later lines belong to this job. Map entries do not move, so the pointer survives further
    // insertions.
    if (word == "job") record = &ledger[name];
    if (record && word == "in") text >> record->inputs[name];
    if (record && word == "out") record->outputs.insert(name);
  }
  return {};
}

void WriteLedger(const std::filesystem::path& file, const Ledger& ledger) {
  std::ostringstream text;
  for (const auto& [job, record] : ledger) {
    text << "job " << std::quoted(job) << '\n';
    for (const auto& [input, digest] : record.inputs) text << "  in " << std::quoted(input) << ' ' << digest << '\n';
    for (const std::string& output : record.outputs) text << "  out " << std::quoted(output) << '\n';
  }
  text << "end\n";
  WriteFile(file, text.str(), Durability::SurvivesCrash);
}

}  // namespace tobrin::bake
