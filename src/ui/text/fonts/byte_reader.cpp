/*
 * Splits text into lines and "key = value" entries, consuming the view from its front as it goes.
 */
#include "ui/text/fonts/byte_reader.h"

#include "base/text.h"

namespace tobrin::ui {

std::optional<std::string> ByteReader::ReadLine() {
  while (CanRead() && static_cast<unsigned char>(rest.front()) < ' ') rest.remove_prefix(1);
  // The loop above skips all control characters, including the second half of a "\r\n".
  if (!CanRead()) return std::nullopt;
  const std::string_view line = rest.substr(0, rest.find_first_of("\r\n"));
  rest.remove_prefix(std::min(line.size() + 1, rest.size()));
  return std::string(line);
}

std::map<std::string, std::string> ByteReader::ReadDictionary() {
  std::map<std::string, std::string> entries;
  while (const std::optional<std::string> line = ReadLine()) {
    const size_t sign = line->find('=');
    // A missing sign is npos and fails the second test, as does a sign at the end. Later signs
    // belong to the value: "a=b=c" gives "b=c".
    if (sign == 0 || sign >= line->size() - 1) continue;
    entries[Trim(line->substr(0, sign))] = Trim(line->substr(sign + 1));
  }
  return entries;
}

}  // namespace tobrin::ui
