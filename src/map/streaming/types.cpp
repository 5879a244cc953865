/*
 * Hands the map streaming code's types to the registry that the caller passes, in four groups: the
 * settings records with the streamer and its collection, the bundle manager with the tiles and
 * decorations, the road types, and the texture streamer with its settings.
 */
#include "map/streaming/types.h"

#include "map/bundles/map_asset_bundles.h"
#include "map/bundles/texture_streamer.h"
#include "map/settings/map_settings.h"
#include "map/streaming/map_streamer.h"
#include "map/streaming/map_streamer_collection.h"
#include "map/tiles/map_decoration.h"
#include "map/tiles/map_segment.h"
#include "map/tiles/road_segments.h"

namespace tobrin::map {

void RegisterStreamingTypes(TypeRegistry& types) {
  types.Add<MapSettingsFile, MapViewSetupFile, MapRuntimeRoot, RuntimeEndPiece, MapStreamer, MapStreamerCollection>();
  types.Add<MapAutomaticAssetBundleManager, MapSegment, MapDecoration>();
  types.Add<PathDirection, RoadElement, RoadPath, RoadSegment>();
  types.Add<TextureStreamerSettings::TextureStreamerElement, TextureStreamerSettings, TextureStreamer>();
}

}  // namespace tobrin::map
