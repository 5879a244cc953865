#include "events/treasurehunt/treasure_hunt_map.h"

#include <gmock/gmock.h>

#include "engine/scene/scene.h"
#include "treasure_hunt_world.h"
#include "ui/text/ui_label.h"

namespace tobrin::events {
namespace {

class TreasureMap : public TreasureHunt {
 protected:
  // A dot as its template has it, at that place of the treasure map.
  Ref<TreasureHuntLevelDot> Dot(int levelId) {
    const Ref<SceneObject> root = SceneObject::Create("Dot");
    const Ref<TreasureHuntLevelDot> dot = root->AddComponent<TreasureHuntLevelDot>();
    dot->lvlNumber = SceneObject::Create("Number", root)->AddComponent<UILabel>();
    dot->enabledRoot = SceneObject::Create("Enabled", root);
    dot->disabledRoot = SceneObject::Create("Disabled", root);
    dot->completedRoot = SceneObject::Create("Completed", root);
    dot->objectiveIcon = SceneObject::Create("Objective", root)->AddComponent<UISprite>();
    dot->SetLevelId(levelId);
    return dot;
  }
  static std::string Shown(const TreasureHuntLevelDot& dot) {
    if (dot.completedRoot->IsActiveSelf()) return "completed";
    return dot.enabledRoot->IsActiveSelf() ? "enabled" : "disabled";
  }
};

TEST_F(TreasureMap, DotsFollowTheHuntsProgress) {
  struct Case {
    int farthest;
    std::vector<std::string> shown;
  };
  for (const Case& c :
       {Case{-1, {"enabled", "disabled", "disabled"}}, Case{1, {"completed", "completed", "enabled"}}}) {
    data->farthestCompletedLevel = c.farthest;
    for (int id = 0; id < 3; ++id) {
      const Ref<TreasureHuntLevelDot> dot = Dot(id);
      dot->UpdateUI();
      EXPECT_EQ(Shown(*dot), c.shown[static_cast<size_t>(id)]) << c.farthest << " " << id;
      EXPECT_EQ(dot->lvlNumber->Text(), std::to_string(id + 1));
      dot->Owner().DestroyImmediate();
    }
  }
  // The chest's entry is no level: a level dot there is a mistake of the content.
  EXPECT_THROW(Dot(6)->UpdateUI(), InvalidCastError);
}

// The island's first map brings down pearls at its fifth dot: the dot shows the goal as the main map's dots do.
TEST_F(TreasureMap, DotsShowTheGoalAsTheMainMapDoes) {
  const Ref<TreasureHuntLevelDot> dot = Dot(4);
  dot->UpdateUI();
  EXPECT_EQ(dot->objectiveIcon->SpriteName(), "DropPiece");
}

TEST_F(TreasureMap, EndsOnlyAHuntWhoseTimeIsUpAndWhoseChestIsClosed) {
  EXPECT_FALSE(TreasureHuntMapView::ShouldEndFeature());
  ON_CALL(*features, GetStabilizedTimeLeftToFeatureDurationEnd(An<const IFeatureTypeHandler&>()))
      .WillByDefault(Return(0));
  EXPECT_TRUE(TreasureHuntMapView::ShouldEndFeature());
  data->RewardClaimed = true;
  EXPECT_FALSE(TreasureHuntMapView::ShouldEndFeature());
}

}  // namespace
}  // namespace tobrin::events
