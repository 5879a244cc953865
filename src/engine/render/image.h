#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"

namespace tobrin::engine {

struct PixelSize {
  int width = 0, height = 0;

  friend bool operator==(PixelSize, PixelSize) = default;
};

// Pixels with straight alpha, top row first, as picture files hold them.
class Image {
 public:
  // The longest side that every graphics card takes.
  static constexpr int kMaxSide = 8192;

  Image() = default;
  explicit Image(PixelSize size, Color32 fill = {0, 0, 0, 0});

  // PNG or JPEG. Both throw FormatError for anything else, for a damaged file and for one beyond `kMaxSide`.
  static Image Decode(std::string_view bytes);
  static PixelSize Measure(std::string_view bytes);
  // Whether the file's format leaves no pixel see-through: a JPEG, or a PNG without alpha or a transparent colour.
  static bool IsOpaqueByFormat(std::string_view bytes);
  // Whether a PNG or JPEG file came whole, for one from the network: a PNG's parts each with its checksum right, up to
  // its end, or a JPEG's end after its start. It unpacks no pixels, so it costs little more than reading the file.
  static bool IsWhole(std::string_view bytes);
  std::string EncodePng() const;

  PixelSize Size() const { return size; }
  int Width() const { return size.width; }
  int Height() const { return size.height; }
  Color32& At(int x, int y);
  Color32 At(int x, int y) const;
  Color32* Data() { return pixels.data(); }
  const Color32* Data() const { return pixels.data(); }

  // Overwrites the part whose top-left corner is (x, y).
  void Paste(const Image& part, int x, int y);
  void FlipVertically();

  friend bool operator==(const Image&, const Image&) = default;

 private:
  size_t IndexOf(int x, int y) const;

  PixelSize size;
  std::vector<Color32> pixels;
};

}  // namespace tobrin::engine
