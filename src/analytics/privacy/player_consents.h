#pragma once

#include <memory>
#include <vector>

#include "base/object.h"
#include "base/routine.h"
#include "boot/composition/system_builder.h"

// The questions that must be answered before play goes on, shown one after the other by descending priority.
namespace tobrin::analytics::PlayerConsent {

class IPlayerConsent {
 public:
  virtual ~IPlayerConsent() = default;
  virtual int GetPriority() const = 0;
  virtual bool ShouldShow() = 0;
  virtual Routine Show() = 0;
};

class IPlayerConsentRegistry {
 public:
  virtual ~IPlayerConsentRegistry() = default;
  virtual void AddConsent(std::shared_ptr<IPlayerConsent> consent) = 0;
};

class IPlayerConsentsPresenter {
 public:
  virtual ~IPlayerConsentsPresenter() = default;
  virtual Routine Show() = 0;
};

class PlayerConsentRegistry final : public IPlayerConsentRegistry {
 public:
  // Keeps the list sorted by descending priority. Not while a presenter walks it.
  void AddConsent(std::shared_ptr<IPlayerConsent> consent) override;
  const std::vector<std::shared_ptr<IPlayerConsent>>& GetConsents() const { return consents; }

 private:
  std::vector<std::shared_ptr<IPlayerConsent>> consents;
};

// Asks each consent whether it wants to show when the walk reaches it, and waits for each that does.
class PlayerConsentsPresenter final : public IPlayerConsentsPresenter, public Object {
 public:
  explicit PlayerConsentsPresenter(std::shared_ptr<IPlayerConsentRegistry> playerConsentRegistry);
  Routine Show() override;

 private:
  std::shared_ptr<PlayerConsentRegistry> playerConsentRegistry;
};

struct PlayerConsentSystem {
  std::shared_ptr<IPlayerConsentRegistry> playerConsentRegistry;
  std::shared_ptr<IPlayerConsentsPresenter> playerConsentsPresenter;
};

struct PlayerConsentSystemBuilder : ISystemBuilder {
  static PlayerConsentSystem Build();
};

}  // namespace tobrin::analytics::PlayerConsent
