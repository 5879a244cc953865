#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/namespaces.h"

namespace tobrin::ui {

using SplitTextTag = std::string;

// A run of text between tags, which may be empty.
struct SplitTextEntry {
  std::string Text;
  std::vector<SplitTextTag> Tags;  // open around it, outermost first
};

struct SplitText {
  std::vector<std::vector<SplitTextEntry>> lines;
  bool hasErrors = false;  // a tag was closed without being open, or left open
};

// Splits at line feeds and at tags such as "<b>" and "</b>", which need not close in order.
SplitText GetSplitText(std::string_view text);

}  // namespace tobrin::ui
