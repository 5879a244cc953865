/*
 * Turns marked-up text into lines of runs by taking a separator or a single byte off its front at
 * a time. The list of open tags is carried through the whole text, across line feeds too, and
 * copied into each run that begins after a separator.
 */
#include "ui/text/multi_label/text_splitter.h"

#include <algorithm>
#include <cctype>

namespace tobrin::ui {
namespace {

bool IsWordCharacter(unsigned char byte) { return std::isalnum(byte) || byte == '_' || byte >= 0x80; }

// The line feed or the tag with which the text starts, if any.
std::string_view LeadingSeparator(std::string_view text) {
  if (text.starts_with('\n')) return text.substr(0, 1);
  if (!text.starts_with('<')) return {};
  const auto name = text.begin() + (text.starts_with("</") ? 2 : 1);
  const auto end = std::find_if_not(name, text.end(), IsWordCharacter);
  // A "<" is plain text unless a name and then ">" follow at once, so "a < b" and "<b x>" stay as
  // written.
  return end != name && end != text.end() && *end == '>' ? std::string_view(text.begin(), end + 1) : "";
}

bool Close(std::vector<SplitTextTag>& open, std::string_view name) {
  const auto latest = std::find(open.rbegin(), open.rend(), name);
  if (latest == open.rend()) return false;
  open.erase(latest.base() - 1);
  return true;
}

}  // namespace

SplitText GetSplitText(std::string_view text) {
  SplitText split;
  split.lines.emplace_back(1);
  std::vector<SplitTextTag> open;
  while (!text.empty()) {
    const std::string_view separator = LeadingSeparator(text);
    if (separator.empty()) {
      split.lines.back().back().Text += text.front();
      text.remove_prefix(1);
      continue;
    }
    if (separator == "\n") {
      split.lines.emplace_back();
    } else if (separator.starts_with("</")) {
      split.hasErrors |= !Close(open, separator.substr(2, separator.size() - 3));
    } else {
      open.emplace_back(separator.substr(1, separator.size() - 2));
    }
    // Added even when no text follows: "<b>x</b>" gives an empty run, "x" under b, and another
    // empty run.
    split.lines.back().push_back({"", open});
    text.remove_prefix(separator.size());
  }
  split.hasErrors |= !open.empty();
  return split;
}

}  // namespace tobrin::ui
