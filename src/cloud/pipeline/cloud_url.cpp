/*
 * Stores an address that overrides the configured one, picks between the two, and shows the
 * override on the screen. An empty address stands for no override throughout.
 */
#include "cloud/pipeline/cloud_url.h"

#include "engine/overlay/system_overlay.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"

namespace tobrin::cloud {

void PersistableCloudUrlCache::PersistableCloudUrl::Describe(TypeBuilder<PersistableCloudUrl>& type) {
  type.Json("cloudUrl", &PersistableCloudUrl::CloudUrl);
}

PersistableCloudUrlCache::PersistableCloudUrlCache()
    : storage(PlayerPrefsSignedString("GameWebService", "ChangedCloudUrl")), record(storage.Load()) {}

void PersistableCloudUrlCache::SetCloudUrl(std::string cloudUrl) {
  // An unchanged address costs no write. Setting an empty one brings the configured address back
  // at the next choice.
  if (cloudUrl == record.CloudUrl) return;
  record.CloudUrl = std::move(cloudUrl);
  storage.Save(record);
}

std::string ChooseCloudUrl(const PersistableCloudUrlCache& cache, const std::string& configuredUrl) {
  return cache.GetCloudUrl().empty() ? configuredUrl : cache.GetCloudUrl();
}

void CloudUrlGUI::ShowIfOverridden(const PersistableCloudUrlCache& cache) {
  if (cache.GetCloudUrl().empty()) return;
  SceneObject::Create("CloudUrlGUI")->AddComponent<CloudUrlGUI>()->CloudUrl = cache.GetCloudUrl();
}

void CloudUrlGUI::OnCreate() { SystemOverlay::OnGui.Add(this, &CloudUrlGUI::Draw); }

// The title is put together at each draw, so it shows an address assigned after the component was
// added.
void CloudUrlGUI::Draw(Gui& gui) {
  const GuiTextStyle style{
      .size = 16, .color = Color::FromRgb(0xFF0000), .alignment = GuiTextStyle::Alignment::Left, .bold = true};
  const std::string title = "Current cloud url: " + CloudUrl;
  // On a screen 1000 wide and 500 high the box runs from 50 to 950 and starts at 110. Its height
  // follows the text wrapped to that width.
  const float width = Screen::Width() * 0.9f;
  const Rect area{Screen::Width() * 0.05f, Screen::Height() * 0.2f + 10, width, gui.TextHeight(title, width, style)};
  gui.RoundedRect(area, 0, {0.2f, 0.2f, 0.2f, 0.5f});
  gui.Label(area, title, style);
}

}  // namespace tobrin::cloud
