#pragma once

#include "base/math.h"
#include "base/type.h"
#include "engine/scene/asset.h"

namespace tobrin::ui {

enum class TextEffect { None, Shadow, Outline, ShadowAndOutline };
void Describe(TypeBuilder<TextEffect>& type);

// How a style's `fontSize` scales its label's object.
enum class FontSizing { None, LocalSpace, WorldSpace };
void Describe(TypeBuilder<FontSizing>& type);

// A look that labels share: a data asset in content/data/Styles/.
class UIFontStyle : public Asset {
 public:
  using StyleEffect = TextEffect;
  using Sizing = FontSizing;

  static constexpr float kDefaultTypingSpeed = 30;

  static void Describe(TypeBuilder<UIFontStyle>& type);

  bool italic = false;
  bool gradient = false;
  Color startColor = Color::White();
  Color endColor{1, 0.92f, 0.016f, 1};
  StyleEffect effect = StyleEffect::None;
  bool applyEffectsToEmbeddedSprites = true;
  // Sizes are hundredths of the text's size.
  Color shadowColor = Color::Black();
  Vec2 shadowSize{1, 1};
  Color strokeColor{1, 0, 0, 1};
  Vec2 strokeSize{1, 1};
  // The outline and its shadow are glyphs that the font has widened by `strokeSize.x`, with round corners. Otherwise
  // the outline is eight shifted copies, which only looks right while it is thin.
  bool roundStroke = false;
  Sizing sizing = Sizing::None;
  float fontSize = 0;
  float typingSpeed = kDefaultTypingSpeed;  // characters a second
};

}  // namespace tobrin::ui
