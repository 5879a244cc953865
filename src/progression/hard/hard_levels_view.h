#pragma once

#include "base/event.h"
#include "views/view/ui_view.h"

namespace tobrin::progression {

// What the controller of a hard-level notice needs of its view.
class IHardLevelsView {
 public:
  virtual ~IHardLevelsView() = default;
  Event<> DissmissClicked;
  virtual void CloseView() = 0;
};

// One of the hard-level notices on the map; its controller closes it when the player dismisses it.
class HardLevelsView final : public views::UIView, public IHardLevelsView {
 public:
  static void Describe(TypeBuilder<HardLevelsView>& type);

  void DismissClicked() { DissmissClicked.Raise(); }
  void CloseView() override { Close(0); }
};

// Makes the four views from their templates.
class IAssetModel {
 public:
  virtual ~IAssetModel() = default;
  virtual Ref<HardLevelsView> CreateHardLevelsCompletedView() = 0;
  virtual Ref<HardLevelsView> CreateHardLevelsExpiredView() = 0;
  virtual Ref<HardLevelsView> CreateHardLevelsReminderView() = 0;
  virtual Ref<HardLevelsView> CreateHardLevelsStartedView() = 0;
};

class AssetModel final : public IAssetModel {
 public:
  Ref<HardLevelsView> CreateHardLevelsCompletedView() override { return Create("HardLevels/HardLevelsCompletedView"); }
  Ref<HardLevelsView> CreateHardLevelsExpiredView() override { return Create("HardLevels/HardLevelsExpiredView"); }
  Ref<HardLevelsView> CreateHardLevelsReminderView() override { return Create("HardLevels/HardLevelsReminderView"); }
  Ref<HardLevelsView> CreateHardLevelsStartedView() override { return Create("HardLevels/HardLevelsStartedView"); }

 private:
  // Empty when the template carries no such view.
  static Ref<HardLevelsView> Create(std::string_view templateName);
};

}  // namespace tobrin::progression
