/*
 * Builds one text out of several labels in a container and places them by hand. A new text is cut,
 * split into lines of runs and shown by labels taken over from the previous text as far as they
 * go; then the block is fitted into the element, and the style entries are matched to the tags
 * found. A change of the element's size repeats just the fitting and placing. Measuring, placing
 * and styling read the list of label lines, so that has to be rebuilt first.
 */
#include "ui/text/multi_label/ui_multi_label.h"

#include <set>

#include "base/text.h"
#include "ui/common/ui_host.h"
#include "ui/text/ui_font.h"

namespace tobrin::ui {
namespace {

// Runs are sized in a container of this size, and fitting scales down from it.
const Vec2 kDefaultContainerSize{100, 100};

// A label measures to its last ink, but the next run must start after the spaces that follow.
float TrailingSpace(const UILabel& label) {
  const size_t spaces = label.Text().size() - TrimEnd(label.Text(), " ").size();
  return label.GetFont() ? spaces * label.GetFont()->GetWidth(' ', label.TextHeight()) : 0;
}

// Text and height are set before measuring, because the trailing space is worked out from the
// label's own values.
void ShowRun(UILabel& label, const std::string& text, float size) {
  label.Owner().name = text;
  label.SetText(text);
  label.SetTextHeight(size);
  label.SetSize(label.MeasurePrint(text, size) + Vec2(TrailingSpace(label), 0));
}

}  // namespace

void UISingleLabel::Describe(TypeBuilder<UISingleLabel>& type) {
  type.FullName("QuorvelModules.ZunderUI.UI.MultiLabel.UISingleLabel").Base<UILabel>();
}

float LabelLine::GetWidth() const {
  float width = 0;
  for (const SingleLabel& label : labels) width += label.uiLabel->Size().x;
  return width;
}

float LabelLine::GetMaximumHeight() const {
  float height = 0;
  for (const SingleLabel& label : labels) height = std::max(height, label.uiLabel->Size().y);
  return height;
}

void TagStyle::Describe(TypeBuilder<TagStyle>& type) {
  type.Field("tag", &TagStyle::Tag)
      .Field("fontStyle", &TagStyle::FontStyle, MayBeEmpty())
      .Field("effect", &TagStyle::Effect);
}

void UIMultiLabel::Describe(TypeBuilder<UIMultiLabel>& type) {
  type.FullName("QuorvelModules.ZunderUI.UI.MultiLabel.UIMultiLabel")
      .Base<Component>()
      .Field("text", &UIMultiLabel::text, LocalizedStringField())
      .Field("textSize", &UIMultiLabel::textSize)
      .Field("pivot", &UIMultiLabel::pivot)
      .Field("container", &UIMultiLabel::container, MayBeEmpty())
      .Field("defaultFont", &UIMultiLabel::defaultFont)
      .Field("tagStyles", &UIMultiLabel::tagStyles)
      .Field("doNotLocalize", &UIMultiLabel::doNotLocalize)
      .Handler("UIElementSizeChanged", &UIMultiLabel::Resize);
}

void UIMultiLabel::SetText(std::string newText) {
  // Each piece is a label of its own: what no label would show makes none.
  text = CutText(newText, UILabel::kMostCharacters);
  UpdateLabels();
}

void UIMultiLabel::RefreshStyles() {
  for (const LabelLine& line : labelLines) {
    for (const auto& [label, tags] : line.labels) {
      // A label may have shown another run before, so its old look goes first; the tags then apply
      // from the outermost inwards.
      label->ResetLook();
      for (const SplitTextTag& tag : tags) {
        const auto entry = std::ranges::find(tagStyles, tag, &TagStyle::Tag);
        if (entry != tagStyles.end()) label->SetFontStyle(entry->FontStyle);
      }
    }
  }
}

void UIMultiLabel::OnCreate() { SetText(doNotLocalize ? text : UIHost::Localize(text)); }

void UIMultiLabel::OnFirstFrame() {
  if (const Ref<UIElement> element = GetElement(*this)) element->SetSize(kDefaultContainerSize);
}

void UIMultiLabel::UpdateLabels() {
  EnsureContainer();
  const SplitText split = GetSplitText(text);
  textHasErrors = split.hasErrors;

  // Labels of the previous text, inactive ones too. They are taken from the back, so reversing
  // hands them out in the order found.
  auto spares = container->Owner().GetComponentsInChildren<UISingleLabel>(Inactive::Include);
  std::ranges::reverse(spares);
  // Back to full size before the runs are sized: in a container still shrunk for the last text,
  // they would grow when the fitting restores it.
  container->SetSizeAndDoLayout(kDefaultContainerSize);
  labelLines.clear();
  for (const std::vector<SplitTextEntry>& entries : split.lines) {
    LabelLine& line = labelLines.emplace_back();
    for (const SplitTextEntry& entry : entries) {
      if (spares.empty()) spares.push_back(CreateLabel());
      ShowRun(*spares.back(), entry.Text, textSize);
      line.labels.push_back({spares.back(), entry.Tags});
      spares.pop_back();
    }
  }
  // At once, or a second update in this frame would take them for spares.
  for (const Ref<UISingleLabel>& label : spares) label->Owner().DestroyImmediate();

  Resize();
  UpdateTagStyles();
}

void UIMultiLabel::EnsureContainer() {
  if (!container) container = SceneObject::Create("Container", Owner())->AddComponent<UIElement>(kDefaultContainerSize);
}

Ref<UISingleLabel> UIMultiLabel::CreateLabel() const {
  const Ref<SceneObject> object = SceneObject::Create("label", container->Owner());
  object->AddComponent<UIElement>(Vec2(1), UIAutoSizing::FlexibleWidth | UIAutoSizing::FlexibleHeight);
  const Ref<UISingleLabel> label = object->AddComponent<UISingleLabel>();
  label->dontLocalize = true;
  label->SetFont(defaultFont);
  // Keeps the text at the left of its element, so that the width added for trailing spaces stays
  // on the right.
  label->SetPivot(UIPivot::BottomLeft);
  return label;
}

// The labels are flexible, so they shrink with the container and fit their texts anew.
void UIMultiLabel::Resize() {
  if (!container) return;
  // The block is measured at full size again, or an earlier shrinking would count twice. A block
  // of 200 by 40 in a room of 100 by 50 gives the ratios 0.5 and 1, so the container becomes 50 by
  // 50. A room without width or height gives 1 in that direction.
  container->SetSizeAndDoLayout(kDefaultContainerSize);
  const Vec2 block = BlockSize(), room = Size();
  const auto ratio = [](float needed, float given) { return needed > given && given > 0 ? given / needed : 1; };
  container->Owner().SetLocalPosition({});
  container->SetSizeAndDoLayout(kDefaultContainerSize * std::min(ratio(block.x, room.x), ratio(block.y, room.y)));
  UpdateLabelPositions();
}

// Positions count from the element's centre, with y upwards, and `share` is the part of the free
// space that goes to the left and above. With a room of 100 by 50, one line of 80 by 20 and shares
// of 0.5, `bottom` goes from 10 to -10 and `left` starts at -40. Runs in a line share their bottom
// edge.
void UIMultiLabel::UpdateLabelPositions() {
  const Vec2 room = Size();
  const Vec2 share = Vec2(static_cast<int>(GetAlignment(pivot)), static_cast<int>(GetVAlignment(pivot))) / 2.f;
  float bottom = room.y / 2 - (room.y - BlockSize().y) * share.y;
  for (const LabelLine& line : labelLines) {
    bottom -= line.GetMaximumHeight();
    float left = (room.x - line.GetWidth()) * share.x - room.x / 2;
    for (const SingleLabel& label : line.labels) {
      const Vec2 size = label.uiLabel->Size();
      label.uiLabel->Owner().SetLocalPosition({Vec2(left, bottom) + size / 2.f, 0});
      left += size.x;
    }
  }
}

// Tags still in the text keep their entry and its style, new ones get an entry without a style,
// and the rest are dropped along with their styles. Entries for b and i become b and u when the
// text is "<b>x</b><u>y</u>".
void UIMultiLabel::UpdateTagStyles() {
  std::set<SplitTextTag> allTagsInText;
  for (const LabelLine& line : labelLines) {
    for (const SingleLabel& label : line.labels) allTagsInText.insert(label.Tags.begin(), label.Tags.end());
  }
  for (const SplitTextTag& tag : allTagsInText) {
    if (std::ranges::count(tagStyles, tag, &TagStyle::Tag) == 0) tagStyles.emplace_back().Tag = tag;
  }
  std::erase_if(tagStyles, [&](const TagStyle& entry) { return !allTagsInText.contains(entry.Tag); });
  RefreshStyles();
}

Vec2 UIMultiLabel::BlockSize() const {
  Vec2 size;
  for (const LabelLine& line : labelLines) size = {std::max(size.x, line.GetWidth()), size.y + line.GetMaximumHeight()};
  return size;
}

}  // namespace tobrin::ui
