#pragma once

#include <memory>
#include <vector>

#include "accounts/account/account.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "level/session/level_flow_parameters.h"

namespace tobrin::level {

// The strip of scores on a level's start, result and failed screens. Each kind of strip derives from it and says in
// its template which levels it is for; a screen shows the first of its strips that is meant for the level it shows.
class LevelScoreListBase : public Component {
 public:
  static void Describe(TypeBuilder<LevelScoreListBase>& type);

  // The first of the templates meant for levels of that type, made under the pivot at the pivot's size; none when
  // there is no pivot or no such template.
  static Ref<LevelScoreListBase> ShowUnder(const std::vector<std::shared_ptr<Template>>& templates, LevelType type,
                                           const Ref<SceneObject>& pivot);

  // Once the screen has appeared, with the level's index.
  virtual void Initialize(int levelId) { (void)levelId; }
  // When the screen is about to go.
  virtual void StopFibers() {}

  std::vector<LevelType> leaderboardTypeTags;

 protected:
  void OnCreate() override;

  std::shared_ptr<const accounts::IAccount> cloudClient;
};

}  // namespace tobrin::level
