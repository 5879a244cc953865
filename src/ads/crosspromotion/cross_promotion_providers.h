#pragma once

// What cross-promotion asks of the game.
namespace tobrin::ads::CrossPromotion {

// How far the player has come: the number shown on the farthest unlocked level.
class IUserProgressProvider {
 public:
  virtual ~IUserProgressProvider() = default;
  virtual int GetUserProgress() const = 0;
};

// Whether cross-promotion ads may be shown at all.
class ICrossPromotionAdAvailabilityProvider {
 public:
  virtual ~ICrossPromotionAdAvailabilityProvider() = default;
  virtual bool AreCrossPromotionAdsEnabled() const = 0;
};

}  // namespace tobrin::ads::CrossPromotion
