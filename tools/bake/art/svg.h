#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/content_node.h"

namespace tobrin::bake {

struct SvgElement {
  // The value of an attribute; null when there is none.
  const std::string* Find(std::string_view attribute) const;

  std::string tag;   // empty for a run of text
  std::string text;  // of such a run
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<SvgElement> children;
  ContentNode place;
};

// A parsed SVG file, with its drawings and paints by id.
class SvgFile {
 public:
  SvgFile(std::string_view text, const std::string& fileName);
  SvgFile(const SvgFile&) = delete;
  SvgFile& operator=(const SvgFile&) = delete;

  const SvgElement& Root() const { return root; }
  const SvgElement* Find(const std::string& id) const;

 private:
  void Index(const SvgElement& element);

  SvgElement root;
  std::map<std::string, const SvgElement*> byId;
};

// A document of its own that draws one element of `files[0]` and holds just the definitions which that needs, with
// their {parameters} filled in. An id is looked for in the file that mentions it, then in the `files` after the first.
std::string StandaloneSvg(const SvgElement& drawing, std::span<const SvgFile* const> files);

// That document is a square of this side with the drawing's origin at its centre.
constexpr int kSvgCanvas = 16384;

}  // namespace tobrin::bake
