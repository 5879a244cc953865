/*
 * Runs the daily quest popups for a won quest, the first welcome and the missed days. The result
 * view stops the music, hides its parts and tells the quest manager before it appears; once on
 * screen, a fiber plays the sound, animates the label and then reveals the rest. Dismissing it
 * starts the menu music and closes the view. The missed days view fills its texts once, as it
 * loads.
 */
#include "features/dailyquests/daily_quest_views.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/managers/manager_repository.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "platform/database/database.h"
#include "platform/sound/game_music_manager.h"
#include "puzzle/effects/effect_manager.h"
#include "ui/common/shown.h"
#include "views/animation/camera_shaker.h"
#include "views/localization/l.h"

namespace tobrin::features {

void DailyQuestResultView::Describe(TypeBuilder<DailyQuestResultView>& type) {
  using T = DailyQuestResultView;
  type.FullName("DailyQuestResultView")
      .Base<views::UIView>()
      .Field("completed", &T::completed)
      .Field("hideUntilAnimated", &T::hideUntilAnimated)
      .Handler("DismissClicked", &T::DismissClicked);
}

void DailyQuestResultView::ViewWillAppear() {
  if (auto* music = ManagerRepository::Find<GameMusicManager>()) music->SetBackgroundMusic(nullptr);
  SetShown(completed, false);
  for (const Ref<SceneObject>& object : hideUntilAnimated) {
    SetShown(object, false);
  }
  if (auto* manager = ManagerRepository::Find<DailyQuestManager>()) manager->QuestLevelWasCompleted(false);
}

// The fiber is a manual one: it moves on only while OnUpdate steps it, and ViewWillDisappear ends
// it wherever it stands.
void DailyQuestResultView::ViewDidAppear() { animFiber.Start(Animate()); }

Routine DailyQuestResultView::Animate() {
  platform::Database::Sounds().WindowDailyQuestCompleted.Play();
  // Waits for the whole label animation, camera shake included, before the hidden objects show.
  // Without a label the inner routine returns at once and they show straight away.
  co_yield AnimateLabel();
  for (const Ref<SceneObject>& object : hideUntilAnimated) {
    SetShown(object, true);
  }
}

Routine DailyQuestResultView::AnimateLabel() {
  if (!completed) co_return;
  const Ref<UILabel> label = completed;
  label->Owner().SetActive(true);
  const Color colour = label->GetColor();
  // The lambda holds its own reference and checks it on each call, as the label may go away during
  // the animation. The scale falls from 8 at t = 0 through 4.5 at t = 0.5 to 1 at t = 1.
  co_yield boot::FiberAnimation::Animate(0.2f, [label, colour](float t) {
    if (!label) return;
    label->Owner().SetLocalScale(Vec3(1) * (8 + (1 - 8) * t));
    label->SetColor(Lerp(Color(1, 1, 1, 0), colour, t));
  });
  if (!label) co_return;
  puzzle::EffectManager::SpawnFlowerExplosion(label->Owner().Position(), ViewObject().Layer());
  co_yield views::CameraShaker::ShakeDecreasing(0.3f, 10, 20, 0, false);
}

void DailyQuestResultView::DismissClicked() {
  if (auto* music = ManagerRepository::Find<GameMusicManager>()) {
    music->SetBackgroundMusic(platform::Database::Sounds().MenuMusic);
  }
  Close(0);
}

void DailyQuestWelcomeView::Describe(TypeBuilder<DailyQuestWelcomeView>& type) {
  type.FullName("DailyQuestWelcomeView")
      .Base<views::UIView>()
      .Handler("DismissClicked", &DailyQuestWelcomeView::DismissClicked);
}

void DailyQuestInfoDaysView::Describe(TypeBuilder<DailyQuestInfoDaysView>& type) {
  using T = DailyQuestInfoDaysView;
  type.FullName("DailyQuestInfoDaysView")
      .Base<views::UIView>()
      .Field("daysNumber", &T::daysNumber)
      .Field("daysText", &T::daysText)
      .Handler("DismissClicked", &T::DismissClicked);
}

void DailyQuestInfoDaysView::ViewLoad(const views::ViewParameters&) {
  const auto* manager = ManagerRepository::Find<DailyQuestManager>();
  const int missed = manager ? manager->GetNewNumberOfUnavailableQuests() : 0;
  const std::string digits = std::to_string(missed);
  if (daysNumber) daysNumber->SetText(digits);
  platform::Database::Sounds().DailyQuestMissed.Play();
  if (daysText) {
    // Counts of 0 and 1 take the singular text, 2 and up the plural. The text is looked up with
    // its placeholder still in it, so one key serves every number.
    daysText->SetText(Format(L::Get(missed < 2 ? "You have missed {0} day!" : "You have missed {0} days!"), digits));
  }
}

}  // namespace tobrin::features
