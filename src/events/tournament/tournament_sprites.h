#pragma once

#include <string_view>

namespace tobrin::ui {
class UISprite;
}

namespace tobrin::events {

// The tournament's screens name their pictures as the prize table and the ranks do ("TicketGold", "MedalSilver",
// "BoostIcon_ExtraMoves", "Placement_icon"); this puts the art that stands for each on a sprite, with its atlas. A
// name that the table lacks is taken as a sprite of the sprite's own atlas.
void ShowTournamentSprite(ui::UISprite& sprite, std::string_view name);

// The atlas and sprite of a name, for templates and tests.
struct TournamentSpriteArt {
  std::string_view atlas;
  std::string_view sprite;
};
const TournamentSpriteArt* FindTournamentSprite(std::string_view name);

}  // namespace tobrin::events
