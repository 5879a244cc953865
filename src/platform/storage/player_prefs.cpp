/*
 * Stores preferences under hashed names, optionally with a signature, and decides when they are
 * written to disk. The setters pass values to Preferences, and Save raises a flag that the handler
 * installed by Configure acts on at the end of a frame. Until Configure has run, Save alone writes
 * nothing. Signed values carry their signature as a suffix, which is cut off and compared on
 * reading.
 */
#include "platform/storage/player_prefs.h"

#include <map>
#include <utility>

#include "base/date_time.h"
#include "base/diagnostics.h"
#include "base/hash.h"
#include "engine/scene/scene.h"
#include "engine/storage/preferences.h"
#include "engine/system/application.h"
#include "platform/constants/constants.h"

namespace tobrin::platform {
namespace {

// HMAC-SHA256 yields 32 bytes, which are 64 hexadecimal digits.
constexpr size_t kSignatureLength = 64;

bool savePending = false;

// The name is signed along with the value, so a signed text moved to another name no longer
// matches. Without a secret it throws, which makes both signing and checking fail.
std::string Signature(std::string_view value, std::string_view name) {
  if (Constants::SHARED_GAME_SECRET.empty()) {
    throw InvalidOperationError(
        "Could not find the field SHARED_GAME_SECRET in Constants! This field is required for QuorvelPrefs to work.");
  }
  return ToHex(HmacSha256(Constants::SHARED_GAME_SECRET, std::string(value).append(name)));
}

// A saved game that was edited by hand is still the player's: it is kept where they or support can find it, and only
// then deleted, so that the game goes on with the default.
void SetAsideChanged(std::string_view name) {
  const std::string_view what = "was changed outside the game and is not used.";
  try {
    const auto kept = Preferences::Instance().SetAside(QuorvelPlayerPrefs::HashName(name), name);
    ReportWarning(kept ? fmt::format("The saved {} {} It has been kept in {}.", name, what, kept->string())
                       : fmt::format("The saved {} {}", name, what));
  } catch (const IoError& error) {
    ReportWarning(fmt::format("The saved {} {} It could not be kept: {}", name, what, error.what()));
  }
}

}  // namespace

void QuorvelPlayerPrefs::SetSignedString(std::string_view name, std::string_view value) {
  // A value of 5 characters is stored as 69.
  SetString(name, std::string(value) + Signature(value, name));
}

std::optional<std::string> QuorvelPlayerPrefs::TryGetSignedString(std::string_view name) {
  std::string value = GetString(name);
  // Too short to hold a signature, which includes a missing entry; nothing is reported or set
  // aside. Exactly 64 characters can be a signed empty value.
  if (value.size() < kSignatureLength) return std::nullopt;
  const std::string signature = value.substr(value.size() - kSignatureLength);
  value.resize(value.size() - kSignatureLength);
  if (SecretsEqual(signature, Signature(value, name))) return value;
  SetAsideChanged(name);
  return std::nullopt;
}

std::string QuorvelPlayerPrefs::GetSignedString(std::string_view name, std::string_view defaultValue) {
  return TryGetSignedString(name).value_or(std::string(defaultValue));
}

void QuorvelPlayerPrefs::SetString(std::string_view name, std::string value) {
  Preferences::Instance().SetString(HashName(name), std::move(value));
}

std::string QuorvelPlayerPrefs::GetString(std::string_view name, std::string_view defaultValue) {
  return Preferences::Instance().GetString(HashName(name), defaultValue);
}

void QuorvelPlayerPrefs::SetInt(std::string_view name, int value) {
  Preferences::Instance().SetInt(HashName(name), value);
}

int QuorvelPlayerPrefs::GetInt(std::string_view name, int defaultValue) {
  return Preferences::Instance().GetInt(HashName(name), defaultValue);
}

void QuorvelPlayerPrefs::SetFloat(std::string_view name, float value) {
  Preferences::Instance().SetFloat(HashName(name), value);
}

float QuorvelPlayerPrefs::GetFloat(std::string_view name, float defaultValue) {
  return Preferences::Instance().GetFloat(HashName(name), defaultValue);
}

bool QuorvelPlayerPrefs::HasKey(std::string_view name) { return Preferences::Instance().HasKey(HashName(name)); }

void QuorvelPlayerPrefs::DeleteKey(std::string_view name) { Preferences::Instance().DeleteKey(HashName(name)); }

void QuorvelPlayerPrefs::Save() { savePending = true; }

bool QuorvelPlayerPrefs::IsSavePending() { return savePending; }

// The subscriptions are static so that they outlive this call.
void QuorvelPlayerPrefs::Configure(std::function<bool()> pauseSave, int minimumSecondsBetweenSaves) {
  // A paused app may never come back, so what it has is written at once, whatever else holds.
  static Subscription onPause;
  onPause = Application::OnPause.Subscribe([](bool paused) {
    if (!paused) return;
    Preferences::Instance().Flush();
    ReportInfo("The preferences were saved to disk.");
  });
  static Subscription flusher;
  flusher = Scene::Current().On(FramePhase::Commit).Subscribe([=, lastSave = DateTime::MinValue()]() mutable {
    // The flag stays up while pauseSave holds or the interval runs, so a delayed request is not
    // lost and several requests share one write.
    if (!savePending || (pauseSave && pauseSave())) return;
    // With a minimum of 30, a request 10 seconds after the last write waits until more than 30
    // have passed. The first write has no wait, as lastSave starts at the earliest date.
    if ((DateTime::UtcNow() - lastSave).TotalSeconds() <= minimumSecondsBetweenSaves) return;
    lastSave = DateTime::UtcNow();
    Preferences::Instance().Flush();
    // Lowered after the flush, so the request remains if the flush throws.
    savePending = false;
  });
}

// Remembers each digest, so a name is hashed once. The returned reference stays valid because a
// map does not move its elements when it grows.
const std::string& QuorvelPlayerPrefs::HashName(std::string_view name) {
  static std::map<std::string, std::string, std::less<>> hashLookup;
  const auto known = hashLookup.find(name);
  return known != hashLookup.end() ? known->second : hashLookup.emplace(name, ToHex(Md5(name))).first->second;
}

}  // namespace tobrin::platform
