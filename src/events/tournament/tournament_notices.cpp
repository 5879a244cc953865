/*
 * Drives four tournament popups, which close with a number that tells the caller how to go on.
 * Loading a view fills in its medal, name or texts. The submit and ended views also start a
 * routine on their updateFiber that shows one pivot at a time, waits for the cloud manager and
 * then closes the view or offers a retry, which runs the same routine from its beginning. The
 * completed and locked views do no waiting and only present text.
 */
#include "events/tournament/tournament_notices.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "engine/scene/scene_object.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_rank_grid.h"
#include "events/tournament/tournament_sprites.h"
#include "platform/configuration/configuration_manager.h"
#include "ui/common/shown.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_font_style.h"
#include "ui/text/ui_label.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {
namespace {

using views::L;

TournamentManager* Manager() { return ManagerRepository::Find<TournamentManager>(); }
// Either look-up can give null. The routines below look a manager up again after a co_yield
// instead of keeping the earlier pointer, since the wait may span many updates.
TournamentCloudManager* Cloud() { return ManagerRepository::Find<TournamentCloudManager>(); }

// Yields the fixed names by which font styles are searched; the text a player reads comes from
// GetRankAsString. Anything but Silver and Gold, None included, gives "Bronze".
std::string_view EnumName(TournamentRank rank) {
  switch (rank) {
    case TournamentRank::Silver: return "Silver";
    case TournamentRank::Gold: return "Gold";
    default: return "Bronze";
  }
}

// Hides every listed pivot other than the given one. A pivot that is missing from the list is not
// shown, so a new pivot has to be added to the list of its view's EnablePivot.
void ShowOnly(const Ref<SceneObject>& pivot, std::initializer_list<Ref<SceneObject>> pivots) {
  for (const Ref<SceneObject>& each : pivots) {
    SetShown(each, each == pivot);
  }
}

}  // namespace

// The first match in list order wins, null entries are skipped, and without a match the label
// keeps the style it has.
void ApplyRankStyle(ui::UILabel& label, const std::vector<std::shared_ptr<ui::UIFontStyle>>& styles,
                    std::string_view wanted, bool byContains) {
  for (const auto& style : styles) {
    if (!style) continue;
    // A search for "Silver" finds a style named "TournamentSilver" when byContains is set, but not
    // by the exact comparison.
    if (byContains ? style->name.find(wanted) != std::string::npos : style->name == wanted) {
      label.SetFontStyle(style);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------------
// TournamentSubmitScoreView

void TournamentSubmitScoreView::Describe(TypeBuilder<TournamentSubmitScoreView>& type) {
  using T = TournamentSubmitScoreView;
  type.Base<views::UIView>()
      .Field("retryPivot", &T::retryPivot)
      .Field("waitPivot", &T::waitPivot)
      .Field("rankName", &T::rankName)
      .Field("rankIcon", &T::rankIcon)
      .Handler("RetryClicked", &T::RetryClicked)
      .Handler("DismissClicked", &T::DismissClicked);
}

void TournamentSubmitScoreView::ViewLoad(const views::ViewParameters&) {
  const auto* manager = Manager();
  // Without a manager the rank is None here, whereas the ended view falls back to Bronze.
  const TournamentRank rank = manager ? manager->GetCurrentRank() : TournamentRank::None;
  ShowTournamentSprite(*rankIcon, TournamentManager::GetRankMedalSpriteName(rank));
  rankName->SetText(TournamentManager::GetRankAsString(rank));
  updateFiber.Start(Submit());
}

void TournamentSubmitScoreView::EnablePivot(const Ref<SceneObject>& pivot) { ShowOnly(pivot, {waitPivot, retryPivot}); }

// Submit reads the stored score afresh, so a retry sends whatever is stored at that moment.
void TournamentSubmitScoreView::RetryClicked() { updateFiber.Start(Submit()); }

Routine TournamentSubmitScoreView::Submit() {
  auto* manager = Manager();
  auto* cloud = Cloud();
  // With no stored score, or no cloud manager to send it to, there is nothing to wait for and the
  // view closes at once with 1.
  const auto score = manager ? manager->PersistedUnsubmittedScore() : std::nullopt;
  if (!score || !cloud) {
    Close(1);
    co_return;
  }
  EnablePivot(waitPivot);
  // Shared with the callback, which keeps the value alive by itself: ViewWillDisappear may end the
  // fiber while the request is still out, and a reference to a local could then dangle.
  const auto failed = std::make_shared<std::optional<std::string>>();
  co_yield cloud->SubmitScore(score->Leaderboard, score->Score,
                              [failed](const std::optional<std::string>& error) { *failed = error; });
  // An error leaves the score in storage, which is what lets RetryClicked send it again. An empty
  // value counts as success.
  if (*failed) {
    EnablePivot(retryPivot);
    co_return;
  }
  // A better score may have been stored while this one was on its way; only this one is done.
  if (auto* now = Manager()) {
    // If 500 was sent and 700 has been stored since, the comparison fails and 700 stays for a
    // later submit. Clearing without this test would lose it.
    const auto stored = now->PersistedUnsubmittedScore();
    if (stored && stored->Leaderboard == score->Leaderboard && stored->Score == score->Score) {
      now->SetPersistedUnsubmittedScore(std::nullopt);
    }
  }
  Close(1);
}

// ---------------------------------------------------------------------------------------------------------------------
// TournamentEndedView

void TournamentEndedView::Describe(TypeBuilder<TournamentEndedView>& type) {
  using T = TournamentEndedView;
  type.Base<views::UIView>()
      .Field("rankName", &T::rankName)
      .Field("rankIcon", &T::rankIcon)
      .Field("claimPivot", &T::claimPivot)
      .Field("loadingPivot", &T::loadingPivot)
      .Field("loadingFailedPivot", &T::loadingFailedPivot)
      .Field("rankFontStyles", &T::rankFontStyles)
      .Handler("ClaimnButtonClicked", &T::ClaimnButtonClicked)
      .Handler("CloseButtonClicked", &T::CloseButtonClicked)
      .Handler("RetryClicked", &T::RetryClicked);
}

void TournamentEndedView::ViewLoad(const views::ViewParameters&) {
  const auto* manager = Manager();
  // Kept in the field because ViewWillAppear picks the font style by it.
  rank = manager ? manager->GetCurrentRank() : TournamentRank::Bronze;
  updateFiber.Start(Result());
  rankName->SetText(TournamentManager::GetRankAsString(rank));
  ShowTournamentSprite(*rankIcon, TournamentManager::GetRankMedalSpriteName(rank));
}

// Matches by part of the name, so the listed styles only need to contain "Bronze", "Silver" or
// "Gold".
void TournamentEndedView::ViewWillAppear() { ApplyRankStyle(*rankName, rankFontStyles, EnumName(rank), true); }

void TournamentEndedView::EnablePivot(const Ref<SceneObject>& pivot) {
  ShowOnly(pivot, {claimPivot, loadingPivot, loadingFailedPivot});
}

void TournamentEndedView::RetryClicked() { updateFiber.Start(Result()); }

// Ends in the claim pivot, the failed pivot or a closed view, depending on what the cloud manager
// knows after at most one update.
Routine TournamentEndedView::Result() {
  auto* cloud = Cloud();
  if (!cloud) co_return;
  // Asked first, so standings that have already arrived offer the claim without another request.
  if (cloud->IsTournamentResultReady()) {
    EnablePivot(claimPivot);
    co_return;
  }
  if (!cloud->TournamentEnded()) co_return;
  EnablePivot(loadingPivot);
  co_yield cloud->Update();
  cloud = Cloud();
  // The update may have left no valid tournament, and then there is no result to claim or retry;
  // the view closes with 1.
  if (!cloud || !cloud->TournamentValid()) {
    Close(1);
    co_return;
  }
  if (cloud->TournamentEnded()) {
    // Still ended but without final standings means that the update did not bring them, so the
    // player gets the retry, which starts Result over.
    EnablePivot(cloud->IsTournamentResultReady() ? claimPivot : loadingFailedPivot);
    co_return;
  }
  // The service says that the tournament runs on: this device's clock is ahead of the service's.
  const views::UIViewState box = views::UIViewManager::Instance().ShowView<views::MessageBoxView>(
      L::Get("Unexpected Time Travelling"),
      L::Get("Sorry, it looks like the time has jumped and the tournament had not actually ended!"), L::Get("Ok"),
      std::string(), std::string(FindTournamentSprite("Placement_icon")->sprite));
  // This view stays open beneath the message until the player has closed it, and only then reports
  // 1, the same result as a claim.
  co_yield box.WaitForClose();
  Close(1);
}

// ---------------------------------------------------------------------------------------------------------------------
// TournamentCompletedView

void TournamentCompletedView::Describe(TypeBuilder<TournamentCompletedView>& type) {
  using T = TournamentCompletedView;
  type.Base<views::UIView>()
      .Field("title", &T::title)
      .Field("description", &T::description)
      .Handler("DismissClicked", &T::DismissClicked);
}

// Both texts are fixed and depend on neither the parameters nor the tournament's state.
void TournamentCompletedView::ViewLoad(const views::ViewParameters&) {
  title->SetText(L::Get("Want to improve your rank?"));
  description->SetText(L::Get("Replay tournament levels to better your score!"));
}

// ---------------------------------------------------------------------------------------------------------------------
// TournamentLockedView

void TournamentLockedView::Describe(TypeBuilder<TournamentLockedView>& type) {
  using T = TournamentLockedView;
  type.Base<views::UIView>()
      .Field("rankName", &T::rankName)
      .Field("description", &T::description)
      .Field("rankIcon", &T::rankIcon)
      .Field("rankFontStyles", &T::rankFontStyles)
      .Handler("DismissClicked", &T::DismissClicked);
}

void TournamentLockedView::ViewLoad(const views::ViewParameters& parameters) {
  // The first parameter names the rank. When it is missing or holds no usable rank, the field
  // keeps its present value, Bronze unless set otherwise.
  rankToUnlockNext = RankParameter(parameters, 0, rankToUnlockNext);
}

void TournamentLockedView::ViewWillAppear() {
  const auto* manager = Manager();
  // A default configuration stands in when there is no manager, so the level below can be read
  // without further tests.
  const auto config = manager ? manager->Config() : std::make_shared<const TournamentConfig>();
  // Silver and Gold have their own level; any other rank uses the level that opens the tournament
  // itself.
  const int level = rankToUnlockNext == TournamentRank::Silver ? config->LevelNrRequiredForSilverTournament
                    : rankToUnlockNext == TournamentRank::Gold ? config->LevelNrRequiredForGoldTournament
                                                               : config->LevelNrRequiredForTournament;
  // The rank reads as every other tournament view names it; its style is still found by the enumerator's name.
  const std::string name = TournamentManager::GetRankAsString(rankToUnlockNext);
  rankName->SetText(name);
  // Compared as a whole name, unlike in the ended view: for Gold the style must be called exactly
  // "TournamentGold".
  ApplyRankStyle(*rankName, rankFontStyles, std::string("Tournament") + std::string(EnumName(rankToUnlockNext)));
  // The numbers are filled in after translation, so a translated sentence may place {0} and {1} in
  // its own order.
  description->SetText(
      Format(L::Get("Unlock level {0} to compete in {1} tournaments and win amazing prizes!"), level, name));
  ShowTournamentSprite(*rankIcon, TournamentManager::GetRankMedalSpriteName(rankToUnlockNext));
}

}  // namespace tobrin::events
