#pragma once

#include <string>
#include <vector>

#include "base/math.h"
#include "map/settings/map_settings.h"

namespace tobrin::map {

// One background tile that the streamer generates: its picture's name, its centre in content coordinates and its
// square size.
struct TilePlacement {
  std::string imageName;
  Vec3 center{0};
  float size = 0;
  bool operator==(const TilePlacement&) const = default;
};

// The picture name of tile index `index`: the base name, "_" and the number, looped where the map is taller than its
// pictures.
std::string TileImageName(const MapSettings& settings, int index);

// The tiles that cover a map of `contentSize`, from the bottom up: square tiles as wide as the map, each overlapping
// the one below by 0.05 and lying 0.01 deeper, and with side tiles two half-size tiles on each side of every main one.
std::vector<TilePlacement> GenerateTileLayout(const MapSettings& settings, Vec2 contentSize);

// The resource folder of generated tile pictures, from the settings' asset folder.
std::string TileFolder(const MapSettings& settings);

}  // namespace tobrin::map
