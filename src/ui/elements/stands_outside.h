#pragma once

#include "engine/scene/component.h"

namespace tobrin::ui {

// Says that its object, with what it holds, stands outside its popup's panel on purpose, as a level's scores stand
// below its start view on the dimmed screen: the layout check holds its texts and controls to the screen and not to
// the popup's frame.
class StandsOutside final : public Component {
 public:
  static void Describe(TypeBuilder<StandsOutside>& type);
};

}  // namespace tobrin::ui
