/*
 * Decides whether a layer may react to Escape. Disabled input refuses first, then an installed
 * hook decides alone, then the camera.
 */
#include "ui/common/ui_host.h"

#include "engine/input/input.h"
#include "ui/input/ui_camera.h"

namespace tobrin::ui {

bool UIHost::IsEscapeKeyDownAndAvailable(int layer) {
  if (!Input::GetKeyDown(KeyCode::Escape) || UICamera::InputDisabled()) return false;
  if (ownsEscapeKey) return ownsEscapeKey(layer);
  const Ref<UICamera> camera = UICamera::FindCameraForLayer(layer);
  return camera && camera->HandlesEvents();
}

}  // namespace tobrin::ui
