#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <zlib.h>

// The parts of a PNG file, as an encoder writes them, for pictures that tests make up.
namespace tobrin::service {

inline std::string BigEndian(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// A chunk of that type: its length, type, data and checksum.
inline std::string Chunk(std::string_view type, std::string_view data) {
  std::string typed = std::string(type) + std::string(data);
  const auto crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size()));
  return BigEndian(static_cast<uint32_t>(data.size())) + typed + BigEndian(crc);
}

}  // namespace tobrin::service
