#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/overlay/system_overlay.h"
#include "sdk/images/image_picker.h"

namespace tobrin::sdk {

// The album of this computer: the PNG and JPEG files of stand-ins/album/ in the data folder, which starts with two
// pictures of the game's own. A sheet lists up to eight of them; the choice is copied to the cache.
class DesktopImagePicker final : public ImagePickerPlugin {
 public:
  static constexpr size_t kShown = 8;

  static std::shared_ptr<DesktopImagePicker> Install(const std::filesystem::path& dataFolder);
  explicit DesktopImagePicker(const std::filesystem::path& dataFolder);

  void PickImage(std::string fileName) override;
  std::optional<engine::PixelSize> GetImageSize(const std::string& path) const override;
  bool ScaleImage(const std::string& path, float factor) override;

  // Puts a copy of the file into the album; false for one that is no PNG or JPEG picture.
  bool AddToAlbum(const std::filesystem::path& file);
  std::vector<std::filesystem::path> Album();

 private:
  void SeedAlbum();
  void Choose(const std::filesystem::path& picture, const std::string& fileName);

  std::filesystem::path album;
  std::filesystem::path cache;
  std::shared_ptr<engine::Sheet> sheet;
};

}  // namespace tobrin::sdk
