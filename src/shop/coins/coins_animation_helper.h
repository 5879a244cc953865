#pragma once

namespace tobrin::shop {

// Lets a flow hold the currency overlay's counter still while coins are still on their way to it.
class CoinsAnimationHelper {
 public:
  static void PauseCoinsUpdate(bool pause) { paused = pause; }
  static bool IsCoinsUpdatePaused() { return paused; }

 private:
  static inline bool paused = false;
};

}  // namespace tobrin::shop
