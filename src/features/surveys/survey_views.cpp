/*
 * Shows the intro, questionnaire and reward views of a survey and the components they are built
 * from. SurveyMultiOptionsView fills a row of SurveyButtons for one statement and passes the
 * chosen answer to the questionnaire through a callback. The questionnaire collects these by
 * question Id, and its page loop waits until OnNextClicked has sent the page. Intro and
 * questionnaire close with 1 to go on and 0 to stop. Clicks arrive by handler name, so a name
 * given to a button must match one registered in the receiver's Describe.
 */
#include "features/surveys/survey_views.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "core/collections/collection_extensions.h"
#include "economy/inventory/inventory_manager.h"
#include "engine/scene/time.h"
#include "shop/overlay/currency_overlay.h"
#include "ui/common/shown.h"
#include "ui/input/ui_camera.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

using boot::FiberHelper::Wait;

namespace {

// Searches inactive children too, so that a button is found below a slot that is hidden at the
// time.
Ref<SurveyButton> ButtonOf(const Ref<SceneObject>& object) {
  return object ? object->GetComponentInChildren<SurveyButton>(Inactive::Include) : nullptr;
}

void Relayout(const Ref<ui::UILayout>& layout) {
  if (layout) layout->Layout();
}

}  // namespace

void SurveyButton::Describe(TypeBuilder<SurveyButton>& type) {
  using T = SurveyButton;
  type.FullName("SurveyButton")
      .Base<Component>()
      .Field("optionLabel", &T::optionLabel)
      .Field("optionButton", &T::optionButton)
      .Field("background", &T::background)
      .Field("activeSprite", &T::activeSprite)
      .Field("inactiveSprite", &T::inactiveSprite)
      .Field("disabledSprite", &T::disabledSprite);
}

// Returns a reference, so the case without a label needs a string that outlives the call; hence
// the static one.
const std::string& SurveyButton::LabelText() const {
  static const std::string none;
  return optionLabel ? optionLabel->Text() : none;
}

void SurveyButton::SetLabelText(const std::string& text) {
  if (optionLabel) optionLabel->SetText(text);
}

// Shows the text exactly as given. Callers translate it first, except for the answers of a
// statement, which SurveyButtonLocalization translates on the label.
void SurveyButton::Initialize(const std::string& buttonText, Ref<SceneObject> receiver, const std::string& methodName) {
  SetLabelText(buttonText);
  if (optionButton) optionButton->SetReceiver({std::move(receiver), methodName});
}

// Changes only the look: an inactive button is merely not chosen and can still be clicked.
void SurveyButton::SetActiveVisiualsState(bool isActive) {
  if (background) background->SetSpriteName(isActive ? activeSprite : inactiveSprite);
}

// Unlike the method above, this also switches the clicks off and shows the disabled sprite.
void SurveyButton::SetActiveButtonState(bool isActive) {
  if (optionButton) optionButton->SetEnabled(isActive);
  if (background) background->SetSpriteName(isActive ? activeSprite : disabledSprite);
}

void SurveyButtonLocalization::Describe(TypeBuilder<SurveyButtonLocalization>& type) {
  type.FullName("SurveyButtonLocalization")
      .Base<Component>()
      .Field("optionLabel", &SurveyButtonLocalization::optionLabel)
      .Field("optionButton", &SurveyButtonLocalization::optionButton);
}

void SurveyButtonLocalization::OnEnable() {
  untilNext = 0;
  Translate();
}

// Repeats the check about every 0.1 s, because the text can change after OnEnable: the options
// view activates a button first and writes its answer afterwards. With frames of 0.04 s the rest
// runs 0.06, 0.02, -0.02, so the third frame translates.
void SurveyButtonLocalization::OnUpdate() {
  untilNext -= Time::DeltaTime();
  if (untilNext > 0) return;
  untilNext = 0.1f;
  Translate();
}

void SurveyButtonLocalization::Translate() {
  // The handler name tells answer buttons from others, so a Next or intro button keeps its text.
  if (!optionLabel || !optionButton || optionButton->methodName != "OnOptionClick") return;
  // The three answers of the surveys' schema, each in the player's language.
  const std::string& shown = optionLabel->Text();
  std::string translated;
  if (shown == "Disagree") translated = L::Get("Disagree");
  if (shown == "Neither agree nor disagree") translated = L::Get("Neither agree nor disagree");
  if (shown == "Agree") translated = L::Get("Agree");
  // A label that already shows another language matches none of the three texts, so translated
  // stays empty and later passes leave it alone. The second test spares a label whose translation
  // equals the original.
  if (!translated.empty() && translated != shown) optionLabel->SetText(translated);
}

void SurveyMultiOptionsView::Describe(TypeBuilder<SurveyMultiOptionsView>& type) {
  using T = SurveyMultiOptionsView;
  type.FullName("SurveyMultiOptionsView")
      .Base<Component>()
      .Field("statementLabel", &T::statementLabel)
      .Field("surveyButtonsLayout", &T::surveyButtonsLayout)
      .Field("answerButtonTemplate", &T::answerButtonTemplate)
      .Handler("OnOptionClick", &T::OnOptionClick);
}

// Can be called again for each page, as the questionnaire reuses its statements: the old choice is
// dropped, and the buttons are collected anew from the layout's direct children, all hidden at
// first.
void SurveyMultiOptionsView::Initialize(const SurveyQuestionData& data, Chosen callback) {
  question = data;
  onChooseOption = std::move(callback);
  currentActiveButton = nullptr;
  if (statementLabel) statementLabel->SetText(L::Get(question.Question));
  surveyButtons.clear();
  if (!surveyButtonsLayout) return;
  SceneObject& layout = surveyButtonsLayout->Owner();
  for (const auto& child : layout.Children()) {
    if (const Ref<SurveyButton> button = child->GetComponent<SurveyButton>()) {
      button->SetActiveVisiualsState(false);
      child->SetActive(false);
      surveyButtons.push_back(button);
    }
  }
  // Creates only the buttons that are lacking. With 3 answers and 2 buttons present, one is added;
  // with 5 present, none is, and the last two stay hidden.
  while (surveyButtons.size() < question.Answers.size() && answerButtonTemplate) {
    const Ref<SceneObject> object = answerButtonTemplate->Instantiate(Ref<SceneObject>(&layout));
    object->SetLayerRecursively(Owner().Layer());
    const Ref<SurveyButton> button = object->GetComponent<SurveyButton>();
    // Without this break, a template that has no SurveyButton would keep the loop going forever,
    // since the list would never grow.
    if (!button) break;
    button->SetActiveVisiualsState(false);
    surveyButtons.push_back(button);
  }
  for (size_t i = 0; i < question.Answers.size() && i < surveyButtons.size(); ++i) {
    SceneObject& object = surveyButtons[i]->Owner();
    object.SetActive(true);
    object.name = "SurveyButton" + std::to_string(i);
    surveyButtons[i]->Initialize(question.Answers[i].Answer, Ref<SceneObject>(&Owner()), "OnOptionClick");
  }
  Relayout(surveyButtonsLayout);
}

void SurveyMultiOptionsView::OnOptionClick(const ui::UIEvent& event) {
  const Ref<SurveyButton> chosen = ButtonOf(event.sender);
  if (!chosen) return;
  // The old choice is released before the new one is marked. When the same button is clicked twice
  // both are one object, and the reverse order would leave it looking unchosen.
  if (currentActiveButton) currentActiveButton->SetActiveVisiualsState(false);
  currentActiveButton = chosen;
  chosen->SetActiveVisiualsState(true);
  // The answer is the text on the button, so a translated label passes on its translation.
  if (onChooseOption) onChooseOption(question, chosen->LabelText());
}

void SurveyIntroView::Describe(TypeBuilder<SurveyIntroView>& type) {
  using T = SurveyIntroView;
  type.FullName("SurveyIntroView")
      .Base<views::UIView>()
      .Field("questionLabel", &T::questionLabel)
      .Field("grid", &T::grid)
      .Field("positiveButtonInstantiator", &T::positiveButtonInstantiator)
      .Field("negativeButtonInstantiator", &T::negativeButtonInstantiator)
      .Handler("OnPositiveOptionClick", &T::OnPositiveOptionClick)
      .Handler("OnNegativeOptionClick", &T::OnNegativeOptionClick)
      .Handler("OnCloseClicked", &T::OnCloseClicked);
}

void SurveyIntroView::Initialize(const std::string& questionText, const std::vector<SurveyButtonData>& answerButtons,
                                 Ref<SurveyManager> manager) {
  surveyManager = std::move(manager);
  if (questionLabel) questionLabel->SetText(L::Get(questionText));
  // Both slots start hidden, and the loop shows only those that have an entry, so an intro with
  // one button leaves no gap for the other.
  SetShown(positiveButtonInstantiator, false);
  SetShown(negativeButtonInstantiator, false);
  // One column per button puts them side by side; the lower bound keeps the grid at one column
  // when the list is empty.
  if (grid) grid->numColums = std::max(1, static_cast<int>(answerButtons.size()));
  for (size_t i = 0; i < answerButtons.size(); ++i) {
    const SurveyButtonData& entry = answerButtons[i];
    // Every action other than "continue" goes to the negative slot, so an unknown one counts as a
    // refusal.
    const bool positive = entry.Action == SurveyButtonData::ACTION_CONTINUE;
    const Ref<SceneObject>& slot = positive ? positiveButtonInstantiator : negativeButtonInstantiator;
    if (!slot) continue;
    slot->SetActive(true);
    // The grid takes the buttons in the order of their names.
    slot->name = Format("{0}_{1}", i, entry.Label);
    const char* handler = positive ? "OnPositiveOptionClick" : "OnNegativeOptionClick";
    if (const Ref<SurveyButton> button = ButtonOf(slot))
      button->Initialize(L::Get(entry.Label), Ref<SceneObject>(&Owner()), handler);
  }
  Relayout(grid);
}

// Reports before closing, because closing lets RunSurvey go on, and that may clear the current
// survey the report needs. The check at the start keeps a second click during the closing from
// reporting twice.
void SurveyIntroView::Answer(const ui::UIEvent& event, int result) {
  if (IsClosing()) return;
  const Ref<SurveyButton> button = ButtonOf(event.sender);
  if (surveyManager && questionLabel) {
    surveyManager->SendIntroAnswer(questionLabel->Text(), button ? button->LabelText() : std::string());
  }
  Close(result);
}

void SurveyIntroView::OnPositiveOptionClick(const ui::UIEvent& event) { Answer(event, 1); }

void SurveyIntroView::OnNegativeOptionClick(const ui::UIEvent& event) { Answer(event, 0); }

void SurveyIntroView::OnCloseClicked() {
  if (IsClosing()) return;
  // No button label belongs to this way out, so a fixed word, not translated, stands as the
  // answer.
  if (surveyManager && questionLabel) surveyManager->SendIntroAnswer(questionLabel->Text(), "Cancel");
  Close(0);
}

void SurveyQuestionnaireView::Describe(TypeBuilder<SurveyQuestionnaireView>& type) {
  using T = SurveyQuestionnaireView;
  type.FullName("SurveyQuestionnaireView")
      .Base<views::UIView>()
      .Field("maxQuestionsPerPage", &T::maxQuestionsPerPage)
      .Field("landscapeColumns", &T::landscapeColumns)
      .Field("titleLabel", &T::titleLabel)
      .Field("descriptionLabel", &T::descriptionLabel)
      .Field("surveyMultipleOptionContainer", &T::surveyMultipleOptionContainer)
      .Field("statementTemplate", &T::statementTemplate)
      .Field("nextButtonInstantiator", &T::nextButtonInstantiator)
      .Field("pageIndicatorLayout", &T::pageIndicatorLayout)
      .Field("pageIndicatorTemplate", &T::pageIndicatorTemplate)
      .Handler("OnNextClicked", &T::OnNextClicked)
      .Handler("OnCloseClicked", &T::OnCloseClicked);
}

void SurveyQuestionnaireView::Initialize(std::vector<SurveyGroupData> surveyGroups, Ref<SurveyManager> manager) {
  // A copy of its own: the pages shuffle their statements, and the cached survey stays as it came.
  groups = std::move(surveyGroups);
  surveyManager = std::move(manager);
  nextButton = ButtonOf(nextButtonInstantiator);
  if (nextButton) nextButton->Initialize(L::Get("Next"), Ref<SceneObject>(&Owner()), "OnNextClicked");
  ChangeNextButtonState(false);
  answeredQuestions.clear();
  isPageCompleted = false;
  // At least 1, as the page count divides by it.
  const int perPage = std::max(1, maxQuestionsPerPage);
  totalPagesCount = 0;
  for (const SurveyGroupData& group : groups) {
    // Rounds up: 7 questions at 3 per page give (7 + 2) / 3 = 3 pages, and an empty group gives 2
    // / 3 = 0. Each group is rounded for itself, because a page never mixes groups; PageLoop has
    // to count the same way, or "Finish" would appear on the wrong page.
    totalPagesCount += (static_cast<int>(group.Questions.size()) + perPage - 1) / perPage;
  }
  if (totalPagesCount > 1 && pageIndicatorLayout && pageIndicatorTemplate) {
    for (int page = 0; page < totalPagesCount; ++page) {
      const Ref<SceneObject> indicator = pageIndicatorTemplate->Instantiate(Ref(&pageIndicatorLayout->Owner()));
      indicator->SetLayerRecursively(Owner().Layer());
      indicator->name = "Page" + std::to_string(page);
      pageIndicators.push_back(indicator);
      SetIndicator(-1);
    }
    pageIndicatorLayout->Layout();
    // Sorted by x once the layout has placed them, so that index 0 is the leftmost dot whatever
    // order the layout used.
    std::ranges::sort(pageIndicators, {}, [](const Ref<SceneObject>& indicator) { return indicator->Position().x; });
  }
  // Started last, since the loop relies on the groups, the page total, the button and the dots
  // prepared above.
  fiber.Start(PageLoop());
}

// Lights the dots up to and including the given page: of three, page 1 gives on, on, off. With -1
// all are off.
void SurveyQuestionnaireView::SetIndicator(int page) {
  for (int index = 0; index < static_cast<int>(pageIndicators.size()); ++index) {
    const Ref<SceneObject>& indicator = pageIndicators[static_cast<size_t>(index)];
    if (const Ref<UISprite> dot = indicator ? indicator->GetComponent<UISprite>() : nullptr) {
      dot->SetSpriteName(index <= page ? "DotOn" : "DotOff");
    }
  }
}

// Shows the pages one after another, group by group, and waits on each until OnNextClicked sets
// isPageCompleted. Statement objects are created when a page first needs them and reused
// afterwards, so there are never more than the fullest page holds.
Routine SurveyQuestionnaireView::PageLoop() {
  currentPage = 0;
  const int perPage = std::max(1, maxQuestionsPerPage);
  for (SurveyGroupData& group : groups) {
    core::CollectionExtensions::Shuffle(group.Questions);
    const int count = static_cast<int>(group.Questions.size());
    const int pages = (count + perPage - 1) / perPage;
    int next = 0;
    for (int page = 0; page < pages; ++page) {
      // Hides the statements of the page before, as the next page may need fewer of them.
      for (const Ref<SurveyMultiOptionsView>& statement : statements) {
        SetShown(statement, false);
      }
      // currentPage counts from 0 across all groups, so of 3 pages the one with index 2 reads
      // "Finish".
      if (nextButton) nextButton->SetLabelText(L::Get(currentPage + 1 == totalPagesCount ? "Finish" : "Next"));
      SetIndicator(currentPage);
      // Ids start at 0 again in each group, so an answer left over from the previous group could
      // pass for one of this page. The completed flag is reset below for a similar reason: left
      // true, it would skip the wait.
      answeredQuestions.clear();
      ChangeNextButtonState(false);
      isPageCompleted = false;
      if (titleLabel) titleLabel->SetText(L::Get(group.Header));
      if (descriptionLabel) descriptionLabel->SetText(L::Get(group.Subheader));
      // The last page of a group takes what is left: 7 questions at 3 per page give 3, 3 and 1.
      // OnNextClicked compares the number of answers with this value.
      questionsPerPage = std::min(perPage, count - next);
      for (int slot = 0; slot < questionsPerPage; ++slot, ++next) {
        SurveyQuestionData& question = group.Questions[static_cast<size_t>(next)];
        // Set after the shuffle, so the Id is the place in the shuffled order and is unique within
        // the group.
        question.Id = next;
        if (slot >= static_cast<int>(statements.size())) {
          if (!statementTemplate || !surveyMultipleOptionContainer) break;
          const Ref<SceneObject> object = statementTemplate->Instantiate(surveyMultipleOptionContainer);
          object->SetLayerRecursively(Owner().Layer());
          object->name = "Statement" + std::to_string(slot);
          statements.push_back(object->GetComponent<SurveyMultiOptionsView>());
        }
        const Ref<SurveyMultiOptionsView> statement = statements[static_cast<size_t>(slot)];
        if (!statement) continue;
        statement->Owner().SetActive(true);
        // The callback holds a Ref and tests it, so a click that comes after the view is gone does
        // nothing.
        statement->Initialize(question,
                              [self = Ref(this)](const SurveyQuestionData& chosen, const std::string& answer) {
                                if (self) self->OnChooseOption(chosen, answer);
                              });
      }
      PlaceForScreen();
      while (!isPageCompleted) co_yield kNextFrame;
      // Moves on only after the wait, so that OnNextClicked still sees the index of the page it
      // reports.
      ++currentPage;
    }
  }
  if (!IsClosing()) Close(1);
}

void SurveyQuestionnaireView::PlaceForScreen() {
  // The qualifier is needed: inside the class, the member of the same name hides the function of
  // the namespace.
  views::PlaceForScreen(Owner());
  if (!surveyMultipleOptionContainer) return;
  const Ref<ui::UIGridLayout> grid = surveyMultipleOptionContainer->GetComponent<ui::UIGridLayout>();
  if (grid) {
    // Remembers the grid's own column count the first time, before it can be overwritten;
    // otherwise the landscape value would stay after a turn back to upright. An aspect ratio below
    // 1 counts as landscape here.
    if (!uprightColumns) uprightColumns = grid->numColums;
    const bool landscape =
        views::UIViewManager::HasInstance() && views::UIViewManager::Instance().CurrentAspectRatio() < 1;
    grid->numColums = landscape ? landscapeColumns : *uprightColumns;
  }
  Relayout(surveyMultipleOptionContainer->GetComponent<ui::UILayout>());
}

// Keeps one entry per question, so a changed mind replaces the earlier answer. On a page of 3,
// clicking twice on the first statement still counts as 1, and Next stays off until all three have
// an answer.
void SurveyQuestionnaireView::OnChooseOption(const SurveyQuestionData& question, const std::string& answer) {
  const auto same = std::ranges::find(answeredQuestions, question.Id, [](const auto& entry) { return entry.first; });
  if (same != answeredQuestions.end()) {
    same->second = {question.Question, answer};
  } else {
    answeredQuestions.push_back({question.Id, {question.Question, answer}});
  }
  ChangeNextButtonState(static_cast<int>(answeredQuestions.size()) == questionsPerPage);
}

void SurveyQuestionnaireView::ChangeNextButtonState(bool isActive) {
  if (nextButton) nextButton->SetActiveButtonState(isActive);
}

void SurveyQuestionnaireView::OnNextClicked() {
  // The flag stops a second click on the same page from sending its answers again, and the count
  // holds Next back until the page is full.
  if (isPageCompleted || static_cast<int>(answeredQuestions.size()) != questionsPerPage) return;
  ChangeNextButtonState(false);
  isPageCompleted = true;
  std::vector<std::pair<std::string, std::string>> pairs;
  // The pairs go in the order in which the questions were first answered, which may differ from
  // the order on the page.
  for (const auto& [id, answer] : answeredQuestions) pairs.push_back(answer);
  // Sent as index + 1, because page 0 of the reports is the intro.
  if (surveyManager) surveyManager->SendPageAnswers(currentPage + 1, pairs);
}

void SurveyQuestionnaireView::OnCloseClicked() {
  // The loop is stopped first, so that it can neither turn the page nor close the view with 1.
  // Answers on the open page are not reported.
  fiber.Terminate();
  if (!IsClosing()) Close(0);
}

void SurveyRewardView::Describe(TypeBuilder<SurveyRewardView>& type) {
  using T = SurveyRewardView;
  type.FullName("SurveyRewardView")
      .Base<views::UIView>()
      .Field("descriptionLabel", &T::descriptionLabel)
      .Field("coinsAmountLabel", &T::coinsAmountLabel)
      .Field("coinsSpawnTransform", &T::coinsSpawnTransform)
      .Field("claimButtonEnabled", &T::claimButtonEnabled)
      .Field("claimButtonDisabled", &T::claimButtonDisabled)
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Field("coinAnimationDuration", &T::coinAnimationDuration)
      .Field("travelCurve", &T::travelCurve, MayBeEmpty())
      .Field("scaleCurve", &T::scaleCurve, MayBeEmpty())
      .Handler("OnClaimClicked", &T::OnClaimClicked);
}

void SurveyRewardView::ViewLoad(const views::ViewParameters& parameters) {
  views::PlaceForScreen(Owner());
  // The first view parameter is the reward that ShowRewards passes. Without one, the labels and
  // buttons stay as they are.
  const auto reward = parameters.Has(0) ? parameters[0].TryAs<SurveyRewardData>() : std::nullopt;
  if (!reward) return;
  SetShown(claimButtonEnabled, true);
  SetShown(claimButtonDisabled, false);
  if (descriptionLabel) descriptionLabel->SetText(L::Get(reward->Text));
  rewardCoinsAmount = reward->Coins();
  if (coinsAmountLabel) coinsAmountLabel->SetText(std::to_string(rewardCoinsAmount));
}

void SurveyRewardView::ViewWillAppear() {
  // The coins are in the inventory already: the survey paid them as it ended. The counter waits for their flight.
  if (views::UIViewManager::HasInstance()) currencyOverlay = ObtainOverlay<shop::CurrencyOverlay>();
  if (!currencyOverlay) return;
  // Paused before the label is changed, so that a refresh does not put the full amount back. With
  // 500 coins in the inventory, 200 of them from the reward, the counter starts at 300.
  currencyOverlay->PauseRefreshingCoins(true);
  const auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
  if (currencyOverlay->coins && inventory) {
    currencyOverlay->coins->SetText(std::to_string(std::max(0, inventory->Coins() - rewardCoinsAmount)));
  }
}

void SurveyRewardView::OnClaimClicked() {
  // A click while the coins are flying is ignored, so only one flight runs at a time.
  if (!animFiber.IsTerminated()) return;
  SetShown(claimButtonEnabled, false);
  SetShown(claimButtonDisabled, true);
  animFiber.Start(CoinFlight());
}

// Sends the coins to the counter one after another, raises the number as each arrives and then
// closes the view. This only touches the display; the inventory is read but not changed.
Routine SurveyRewardView::CoinFlight() {
  ui::UICamera::DisableInput();
  // Input comes back through the exit hook and not through a last statement, which would not be
  // reached when ViewWillDisappear terminates the flight.
  co_yield Fiber::OnExit{[] { ui::UICamera::EnableInput(); }};
  const Ref<shop::CurrencyOverlay> overlay = currencyOverlay;
  const int total = rewardCoinsAmount;
  // At most 5 coins fly, each worth an equal share rounded up. A total of 12 gives 5 steps of 3,
  // so the rest runs 9, 6, 3, 0, 0; a total of 3 gives 3 steps of 1, and 0 sends none.
  const int steps = total > 5 ? 5 : total;
  const int step = total > 5 ? static_cast<int>(std::ceil(total / 5.0)) : 1;
  int remaining = total;
  const Vec3 spawn = coinsSpawnTransform ? coinsSpawnTransform->Position() : Owner().Position();
  const auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
  for (int sent = 0; sent < steps && coinAnimationPrefab; ++sent) {
    const Ref<SceneObject> coin = coinAnimationPrefab->Instantiate();
    coin->SetLayerRecursively(Owner().Layer());
    coin->SetPosition(spawn);
    // Without an overlay icon the coin has no target and stays at its start while it grows.
    const Vec3 to = overlay && overlay->icon ? overlay->icon->Position() + Vec3(0, 0, -151) : spawn;
    // An empty curve is allowed for this field and the next, and a standard one takes its place.
    const AnimationCurve travel = travelCurve.IsEmpty() ? AnimationCurve::EaseInOut(0, 0, 1, 1) : travelCurve;
    const AnimationCurve grow = scaleCurve.IsEmpty() ? AnimationCurve::Linear(0, 0, 1, 1) : scaleCurve;
    // Waits for movement and growth together, so the next coin starts only after this one has
    // arrived.
    co_yield boot::FiberHelper::RunParallel(
        boot::FiberAnimation::MoveTransform(coin, spawn, to, travel, coinAnimationDuration),
        boot::FiberAnimation::ScaleTransform(coin, Vec3(0.5f, 0.5f, 1), Vec3(1), grow, coinAnimationDuration));
    if (coin) coin->Destroy();
    remaining = std::max(0, remaining - step);
    if (overlay && overlay->coins && inventory) {
      // With 500 coins in the inventory and a reward of 12, the counter goes from 488 over 491,
      // 494 and 497 to 500.
      overlay->coins->SetText(std::to_string(std::max(0, inventory->Coins() - remaining)));
    }
  }
  co_yield Wait(0.1f);
  if (overlay) overlay->AnimateCoins(true, 1);
  if (!IsClosing()) Close(0);
}

// Stops a flight still under way, so that it does not go on moving coins for a view that is
// leaving.
void SurveyRewardView::ViewWillDisappear() { animFiber.Terminate(); }

// Undoes what ViewWillAppear did, and only if it got an overlay: refreshing is resumed before the
// overlay is released, since afterwards this view should no longer touch it.
void SurveyRewardView::ViewDidDisappear() {
  if (currencyOverlay) {
    currencyOverlay->PauseRefreshingCoins(false);
    if (views::UIViewManager::HasInstance()) ReleaseOverlay<shop::CurrencyOverlay>();
  }
  currencyOverlay = nullptr;
}

}  // namespace tobrin::features
