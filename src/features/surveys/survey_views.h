#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/scene/animation_curve.h"
#include "features/surveys/survey_manager.h"
#include "ui/controls/ui_button.h"
#include "ui/layouts/box_layouts.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/manager/landscape_placement.h"
#include "views/view/ui_view.h"

namespace tobrin::shop {
class CurrencyOverlay;
}

namespace tobrin::features {

// One answer or the page's next button: a pill that turns green once chosen.
class SurveyButton final : public Component {
 public:
  static void Describe(TypeBuilder<SurveyButton>& type);

  const std::string& LabelText() const;
  void SetLabelText(const std::string& text);
  void Initialize(const std::string& buttonText, Ref<SceneObject> receiver, const std::string& methodName);
  void SetActiveVisiualsState(bool isActive);
  void SetActiveButtonState(bool isActive);

  Ref<UILabel> optionLabel;
  Ref<ui::UIButton> optionButton;
  Ref<UISprite> background;
  std::string activeSprite = "ButtonSmallGreen";
  std::string inactiveSprite = "ButtonSmallBlue";
  std::string disabledSprite = "ButtonSmallGrey";
};

// Shows an answer's label in the player's language.
class SurveyButtonLocalization final : public Component {
 public:
  static void Describe(TypeBuilder<SurveyButtonLocalization>& type);

  Ref<UILabel> optionLabel;
  Ref<ui::UIButton> optionButton;

 private:
  void OnEnable() override;
  void OnUpdate() override;
  void Translate();

  float untilNext = 0;
};

// One statement with its answers.
class SurveyMultiOptionsView final : public Component {
 public:
  static void Describe(TypeBuilder<SurveyMultiOptionsView>& type);
  using Chosen = std::function<void(const SurveyQuestionData&, const std::string&)>;

  void Initialize(const SurveyQuestionData& question, Chosen onChooseOptionCallback);
  void OnOptionClick(const ui::UIEvent& event);
  const std::vector<Ref<SurveyButton>>& Buttons() const { return surveyButtons; }

  Ref<UILabel> statementLabel;
  Ref<ui::UIGridLayout> surveyButtonsLayout;
  std::shared_ptr<Template> answerButtonTemplate;

 private:
  SurveyQuestionData question;
  Chosen onChooseOption;
  std::vector<Ref<SurveyButton>> surveyButtons;
  Ref<SurveyButton> currentActiveButton;
};

// "Got a minute for us?": the survey's question before it starts, with one button to go on and one to leave.
class SurveyIntroView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<SurveyIntroView>& type);

  void Initialize(const std::string& questionText, const std::vector<SurveyButtonData>& answerButtons,
                  Ref<SurveyManager> surveyManager);
  void OnPositiveOptionClick(const ui::UIEvent& event);
  void OnNegativeOptionClick(const ui::UIEvent& event);
  void OnCloseClicked();

  Ref<UILabel> questionLabel;
  Ref<ui::UIGridLayout> grid;
  Ref<SceneObject> positiveButtonInstantiator, negativeButtonInstantiator;

 private:
  void Answer(const ui::UIEvent& event, int result);

  Ref<SurveyManager> surveyManager;
};

// The survey's statements page by page, at most four a page; each page is reported once all of it is answered.
class SurveyQuestionnaireView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<SurveyQuestionnaireView>& type);

  void Initialize(std::vector<SurveyGroupData> surveyGroups, Ref<SurveyManager> surveyManager);
  void OnChooseOption(const SurveyQuestionData& question, const std::string& answer);
  void ChangeNextButtonState(bool isActive);
  void OnNextClicked();
  void OnCloseClicked();

  int maxQuestionsPerPage = 4;
  // The statements stand in a grid of the template's columns, and of these on a screen wider than tall.
  int landscapeColumns = 2;
  Ref<UILabel> titleLabel, descriptionLabel;
  Ref<SceneObject> surveyMultipleOptionContainer;
  std::shared_ptr<Template> statementTemplate;
  Ref<SceneObject> nextButtonInstantiator;
  Ref<ui::UIAdvancedFlowLayout> pageIndicatorLayout;
  std::shared_ptr<Template> pageIndicatorTemplate;

 protected:
  // Placed before the layer measures it, so that a landscape screen shows it as large as its wide panel allows.
  void ViewLoad(const views::ViewParameters&) override { PlaceForScreen(); }
  void ViewWillDisappear() override { fiber.Terminate(); }
  void ScreenSizeChanged() override { PlaceForScreen(); }

 private:
  void OnUpdate() override { fiber.Step(); }
  Routine PageLoop();
  void SetIndicator(int page);
  // Lays the dialog out for the screen as it is turned now.
  void PlaceForScreen();

  Ref<SurveyButton> nextButton;
  bool isPageCompleted = false;
  int questionsPerPage = 0;
  // In the order in which the statements were first answered.
  std::vector<std::pair<int, std::pair<std::string, std::string>>> answeredQuestions;
  std::vector<Ref<SceneObject>> pageIndicators;
  std::vector<Ref<SurveyMultiOptionsView>> statements;
  std::vector<SurveyGroupData> groups;
  std::optional<int> uprightColumns;
  Fiber fiber{FiberBucket::Manual};
  int currentPage = 0;
  Ref<SurveyManager> surveyManager;
  int totalPagesCount = 0;
};

// The thanks with the survey's coins, which were paid as it ended; the claim flies them into the counter.
class SurveyRewardView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<SurveyRewardView>& type);

  void OnClaimClicked();

  Ref<UILabel> descriptionLabel, coinsAmountLabel;
  Ref<SceneObject> coinsSpawnTransform, claimButtonEnabled, claimButtonDisabled;
  std::shared_ptr<Template> coinAnimationPrefab;
  float coinAnimationDuration = 0.1f;
  AnimationCurve travelCurve, scaleCurve;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewWillDisappear() override;
  void ViewDidDisappear() override;
  // On a landscape screen the dialog stands lower, clear of the coin counter.
  void ScreenSizeChanged() override { views::PlaceForScreen(Owner()); }

 private:
  void OnUpdate() override { animFiber.Step(); }
  Routine CoinFlight();

  Ref<shop::CurrencyOverlay> currencyOverlay;
  Fiber animFiber{FiberBucket::Manual};
  int rewardCoinsAmount = 0;
};

}  // namespace tobrin::features
