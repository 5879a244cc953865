#pragma once

#include <memory>
#include <optional>
#include <string>

#include "boot/fibers/fiber.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "map/settings/map_settings.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/ui_scrollable_panel.h"

namespace tobrin::map {

// One square of a map's background. It holds its pictures only while the scrolling panel shows it: first a grey
// placeholder, then the small picture, then the big one, each from the shipped resources or else from bundles. The
// small picture stands in for the big one while the graphics card receives it.
// Tiles that show the same picture share it, and the last one to let it go frees it.
class MapSegment : public ui::UIElement, public ui::UIScrollablePanel::IScrollVisibility {
 public:
  static void Describe(TypeBuilder<MapSegment>& type);

  bool ElementIsVisible() const override;
  void SetElementIsVisible(bool visible) override;

  void SetMapSettings(std::shared_ptr<MapSettings> settings) { mapSettings = std::move(settings); }
  void SetMapIdentifier(MapIdentifier id) { mapIdentifier = std::move(id); }

  // Starts loading both pictures; a load that still runs starts over, and pictures already there stay.
  void LoadTexture(bool useBigImage = true);
  void UnloadSegmentTextures();

  std::string SmallName() const { return imageName + "_small"; }
  // What is on screen: "placeholder", "small", "big" or "none".
  std::string_view Showing() const;

  std::string imageName;
  std::string imagePath;  // the resource folder of the map's pictures, ending in "/"

 protected:
  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // A picture, and the shared resource path it is counted under (empty for one from a bundle).
  struct SegmentTexture {
    std::shared_ptr<engine::Texture> texture;
    std::string sharedPath;
  };

  Routine Load();
  Routine LoadFromBundles(bool big);
  void LoadFromResources(std::optional<SegmentTexture>& slot, const std::string& path);
  void Show(const std::shared_ptr<engine::Texture>& texture);
  static void Release(std::optional<SegmentTexture>& slot);

  std::shared_ptr<engine::Material> material;
  std::shared_ptr<MapSettings> mapSettings;
  MapIdentifier mapIdentifier;
  std::optional<SegmentTexture> bigSegmentTexture, smallSegmentTexture;
  Fiber loadFiber{FiberBucket::Update};
  bool showingPlaceholder = false;
};

}  // namespace tobrin::map
