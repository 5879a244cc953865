#include "analytics/client/basic_event_decorator.h"

#include "platform/facade/puzzle_game.h"

namespace tobrin::analytics {

void BasicEventDecorator::Decorate(BasicEvent& eventObject) {
  // TODO(playerdata): LatestUnlockedLevel of the PublicUserSettings that IUserSettings gives.
  eventObject.SetUserLevel(PuzzleGame::PlayerState().FarthestUnlockedLevelIndex());
  eventObject.SetConfigVersion(configurationManager.GetVersion());
}

}  // namespace tobrin::analytics
