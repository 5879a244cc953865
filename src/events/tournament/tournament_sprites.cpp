/*
 * Looks up the art for a tournament picture name in a constant table and puts it on a sprite.
 * ShowTournamentSprite asks FindTournamentSprite for an atlas and sprite name; a null answer means
 * the name is used as it is, in the atlas the sprite already has.
 */
#include "events/tournament/tournament_sprites.h"

#include "engine/assets/resources.h"
#include "ui/sprites/ui_atlas.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::events {
namespace {

struct Entry {
  std::string_view name;
  TournamentSpriteArt art;
};

constexpr Entry kSprites[] = {
    {"TicketBronze", {"UI", "IconTicketBronze"}},
    {"TicketSilver", {"UI", "IconTicketSilver"}},
    {"TicketGold", {"UI", "IconTicketGold"}},
    {"MedalBronze", {"Tournament", "MedalBronze"}},
    {"MedalSilver", {"Tournament", "MedalSilver"}},
    {"MedalGold", {"Tournament", "MedalGold"}},
    {"BoostIcon_ExtraMoves", {"UI", "IconExtraMoves"}},
    {"BoostIcon_ColorDestroyer", {"UI", "IconColorDestroyer"}},
    {"BoostIcon_Painter", {"UI", "IconPiecePainter"}},
    {"BoostIcon_RadiusDestroy", {"UI", "IconRadiusDestroyer"}},
    {"BoostIcon_PowerPieces", {"UI", "IconPowerPieces"}},
    {"Placement_icon", {"UI", "Placement_icon"}},
    {"LostHeart2", {"UI", "IconHeartTournament"}},
    {"profilepic_frame_me_neutral", {"UI", "AvatarFrameMine"}},
};

}  // namespace

// The pointer leads into the constant table, so it stays valid and the caller frees nothing.
const TournamentSpriteArt* FindTournamentSprite(std::string_view name) {
  for (const Entry& entry : kSprites) {
    if (entry.name == name) return &entry.art;
  }
  return nullptr;
}

void ShowTournamentSprite(ui::UISprite& sprite, std::string_view name) {
  const TournamentSpriteArt* art = FindTournamentSprite(name);
  if (!art) {
    sprite.SetSpriteName(name);
    return;
  }
  const auto& atlas = sprite.GetAtlas();
  // The atlas is set just when it is missing or different: "MedalGold" on a sprite still using
  // "UI" switches to "Tournament" first.
  if (!atlas || atlas->name != art->atlas) sprite.SetAtlas(Resources::Require<ui::UIAtlas>(art->atlas));
  sprite.SetSpriteName(art->sprite);
}

}  // namespace tobrin::events
