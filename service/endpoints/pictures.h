#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The pictures that players send, checked by unpacking them whole with hard limits, since anyone may send anything.
namespace tobrin::service {

struct PictureLimits {
  uint32_t longestSide = 4096;
  // All that the decoder may hold at once: its state, the inflater's window, one row and one chunk.
  size_t memory = 4 << 20;
  size_t largestChunk = 1 << 20;
};

// What is wrong with the bytes as a PNG picture: anything that the format does not allow, a damaged chunk, too little
// or too much image data, or a limit passed. None for a whole picture within the limits. Pixels are unpacked a row at
// a time, so that what a header promises is never allocated.
std::optional<std::string> PngProblem(std::string_view bytes, const PictureLimits& limits = {});

}  // namespace tobrin::service
