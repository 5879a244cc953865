#pragma once

// The ticket tournament keeps lives of its own, which the lives screens show and refill while the player is in it. The
// tournament registers itself under this; a game without it has no such lives.
namespace tobrin::shop {

class ITournamentLives {
 public:
  virtual ~ITournamentLives() = default;
  virtual int GetSecondsUntilLifeHasRegenerated() const = 0;
  virtual void ReceiveLives(int amount) = 0;
  // Tops the lives up to the maximum; never lowers them.
  virtual void FillLives() = 0;
};

}  // namespace tobrin::shop
