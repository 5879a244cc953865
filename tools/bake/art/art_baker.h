#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bake/baker.h"
#include "base/math.h"

namespace tobrin::bake {

// A sprite or a stand-alone texture, rendered. Lengths are in layout units, with y downwards as in SVG.
struct Drawing {
  std::string name;
  ContentNode place;
  bool standsAlone = false;
  Rect box;
  Vec4 border;  // left, top, right, bottom
  float scale = 2;
  std::string page;  // the atlas's page that it goes on; empty for the first
  std::string png;
};

// Every drawing of the SVG files in a folder, such as "art/UI".
std::vector<Drawing> RenderDrawings(Job& job, const std::filesystem::path& folder);

// A folder's sprites become <resource>.atlas and <resource>.png, each of its textures <resource>/<name>.png. Sprites
// that name a page go on a picture of their own for each page, <resource>.<number>.png, in the order that the pages
// are first named.
void BakeArt(Job& job);

// A PNG for people: the drawings side by side over their names, with their borders marked.
std::string ContactSheet(const std::vector<Drawing>& drawings);

}  // namespace tobrin::bake
