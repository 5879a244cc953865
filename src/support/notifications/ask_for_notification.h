/*
 * Declares the parts of the notification question: its settings, the stored history, the model
 * that joins these with the push service, the view and the controller that runs it. Control starts
 * at the controller's routine, which asks the model whether the current level qualifies and gets a
 * view from the factory. The answer travels back through the model to storage and to the push
 * service. The parts meet through interfaces, so that each can be replaced by itself, and the
 * builder creates the concrete ones.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/object.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "boot/composition/system_builder.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/notifications/push_notification.h"
#include "progression/main/main_levels.h"
#include "shop/placements/placements.h"
#include "views/manager/view_state.h"
#include "views/view/ui_view.h"

// Asks the player on the map, at chosen levels, to allow notifications; once they accept, or the device takes pushes
// already, never again.
namespace tobrin::support::AskForNotification {

// A required level of 10 with a step of 5 gives the levels 10, 15, 20 and so on. The defaults
// leave the question off, because a step of 0 is below 1.
struct AskForNotificationConfig {
  static void Describe(TypeBuilder<AskForNotificationConfig>& type);
  int LevelRequired = 0;  // the first level number at which the question may come
  int RepeatStep = 0;     // and every so many levels after it; below 1 it never comes
};

// What has to outlast a restart: the player's yes, and the last level at which the question was
// considered.
class IPersistedNotificationData {
 public:
  virtual ~IPersistedNotificationData() = default;
  virtual bool GetUserAcceptedNotification() const = 0;
  virtual void SetUserAcceptedNotification(bool accepted) = 0;
  virtual int GetLastLevelUsedForNotification() const = 0;
  // Just one level is kept, so setting a new one replaces the one before.
  virtual void SetLastLevelUsedForNotification(int level) = 0;
};

// Reads and writes the preferences directly at each call and holds no copy of its own.
class PersistedNotificationData final : public IPersistedNotificationData {
 public:
  // The two keys have different prefixes. They name values already stored on devices, so changing
  // this one would lose the players' earlier answers.
  static constexpr std::string_view kAcceptedKey = "AskForNotificationManager|AcceptedNotification";
  // Losing this value could bring the question a second time at the level where the player last
  // dismissed it.
  static constexpr std::string_view kLastLevelKey = "AskForNotifications|LastLevelUsedForNotification";

  bool GetUserAcceptedNotification() const override;
  void SetUserAcceptedNotification(bool accepted) override;
  int GetLastLevelUsedForNotification() const override;
  void SetLastLevelUsedForNotification(int level) override;
};

// What the controller needs to know to decide, without seeing whether a value comes from
// configuration, storage or the device.
class IAskForNotifications {
 public:
  virtual ~IAskForNotifications() = default;
  virtual int LevelRequired() const = 0;
  virtual int RepeatStep() const = 0;
  virtual int GetLastLevelUsedForNotification() const = 0;
  virtual void SetLastLevelUsedForNotification(int level) = 0;
  virtual bool HasUserAcceptedNotifications() const = 0;
  virtual bool IsRegisteredForNotifications() const = 0;
  // Remembers the answer and starts the device's own permission prompt.
  virtual void UserNotificationAcceptance() = 0;
};

// Joins three sources behind one interface: the settings from the configuration, the history from
// storage and the registration from the push service.
class AskForNotifications final : public IAskForNotifications {
 public:
  AskForNotifications(ConfigGetter<AskForNotificationConfig> config, std::shared_ptr<IPersistedNotificationData> data,
                      platform::IPushNotification& push)
      : config(std::move(config)), data(std::move(data)), push(push) {}

  int LevelRequired() const override;
  int RepeatStep() const override;
  int GetLastLevelUsedForNotification() const override { return data->GetLastLevelUsedForNotification(); }
  void SetLastLevelUsedForNotification(int level) override { data->SetLastLevelUsedForNotification(level); }
  bool HasUserAcceptedNotifications() const override { return data->GetUserAcceptedNotification(); }
  // Asked of the push service at each call and not stored, so a registration made elsewhere also
  // stops the question.
  bool IsRegisteredForNotifications() const override { return push.IsRegisteredForNotifications(); }
  void UserNotificationAcceptance() override;

 private:
  // Read anew through Get at each call; it may yield no record, which counts as 0 for both
  // numbers.
  ConfigGetter<AskForNotificationConfig> config;
  std::shared_ptr<IPersistedNotificationData> data;
  // Held by reference, so the push service must outlive this object.
  platform::IPushNotification& push;
};

// The side of the view meant for its runner: poll until it stops running, read the answer, then
// close it.
class IAskForNotificationView {
 public:
  virtual ~IAskForNotificationView() = default;
  virtual bool ViewIsRunning() const = 0;
  virtual bool UserAcceptedNotifications() const = 0;
  virtual void CloseView() = 0;
};

// "Allow" or "Not now"; closes with 0 when its runner says so.
class AskForNotificationView final : public views::UIView, public IAskForNotificationView {
 public:
  static void Describe(TypeBuilder<AskForNotificationView>& type);

  // Closing counts as the end too; otherwise the runner would wait forever for a button on a view
  // that is going away.
  bool ViewIsRunning() const override { return isRunning && !IsClosing(); }
  bool UserAcceptedNotifications() const override { return accepted; }
  void CloseView() override;

  void AcceptClicked();
  void DismissClicked();

 private:
  // True from the start, so that the runner's first poll does not take a new view for an answered
  // one.
  bool isRunning = true;
  // A view that is closed without a button press therefore counts as a no.
  bool accepted = false;
};

// Keeps the loading of the template out of the controller, which only sees the view state it gets
// back.
class IAskForNotificationsViewFactory {
 public:
  virtual ~IAskForNotificationsViewFactory() = default;
  virtual views::UIViewStateGeneric<AskForNotificationView> CreateView(
      std::shared_ptr<shop::Placements::IPlacementViewMediator> mediator) = 0;
};

class AskForNotificationsViewFactory final : public IAskForNotificationsViewFactory {
 public:
  // Resource path of the view's template, which CreateView requires before it shows the view.
  static constexpr std::string_view kTemplate = "Views/AskForNotificationView";
  views::UIViewStateGeneric<AskForNotificationView> CreateView(
      std::shared_ptr<shop::Placements::IPlacementViewMediator> mediator) override;
};

// The runnable of the placement before the player's avatar walks on the map.
class AskForNotificationController final : public Object, public shop::Placements::IPlacementRunnableNoBreak {
 public:
  static constexpr std::string_view kId = "AskForNotificationsPopup";

  AskForNotificationController(std::shared_ptr<IAskForNotifications> model, progression::IMainLevels& mainLevels,
                               std::shared_ptr<IAskForNotificationsViewFactory> viewFactory)
      : model(std::move(model)), mainLevels(mainLevels), viewFactory(std::move(viewFactory)) {}

  std::string ID() const override { return std::string(kId); }
  // Ends at once, without showing anything, when there is no level number or the level does not
  // qualify.
  Routine Run(std::shared_ptr<shop::Placements::IPlacementViewMediator> mediator) override;

  // Whether the question comes at this level number; remembers the level when it is a new one.
  bool ShouldShow(int level);

 private:
  // The number of the farthest unlocked level; none before the first level and past the last.
  std::optional<int> FarthestLevelNumber() const;

  std::shared_ptr<IAskForNotifications> model;
  // Held by reference, so the levels must outlive the controller, which the placement registry is
  // given too.
  progression::IMainLevels& mainLevels;
  std::shared_ptr<IAskForNotificationsViewFactory> viewFactory;
};

// Despite its name the create method makes nothing new: each call returns the controller given at
// construction, the same one that is registered for the placement.
class AskForNotificationFactory {
 public:
  explicit AskForNotificationFactory(std::shared_ptr<AskForNotificationController> controller)
      : controller(std::move(controller)) {}
  std::shared_ptr<AskForNotificationController> CreateAskForNotificationLifetimeController() const {
    return controller;
  }

 private:
  std::shared_ptr<AskForNotificationController> controller;
};

// What the rest of the game gets from the builder; both members lead to the same model.
struct AskForNotificationSystem {
  std::shared_ptr<AskForNotificationFactory> askForNotificationFactory;
  std::shared_ptr<IAskForNotifications> askForNotifications;
};

struct AskForNotificationSystemBuilder : ISystemBuilder {
  // The levels and the push service are kept by reference in the result and must outlive it.
  // Calling this also registers the controller, so a second call would register another one.
  static AskForNotificationSystem Build(progression::IMainLevels& mainLevels,
                                        IConfigurationGetterFactory& configurationGetterFactory,
                                        shop::Placements::IPlacementRunnableRegistry& placementRunnableRegistry,
                                        platform::IPushNotification& pushNotification);
};

}  // namespace tobrin::support::AskForNotification
