/*
 * Answers questions about the device from the desktop's disk, window and memory and from a small
 * saved state, and turns focus, pause and link events into messages to the activity's receiver.
 * The constructor settles the saved device seed before it derives the identifiers from it, and
 * then hooks up the application's events. Requests for permissions go through a sheet, whose
 * answer is saved first and reported second. Permissions, the device seed and the list of
 * installed apps share that one state, so they outlast a restart.
 */
#include "sdk/activity/desktop_activity.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>
#include <sys/sysinfo.h>

#include "base/hash.h"
#include "base/text.h"
#include "engine/overlay/system_overlay.h"
#include "engine/render/screen.h"
#include "engine/system/application.h"
#include "engine/system/system_language.h"

namespace tobrin::sdk {
namespace {

using engine::SystemText;

constexpr float kScreenInches = 6;
constexpr float kBaselineDpi = 160;
// 128 MiB, or 134217728 bytes. It is both the threshold that Memory reports and the mark below
// which memory counts as low.
constexpr int64_t kLowMemoryBytes = 128 << 20;

// A permission without an entry has not been answered yet. The first Deny on a request stores
// "refused once" and the second "refused", after which only the settings sheet can grant it.
constexpr std::string_view kGranted = "granted";
constexpr std::string_view kRefusedOnce = "refused once";
constexpr std::string_view kRefused = "refused";
constexpr std::string_view kStoreLink = "market://details?id=";

// The purpose is hashed together with the seed, so one seed gives a different but repeatable
// identifier for each purpose.
std::string Digest(std::string_view seed, std::string_view purpose) {
  return ToHex(Md5(fmt::format("{}:{}", purpose, seed)));
}

// Expects the 32 digits of an MD5 and cuts them into 8, 4, 4, 4 and 12. With fewer than 20 digits,
// substr throws.
std::string AsGuid(const std::string& hex) {
  return fmt::format("{}-{}-{}-{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(12, 4), hex.substr(16, 4),
                     hex.substr(20));
}

ActivityFacts FactsOfDevice(std::string_view seed) {
  // The country is what follows the first underscore, so "en_US" gives "US". A locale without an
  // underscore yields no country.
  const std::string locale = SystemLocale();
  return {.manufacturer = "Stand-in",
          .model = "Desktop",
          .device = "desktop",
          .deviceModel = "Stand-in Desktop",
          .operatingSystem = "Android OS 12 / API-31 (stand-in)",
          .apiLevel = 31,
          .packageName = std::string(DesktopActivity::kPackageName),
          .packageVersionCode = DesktopActivity::kVersionCode,
          .packageVersionName = std::string(DesktopActivity::kVersionName),
          .signature = "development",
          .uniqueGlobalDeviceIdentifier = Digest(seed, "device"),
          .appSetId = AsGuid(Digest(seed, "app set")),
          .androidId = Digest(seed, "android").substr(0, 16),
          .advertisingId = AsGuid(Digest(seed, "advertising")),
          .advertisingIdType = "stand-in",
          .currentLocale = locale,
          .localeCountryCode = Contains(locale, "_") ? locale.substr(locale.find('_') + 1) : ""};
}

// At once: a game that loses the focus may get no further frame in which to save.
void TellNow(std::string_view method, std::string_view text = {}) {
  NativeBridge::MessagesFor(ActivityPlugin::kReceiver).RaiseGuarded(method, text);
}

// One flag stands for the whole request, and the request code is not passed back.
void SendPermissionsResult(bool granted) {
  NativeBridge::SendMessage(ActivityPlugin::kReceiver, "onRequestPermissionsResult", granted ? "true" : "false");
}

// "android.permission.READ_EXTERNAL_STORAGE" gives "read external storage".
std::string InWords(const std::vector<std::string>& permissions) {
  std::vector<std::string> words;
  for (const auto& permission : permissions) words.push_back(ToLower(Replace(Split(permission, '.').back(), "_", " ")));
  return Join(words, ", ");
}

}  // namespace

std::shared_ptr<DesktopActivity> DesktopActivity::Install(const std::filesystem::path& dataFolder,
                                                          std::string_view deviceSeed, std::string_view versionName) {
  const auto activity = std::make_shared<DesktopActivity>(dataFolder, deviceSeed, versionName);
  // Registered under the base type, so code that asks for an ActivityPlugin gets this one.
  NativeBridge::Install<ActivityPlugin>(activity);
  return activity;
}

DesktopActivity::DesktopActivity(const std::filesystem::path& dataFolder, std::string_view deviceSeed,
                                 std::string_view versionName)
    : dataFolder(dataFolder), state(dataFolder, "activity") {
  // The settings sheet and SetPermissionState use this entry as a map, so it has to exist before
  // either runs.
  if (!state.values["permissions"].IsMap()) state.values.Set("permissions", Hashtable());
  // The seed counts only while none is stored. Later starts keep the saved one whatever deviceSeed
  // says, so the identifiers stay the same.
  if (!state.values["device"].IsString()) {
    state.values.Set("device", deviceSeed.empty() ? NewGuid() : std::string(deviceSeed));
    state.Save();
  }
  facts = FactsOfDevice(state.values["device"].AsString());
  if (!versionName.empty()) facts.packageVersionName = std::string(versionName);

  Application::OnFocus.Add(this, [](bool focused) { TellNow("onWindowFocusChanged", focused ? "1" : "0"); });
  Application::OnPause.Add(this, [](bool paused) {
    // Only the end of a pause is passed on. Its beginning sends nothing from here.
    if (!paused) TellNow("onResume");
  });
  Application::OnOpenURL.Add(this, [this](const std::string& url) { ShowStorePage(url); });
}

StorageSizes DesktopActivity::Storage() const {
  std::error_code failure;
  const std::filesystem::space_info space = std::filesystem::space(dataFolder, failure);
  // A failed query leaves all sizes at -1. A successful one fills in the internal sizes only, so
  // external storage is reported as unavailable.
  if (failure) return {};
  return {.availableInternal = static_cast<int64_t>(space.available),
          .totalInternal = static_cast<int64_t>(space.capacity)};
}

DisplayMetrics DesktopActivity::Display() const { return DisplayOf(Screen::Width(), Screen::Height()); }

// A phone's screen, however large the window is.
DisplayMetrics DesktopActivity::DisplayOf(int widthPixels, int heightPixels) {
  // The diagonal in pixels over six inches gives the dots per inch. For 1080 by 1920 the diagonal
  // is about 2203, which makes 367 dpi and a density of about 2.29. The lower bound of 1 covers a
  // window of no size.
  const float dpi =
      std::max(1.0f, std::hypot(static_cast<float>(widthPixels), static_cast<float>(heightPixels)) / kScreenInches);
  return {.widthPixels = widthPixels,
          .heightPixels = heightPixels,
          .xdpi = dpi,
          .ydpi = dpi,
          .densityDpi = static_cast<int>(dpi),
          .density = dpi / kBaselineDpi,
          .rotation = widthPixels > heightPixels ? 1 : 0};
}

MemoryInfo DesktopActivity::Memory() const {
  struct sysinfo system{};
  sysinfo(&system);
  // sysinfo counts in blocks of mem_unit bytes, so the product is needed to get bytes.
  const auto available = static_cast<int64_t>((system.freeram + system.bufferram) * system.mem_unit);
  return {available, available < kLowMemoryBytes, kLowMemoryBytes,
          static_cast<int64_t>(system.totalram * system.mem_unit)};
}

// The player turns this device by reshaping its window, so rotation is never locked.
std::optional<int> DesktopActivity::SystemSetting(std::string_view name) const {
  return name == "accelerometer_rotation" ? std::optional(1) : std::nullopt;
}

void DesktopActivity::OpenAppSettings() {
  // Lists only permissions that already have an entry, so one that was never answered cannot be
  // changed here.
  const std::vector<std::string> permissions = state.values["permissions"].AsMap().Keys();
  // The handler holds a shared handle, which keeps the activity alive until the sheet is answered.
  // Button 1 is "Allow". "Deny" stores the final refusal at once, without the step of "refused
  // once", and an answer without a button changes nothing.
  const auto onAnswer = [self = SharedFrom(*this), permissions](std::optional<int> button) {
    if (!button) return;
    for (const auto& permission : permissions) self->SetPermissionState(permission, button == 1 ? kGranted : kRefused);
  };
  SystemOverlay::Show({.title = SystemText("App settings"),
                       .message = Format(SystemText("Permissions: {0}"),
                                         permissions.empty() ? SystemText("none requested") : InWords(permissions)),
                       .buttons = {SystemText("Deny"), SystemText("Allow")},
                       .standInNote = SystemText("Nothing changes on this computer."),
                       .onAnswer = onAnswer});
}

bool DesktopActivity::IsPackageInstalled(std::string_view packageName) const {
  const ArrayList others = state.values["installedPackages"].TryList().value_or(ArrayList());
  // The game's own package counts as installed without being in the list.
  return packageName == kPackageName || others.Contains(packageName);
}

void DesktopActivity::LaunchOtherApp(std::string_view packageName, std::string_view url) {
  SystemOverlay::Show({.title = SystemText("Another app would open"),
                       .message = Trim(fmt::format("{}\n{}", packageName, url)),
                       .buttons = {SystemText("OK")},
                       .standInNote = SystemText("No program is started.")});
}

void DesktopActivity::InstallPackage(const std::string& packageName) {
  ArrayList installed = state.values["installedPackages"].TryList().value_or(ArrayList());
  if (installed.Contains(packageName)) return;
  installed.Add(packageName);
  // The list may have been newly made because none was stored, so it has to be put into the state
  // before saving.
  state.values.Set("installedPackages", installed);
  state.Save();
}

void DesktopActivity::ShowStorePage(const std::string& url) {
  if (!url.starts_with(kStoreLink)) return;
  const std::string packageName = url.substr(kStoreLink.size());
  const auto onAnswer = [self = SharedFrom(*this), packageName](std::optional<int> button) {
    if (button == 1) self->InstallPackage(packageName);
  };
  SystemOverlay::Show({.title = Format(SystemText("The store page of {0} would open"), packageName),
                       .buttons = {SystemText("Close"), SystemText("Install")},
                       .standInNote = SystemText("No store opens on this computer."),
                       .onAnswer = onAnswer});
}

void DesktopActivity::RequestPermissions(const std::vector<std::string>& permissions, int) {
  std::vector<std::string> missing = permissions;
  std::erase_if(missing, [this](const std::string& permission) { return CheckSelfPermission(permission); });
  const auto isFinal = [this](const std::string& permission) { return PermissionState(permission) == kRefused; };
  // Two cases are answered without a sheet: true when nothing is missing, and false when any
  // missing permission has been refused for good, even if others could still be asked for.
  if (missing.empty() || std::ranges::any_of(missing, isFinal)) return SendPermissionsResult(missing.empty());

  const auto onAnswer = [self = SharedFrom(*this), missing](std::optional<int> button) {
    // Closing the sheet without a button reports false but stores no refusal, so the next request
    // can ask again.
    button ? self->AnswerPermissions(missing, button == 1) : SendPermissionsResult(false);
  };
  SystemOverlay::Show({.title = SystemText("Allow Tobrin Nomwick access?"),
                       .message = Format(SystemText("It asks for: {0}"), InWords(missing)),
                       .buttons = {SystemText("Deny"), SystemText("Allow")},
                       .standInNote = SystemText("Nothing changes on this computer."),
                       .onAnswer = onAnswer});
}

void DesktopActivity::AnswerPermissions(const std::vector<std::string>& permissions, bool granted) {
  for (const std::string& permission : permissions) {
    // Each permission steps on by its own history. If A was refused once and B never asked for,
    // one Deny leaves A at "refused" and B at "refused once".
    const std::string_view refusal = PermissionState(permission) == kRefusedOnce ? kRefused : kRefusedOnce;
    SetPermissionState(permission, granted ? kGranted : refusal);
  }
  // Sent after the states are saved, so a receiver that calls CheckSelfPermission in response sees
  // the new answer.
  SendPermissionsResult(granted);
}

bool DesktopActivity::CheckSelfPermission(std::string_view permission) const {
  return PermissionState(permission) == kGranted;
}

bool DesktopActivity::ShouldShowRequestPermissionRationale(std::string_view permission) const {
  // True only between the first refusal and the final one.
  return PermissionState(permission) == kRefusedOnce;
}

std::string DesktopActivity::PermissionState(std::string_view permission) const {
  return state.values["permissions"][permission].TryString().value_or("");
}

void DesktopActivity::SetPermissionState(const std::string& permission, std::string_view value) {
  state.values["permissions"].AsMap().Set(permission, value);
  state.Save();
}

void DesktopActivity::DeliverIntent(const std::string& url) {
  TellNow("onNewIntent");
  if (!url.empty()) TellNow("onOpenUrl", url);
  // Ending a pause leaves "onResume" to the OnPause handler, so it is sent directly only when the
  // game was not paused. Either way the link goes out first.
  Application::IsPaused() ? Application::SetPaused(false) : TellNow("onResume");
}

}  // namespace tobrin::sdk
