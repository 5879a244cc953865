#include "drive/extensions.h"
#include "level/game/game_view.h"
#include "level/hud/collect_boxes.h"
#include "ui/text/ui_label.h"

namespace tobrin::drive {

// What the collect boxes of the shown orientation count, in their order on the screen; null when none show.
void AddCollectCommands(Driver& driver) {
  driver.AddDumpKey("collect", [] {
    const Ref<level::GameView> game = level::GameView::Instance();
    if (!game) return JsonValue();
    for (const Ref<level::CollectBoxRow>& row : {game->collectBoxRow, game->collectBoxRowLandscape}) {
      if (!row || !row->Owner().IsActiveInHierarchy()) continue;
      ArrayList counts;
      for (const Ref<level::CollectBox>& box : row->Boxes().Values())
        counts.Add(std::stoi(std::string(box->counterLabel->Text())));
      return JsonValue(counts);
    }
    return JsonValue();
  });
}

}  // namespace tobrin::drive
