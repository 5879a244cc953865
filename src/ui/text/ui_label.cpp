/*
 * Turns a label's text, style and element size into printed quads. Changes to the text or the look
 * mark the label as changed, and `OnFill` then lays the text out into `laidOut` and prints it with
 * options and effects built afresh from the fields. Sizes flow either way: the text is fitted to
 * the element, or the element takes the size of the text. Enabled labels stand in one shared list,
 * which is walked when a font's texture is rebuilt or its users need a refresh.
 */
#include "ui/text/ui_label.h"

#include "base/text.h"
#include "engine/scene/time.h"
#include "engine/text/font.h"
#include "ui/common/ui_host.h"
#include "ui/text/text_effects.h"

namespace tobrin::ui {
namespace {

constexpr Rect kAreaWithoutElement{0, 0, 1000, 1000};

// One list and one listener for them all, so that enabling a label costs the same however many there are.
std::vector<UILabel*>& EnabledLabels() {
  // Created at first use and never destroyed, so the `this` that the listener captures stays
  // valid, even while other statics are torn down at exit.
  struct Labels {
    std::vector<UILabel*> enabled;
    Subscription rebuilds = Font::TextureRebuilt.Subscribe([this](Font&) {
      for (UILabel* label : enabled) UIWidget::MarkAsChangedInLateUpdate(*label);
    });
  };
  static Labels& labels = *new Labels;
  return labels.enabled;
}

void ApplyScale(SceneObject& object, const UIFontStyle& style) {
  if (style.sizing == FontSizing::None || style.fontSize <= 0) return;
  // Only x and y are divided by the parent's scale: in world space, a font size of 10 under a
  // parent scaled by 2 gives 5, 5 and 10.
  const bool undoesParents = style.sizing == FontSizing::WorldSpace && object.Parent();
  const Vec2 above = undoesParents ? Vec2(object.Parent()->LossyScale()) : Vec2(1);
  // A parent flattened to 0 on either axis cannot be undone by a division, so the object then
  // keeps the scale it has.
  if (above.x != 0 && above.y != 0) object.SetLocalScale({style.fontSize / above, style.fontSize});
}

}  // namespace

void UILabel::Describe(TypeBuilder<UILabel>& type) {
  type.Base<UIWidget>()
      .Field("font", &UILabel::font)
      .Field("fontStyle", &UILabel::fontStyle, MayBeEmpty())
      .Field("text", &UILabel::text, LocalizedStringField())
      .Field("textHeight", &UILabel::textHeight)
      .Field("supportEncoding", &UILabel::supportEncoding)
      .Field("multiLine", &UILabel::multiLine)
      .Field("effectStyle", &UILabel::effectStyle)
      .Field("applyEffectsToEmbeddedSprites", &UILabel::applyEffectsToEmbeddedSprites)
      .Field("effectColor", &UILabel::effectColor)
      .Field("strokeColor", &UILabel::strokeColor)
      .Field("italic", &UILabel::italic)
      .Field("useGradient", &UILabel::useGradient)
      .Field("autoSize", &UILabel::autoSize)
      .Field("maxSize", &UILabel::maxSize)
      .Field("gradientColorEnd", &UILabel::gradientColorEnd)
      .Field("dontLocalize", &UILabel::dontLocalize)
      .Field("typingProgress", &UILabel::typingProgress)
      .Field("typingLookahead", &UILabel::typingLookahead)
      .Field("typingOnStart", &UILabel::typingOnStart)
      .Field("fitText", &UILabel::fitText)
      .Field("cutToFit", &UILabel::cutToFit)
      .Field("effectSize", &UILabel::effectSize)
      .Field("strokeSize", &UILabel::strokeSize)
      .Field("roundStroke", &UILabel::roundStroke);
}

void UILabel::RefreshFonts(FunctionRef<bool(const UIFont&)> isMeant) {
  for (UILabel* label : EnabledLabels()) {
    if (!label->font || !isMeant(*label->font)) continue;
    label->MarkMaterialsDirty();
    MarkAsChangedInLateUpdate(*label);
  }
}

void UILabel::SetText(std::string_view newText) {
  // Cut before the comparison, so that a text which differs from the current one only beyond the
  // limit causes no new fill.
  std::string shown = CutText(newText, kMostCharacters);
  if (text == shown) return;
  text = std::move(shown);
  MarkAsChanged();
}

void UILabel::SetFont(std::shared_ptr<UIFont> newFont) {
  // Has to come before `Change`, which is handed `newFont` by move.
  if (font != newFont) MarkMaterialsDirty();
  Change(font, std::move(newFont));
}

void UILabel::SetFontStyle(std::shared_ptr<UIFontStyle> style) {
  if (fontStyle == style) return;
  fontStyle = std::move(style);
  ApplyStyle();
}

void UILabel::ResetLook() {
  // The same condition as in `ApplyScale`, tested while the style is still set: without a style
  // that sizes its label, the object's scale is left alone.
  if (fontStyle && fontStyle->sizing != FontSizing::None && fontStyle->fontSize > 0) {
    Owner().SetLocalScale(kDefaultVector3One);
  }
  fontStyle = nullptr;
  SetColor(Color::White());
  SetEffectStyle(Effect::None);
  SetUseGradient(false);
  SetItalic(false);
}

Rect UILabel::GetArea() const {
  const Ref<UIElement> element = Element();
  return element ? Rect::FromMinMax({}, element->Size()) : kAreaWithoutElement;
}

Vec2 UILabel::MeasurePrint(std::string_view sample, float size) const {
  return font ? font->Print(Encoded(sample), size, MakeOptions(), nullptr) : Vec2();
}

std::shared_ptr<Material> UILabel::GetMaterials(int index) const { return font ? font->GetMaterials(index) : nullptr; }

void UILabel::MarkAsChanged() {
  // With `autoSize` the element is resized at once, from a measurement on one line, rather than
  // waiting for the next fill.
  UIWidget::MarkAsChanged();
  if (autoSize && font) SizeElementTo(NaturalSize());
}

void UILabel::Initialize() {
  // Translated before the style is applied, since `ApplyStyle` ends in `MarkAsChanged`, which may
  // measure the text.
  if (!dontLocalize && !text.empty()) text = UIHost::Localize(text);
  ApplyStyle();
}

void UILabel::OnEnable() {
  UIWidget::OnEnable();
  if (typingLookahead >= 0 && typingOnStart) typingProgress = 0;
  // The size before the insertion is the index that the label is about to get; `OnDisable` relies
  // on it.
  slot = EnabledLabels().size();
  EnabledLabels().push_back(this);
  MarkAsChanged();
  UpdateGeometry();
}

void UILabel::OnDisable() {
  std::vector<UILabel*>& labels = EnabledLabels();
  // The last label moves into the freed place and learns its new slot, so no others shift: of
  // slots 0 to 4, disabling 1 moves 4 there. If this label is the last, it is assigned to itself
  // and then popped.
  labels[slot] = labels.back();
  labels[slot]->slot = slot;
  labels.pop_back();
  RemoveFromMarkAsChangedInLateUpdate(*this);
}

void UILabel::OnUpdate() {
  if (typingProgress >= 1) return;
  const float speed = fontStyle ? fontStyle->typingSpeed : UIFontStyle::kDefaultTypingSpeed;
  // At 30 characters a second, 60 characters gain 0.5 each second and are done after two. An empty
  // text goes straight to 1, which avoids dividing by zero.
  SetTypingProgress(text.empty() ? 1 : typingProgress + Time::DeltaTime() * speed / CountCodePoints(text));
}

void UILabel::OnFill(MeshData& data) {
  if (!font || !font->IsValid()) return;
  // Runs before the options for printing are made, because either call may resize the element and
  // so change the area that they carry.
  printedSize = multiLine && !fitText ? GrowToText() : FitToArea();
  MakeEffects().Print(*font, laidOut, printedSize, MakeOptions(), data);
}

bool UILabel::UpdateGeometryColorsOnly(Mesh& mesh, std::vector<Color>& colors) {
  // New colours alone are not enough while characters are still fading in, or when sprites add a
  // second submesh.
  if (typingProgress < 1 || mesh.SubMeshCount() > 1) return false;
  MakeEffects().Recolor(mesh.VertexCount(), MakeOptions(), colors);
  mesh.SetColors(colors);
  return true;
}

Vec2 UILabel::NaturalSize() const { return MeasurePrint(text, textHeight > 0 ? textHeight : UIFont::kMaxFontSize); }

void UILabel::ApplyStyle() {
  if (!font || !fontStyle) return;
  const UIFontStyle& style = *fontStyle;
  effectStyle = style.effect;
  applyEffectsToEmbeddedSprites = style.applyEffectsToEmbeddedSprites;
  effectSize = style.shadowSize;
  effectColor = style.shadowColor;
  strokeSize = style.strokeSize;
  strokeColor = style.strokeColor;
  roundStroke = style.roundStroke;
  italic = style.italic;
  useGradient = style.gradient;
  color = style.startColor;
  // Without a gradient the label keeps its own end colour, which `MakeOptions` ignores until a
  // gradient is switched on.
  if (useGradient) gradientColorEnd = style.endColor;
  ApplyScale(Owner(), style);
  MarkAsChanged();
}

PrintOptions UILabel::MakeOptions() const {
  return {.rect = GetArea(),
          .colorTop = color,
          .colorBottom = useGradient ? gradientColorEnd.WithAlpha(gradientColorEnd.a * color.a) : color,
          .alignment = GetAlignment(pivot),
          .vAlignment = GetVAlignment(pivot),
          .typeWriterLookahead = typingLookahead,
          .typeWriterProgress = typingProgress,
          .useEmbeddedSprites = supportEncoding};
}

TextEffects UILabel::MakeEffects() const {
  return {.effect = effectStyle,
          .shadowColor = effectColor,
          .strokeColor = strokeColor,
          .shadowSize = effectSize,
          .strokeSize = strokeSize,
          .roundStroke = roundStroke,
          .applyToSprites = applyEffectsToEmbeddedSprites};
}

const std::string& UILabel::Encoded(std::string_view source) const {
  // One buffer serves all labels: a call on any of them overwrites what an earlier call returned.
  // With `supportEncoding` on, `font` must be set, which the callers check first.
  static std::string encoded;
  encoded = source;
  if (supportEncoding) font->ConvertSpriteEncodingToUnicode(encoded);
  return encoded;
}

float UILabel::GrowToText() {
  const Vec2 before = GetArea().Size();
  font->WordWrapText(Encoded(text), before.x, textHeight, laidOut);
  const float height = font->Print(laidOut, textHeight, MakeOptions(), nullptr).y;
  if (const Ref<UIElement> element = Element(); element && height != before.y) {
    // The position drops by half the growth, which keeps the top edge in place for an element
    // positioned by its middle: growing from 40 to 100 moves it down by 30.
    element->SetLocalPosition(element->LocalPosition() - Vec2(0, (height - before.y) / 2));
    element->SetSize({before.x, height});
  }
  return textHeight;
}

float UILabel::FitToArea() {
  const PrintOptions options = MakeOptions();
  const float size =
      font->FitText(text, options, textHeight, multiLine, laidOut, cutToFit && !multiLine ? kLeastCutShrink : 0);
  if (autoSize) SizeElementTo(font->Print(laidOut, size, options, nullptr));
  return size;
}

void UILabel::SizeElementTo(Vec2 printedSize) {
  // An axis whose maximum is 0 is unbounded: with a maximum of 300 by 0, a text of 450 by 60 gives
  // 300 by 60.
  if (maxSize.x != 0) printedSize.x = std::min(printedSize.x, maxSize.x);
  if (maxSize.y != 0) printedSize.y = std::min(printedSize.y, maxSize.y);
  if (const Ref<UIElement> element = Element()) element->SetSize(printedSize);
}

}  // namespace tobrin::ui
