/*
 * Decodes the primitives of a binary rig from a view that shrinks from the front as bytes are
 * taken. The readers build on `ReadByte`, which is where running out of data is noticed. Counts
 * and indices are checked here before callers allocate or look up anything with them.
 */
#include "engine/skeleton/skeleton_input.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "base/error.h"

namespace tobrin::engine {
namespace {

constexpr std::string_view kReplacementCharacter = "\uFFFD";

template <class T, class Read>
std::vector<T> ReadArray(int count, Read read) {
  std::vector<T> values(count);
  std::ranges::generate(values, read);
  return values;
}

}  // namespace

uint8_t SkeletonInput::ReadByte() {
  if (rest.empty()) throw FormatError("The skeleton data ends too early.");
  const auto byte = static_cast<uint8_t>(rest.front());
  rest.remove_prefix(1);
  return byte;
}

uint32_t SkeletonInput::ReadInt() {
  uint32_t value = 0;
  // The first byte is the highest: 0, 0, 1, 2 gives 258.
  for (int i = 0; i < 4; ++i) value = value << 8 | ReadByte();
  return value;
}

// Each byte carries seven bits, lowest first, and a set top bit means that more follow: 0xAC 0x02
// gives 44 + 256 = 300. Signed values then unfold 0, 1, 2, 3 to 0, -1, 1, -2. A fifth byte can set
// the top bit, so even a value read with `optimizePositive` may be negative and callers check for
// that.
int SkeletonInput::ReadInt(bool optimizePositive) {
  uint32_t bits = 0;
  for (int shift = 0; shift <= 28; shift += 7) {
    const uint32_t byte = ReadByte();
    bits |= (byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  const auto value = static_cast<int32_t>(bits);
  return optimizePositive ? value : (value >> 1) ^ -(value & 1);
}

float SkeletonInput::ReadFloat() {
  const auto value = std::bit_cast<float>(ReadInt());
  if (!std::isfinite(value)) throw FormatError("The skeleton data holds a number that is not finite.");
  return value;
}

Vec2 SkeletonInput::ReadVec2() {
  const float x = ReadFloat();
  return {x, ReadFloat()};
}

Color SkeletonInput::ReadColor() {
  const uint32_t rgba = ReadInt();
  // Red, green and blue fill the upper three bytes, alpha the lowest.
  return Color::FromRgb(rgba >> 8, static_cast<float>(rgba & 255) / 255);
}

std::optional<std::string> SkeletonInput::ReadString() {
  // The stored length is one more than the number of characters: 0 means no text, 1 an empty one,
  // 6 five characters.
  const int length = ReadInt(true);
  if (length == 0) return std::nullopt;
  if (length < 0) throw FormatError("The skeleton data holds a text of negative length.");
  std::string text;
  for (int characters = 1; characters < length; ++characters) ReadCharacter(text);
  return text;
}

void SkeletonInput::ReadCharacter(std::string& text) {
  const uint8_t lead = ReadByte();
  // A byte that cannot lead a sequence of up to three bytes becomes one replacement character, and
  // nothing after it is consumed.
  if ((lead >= 0x80 && lead < 0xC0) || lead >= 0xF0) {
    text += kReplacementCharacter;
    return;
  }
  text += static_cast<char>(lead);
  // The leading ones of the lead byte give the sequence's length: 0xE2 has three, so two bytes
  // follow. ASCII has none and skips the loop.
  for (int following = std::countl_one(lead) - 1; following > 0; --following) {
    text += static_cast<char>(0x80 | (ReadByte() & 0x3F));
  }
}

int SkeletonInput::ReadCount() {
  const int count = ReadInt(true);
  // Bounds the memory that a corrupt count can make a caller allocate.
  if (count < 0 || static_cast<size_t>(count) > rest.size()) {
    throw FormatError(fmt::format("The skeleton data announces {} items with {} bytes left.", count, rest.size()));
  }
  return count;
}

int SkeletonInput::ReadIndex(size_t size, std::string_view what) {
  const int index = ReadInt(true);
  if (index < 0 || static_cast<size_t>(index) >= size) {
    throw IndexError(fmt::format("The skeleton data refers to {} {} of {}.", what, index, size));
  }
  return index;
}

std::vector<float> SkeletonInput::ReadFloatArray(float scale) {
  return ReadArray<float>(ReadCount(), [&] { return ReadFloat() * scale; });
}

std::vector<int> SkeletonInput::ReadShortArray() {
  return ReadArray<int>(ReadCount(), [&] {
    const int high = ReadByte();
    return high << 8 | ReadByte();
  });
}

std::vector<int> SkeletonInput::ReadIntArray() {
  return ReadArray<int>(ReadCount(), [&] { return ReadInt(true); });
}

}  // namespace tobrin::engine
