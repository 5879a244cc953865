#pragma once

#include <string>
#include <vector>

#include "base/math.h"
#include "engine/scene/scene_object.h"

namespace tobrin::engine {
class Camera;
}

namespace tobrin::drive {

// The cameras that draw on the screen, the one on top first.
std::vector<Ref<Camera>> CamerasFromTheTop();

// What a player could read and press just now. Positions are screen pixels from the bottom-left corner.
struct Sight {
  struct Text {
    std::string text;
    Vec2 position;
  };
  struct Button {
    std::string name;
    Vec2 position;
    Ref<SceneObject> object;  // empty on the system overlay
  };

  // Every collider whose middle no other one covers.
  void AddColliders();
  // Adds what the system overlay shows, and drops what it covers.
  void AddSystemOverlay();

  std::vector<Text> texts;
  std::vector<Button> buttons;
};

}  // namespace tobrin::drive
