/*
 * Keeps the named constants in one table, parsed from compiled-in text at the first call of
 * Values(). Get looks names up in it, Load overwrites values from a file, and MoveLocalService
 * rewrites addresses inside the values. The static references bind to strings within the table, so
 * later changes assign to existing entries and do not add, erase or rebuild them.
 */
#include "platform/constants/constants.h"

#include <map>

#include <fmt/format.h>

#include "base/files.h"
#include "base/player_text.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/composition/constants_provider.h"

namespace tobrin::platform {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

constexpr std::string_view kDevelopmentValues =
#include <development_constants.inc>
    ;

// With `known`, any other name is a mistake. Errors never quote a line, which may hold a secret.
Table Parse(std::string_view text, std::string_view fileName, const Table* known) {
  Table table;
  for (int number = 1; const std::string& rawLine : Split(text, '\n')) {
    // Counted before blank and # lines are skipped, so the number is the line's true place in the
    // text, from 1.
    const std::string place = fmt::format("{}:{}", fileName, number++);
    const std::string line = Trim(rawLine);
    if (line.empty() || line.starts_with('#')) continue;
    // The first '=' splits the line: `A = x?b=c` gives the name A and the value x?b=c. Nothing
    // after the '=' gives an empty value.
    const size_t equals = line.find('=');
    const auto fail = [&](const char* english) { throw WithPlayerText<FormatError>({{english, {place}}}); };
    if (equals == std::string::npos) fail(PlayerTextSource("{0}: expected NAME = value."));
    const std::string name = Trim(line.substr(0, equals));
    if (known && !known->contains(name)) fail(PlayerTextSource("{0}: there is no constant of this name."));
    if (!table.emplace(name, Trim(line.substr(equals + 1))).second) fail(PlayerTextSource("{0}: set twice."));
  }
  return table;
}

// Its entries stay where they are, so that references to them see a replaced value.
Table& Values() {
  // Made at the first call, so static initializers can already use it, and never deleted, so
  // references into it hold through static destruction.
  static Table& values = *new Table(Parse(kDevelopmentValues, "settings/constants.conf", nullptr));
  return values;
}

std::string LocalOrigin(int port) { return fmt::format("https://127.0.0.1:{}", port); }

}  // namespace

// Each Get here runs during static initialization, where no caller can catch the KeyError of a
// missing name.
const std::string& Constants::SHARED_GAME_SECRET = Get("SHARED_GAME_SECRET");
const std::string& Constants::CLOUD_URL = Get("CLOUD_URL");
const std::string& Constants::AUTOMATIC_ASSETBUNDLES_HOST = Get("AUTOMATIC_ASSETBUNDLES_HOST");
const std::string& Constants::AUTOMATIC_ASSETBUNDLES_GAME_NAME = Get("AUTOMATIC_ASSETBUNDLES_GAME_NAME");
const std::string& Constants::ADMOB_INTERSTITIAL_AD_UNIT = Get("ADMOB_INTERSTITIAL_AD_UNIT");
const std::string& Constants::ADMOB_REWARDED_VIDEO_AD_UNIT = Get("ADMOB_REWARDED_VIDEO_AD_UNIT");
const std::string& Constants::ITUNES_ID = Get("ITUNES_ID");

void Constants::Describe(TypeBuilder<Constants>& type) {
  type.Mark(ConstantsType{});
  for (auto& [name, value] : Values()) type.StaticField(name, &value);
}

const std::string& Constants::Get(std::string_view name) {
  const auto found = Values().find(name);
  if (found == Values().end()) {
    throw WithPlayerText<KeyError>(
        {{PlayerTextSource("Could not find a constant with name {0}"), {std::string(name)}}});
  }
  return found->second;
}

void Constants::Load(const std::filesystem::path& file) {
  // The whole file is parsed before the first assignment, so a throw leaves the table as it was.
  // Parse has checked the names against the table, so operator[] adds no entry.
  for (const auto& [name, value] : Parse(ReadFile(file), file.string(), &Values())) Values()[name] = value;
}

void Constants::MoveLocalService(int port) {
  // Remembers the port that the values hold now. After a move to 5000, a move to 6000 has to
  // search for 5000, no longer for kLocalServicePort.
  static int currentPort = kLocalServicePort;
  for (auto& [name, value] : Values()) value = Replace(value, LocalOrigin(currentPort), LocalOrigin(port));
  currentPort = port;
}

}  // namespace tobrin::platform
