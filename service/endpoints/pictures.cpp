#include "service/endpoints/pictures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <png.h>

namespace tobrin::service {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
// Image data read from the start of the last row on: that row, what the decoder reads ahead at once, and the end of
// the packed stream. The decoder would unpack any more to its end before it refused it, which a few megabytes of zeros
// make gigabytes.
constexpr size_t kReadAhead = 8192;
constexpr size_t kStreamEnd = 1024;

// Where the image data lie in the file, as its chunks say.
using Span = std::pair<size_t, size_t>;

std::vector<Span> ImageData(std::string_view bytes) {
  std::vector<Span> spans;
  for (size_t at = kSignature.size(); at + 12 <= bytes.size();) {
    uint32_t length = 0;
    for (size_t i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(bytes[at + i]);
    if (length > bytes.size() - at - 12) break;
    if (bytes.substr(at + 4, 4) == "IDAT") spans.emplace_back(at + 8, at + 8 + length);
    at += 12 + length;
  }
  return spans;
}

// What the decoder's callbacks share. Plain data only: an error of the decoder jumps back over the frames between.
struct Decoding {
  std::string_view bytes;
  const Span* imageData = nullptr;
  size_t imageDataCount = 0;
  bool onTheLastRow = false;
  size_t mostFromTheLastRow = 0;
  size_t fromTheLastRow = 0;
  size_t at = 0;
  size_t budget = 0;
  size_t used = 0;
  png_bytep row = nullptr;
  char problem[200] = "";
};

Decoding& DecodingOf(png_voidp pointer) { return *static_cast<Decoding*>(pointer); }

void Read(png_structp png, png_bytep out, size_t count) {
  Decoding& decoding = DecodingOf(png_get_io_ptr(png));
  if (count > decoding.bytes.size() - decoding.at) png_error(png, "The picture ends too early.");
  if (decoding.onTheLastRow) {
    const size_t end = decoding.at + count;
    const Span* const spansEnd = decoding.imageData + decoding.imageDataCount;
    for (const Span *span = std::upper_bound(decoding.imageData, spansEnd, decoding.at,
                                             [](size_t at, const Span& data) { return at < data.second; });
         span != spansEnd && span->first < end; ++span) {
      decoding.fromTheLastRow += std::min(end, span->second) - std::max(decoding.at, span->first);
    }
    if (decoding.fromTheLastRow > decoding.mostFromTheLastRow) png_error(png, "Too much image data");
  }
  std::memcpy(out, decoding.bytes.data() + decoding.at, count);
  decoding.at += count;
}

[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  std::snprintf(DecodingOf(png_get_error_ptr(png)).problem, sizeof Decoding::problem, "%s", message);
  png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// Each block of the decoder and its inflater, counted against the budget, with its size in front of it.
constexpr size_t kHeader = alignof(std::max_align_t);

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
  Decoding& decoding = DecodingOf(png_get_mem_ptr(png));
  if (size > decoding.budget - decoding.used) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  decoding.used += size;
  return block + kHeader;
}

void Release(png_structp png, png_voidp pointer) {
  if (!pointer) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
  png_alloc_size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  DecodingOf(png_get_mem_ptr(png)).used -= size;
  std::free(block);
}

// Unpacks every row of every pass into one row's room. False with the problem told when the decoder stopped.
bool Decode(Decoding& decoding, const PictureLimits& limits) {
  png_structp png =
      png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &decoding, Fail, Ignore, &decoding, Allocate, Release);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(decoding.problem, sizeof decoding.problem, "The picture could not be read.");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_free(png, decoding.row);
    decoding.row = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &decoding, Read);
  png_set_user_limits(png, limits.longestSide, limits.longestSide);
  png_set_chunk_cache_max(png, 100);
  png_set_chunk_malloc_max(png, limits.largestChunk);
  // A damaged chunk of any kind, and what the decoder would let pass with a warning, such as image data left over, are
  // refused.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_benign_errors(png, 0);
  // A colour profile that a known tool got wrong is still a picture.
  png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);

  png_read_info(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  decoding.row = static_cast<png_bytep>(png_malloc(png, rowBytes));
  // A stored row packs to little more than itself.
  decoding.mostFromTheLastRow = rowBytes + rowBytes / 1024 + 64 + kReadAhead + kStreamEnd;
  // The decoder finishes the image data within the last row's read.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      decoding.onTheLastRow = pass == passes - 1 && y == height - 1;
      png_read_row(png, decoding.row, nullptr);
    }
  }
  png_read_end(png, nullptr);
  png_free(png, decoding.row);
  decoding.row = nullptr;
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<std::string> PngProblem(std::string_view bytes, const PictureLimits& limits) {
  if (!bytes.starts_with(kSignature)) return "The file is not a PNG picture.";
  const std::vector<Span> imageData = ImageData(bytes);
  Decoding decoding{
      .bytes = bytes, .imageData = imageData.data(), .imageDataCount = imageData.size(), .budget = limits.memory};
  if (Decode(decoding, limits)) return std::nullopt;
  return "The picture is not one that may be kept: " + std::string(decoding.problem);
}

}  // namespace tobrin::service
