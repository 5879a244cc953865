#include <algorithm>

#include "drive/extensions.h"
#include "progression/hard/hard_levels_timer.h"
#include "progression/hard/hard_levels_view.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

// The hard levels' notices, which the map's popups make from their own templates between levels.
namespace tobrin::drive {
namespace {

// The time that the started notice and the reminder count down from: a day and a few hours of a range that runs.
constexpr int kSampleSecondsLeft = 86400 + 5 * 3600 + 17 * 60 + 9;

}  // namespace

const std::vector<std::string>& HardLevelsSampleNames() {
  static const std::vector<std::string> names{"HardLevelsStartedView", "HardLevelsReminderView",
                                              "HardLevelsCompletedView", "HardLevelsExpiredView"};
  return names;
}

bool ShowHardLevelsSample(const std::string& name) {
  if (std::ranges::find(HardLevelsSampleNames(), name) == HardLevelsSampleNames().end()) return false;
  progression::AssetModel assets;
  const Ref<progression::HardLevelsView> view =
      name == "HardLevelsStartedView"     ? assets.CreateHardLevelsStartedView()
      : name == "HardLevelsReminderView"  ? assets.CreateHardLevelsReminderView()
      : name == "HardLevelsCompletedView" ? assets.CreateHardLevelsCompletedView()
                                          : assets.CreateHardLevelsExpiredView();
  views::UIViewManager::Instance().ShowViewInstance(view);
  // Outside a range the timer would say "Ended": it stops, and shows the sample's time left as its controller would.
  for (const Ref<progression::HardLevelsTimer>& timer :
       view->Owner().GetComponentsInChildren<progression::HardLevelsTimer>()) {
    timer->SetEnabled(false);
    timer->SetTimeLeft(views::L::FormatSecondsAsColumnSeparated(kSampleSecondsLeft, views::L::Get("Ended"),
                                                                views::TimeFormatOptions::DetailedDaysFormatting));
  }
  return true;
}

}  // namespace tobrin::drive
