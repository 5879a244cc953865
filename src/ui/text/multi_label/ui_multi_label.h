#pragma once

#include <span>

#include "ui/text/multi_label/text_splitter.h"
#include "ui/text/ui_label.h"

namespace tobrin::ui {

// The label of one run of a multi-label.
class UISingleLabel : public UILabel {
 public:
  static void Describe(TypeBuilder<UISingleLabel>& type);
};

struct SingleLabel {
  Ref<UISingleLabel> uiLabel;
  std::vector<SplitTextTag> Tags;
};

struct LabelLine {
  float GetWidth() const;
  float GetMaximumHeight() const;

  std::vector<SingleLabel> labels;
};

struct TagStyle {
  static void Describe(TypeBuilder<TagStyle>& type);

  SplitTextTag Tag;
  std::shared_ptr<UIFontStyle> FontStyle;
  TextEffect Effect = TextEffect::None;  // kept with the entry, but not applied
};

// Shows "Buy <b>now</b>!" with a style for each tag, as one label a run. Lines break at line feeds only, and the block
// shrinks when it is larger than the element, which is set to 100 by 100 on the first frame.
class UIMultiLabel : public Component {
 public:
  static void Describe(TypeBuilder<UIMultiLabel>& type);

  const std::string& Text() const { return text; }
  void SetText(std::string newText);
  float TextSize() const { return textSize; }
  UIPivot Pivot() const { return pivot; }

  Vec2 Size() const { return GetElementSize(*this); }
  std::span<const LabelLine> LabelLines() const { return labelLines; }
  bool DoesTextHaveErrors() const { return textHasErrors; }
  // After a change of `tagStyles`. The innermost tag wins.
  void RefreshStyles();

  Ref<UIElement> container;  // of the runs' labels; made when there is none
  std::shared_ptr<UIFont> defaultFont;
  std::vector<TagStyle> tagStyles;  // kept to exactly the tags of the text
  bool doNotLocalize = false;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;

  void UpdateLabels();
  void EnsureContainer();
  Ref<UISingleLabel> CreateLabel() const;
  void Resize();
  void UpdateLabelPositions();
  void UpdateTagStyles();
  Vec2 BlockSize() const;

  std::string text;
  float textSize = 20;
  UIPivot pivot = UIPivot::Center;
  std::vector<LabelLine> labelLines;
  bool textHasErrors = false;
};

}  // namespace tobrin::ui
