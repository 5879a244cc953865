#pragma once

namespace tobrin::shop {

// Lets a flow hold the currency overlay's counter still while coins are still on their way to it.
class CoinsAnimationHelper {
 public:
  // Does nothing while no overlay is on screen.
  static void PauseCoinsUpdate(bool pause);
  // False while no overlay is on screen.
  static bool IsCoinsUpdatePaused();
};

}  // namespace tobrin::shop
