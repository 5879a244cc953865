#pragma once

#include "drive/driver.h"
#include "progression/levels/level_proxy.h"
#include "views/manager/view_state.h"
#include "views/view/view_parameters.h"

namespace tobrin::service {
class Server;
}  // namespace tobrin::service

namespace tobrin::drive {

// One function, in a file of its own, for each module that the driver can work. They run before the game starts.
void AddEngineCommands(Driver& driver);
void AddMonkey(Driver& driver);
void AddLevelCommands(Driver& driver);
void AddViewCommands(Driver& driver);
void AddStoreCommands(Driver& driver);
void AddGameCommands(Driver& driver);
void AddMapCommands(Driver& driver);
void AddGateCommands(Driver& driver);
void AddShopCommands(Driver& driver);
void AddCollectCommands(Driver& driver);
void AddSettingsCommands(Driver& driver);
void AddBoosterCommands(Driver& driver);
void AddTournamentCommands(Driver& driver);
// The ticket tournament's views and the ticket shop read the joined tournament: for a player in none, the gallery
// shows them in a made-up one of thirty (ended for the claim, with a score to send for the submit) and forgets it
// again with the function returned.
std::function<void()> FillTournamentSample(std::string_view name);
// The tutorial of the arena's first visit, with its first words; nothing for another name.
std::optional<views::ViewParameters> TournamentSampleParameters(std::string_view name);
void AddMetaCommands(Driver& driver);
void AddAccountCommands(Driver& driver);
void AddOfferCommands(Driver& driver);
// The dump keys `starTournament` and `levelDash`.
void AddCompetitionCommands(Driver& driver);
// The competitions' standings for a player in neither: the gallery shows them with a made-up group, the player among
// them, filled before the view is shown (and forgotten again with the function returned) and after.
std::function<void()> FillCompetitionSample(std::string_view name);
void FillCompetitionSample(const views::UIViewState& shown);
void AddEngagementCommands(Driver& driver);
void AddFeatureMapCommands(Driver& driver);
// What the gallery and `show` show the live events' own views with; nothing for another name.
std::optional<views::ViewParameters> FeatureMapSampleParameters(std::string_view name);
// The views of a live event that count its time down, which the gallery shows with an instance of the event running
// for a day and some hours where none runs, and forgets again with the function returned, without the end's
// bookkeeping, so that the views after them see the event as before. Nothing happens for another name.
std::function<void()> FillRunningEventSample(std::string_view name);
// `social ...` and `friend NAME sends TYPE`, and the dump key `friends`; the service is null offline.
void AddSocialCommands(Driver& driver, std::shared_ptr<service::Server> server);
// The dump keys `cloud`, the service's copy of the signed-in user's saved game, and `cloudRequests`, the run's
// requests for it.
void AddCloudDumpKey(Driver& driver, std::shared_ptr<service::Server> server);
// The dump key `claims`: the gift links that the service has given out.
void AddEngagementClaimsDumpKey(Driver& driver, std::shared_ptr<service::Server> server);
// The dump key `serviceUsers`: whom the service keeps, with their saved games and sign-ins.
void AddServiceUsersDumpKey(Driver& driver, std::shared_ptr<service::Server> server);
// The dump key `crossPromotion`; the service's counts only when there is one.
void AddCrossPromotionDumpKey(Driver& driver, std::shared_ptr<service::Server> server);
// The dump key `support`: the service's support messages.
void AddSupportDumpKey(Driver& driver, std::shared_ptr<service::Server> server);
// The views of the surveys, which their manager fills once they are shown: the gallery shows them with the survey that
// the service ships. Nothing for another name.
std::optional<views::ViewParameters> MetaSampleParameters(std::string_view name);
void FillMetaSample(std::string_view name, const views::UIViewState& shown);
// The dump key `surveyResults`: how many "surveyResults" events the service has received; 0 when offline.
void AddSurveyDumpKey(Driver& driver, std::shared_ptr<service::Server> server);
// The views of cross-promotion, which its own screens open with an ad: `show` and the gallery show them with one of
// Crumbkin. False for another name.
const std::vector<std::string>& CrossPromotionSampleNames();
bool ShowCrossPromotionSample(const std::string& name);
// The screens of signing in and of the save game's notices, whose flows fill them: `show` and the gallery show them
// as an Apple ID's. False for another name.
const std::vector<std::string>& AccountSampleNames();
bool ShowAccountSample(const std::string& name);
// The hard levels' notices, which the map's popups make from their own templates: `show` and the gallery show them as
// the map would, the started notice and the reminder counting down a range that runs. False for another name.
const std::vector<std::string>& HardLevelsSampleNames();
bool ShowHardLevelsSample(const std::string& name);
// The piggy bank's screens, which their controllers fill with the jar: the gallery shows them with a jar of its own,
// a third full, and the jar's screen once more empty and full; `show` the jar's screen so, as PiggyBankView,
// PiggyBankViewEmpty and PiggyBankViewFull. The special offers' popups, which their flow makes from the offer: the
// gallery and `show` show them with offers of their own that sell nothing, by the template's name: the starter pack
// in SpecialOfferPricePositionToTheRightView, the harbour bundle for coins in SpecialOfferPricePositionOnBuyButtonView,
// a ticket pack in SpecialOfferPricePositionOnBuyButtonViewTickets, and SpecialOfferRewardView. False for another
// name.
const std::vector<std::string>& OffersSampleNames();
bool ShowOffersSample(const std::string& name);
void FillOffersSample(std::string_view name, const views::UIViewState& shown);
// The hot streak's progress for a player without a streak: the gallery starts the device's own, two wins in, before
// the view is shown, and ends it again with the function returned.
std::function<void()> FillStreakSample(std::string_view name);
// Support's conversation, its saved-game dialogue, the restore's notice and the claim of a gift, which their
// controllers fill from the service: `show` and the gallery show them with a question and its answer, a saved game that
// support offers back, and the team's welcome gift.
void FillSupportSample(const views::UIViewState& shown);
// The comparison with a friend's score, which takes two scores of the service: the first friend's and the player's,
// or made-up ones while signed out. `show` without parameters and the gallery show it so.
views::ViewParameters SocialShareSample();
// While nobody is signed in, fills the friend selection and the comparison that `shown` brought up with the stand-in
// network's people and faces, in place of the sign-in that they ask for or the names that nobody knows.
void FillSocialSample(Driver& driver, const views::UIViewState& shown);

// Where a finger drags the chain that the level bot would play now: nothing unless a board takes a chain.
std::vector<Vec2> BotChain(bool lose);

void AddPlayCommands(Driver& driver);
// `layout`, which checks the layout of the view on top (drive/layout_check.h).
void AddLayoutCommands(Driver& driver);

// The view on top while it is in and answers touches; empty while none does.
std::string ViewTakingInput();
// Where a player sees that control: the last of several, which is the one on top. A name may be the end of a path,
// "Coins/Buy"; a text is matched whole.
std::optional<Vec2> Locate(const Sight& sight, const std::string& wanted, bool byText);

// The main level that the map shows with that number.
progression::LevelProxy MainLevel(int humanNumber);

// Starts a service on the driver's clock, adds the commands `service` and `serve`, and returns its port: 0 when
// offline.
int StartService(Driver& driver);

inline void AddExtensions(Driver& driver) {
  AddEngineCommands(driver);
  AddMonkey(driver);
  AddLevelCommands(driver);
  AddViewCommands(driver);
  AddStoreCommands(driver);
  AddGameCommands(driver);
  AddMapCommands(driver);
  AddGateCommands(driver);
  AddShopCommands(driver);
  AddCollectCommands(driver);
  AddSettingsCommands(driver);
  AddBoosterCommands(driver);
  AddTournamentCommands(driver);
  AddMetaCommands(driver);
  AddAccountCommands(driver);
  AddOfferCommands(driver);
  AddCompetitionCommands(driver);
  AddEngagementCommands(driver);
  AddFeatureMapCommands(driver);
  AddPlayCommands(driver);
  AddLayoutCommands(driver);
}

}  // namespace tobrin::drive
