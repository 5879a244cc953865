#pragma once

#include "bake/baker.h"

namespace tobrin::bake {

// The clips of the maker's other games, which its cross-promotion plays: content/crosspromotion/clips/<Game>.yaml, a
// scene rig with one animation and a score, becomes CrossPromotion/<Game>_portrait.ogv and _landscape.ogv, with their
// length and size in <Game>.json for the ad server, and the game's pictures: <Game>_portrait.png and _landscape.png,
// stills of the film, and <Game>_icon.png and <Game>_button.png.
void BakeClip(Job& job);

}  // namespace tobrin::bake
