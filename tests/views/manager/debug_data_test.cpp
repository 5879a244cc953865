/*
 * Opens two views, logs 25 actions and reads the record back as JSON, so that what falls out of
 * the queue and what goes with an entry can be checked.
 */
#include <gmock/gmock.h>

#include "views/dialogs/stock_views.h"
#include "views/manager/ui_debug_data.h"
#include "views/view_fixture.h"

namespace tobrin::views {
namespace {

using DebugData = ViewFixture;

// The fixture records with a queue of 20.
TEST_F(DebugData, TheLatestActionsAreKeptWithTheViewsOnShow) {
  Manager().ShowView<MessageBoxView>("Lower");
  Manager().ShowView<LoadingDialogueView>("Upper");
  for (int action = 1; action <= 25; ++action) ZunderUIDebugData::LogAction("Action " + std::to_string(action));
  // Of 25 actions 20 fit, so 1 to 5 have gone: index 0 holds 6, index 19 holds 25.
  const JsonValue record = ZunderUIDebugData::DebugData()->operator[]("actions");
  ASSERT_EQ(record.AsList().size(), 20u);
  EXPECT_EQ(record.AsList()[0]["action"].AsString(), "Action 6");
  EXPECT_EQ(record.AsList()[19]["action"].AsString(), "Action 25");
  EXPECT_EQ(WriteJson(record.AsList()[19]["stack"]), R"(["MessageBoxView","LoadingDialogueView"])");
  EXPECT_EQ(record.AsList()[19]["frame"].ToString(), std::to_string(Time::FrameCount()));
}

}  // namespace
}  // namespace tobrin::views
