/*
 * Describes a font style and its two enums to the type system, pairing each value and member with
 * a name. `UIFontStyle::Describe` builds on the description of `Asset`, and the enums have free
 * functions of their own.
 */
#include "ui/text/ui_font_style.h"

#include "base/type_builder.h"

namespace tobrin::ui {

void Describe(TypeBuilder<TextEffect>& type) {
  using enum TextEffect;
  type.Values({{"None", None}, {"Shadow", Shadow}, {"Outline", Outline}, {"ShadowAndOutline", ShadowAndOutline}});
}

void Describe(TypeBuilder<FontSizing>& type) {
  using enum FontSizing;
  type.Values({{"None", None}, {"LocalSpace", LocalSpace}, {"WorldSpace", WorldSpace}});
}

// Each data member of the style is listed here. The names are plain strings, so renaming a member
// in the class leaves the name it is described by unchanged, and a new member has to be added by
// hand.
void UIFontStyle::Describe(TypeBuilder<UIFontStyle>& type) {
  type.Base<Asset>()
      .Field("italic", &UIFontStyle::italic)
      .Field("gradient", &UIFontStyle::gradient)
      .Field("startColor", &UIFontStyle::startColor)
      .Field("endColor", &UIFontStyle::endColor)
      .Field("effect", &UIFontStyle::effect)
      .Field("applyEffectsToEmbeddedSprites", &UIFontStyle::applyEffectsToEmbeddedSprites)
      .Field("shadowColor", &UIFontStyle::shadowColor)
      .Field("shadowSize", &UIFontStyle::shadowSize)
      .Field("strokeColor", &UIFontStyle::strokeColor)
      .Field("strokeSize", &UIFontStyle::strokeSize)
      .Field("roundStroke", &UIFontStyle::roundStroke)
      .Field("sizing", &UIFontStyle::sizing)
      .Field("fontSize", &UIFontStyle::fontSize)
      .Field("typingSpeed", &UIFontStyle::typingSpeed);
}

}  // namespace tobrin::ui
