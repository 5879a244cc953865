#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::ui {

// Reads a text resource line by line. The bytes must outlive it.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : rest(bytes) {}

  bool CanRead() const { return !rest.empty(); }
  // Skips empty lines. Nothing at the end.
  std::optional<std::string> ReadLine();
  // The remaining lines of the form "key = value".
  std::map<std::string, std::string> ReadDictionary();

 private:
  std::string_view rest;
};

}  // namespace tobrin::ui
