/*
 * Computes an MD5 digest as text from input reduced to ASCII.
 */
#include "core/files/digests.h"

#include "base/text.h"

namespace tobrin::core {

std::string Md5Utilities::CreateMd5(std::string_view input) {
  std::string ascii;
  ascii.reserve(input.size());
  // Goes by code points, so a two-byte "é" adds one "?", not two.
  while (!input.empty()) {
    const char32_t codePoint = TakeCodePoint(input);
    ascii += codePoint < 0x80 ? static_cast<char>(codePoint) : '?';
  }
  return ToUpper(ToHex(Md5(ascii)));
}

}  // namespace tobrin::core
