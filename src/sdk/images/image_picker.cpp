/*
 * Without an album, each pick is answered on the next frame as cancelled, and no path is measured
 * or scaled.
 */
#include "sdk/images/image_picker.h"

namespace tobrin::sdk {

void ImagePickerPlugin::PickImage(std::string) {
  RunNextFrame([self = SharedFrom(*this)] { self->ImageCancelled.Raise(); });
}

std::optional<engine::PixelSize> ImagePickerPlugin::GetImageSize(const std::string&) const { return std::nullopt; }

bool ImagePickerPlugin::ScaleImage(const std::string&, float) { return false; }

}  // namespace tobrin::sdk
