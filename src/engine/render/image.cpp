/*
 * Turns PNG and JPEG bytes into a grid of four-channel pixels and back into PNG, and answers
 * questions about such bytes without decoding their pixels. `Decode` goes through `Measure` first,
 * so format and size limits are enforced before pixel memory is taken. Pixels lie row after row in
 * one vector whose length is width times height, and access by coordinates goes through the bounds
 * check in `IndexOf`. Bad input bytes raise `FormatError` when measuring or decoding, while the
 * two yes-or-no checks just return false.
 */
#include "engine/render/image.h"

#include <climits>
#include <cstring>
#include <memory>

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <zlib.h>

#include "base/error.h"

namespace tobrin::engine {
namespace {

constexpr int kChannels = 4;

const stbi_uc* Unsigned(std::string_view bytes) { return reinterpret_cast<const stbi_uc*>(bytes.data()); }

// Pictures arrive from the network too, so the decoder's other formats stay out of reach.
bool IsPngOrJpeg(std::string_view bytes) { return bytes.starts_with("\x89PNG") || bytes.starts_with("\xFF\xD8"); }

}  // namespace

// A side of zero is allowed and leaves `pixels` empty, a case that the methods below handle
// separately.
Image::Image(PixelSize size, Color32 fill) : size(size) {
  if (std::min(size.width, size.height) < 0 || std::max(size.width, size.height) > kMaxSide) {
    throw ArgumentError(fmt::format("An image cannot be {} by {} pixels.", size.width, size.height));
  }
  pixels.assign(static_cast<size_t>(size.width) * size.height, fill);
}

PixelSize Image::Measure(std::string_view bytes) {
  PixelSize size;
  // The decoder takes its length as an int, so longer data is turned away before the cast could
  // change its value.
  if (!IsPngOrJpeg(bytes) || bytes.size() > INT_MAX ||
      !stbi_info_from_memory(Unsigned(bytes), static_cast<int>(bytes.size()), &size.width, &size.height, nullptr)) {
    throw FormatError("The data is not a PNG or JPEG picture.");
  }
  if (std::max(size.width, size.height) > kMaxSide) {
    throw FormatError(fmt::format("A picture of {} by {} pixels is too large.", size.width, size.height));
  }
  return size;
}

// False means only that the format does not promise opacity: a PNG with an alpha channel gets it
// even if every pixel is opaque.
bool Image::IsOpaqueByFormat(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8")) return true;
  constexpr size_t kSignature = 8, kColourType = 25;
  enum : uint8_t { kGrey = 0, kColour = 2, kPalette = 3 };
  if (!bytes.starts_with("\x89PNG") || bytes.size() <= kColourType) return false;
  const auto colourType = static_cast<uint8_t>(bytes[kColourType]);
  if (colourType != kGrey && colourType != kColour && colourType != kPalette) return false;
  // A transparent colour comes in a chunk of its own before the pixels.
  for (size_t at = kSignature; at + 8 <= bytes.size();) {
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
    const uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    const std::string_view kind = bytes.substr(at + 4, 4);
    if (kind == "tRNS") return false;
    if (kind == "IDAT") return true;
    // Length, kind and checksum take 12 bytes besides the data: a 13-byte header chunk at 8 leads
    // to the next one at 33.
    at += 12 + static_cast<size_t>(length);
  }
  return false;
}

bool Image::IsWhole(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8")) {
    // Whatever follows the end marker is left alone by decoders, and some servers pad files so.
    const size_t end = bytes.rfind("\xFF\xD9");
    return end != bytes.npos && end >= 2;
  }
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  if (!bytes.starts_with(kSignature)) return false;
  const auto word = [&](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
  };
  // Each part is its length, its kind, its data and the checksum of kind and data.
  for (size_t at = kSignature.size(); at + 12 <= bytes.size();) {
    const uint32_t length = word(at);
    // The loop condition keeps this subtraction from wrapping, and the test keeps the checksum
    // from reading past the end.
    if (length > bytes.size() - at - 12) return false;
    const auto checksum =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4));
    if (checksum != word(at + 8 + length)) return false;
    if (bytes.substr(at + 4, 4) == "IEND") return true;
    at += 12 + static_cast<size_t>(length);
  }
  return false;
}

Image Image::Decode(std::string_view bytes) {
  PixelSize size = Measure(bytes);
  // Asking for `kChannels` gives four bytes a pixel whatever the file holds, which the cast to
  // `Color32` below relies on. The pointer frees the buffer even if copying it throws.
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> decoded(
      stbi_load_from_memory(Unsigned(bytes), static_cast<int>(bytes.size()), &size.width, &size.height, nullptr,
                            kChannels),
      stbi_image_free);
  if (!decoded) throw FormatError("The picture is damaged.");

  Image image;
  image.size = size;
  const auto* first = reinterpret_cast<const Color32*>(decoded.get());
  image.pixels.assign(first, first + static_cast<size_t>(size.width) * size.height);
  return image;
}

std::string Image::EncodePng() const {
  std::string png;
  const auto append = [](void* text, void* data, int count) {
    static_cast<std::string*>(text)->append(static_cast<const char*>(data), count);
  };
  // The final 0 is the stride, meaning rows without gaps between them.
  if (pixels.empty() || !stbi_write_png_to_func(append, &png, size.width, size.height, kChannels, pixels.data(), 0)) {
    throw InvalidOperationError("The image could not be encoded.");
  }
  return png;
}

Color32& Image::At(int x, int y) { return pixels[IndexOf(x, y)]; }
Color32 Image::At(int x, int y) const { return pixels[IndexOf(x, y)]; }

void Image::Paste(const Image& part, int x, int y) {
  if (part.pixels.empty()) return;
  // Called only for its exception: with the far corner checked here and the near one by `At` in
  // the first row, a part that doesn't fit throws before anything is copied. Three pixels wide at
  // x = 6 needs column 8, which an image 8 wide lacks.
  IndexOf(x + part.Width() - 1, y + part.Height() - 1);
  for (int row = 0; row < part.Height(); ++row) {
    std::copy_n(&part.pixels[part.IndexOf(0, row)], part.Width(), &At(x, y + row));
  }
}

void Image::FlipVertically() {
  if (pixels.empty()) return;
  // With an odd height the middle row stays where it is.
  for (int top = 0, bottom = size.height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(&At(0, top), &At(0, top) + size.width, &At(0, bottom));
  }
}

size_t Image::IndexOf(int x, int y) const {
  if (x < 0 || y < 0 || x >= size.width || y >= size.height) {
    throw IndexError(fmt::format("Pixel ({}, {}) is outside an image of {} by {}.", x, y, size.width, size.height));
  }
  // In an image 4 wide, pixel (1, 2) is at 2 * 4 + 1 = 9. Widening `y` first keeps the product out
  // of int range limits.
  return static_cast<size_t>(y) * size.width + x;
}

}  // namespace tobrin::engine
