#pragma once

namespace tobrin::puzzle {

// The board's atlas, "Board": every piece, cell and effect of the board in one of the game's largest pictures, which
// only the level screen and a few others draw. While no frame draws it, the graphics card keeps it at half its size
// (`Texture::restsWhenUndrawn`).

// Marks it so: the boot does, once, as it fills the effect pools.
void LetBoardArtRest();
// Starts bringing it back whole, unpacked on a worker, for a screen that is coming and draws it.
void ReadyBoardArt();
// Whether it is unpacked, or never rested: a screen that must show it whole waits for this after `ReadyBoardArt`.
bool BoardArtIsReady();

}  // namespace tobrin::puzzle
