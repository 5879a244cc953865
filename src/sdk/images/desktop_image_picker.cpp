/*
 * Plays a phone's photo picker with a folder of pictures. PickImage lists the album as buttons on
 * a system sheet; the answer leads to Choose, which copies the picture into the cache and raises
 * ImageChosen with the copy's path, or else ImageCancelled is raised. Measuring and scaling work
 * on any path they are given and report failure by their result.
 */
#include "sdk/images/desktop_image_picker.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/files.h"
#include "base/text.h"
#include "engine/system/system_language.h"

namespace tobrin::sdk {
namespace {

using engine::SystemText;

namespace fs = std::filesystem;
using engine::Image;
using engine::PixelSize;

// Judges by the extension alone, in either case; the contents are not looked at.
bool IsPictureFile(const fs::path& path) {
  const std::string extension = ToLower(path.extension().string());
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

Color32 Mix(Color32 a, Color32 b, float t) {
  // The difference is taken as an int, so a channel may also fall. With t from 0 to 1 the result
  // stays within a byte: 43 to 217 at 0.5 gives 130.
  const auto channel = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

// A picture in the game's look: the sky over the harbour, the sea, the sun and a row of snacks on the quay.
Image Harbour(PixelSize size) {
  Image picture(size);
  const Color32 sky{43, 155, 234}, haze{217, 246, 255}, sea{47, 164, 216}, foam{210, 246, 255}, quay{255, 217, 138};
  const Color32 sun{255, 216, 36};
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  const std::array<Color32, 5> snacks = {Color32{232, 83, 58}, Color32{255, 195, 107}, Color32{122, 201, 67},
                                         Color32{155, 89, 182}, Color32{255, 138, 90}};
  for (int y = 0; y < size.height; ++y) {
    const float v = y / h;
    for (int x = 0; x < size.width; ++x) {
      const float u = x / w;
      // The sea is a quarter of the height but is divided by 0.5, so it gets at most halfway to
      // foam before the quay starts at 0.8.
      Color32 colour = v < 0.55f ? Mix(sky, haze, v / 0.55f) : v < 0.8f ? Mix(sea, foam, (v - 0.55f) / 0.5f) : quay;
      // Measured in pixels and then in heights, which keeps the sun round in any format: at 3000
      // by 2000 its radius is 180 pixels.
      const float sunDistance = std::hypot((u - 0.78f) * w, (v - 0.22f) * h) / h;
      if (sunDistance < 0.09f) colour = sun;
      for (size_t i = 0; i < snacks.size(); ++i) {
        // The centres stand at 14, 32, 50, 68 and 86 percent of the width. With a radius of 0.06
        // around 0.86 the discs reach up to 0.80, just where the quay begins.
        const float cx = (0.14f + 0.18f * static_cast<float>(i)) * w, cy = 0.86f * h;
        if (std::hypot(x - cx, y - cy) < 0.06f * h) colour = snacks[i];
      }
      picture.At(x, y) = colour;
    }
  }
  return picture;
}

// Smaller by `factor`, each pixel the average of the source's pixels that it covers.
Image Scaled(const Image& source, float factor) {
  // At least one pixel each way, however small the factor.
  const PixelSize size{std::max(1, static_cast<int>(std::lround(source.Width() * factor))),
                       std::max(1, static_cast<int>(std::lround(source.Height() * factor)))};
  Image scaled(size);
  const float step = 1 / factor;
  for (int y = 0; y < size.height; ++y) {
    // The source rows from y0 up to, but without, y1. At factor 0.4 a step is 2.5 rows, so row 0
    // takes rows 0 and 1, and row 1 takes 2 to 4. Taking at least one row keeps n above zero. The
    // upper bound matters when the size was rounded up: 5 rows at 0.5 make 3, and the last would
    // reach to row 6.
    const int y0 = static_cast<int>(y * step),
              y1 = std::min(source.Height(), std::max(y0 + 1, static_cast<int>((y + 1) * step)));
    for (int x = 0; x < size.width; ++x) {
      const int x0 = static_cast<int>(x * step),
                x1 = std::min(source.Width(), std::max(x0 + 1, static_cast<int>((x + 1) * step)));
      uint32_t r = 0, g = 0, b = 0, a = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const Color32 c = source.At(sx, sy);
          r += c.r, g += c.g, b += c.b, a += c.a, ++n;
        }
      }
      scaled.At(x, y) = {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n),
                         static_cast<uint8_t>(a / n)};
    }
  }
  return scaled;
}

}  // namespace

std::shared_ptr<DesktopImagePicker> DesktopImagePicker::Install(const fs::path& dataFolder) {
  const auto plugin = std::make_shared<DesktopImagePicker>(dataFolder);
  NativeBridge::Install<ImagePickerPlugin>(plugin);
  return plugin;
}

DesktopImagePicker::DesktopImagePicker(const fs::path& dataFolder)
    : album(dataFolder / "stand-ins" / "album"), cache(dataFolder / "cache") {}

// The album starts with two pictures, made when it is first looked at.
void DesktopImagePicker::SeedAlbum() {
  // Only a missing folder is filled; an album that the player has emptied stays empty.
  if (fs::exists(album)) return;
  fs::create_directories(album);
  WriteFile(album / "Harbour.png", Harbour({3000, 2000}).EncodePng());
  WriteFile(album / "Quay.png", Harbour({800, 600}).EncodePng());
}

std::vector<fs::path> DesktopImagePicker::Album() {
  SeedAlbum();
  std::vector<fs::path> pictures;
  std::error_code error;
  // A folder that cannot be opened gives an empty list, as the error code keeps the iterator's
  // constructor from throwing.
  for (const auto& entry : fs::directory_iterator(album, error)) {
    if (entry.is_regular_file() && IsPictureFile(entry.path())) pictures.push_back(entry.path());
  }
  // A folder is listed in no fixed order, so sorting before the cut keeps the same pictures on the
  // sheet each time.
  std::ranges::sort(pictures);
  if (pictures.size() > kShown) pictures.resize(kShown);
  return pictures;
}

bool DesktopImagePicker::AddToAlbum(const fs::path& file) {
  const auto bytes = TryReadFile(file);
  if (!bytes || !IsPictureFile(file)) return false;
  try {
    // The size is not needed; measuring only shows whether the bytes can be read as a picture.
    Image::Measure(*bytes);
  } catch (const Error&) {
    return false;
  }
  // Comes before the write, because the starting pictures are made only while the folder does not
  // exist.
  SeedAlbum();
  WriteFile(album / file.filename(), *bytes);
  return true;
}

void DesktopImagePicker::PickImage(std::string fileName) {
  const std::vector<fs::path> pictures = Album();
  // Cancel is button 0, so the picture at index i answers to button i + 1.
  std::vector<std::string> buttons{SystemText("Cancel")};
  for (const fs::path& picture : pictures) buttons.push_back(picture.filename().string());
  sheet = engine::SystemOverlay::Show(
      {.title = SystemText("Choose a picture"),
       .message = pictures.empty() ? SystemText("The album is empty.") : SystemText("Pictures"),
       .buttons = std::move(buttons),
       .standInNote = SystemText("The album is stand-ins/album/ in the game's data folder; no photo library is read."),
       .onAnswer = [self = SharedFrom(*this), pictures, fileName](std::optional<int> button) {
         // Cleared before any event is raised: a listener may call PickImage again, and clearing
         // afterwards would drop its new sheet. The handler has its own copy of the list, so a
         // button still means the picture it showed if the folder has changed since.
         self->sheet = nullptr;
         if (!button || *button < 1 || static_cast<size_t>(*button) > pictures.size()) {
           self->ImageCancelled.Raise();
           return;
         }
         self->Choose(pictures[*button - 1], fileName);
       }});
}

void DesktopImagePicker::Choose(const fs::path& picture, const std::string& fileName) {
  // The file may have gone while the sheet was open, which counts as a cancelled choice.
  const auto bytes = TryReadFile(picture);
  if (!bytes) {
    ImageCancelled.Raise();
    return;
  }
  // The caller's name is used as it is, and the picture's own extension is not carried over.
  const fs::path copy = cache / fileName;
  try {
    WriteFile(copy, *bytes);
  } catch (const Error& error) {
    ReportWarning(fmt::format("The album's picture could not be copied: {}", error.what()));
    ImageCancelled.Raise();
    return;
  }
  // The listener gets the copy, so scaling that path leaves the album's picture as it was.
  ImageChosen.Raise(copy.string());
}

std::optional<PixelSize> DesktopImagePicker::GetImageSize(const std::string& path) const {
  const auto bytes = TryReadFile(path);
  if (!bytes) return std::nullopt;
  try {
    return Image::Measure(*bytes);
  } catch (const Error&) {
    return std::nullopt;
  }
}

bool DesktopImagePicker::ScaleImage(const std::string& path, float factor) {
  // Written this way round so that a NaN is refused too.
  if (!(factor > 0)) return false;
  const auto bytes = TryReadFile(path);
  if (!bytes) return false;
  try {
    const Image source = Image::Decode(*bytes);
    // Overwrites the file with a PNG, whatever format or extension it had. A factor of 1 or more
    // never enlarges: the picture keeps its size and is only encoded anew.
    WriteFile(path, factor >= 1 ? source.EncodePng() : Scaled(source, factor).EncodePng());
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace tobrin::sdk
