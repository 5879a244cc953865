/*
 * Adds the font and style assets, then the label components, to the registry; the base `UIFont`
 * and the struct `TagStyle` are not among them.
 */
#include "ui/text/types.h"

#include "ui/text/fonts/ui_bitmap_font.h"
#include "ui/text/fonts/ui_dynamic_font.h"
#include "ui/text/label_helpers.h"
#include "ui/text/multi_label/ui_multi_label.h"

namespace tobrin::ui {

void RegisterUiTextTypes(TypeRegistry& types) {
  types.Add<UIBitmapFont, UIDynamicFont, UIFontStyle>();
  types.Add<FontStyleStateHandler, LabelText, UILabel, UIMultiLabel, UISingleLabel>();
}

}  // namespace tobrin::ui
