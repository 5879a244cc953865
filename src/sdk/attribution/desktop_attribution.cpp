#include "sdk/attribution/desktop_attribution.h"

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/hash.h"

namespace tobrin::sdk {

std::shared_ptr<DesktopAttribution> DesktopAttribution::Install(const std::filesystem::path& dataFolder) {
  const auto sdk = std::make_shared<DesktopAttribution>(dataFolder);
  NativeBridge::Install<AttributionSdk>(sdk);
  return sdk;
}

DesktopAttribution::DesktopAttribution(const std::filesystem::path& dataFolder) : state(dataFolder, "attribution") {
  // A value of the wrong type is replaced as well, not only a missing one.
  if (!state.values["events"].IsList()) state.values.Set("events", ArrayList());
  if (!state.values["properties"].IsMap()) state.values.Set("properties", Hashtable());
  if (!state.values["advertisingId"].IsString()) state.values.Set("advertisingId", NewGuid());
}

bool DesktopAttribution::IsFailing(std::string_view what) const {
  // The switch is read at each call, so changing it takes effect at once.
  if (!state.values["fail"].TryBool().value_or(false)) return false;
  ReportWarning(fmt::format("The attribution stand-in is failing, and drops {}.", what));
  return true;
}

void DesktopAttribution::SetGlobalProperty(std::string_view key, std::string_view value, bool overrideExisting) {
  Hashtable properties = state.values["properties"].AsMap();
  // Without overrideExisting the first value wins, and nothing is saved.
  if (!overrideExisting && properties.Contains(key)) return;
  properties.Set(std::string(key), value);
  state.Save();
}

void DesktopAttribution::SetConversionValueUpdatedHandler(std::function<void(int value)> handler) {
  conversionValueUpdated = std::move(handler);
}

void DesktopAttribution::Initialize(std::string_view sdkKey, std::string_view) {
  if (IsFailing("its start")) return;
  state.values.Set("sdkKey", sdkKey);
  state.Save();
  const std::optional<int> value = state.values["conversionValue"].TryInt();
  if (!value) return;
  // The handler is looked up a frame later, so one set just after Initialize still hears the
  // value.
  RunNextFrame([self = SharedFrom(*this), value = *value] {
    if (self->conversionValueUpdated) self->conversionValueUpdated(value);
  });
}

void DesktopAttribution::Event(std::string_view name, const Hashtable& attributes) {
  if (!IsFailing(name)) Keep(name, attributes);
}

void DesktopAttribution::InAppPurchase(std::string_view name, const Hashtable& attributes) {
  // Purchases carry no mark of their own in the list; only the name and attributes tell them from
  // events.
  if (!IsFailing(name)) Keep(name, attributes);
}

void DesktopAttribution::Keep(std::string_view name, const Hashtable& attributes) {
  ArrayList events = state.values["events"].AsList();
  // The new event goes in before the oldest ones leave: the 101st pushes out the first.
  events.Add(Hashtable{{"name", name}, {"attributes", attributes}});
  while (events.size() > kKeptEvents) events.RemoveAt(0);
  state.Save();
}

std::string DesktopAttribution::AdvertisingId() const { return state.values["advertisingId"].AsString(); }

}  // namespace tobrin::sdk
