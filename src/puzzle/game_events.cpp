/*
 * Keeps the one shared event manager and wraps loose arguments into a GameEvent for its listeners.
 * CreateInstance must run before Instance, and HasInstance asks without throwing.
 */
#include "puzzle/game_events.h"

#include "base/error.h"

namespace tobrin::puzzle {

namespace {

std::shared_ptr<GameEventManager> instance;

}  // namespace

std::string GameEvent::ToString() const { return "[GameEvent: " + std::to_string(static_cast<int>(type)) + "]"; }

std::shared_ptr<GameEventManager> GameEventManager::CreateInstance() {
  // A second call replaces the shared manager; listeners added to the former one do not move over.
  return instance = std::make_shared<GameEventManager>();
}

bool GameEventManager::HasInstance() { return instance != nullptr; }

GameEventManager& GameEventManager::Instance() {
  if (!instance) throw NullError("The game event manager has not been created.");
  return *instance;
}

void GameEventManager::Emit(GameEventType type, Any context, int value) const {
  // GameEvent takes the value before the context, unlike Emit.
  EmitSafe({type, value, std::move(context)});
}

}  // namespace tobrin::puzzle
