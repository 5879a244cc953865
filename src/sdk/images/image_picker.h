#pragma once

#include <optional>
#include <string>

#include "base/event.h"
#include "engine/render/image.h"
#include "sdk/native/native_bridge.h"

// The native utility plugin's picture picker: the player picks a picture of the device's album, which is copied to
// the game's cache under a given name; the copy can be measured and scaled where it lies. Events come on the main
// thread.
namespace tobrin::sdk {

class ImagePickerPlugin : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvel.utilities.ImagePicker";

  // The path of the copy in the cache.
  Event<const std::string&> ImageChosen;
  Event<> ImageCancelled;

  // As it stands here, a platform without an album, which cancels at once.
  virtual void PickImage(std::string fileName);
  virtual std::optional<engine::PixelSize> GetImageSize(const std::string& path) const;
  // False when the file is no picture that can be scaled.
  virtual bool ScaleImage(const std::string& path, float factor);
};

}  // namespace tobrin::sdk
