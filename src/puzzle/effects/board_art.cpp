/*
 * Looks the board's texture up anew on each call and keeps no pointer to it, so without one the
 * first two calls do nothing and the third reports ready.
 */
#include "puzzle/effects/board_art.h"

#include <memory>

#include "engine/assets/resources.h"
#include "engine/render/texture.h"

namespace tobrin::puzzle {
namespace {

// Null in content that has none.
std::shared_ptr<Texture> BoardArt() { return Resources::Load<Texture>("Board"); }

}  // namespace

void LetBoardArtRest() {
  if (const auto art = BoardArt()) art->restsWhenUndrawn = true;
}

void ReadyBoardArt() {
  if (const auto art = BoardArt()) art->UnpackAhead();
}

bool BoardArtIsReady() {
  const auto art = BoardArt();
  return !art || art->LevelsAreReady();
}

}  // namespace tobrin::puzzle
