/*
 * Adds the widget toolkit's types, from modifiers, followers and meshes to quads and UIWidget
 * itself, to the given registry in a single call, so a new widget type belongs in this list too.
 */
#include "ui/widgets/types.h"

#include "ui/widgets/followers.h"
#include "ui/widgets/modifiers.h"
#include "ui/widgets/quads.h"
#include "ui/widgets/ui_rounded_rect.h"
#include "ui/widgets/ui_widget.h"

namespace tobrin::ui {

void RegisterWidgetTypes(TypeRegistry& types) {
  types.Add<UISizeModifier, UICameraWidgetFollower, UIElementTransformFollower, PolygonMesh, UIWidgetModifier,
            UITaperModifier, UICurveModifier, UIDissolveModifier, UIFillModifier, UIShadowModifier, UIGradient, UIQuad,
            UITextureQuad, UIResourceQuad, UIBytesQuad, UIRoundedRect, UIWidget>();
}

}  // namespace tobrin::ui
