#include "platform/device/operating_system_version.h"

#include <algorithm>
#include <regex>

#include "base/text.h"

namespace tobrin::platform {
namespace {

constexpr const char* kDefaultVersion = "0.0.1";

const char* PatternOf(PlatformType platform) {
  switch (platform) {
    case PlatformType::IOS: return R"(.*OS ([0-9\.]+))";
    case PlatformType::Android: return R"(.*OS ([0-9\.]+).* \/.*)";
    case PlatformType::OSX: return R"(.*OS X ([0-9\.]+))";
    case PlatformType::Windows: return R"(^Windows ([0-9\.]+))";
    default: return nullptr;
  }
}

}  // namespace

VersionName ParseOperatingSystemVersion(PlatformType platform, const std::string& description) {
  const char* pattern = PatternOf(platform);
  std::smatch match;
  if (!pattern || !std::regex_search(description, match, std::regex(pattern))) return VersionName(kDefaultVersion);

  std::vector<std::string> pieces = Split(match.str(1), '.');
  pieces.resize(3, "0");
  const bool valid = std::ranges::all_of(pieces, [](const auto& piece) { return TryParseInt(piece).has_value(); });
  return VersionName(valid ? Join(pieces, ".") : kDefaultVersion);
}

}  // namespace tobrin::platform
