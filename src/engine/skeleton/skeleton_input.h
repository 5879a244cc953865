#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"

namespace tobrin::engine {

// The primitives of a binary rig file, big-endian. Reading past the end, a number that is not finite and a count that
// the rest of the data could not fill all throw a FormatError.
class SkeletonInput {
 public:
  explicit SkeletonInput(std::string_view bytes) : rest(bytes) {}

  uint8_t ReadByte();
  int ReadSByte() { return static_cast<int8_t>(ReadByte()); }
  bool ReadBoolean() { return ReadByte() != 0; }
  uint32_t ReadInt();
  // One to five bytes; without `optimizePositive` the sign is in the lowest bit.
  int ReadInt(bool optimizePositive);
  float ReadFloat();
  Vec2 ReadVec2();
  Color ReadColor();
  std::optional<std::string> ReadString();
  std::string ReadName() { return ReadString().value_or(""); }

  // How many items follow, each of at least one byte.
  int ReadCount();
  // A position in a list of `size` items, or an IndexError that names `what` they are.
  int ReadIndex(size_t size, std::string_view what);

  std::vector<float> ReadFloatArray(float scale);
  std::vector<int> ReadShortArray();
  std::vector<int> ReadIntArray();

 private:
  void ReadCharacter(std::string& text);

  std::string_view rest;
};

}  // namespace tobrin::engine
