#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/function_ref.h"
#include "ui/text/ui_font_style.h"
#include "ui/widgets/ui_widget.h"

namespace tobrin::ui {

class UIFont;
struct PrintOptions;
struct TextEffects;

// The mark of a described text field that is translated at run time. The bake collects what templates write there.
struct LocalizedStringField {};

// The text widget. Text shrinks to fit the element, or, with `multiLine` on and `fitText` off, makes the element
// taller. The text of its template is translated once, at creation; a later one is shown as given, but for what lies
// beyond `kMostCharacters`, which an ellipsis stands for, and damaged bytes, which show as U+FFFD.
class UILabel : public UIWidget {
 public:
  using Effect = TextEffect;

  // As long as the longest message that support takes: more costs the layout and the mesh without being read.
  static constexpr size_t kMostCharacters = 5000;
  // How far a line that is cut to fit shrinks first, of its size.
  static constexpr float kLeastCutShrink = 0.7f;

  static void Describe(TypeBuilder<UILabel>& type);

  // Refills the enabled labels whose font is one of those meant.
  static void RefreshFonts(FunctionRef<bool(const UIFont&)> isMeant);

  const std::string& Text() const { return text; }
  void SetText(std::string_view newText);

  const std::shared_ptr<UIFont>& GetFont() const { return font; }
  void SetFont(std::shared_ptr<UIFont> newFont);
  // A style sets the colour and the effects. None leaves the look as it is.
  const std::shared_ptr<UIFontStyle>& FontStyle() const { return fontStyle; }
  void SetFontStyle(std::shared_ptr<UIFontStyle> style);
  // No style, white and without effects, at the scale of its own.
  void ResetLook();

  // Size
  float TextHeight() const { return textHeight; }
  void SetTextHeight(float height) { Change(textHeight, height); }
  bool MultiLine() const { return multiLine; }
  bool FitText() const { return fitText; }
  // The element takes the size of the text, up to `MaxSize` on each axis where that is not 0.
  bool AutoSize() const { return autoSize; }
  Vec2 MaxSize() const { return maxSize; }
  float LineWidth() const { return Size().x; }
  // The size, in its own units, at which the last fill printed the text: below `TextHeight` where it shrank to fit.
  float PrintedSize() const { return printedSize; }
  Rect GetArea() const;
  // Of a text on one line, without drawing it.
  Vec2 MeasurePrint(std::string_view sample, float size) const;

  // Look
  Effect EffectStyle() const { return effectStyle; }
  void SetEffectStyle(Effect effect) { Change(effectStyle, effect); }
  Color EffectColor() const { return effectColor; }
  Color StrokeColor() const { return strokeColor; }
  bool UseGradient() const { return useGradient; }
  void SetUseGradient(bool on) { Change(useGradient, on); }
  Color GradientColorEnd() const { return gradientColorEnd; }
  bool Italic() const { return italic; }
  void SetItalic(bool on) { Change(italic, on); }
  bool SupportEncoding() const { return supportEncoding; }
  bool ApplyEffectsToEmbeddedSprites() const { return applyEffectsToEmbeddedSprites; }

  // The typewriter: a progress below 1 rises by itself.
  float TypingProgress() const { return typingProgress; }
  void SetTypingProgress(float progress) { Change(typingProgress, progress); }
  int TypingLookahead() const { return typingLookahead; }

  std::shared_ptr<Material> GetMaterial() const override { return GetMaterials(0); }
  std::shared_ptr<Material> GetMaterials(int index) const override;
  void MarkAsChanged() override;

  bool dontLocalize = false;
  bool typingOnStart = false;  // needs a lookahead of 0 or more
  // In hundredths of the text's size.
  Vec2 effectSize{1, 1};
  Vec2 strokeSize{1, 1};
  bool roundStroke = false;  // see UIFontStyle

 protected:
  void Initialize() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFill(MeshData& data) override;
  bool UpdateGeometryColorsOnly(Mesh& mesh, std::vector<Color>& colors) override;
  Vec2 NaturalSize() const override;

 private:
  void OnUpdate() override;

  void ApplyStyle();
  PrintOptions MakeOptions() const;
  TextEffects MakeEffects() const;
  // The text with its sprites' characters, until the next call.
  const std::string& Encoded(std::string_view source) const;
  // Both leave the text to print in `laidOut`, and return its size.
  float GrowToText();
  float FitToArea();
  void SizeElementTo(Vec2 printedSize);

  std::shared_ptr<UIFont> font;
  std::shared_ptr<UIFontStyle> fontStyle;
  std::string text;
  float textHeight = 0;  // the largest size when fitting, where 0 is no limit
  bool supportEncoding = true;
  bool multiLine = false;
  Effect effectStyle = Effect::None;
  bool applyEffectsToEmbeddedSprites = true;
  Color effectColor = Color::Black();
  Color strokeColor = Color::Black();
  bool italic = false;
  bool useGradient = false;
  bool autoSize = false;
  Vec2 maxSize;
  Color gradientColorEnd{0.5f, 0.5f, 0.5f, 1};
  float typingProgress = 1;
  int typingLookahead = -1;
  bool fitText = true;
  // One line that shows a name from outside shrinks only so far, and then is cut with an ellipsis.
  bool cutToFit = false;

  std::string laidOut;
  float printedSize = 0;
  size_t slot = 0;  // among the enabled labels
};

}  // namespace tobrin::ui
