#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/content_node.h"
#include "engine/scene/asset.h"
#include "puzzle/level/level.h"

namespace tobrin::puzzle {

// A level file of content/levels/ draws its board in characters, one line a row from the top, one character a cell
// from the left. Odd columns sit half a row higher than even ones. Further pictures of the same shape lay waffles,
// belts and the like over it; `at` sets what no picture shows, by "x,y"; every other key is a field of Level.
//
//   board       . any colour  r g b y p  that colour   R G B Y P  power piece   _ empty   # no cell
//               d drop piece  o chocolate  w web  c colour destroyer  x war bee  t time bomb  f frozen piece
//               j jumper monster  k coffee  m muffin  s stomp monster  z stomp crack  h fridge  * present
//   colours     r g b y p     the colour of any piece of the board picture
//   waffles     1 to 9        layers of waffle
//   fill        1 to 9        layers of chocolate, hits of a frozen piece, moves a muffin rests
//   belts       8 9 3 2 1 7   a belt running up, up right, down right, down, down left, up left (as on a keypad)
//   directions  8 9 3 2 1 7   which way a piece points
//   traps       x             the cell starts under coffee
//
// `tutorialSteps` name cells by "x,y" in `activeCells`, `fingerStart` and `spawnBeeAt`.

// Throws a ContentError that names the file, and the cell where there is one.
std::shared_ptr<Level> ParseLevel(const ContentNode& document);
// Parses and validates.
std::shared_ptr<Level> ReadLevel(const ContentNode& document);
// The baked form of a level file.
std::shared_ptr<Asset> LoadLevel(const AssetFile& file);

struct LevelProblem {
  int cell = -1;  // -1 for the level as a whole
  std::string message;
};

// What makes a level unplayable, in board order.
std::vector<LevelProblem> ValidateLevel(const Level& level);
// "[3,5]: a portal leads into a cell that is no belt", or the message alone.
std::string ToString(const LevelProblem& problem);

}  // namespace tobrin::puzzle
