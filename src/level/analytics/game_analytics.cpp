/*
 * Builds the game's analytics events out of live game state and hands them to the platform's
 * analytics. A Log call makes an event on the stack, whose constructors read the level session
 * from the most general layer (context) to the most specific (level, then level end); the call
 * then adds what the session doesn't know and passes the event on. The Describe functions tie
 * field names and event names to the members. A few calls also set a push tag or send a short
 * named event to the external analytics. Missing managers, databases and sessions mostly turn into
 * zeros, empty texts or unassigned fields, so that logging can go on without them.
 */
#include "level/analytics/game_analytics.h"

#include <algorithm>
#include <iterator>

#include "base/enum_name.h"
#include "base/error.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "engine/render/screen.h"
#include "level/session/level_session.h"
#include "progression/main/main_progression.h"
#include "progression/tournament/tournament_level_database.h"
#include "puzzle/level/level.h"
#include "sdk/push/push_sdk.h"

namespace tobrin::level {
namespace {

using progression::LevelProxy;
using progression::MainProgressionManager;

// Holds the one registered instance. It returns a reference to the pointer, so that the
// constructor and the destructor can write it. As a static inside a function it is initialised at
// the first call, whatever the order in which other files' statics are set up.
Analytics*& InstanceSlot() {
  static Analytics* instance = nullptr;
  return instance;
}

// Puts a comma before a part once there is text already: "a" and "b" give "a,b", and an empty list
// gives an empty string. An empty part at the front gets no comma after it.
std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ",") + part;
  return joined;
}

// Null while the main progression has not been made, or when it has no database. The callers below
// test the result. A non-null result also proves that MainProgressionManager::Instance() can be
// called.
std::shared_ptr<progression::MainLevelDatabase> MainDatabase() {
  return MainProgressionManager::HasInstance() ? MainProgressionManager::Instance().GetDatabase() : nullptr;
}

// The events' database version is the name of the asset bundle that the main database came from,
// not a number. It is empty without a database or a bundle.
std::string MainDatabaseVersion() {
  const auto database = MainDatabase();
  const auto bundle = database ? database->GetAssetBundle() : nullptr;
  return bundle ? bundle->name : std::string();
}

// Keeps the first index of the path and drops the rest, so a level nested inside a main map entry
// gets the number of that entry. The path must not be empty, since front() on an empty one is
// undefined; both callers check IsValid() first. Gives 0 without a main database.
int MainHumanNumber(const LevelProxy& level) {
  const auto database = MainDatabase();
  return database ? database->GetHumanNumber(LevelProxy(*database, {level.IndexPath().front()})) : 0;
}

// A session whose level is not there counts as no tutorial.
bool IsTutorialLevel(const LevelSession& session) { return session.Level() && !session.Level()->tutorialSteps.empty(); }

// Counts duplicates: a booster that is in the list twice gives 2.
int CountOf(const std::vector<puzzle::StartBoosterType>& boosters, puzzle::StartBoosterType kind) {
  return static_cast<int>(std::ranges::count(boosters, kind));
}

}  // namespace

// Gathers what the level events report about one level from the proxy and the database at its
// root. Without a root database nothing can be looked up, and the caller gets the defaults: empty
// texts, zeros and false.
LevelAnalyticsData LevelAnalyticsData::Create(const LevelProxy& levelProxy) {
  LevelAnalyticsData data;
  const auto root = levelProxy.RootDatabase();
  if (!root) return data;
  data.databaseAssetBundleName = root->AssetBundleFilenameForAnalytics();
  data.databaseAssetBundleUrl = root->AssetBundleURL();
  data.isHard = levelProxy.GetLevelDifficulty() == LevelDifficulty::Hard;
  data.levelCollectionPath = levelProxy.LevelCollectionPath();
  data.levelDatabaseHash = root->contentHash;
  data.levelDatabaseName = root->name;
  data.levelDatabaseRevision = root->DatabaseRevision();
  data.levelFilename = levelProxy.LevelAssetName();
  if (levelProxy.IsValid()) {
    // Only assets derived from LevelAssetBase carry a content hash. For another kind of asset, or
    // none, the cast gives null and levelHash stays empty.
    if (const auto asset = std::dynamic_pointer_cast<progression::LevelAssetBase>(levelProxy.LevelAsset())) {
      data.levelHash = asset->contentHash;
    }
  }
  data.levelIndexInCollection = levelProxy.Index();
  // The number has to be set before the position, because the next statement adds it to the gate
  // progress.
  data.levelNumber = root->GetHumanNumber(levelProxy);
  data.levelMapPosition = root->GetGateProgress(levelProxy) + data.levelNumber;
  return data;
}

// Ties the field names in the event to the members that hold the values, and takes the parent's
// fields in through Base. The shared bases have no EventAttribute mark; the events that are logged
// carry their own name in one. Renaming a C++ member does not rename the field, since the text is
// separate.
void Analytics::BasicContextEvent::Describe(TypeBuilder<BasicContextEvent>& type) {
  using T = BasicContextEvent;
  type.Base<BasicEvent>()
      .Field("Context", &T::Context)
      .Field("LevelSessionId", &T::LevelSessionId)
      .Field("PlayedFeatureInstanceId", &T::PlayedFeatureInstanceId)
      .Field("PlayedFeatureTypes", &T::PlayedFeatureTypes);
}

// Fills the part that tells where a play belongs. A null session is allowed and gives empty texts.
// Otherwise Context takes one of three forms: empty for an invalid level, the level's own database
// contexts when no feature counts the play, or the main map's contexts followed by the feature
// types.
Analytics::BasicContextEvent::BasicContextEvent(const LevelSession* session) {
  LevelSessionId = session ? session->SessionId.Id : std::string();
  std::vector<std::string> featureIds;
  std::vector<std::string> featureTypes;
  if (session) {
    // Ids and types are collected in the same pass and so have the same order, which lets a reader
    // pair the n-th id with the n-th type. Two features of the same type put that type in the list
    // twice.
    for (const liveops::InstancePtr& feature : session->FeaturesRelatedToSession) {
      featureIds.push_back(feature->FeatureData()->Id);
      featureTypes.push_back(feature->FeatureData()->Type);
    }
  }
  PlayedFeatureInstanceId = Joined(featureIds);
  PlayedFeatureTypes = Joined(featureTypes);
  if (!session || !session->GetLevelProxy().IsValid()) {
    Context = std::string();
    return;
  }
  // The session and its level are known to be valid from here on, because the branch above has
  // returned for the other cases.
  if (featureTypes.empty()) {
    Context = Joined(progression::GetDatabaseContexts(session->GetLevelProxy()));
    return;
  }
  // A play that counts for features names the main map's contexts only, then the features' types.
  std::vector<std::string> contexts = progression::GetMainLevelDatabaseContexts(session->GetLevelProxy());
  // With main map contexts A and B and a feature of type C, Context becomes "A,B,C".
  std::ranges::copy(featureTypes, std::back_inserter(contexts));
  Context = Joined(contexts);
}

void Analytics::BasicLevelEvent::Describe(TypeBuilder<BasicLevelEvent>& type) {
  using T = BasicLevelEvent;
  type.Base<BasicContextEvent>()
      .Field("AssetBundleName", &T::AssetBundleName)
      .Field("AssetBundleUrl", &T::AssetBundleUrl)
      .Field("GateNumber", &T::GateNumber)
      .Field("IsHard", &T::IsHard)
      .Field("LevelCollection", &T::LevelCollection)
      .Field("LevelDatabaseHash", &T::LevelDatabaseHash)
      .Field("LevelDatabaseName", &T::LevelDatabaseName)
      .Field("LevelDatabaseRevision", &T::LevelDatabaseRevision)
      .Field("LevelFilename", &T::LevelFilename)
      .Field("LevelHash", &T::LevelHash)
      .Field("LevelNumber", &T::LevelNumber)
      .Field("LevelGoalPiecesTotal", &T::LevelGoalPiecesTotal)
      .Field("IsTutorial", &T::IsTutorial)
      .Field("LevelType", &T::LevelType)
      .Field("AvailableMainMapLevels", &T::AvailableMainMapLevels);
}

// Adds the level itself to the context. Without a session, nothing past the context is filled.
// With a session whose level proxy is invalid, the fields that describe the level keep their
// defaults, while goal, tutorial, type and available levels are still set.
Analytics::BasicLevelEvent::BasicLevelEvent(const LevelSession* session) : BasicContextEvent(session) {
  if (!session) return;
  const LevelProxy& proxy = session->GetLevelProxy();
  if (proxy.IsValid()) {
    const LevelAnalyticsData data = LevelAnalyticsData::Create(proxy);
    AssetBundleName = data.databaseAssetBundleName;
    AssetBundleUrl = data.databaseAssetBundleUrl;
    // The cast succeeds only for levels whose metadata is a gate's. The number counts from 1, so
    // gate index 0 is reported as 1, and 0 means that the level is no gate.
    const auto gate = std::dynamic_pointer_cast<progression::GateMetaData>(proxy.LevelMetaData());
    GateNumber = gate ? gate->gateIndex + 1 : 0;
    IsHard = data.isHard;
    // Inside this constructor LevelCollection alone is the event's field, while
    // proxy.LevelCollection() is the proxy's method. The bundle's name is reported, so a
    // collection without a bundle leaves the field unassigned.
    if (const auto collection = proxy.LevelCollection(); collection && collection->GetAssetBundle()) {
      LevelCollection = collection->GetAssetBundle()->name;
    }
    LevelDatabaseHash = data.levelDatabaseHash;
    LevelDatabaseName = data.levelDatabaseName;
    LevelDatabaseRevision = data.levelDatabaseRevision;
    LevelFilename = data.levelFilename;
    LevelHash = data.levelHash;
    LevelNumber = data.levelNumber;
  }
  LevelGoalPiecesTotal = session->GoalAmount();
  IsTutorial = IsTutorialLevel(*session);
  LevelType = session->Level() ? EnumName(session->Level()->goalType) : std::string();
  // Turns the index of the farthest available level into the number a player sees. The index is
  // validated before it is used on levelStubs, so an index out of range gives 0 and no access past
  // the end.
  int available = 0;
  if (const auto database = MainDatabase()) {
    const int max = MainProgressionManager::Instance().MaxAvailableLevel();
    if (database->ValidateLevelIndex(max)) available = database->levelStubs[static_cast<size_t>(max)].humanNumber;
  }
  AvailableMainMapLevels = available;
}

void Analytics::LevelEndEvent::Describe(TypeBuilder<LevelEndEvent>& type) {
  using T = LevelEndEvent;
  type.Base<BasicLevelEvent>()
      .Field("ContinuesUsed", &T::ContinuesUsed)
      .Field("IngameBoostersUsed", &T::IngameBoostersUsed)
      .Field("FreebiePaid", &T::FreebiePaid)
      .Field("FreebieType", &T::FreebieType)
      .Field("FreebieVideoWatched", &T::FreebieVideoWatched)
      .Field("LevelGoalPiecesCollected", &T::LevelGoalPiecesCollected)
      .Field("LevelSecondsPlayed", &T::LevelSecondsPlayed)
      .Field("MovesAddedByContinue", &T::MovesAddedByContinue)
      .Field("MovesAddedByFreebie", &T::MovesAddedByFreebie)
      .Field("MovesAddedByGamePiece", &T::MovesAddedByGamePiece)
      .Field("MovesAddedByInGameBooster", &T::MovesAddedByInGameBooster)
      .Field("MovesAddedByPreGameBooster", &T::MovesAddedByPreGameBooster)
      .Field("MovesLeft", &T::MovesLeft)
      .Field("MovesUsed", &T::MovesUsed)
      .Field("PresentsCollected", &T::PresentsCollected)
      .Field("PregameBoostersUsed", &T::PregameBoostersUsed);
}

// Takes the counters from the session as they are at this moment, so the session must still hold
// its final values when a completed, failed or abandoned level is logged.
Analytics::LevelEndEvent::LevelEndEvent(const LevelSession* session) : BasicLevelEvent(session) {
  if (!session) return;
  // Normal and special continues are kept apart in the session and reported as one sum: 2 and 1
  // give 3.
  ContinuesUsed = session->continuesUsed + session->continuesSpecialUsed;
  IngameBoostersUsed = session->InGameBoostersUsed;
  FreebiePaid = session->PaidForFreeGoodie;
  // The free booster was taken if it was paid for or if at least one video was watched for it.
  // Otherwise FreebieType stays unassigned, and the moves computed from it below come out as 0.
  const bool freebieTaken = session->PaidForFreeGoodie || session->FreeBeeVideosWatched > 0;
  if (freebieTaken) {
    FreebieType = session->LastFreeBoostType == FreeBoostType::ExtraMove ? "ExtraMove" : "PowerPiece";
  }
  FreebieVideoWatched = session->FreeBeeVideosWatched > 0;
  LevelGoalPiecesCollected = session->GoalProgress();
  LevelSecondsPlayed = session->GetSecondsPlayed();
  // Five moves for each use of the continue booster: two uses give 10. This comes from the
  // booster's use count, not from ContinuesUsed above.
  MovesAddedByContinue = 5 * session->GetTimesBoosterWasUsed(puzzle::StartBoosterType::Continue);
  // Only a free booster that was taken added a move: the type alone is "ExtraMove" by default.
  MovesAddedByFreebie = FreebieType.has_value() && *FreebieType == "ExtraMove" ? 1 : 0;
  MovesAddedByGamePiece = 0;
  MovesAddedByInGameBooster = session->InGameBoostersExtraMovesAdded;
  // Five moves for each ExtraMoves entry among the starting boosters. With ExtraMoves,
  // PiecePainter and ExtraMoves chosen this is 10, while PregameBoostersUsed below is 3.
  MovesAddedByPreGameBooster = 5 * CountOf(session->StartingBoosters, puzzle::StartBoosterType::ExtraMoves);
  MovesLeft = session->MovesLeft;
  MovesUsed = session->MovesUsed;
  PresentsCollected = session->PresentsCollectedInSession();
  PregameBoostersUsed = static_cast<int>(session->StartingBoosters.size());
}

void Analytics::BasicMissionEvent::Describe(TypeBuilder<BasicMissionEvent>& type) {
  using T = BasicMissionEvent;
  type.Base<BasicEvent>()
      .Field("MissionName", &T::MissionName)
      .Field("MissionId", &T::MissionId)
      .Field("LevelId", &T::LevelId)
      .Field("Context", &T::Context)
      .Field("IsTutorial", &T::IsTutorial)
      .Field("LevelDatabaseVersion", &T::LevelDatabaseVersion)
      .Field("IsHard", &T::IsHard)
      .Field("SubContextIdentifier", &T::SubContextIdentifier)
      .Field("DailyQuestNumber", &T::DailyQuestNumber)
      .Field("TournamentLevel", &T::TournamentLevel)
      .Field("TournamentPeriod", &T::TournamentPeriod);
}

// Describes a session as a mission, with ids that keep the kinds of play apart. Daily quests and
// gates shift the ids by an offset made from their own number, so that the same level played in
// two quests is reported under two ids. A stage of a multi-stage level gets no offset, name or
// context.
Analytics::BasicMissionEvent::BasicMissionEvent(const LevelSession& session, LevelType levelType,
                                                const MissionContext& mission) {
  const LevelProxy& proxy = session.GetLevelProxy();
  // A level is a stage when its parent in the index path is a sequence asset. A level with no
  // valid parent passes null into the cast, which gives null and so false.
  const bool multiStage =
      proxy.IsValid() &&
      std::dynamic_pointer_cast<progression::LevelSequenceAsset>(
          proxy.CreateParentProxy().IsValid() ? proxy.CreateParentProxy().LevelAsset() : nullptr) != nullptr;
  const std::string name = session.Level() ? session.Level()->name : std::string();
  MissionName = multiStage ? std::string() : Substring(name, 0, 70);
  int offset = 0;
  // Daily quest 3 gives 3,000,000, so a main map number of 12 becomes the mission id 3,000,012.
  // The ranges of two quests stay apart as long as the numbers added are below a million.
  if (!multiStage && levelType == LevelType::DailyQuest) offset = 1'000'000 * mission.dailyQuestNumber;
  if (!multiStage && levelType == LevelType::Gate && MainProgressionManager::HasInstance()) {
    // The gate's number comes from the current main progression and not from the session. With
    // gate 4 the offset is 40,000, and a session LevelId of 7 is reported as 40,007.
    offset = 10'000 * progression::MainLevelDatabaseUtility::GetCurrentGateHumanNumber();
  }
  // The two ids have different sources: MissionId starts from the number of the main map entry, or
  // 0 for an invalid proxy, and LevelId from the session's own id. Stages of one main map entry
  // therefore share a MissionId.
  MissionId = (proxy.IsValid() ? MainHumanNumber(proxy) : 0) + offset;
  LevelId = session.LevelId + offset;
  if (multiStage) {
    Context = std::string();
  } else {
    const auto descriptors = proxy.AnalyticsDescriptors();
    // The last descriptor is the one that is reported. With no descriptors the field holds the
    // four-letter text "null", which differs from the empty text of a stage.
    Context = descriptors.empty() ? std::string("null") : descriptors.back();
  }
  IsTutorial = IsTutorialLevel(session);
  LevelDatabaseVersion = MainDatabaseVersion();
  // Difficulty is reported for levels with normal metadata. For others the field stays unassigned,
  // which is not the same as false.
  if (proxy.IsValid() && std::dynamic_pointer_cast<progression::NormalLevelMetaData>(proxy.LevelMetaData())) {
    IsHard = proxy.GetLevelDifficulty() == LevelDifficulty::Hard;
  }
  // Both conditions must hold: another level type ignores the identifier even when the caller
  // supplies one, and an empty one leaves the field unassigned.
  if ((levelType == LevelType::TreasureHunt || levelType == LevelType::OneLifeChallenge) &&
      !mission.subContextIdentifier.empty()) {
    SubContextIdentifier = mission.subContextIdentifier;
  }
  if (!multiStage && levelType == LevelType::DailyQuest) DailyQuestNumber = mission.dailyQuestNumber;
  if (!multiStage && levelType == LevelType::Tournament) {
    // The tournament's level counts from 1, its period as the tournament's client holds it.
    const auto* tournament = ManagerRepository::Find<progression::ITournamentLevelProgress>();
    // A value other than 0 from the caller wins. With 0, the tournament manager is asked if there
    // is one, and its index of 0 becomes level 1. Without a manager the 0 is reported as it is.
    // The period below follows the same choice, but with nothing added.
    TournamentLevel =
        mission.tournamentLevel || !tournament ? mission.tournamentLevel : tournament->PlayingLevelIndex() + 1;
    TournamentPeriod =
        mission.tournamentPeriod || !tournament ? mission.tournamentPeriod : tournament->TournamentPeriodId();
  }
}

// This event derives from BasicEvent directly and carries just the session's id. The later level
// events hold the same kind of id in LevelSessionId, which links them to it.
void Analytics::LevelSessionCreated::Describe(TypeBuilder<LevelSessionCreated>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"levelSessionCreated"})
      .Field("LevelSessionId", &LevelSessionCreated::LevelSessionId);
}
// The field is spelled PreGameBoostersUsed here and PregameBoostersUsed in the level end events.
// Whoever compares the two by name has to use both spellings.
void Analytics::LevelStartedEvent::Describe(TypeBuilder<LevelStartedEvent>& type) {
  type.Base<BasicLevelEvent>()
      .Mark(EventAttribute{"levelStarted"})
      .Field("PreGameBoostersUsed", &LevelStartedEvent::PreGameBoostersUsed);
}
void Analytics::LevelCompletedEvent::Describe(TypeBuilder<LevelCompletedEvent>& type) {
  type.Base<LevelEndEvent>()
      .Mark(EventAttribute{"levelCompleted"})
      .Field("FirstComplete", &LevelCompletedEvent::FirstComplete)
      .Field("LevelPoints", &LevelCompletedEvent::LevelPoints)
      .Field("LevelStars", &LevelCompletedEvent::LevelStars)
      .Field("ReachedLevelNumber", &LevelCompletedEvent::ReachedLevelNumber)
      .Field("ReachedLevelFilename", &LevelCompletedEvent::ReachedLevelFilename);
}
// Adds no fields: a failed and an abandoned level report the same data and differ in the event
// name alone.
void Analytics::LevelFailedEvent::Describe(TypeBuilder<LevelFailedEvent>& type) {
  type.Base<LevelEndEvent>().Mark(EventAttribute{"levelFailed"});
}
void Analytics::LevelAbandonedEvent::Describe(TypeBuilder<LevelAbandonedEvent>& type) {
  type.Base<LevelEndEvent>().Mark(EventAttribute{"levelAbandoned"});
}
void Analytics::MissionCompletedBeforeAftermathEvent::Describe(
    TypeBuilder<MissionCompletedBeforeAftermathEvent>& type) {
  type.Base<BasicMissionEvent>()
      .Mark(EventAttribute{"missionCompletedBeforeAftermath"})
      .Field("MissionPoints", &MissionCompletedBeforeAftermathEvent::MissionPoints);
}
void Analytics::GateReachedEvent::Describe(TypeBuilder<GateReachedEvent>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"gateReached"})
      .Field("GateID", &GateReachedEvent::GateID)
      .Field("GateStars", &GateReachedEvent::GateStars)
      .Field("LevelDatabaseVersion", &GateReachedEvent::LevelDatabaseVersion);
}
// There is no Base call because the struct has no parent, so the event consists of the fields
// listed here.
void Analytics::GateUnlockedEvent::Describe(TypeBuilder<GateUnlockedEvent>& type) {
  type.Mark(EventAttribute{"gateUnlocked"})
      .Field("GateId", &GateUnlockedEvent::GateId)
      .Field("GateQuestsCompleted", &GateUnlockedEvent::GateQuestsCompleted)
      .Field("GateKeysReceived", &GateUnlockedEvent::GateKeysReceived)
      .Field("GateUnlockedByPurchase", &GateUnlockedEvent::GateUnlockedByPurchase)
      .Field("LevelDatabaseVersion", &GateUnlockedEvent::LevelDatabaseVersion);
}
void Analytics::TournamentBasicEvent::Describe(TypeBuilder<TournamentBasicEvent>& type) {
  type.Base<BasicEvent>().Field("TournamentPeriod", &TournamentBasicEvent::TournamentPeriod);
}
void Analytics::TournamentCompletedEvent::Describe(TypeBuilder<TournamentCompletedEvent>& type) {
  type.Base<TournamentBasicEvent>()
      .Mark(EventAttribute{"tournamentCompleted"})
      .Field("TournamentRank", &TournamentCompletedEvent::TournamentRank)
      .Field("TournamentPlacement", &TournamentCompletedEvent::TournamentPlacement)
      .Field("DebugString1", &TournamentCompletedEvent::DebugString1);
}
void Analytics::NotificationRewardReceivedEvent::Describe(TypeBuilder<NotificationRewardReceivedEvent>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"notificationRewardReceived"})
      .Field("Rewards", &NotificationRewardReceivedEvent::Rewards);
}
// The name in the mark is independent of the name of the C++ type. Whatever reads these events by
// name depends on the text, so changing its spelling makes it a different event.
void Analytics::ItemsRecieved::Describe(TypeBuilder<ItemsRecieved>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"itemsRecieved"})
      .Field("RewardID", &ItemsRecieved::RewardID)
      .Field("FeatureID", &ItemsRecieved::FeatureID)
      .Field("FeatureType", &ItemsRecieved::FeatureType)
      .Field("UnlimitedLives", &ItemsRecieved::UnlimitedLives)
      .Field("BoosterPiecePainter", &ItemsRecieved::BoosterPiecePainter)
      .Field("BoosterPowerPieces", &ItemsRecieved::BoosterPowerPieces)
      .Field("BoosterExtraMoves", &ItemsRecieved::BoosterExtraMoves)
      .Field("BoosterColorDestroyer", &ItemsRecieved::BoosterColorDestroyer)
      .Field("BoosterRadiusDestroyer", &ItemsRecieved::BoosterRadiusDestroyer)
      .Field("TicketGold", &ItemsRecieved::TicketGold)
      .Field("TicketSilver", &ItemsRecieved::TicketSilver)
      .Field("TicketBronze", &ItemsRecieved::TicketBronze)
      .Field("Coin", &ItemsRecieved::Coin);
}
void Analytics::RestoredUserItemsEvent::Describe(TypeBuilder<RestoredUserItemsEvent>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"restoredUserItems"})
      .Field("BoosterPowerPieces", &RestoredUserItemsEvent::BoosterPowerPieces)
      .Field("BoosterPiecePainter", &RestoredUserItemsEvent::BoosterPiecePainter)
      .Field("BoosterColorDestroyer", &RestoredUserItemsEvent::BoosterColorDestroyer)
      .Field("BoosterExtraMoves", &RestoredUserItemsEvent::BoosterExtraMoves)
      .Field("BoosterRadiusDestroyer", &RestoredUserItemsEvent::BoosterRadiusDestroyer)
      .Field("AmountReceived", &RestoredUserItemsEvent::AmountReceived);
}
void Analytics::FacebookBasicEvent::Describe(TypeBuilder<FacebookBasicEvent>& type) { type.Base<BasicEvent>(); }
void Analytics::FacebookInviteAttemptedEvent::Describe(TypeBuilder<FacebookInviteAttemptedEvent>& type) {
  type.Base<FacebookBasicEvent>()
      .Mark(EventAttribute{"facebookInviteAttempted"})
      .Field("DebugInt1", &FacebookInviteAttemptedEvent::DebugInt1);
}
void Analytics::FacebookInviteSucceededEvent::Describe(TypeBuilder<FacebookInviteSucceededEvent>& type) {
  type.Base<FacebookBasicEvent>()
      .Mark(EventAttribute{"facebookInviteSucceeded"})
      .Field("DebugInt1", &FacebookInviteSucceededEvent::DebugInt1);
}
void Analytics::ErrorReportingFeatureUpgradeExceptionEvent::Describe(
    TypeBuilder<ErrorReportingFeatureUpgradeExceptionEvent>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"errorReportingFeatureUpgradeException"})
      .Field("Exception", &ErrorReportingFeatureUpgradeExceptionEvent::Exception)
      .Field("Stacktrace", &ErrorReportingFeatureUpgradeExceptionEvent::Stacktrace)
      .Field("FromVersion", &ErrorReportingFeatureUpgradeExceptionEvent::FromVersion)
      .Field("ToVersion", &ErrorReportingFeatureUpgradeExceptionEvent::ToVersion);
}
// The name in this mark ends in "Event", unlike the other marks in this file.
void Analytics::ErrorReportingFeatureUpgradeVersionEvent::Describe(
    TypeBuilder<ErrorReportingFeatureUpgradeVersionEvent>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"errorReportingFeatureUpgradeVersionEvent"})
      .Field("TargetVersion", &ErrorReportingFeatureUpgradeVersionEvent::TargetVersion)
      .Field("FromVersion", &ErrorReportingFeatureUpgradeVersionEvent::FromVersion)
      .Field("ToVersion", &ErrorReportingFeatureUpgradeVersionEvent::ToVersion)
      .Field("ResultVersion", &ErrorReportingFeatureUpgradeVersionEvent::ResultVersion);
}
void Analytics::DebugScreenOrientationEvent::Describe(TypeBuilder<DebugScreenOrientationEvent>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"debugScreenOrientation"})
      .Field("InLandscapeMode", &DebugScreenOrientationEvent::InLandscapeMode);
}
void Analytics::DebugCoinsModifiedEvent::Describe(TypeBuilder<DebugCoinsModifiedEvent>& type) {
  type.Mark(EventAttribute{"debugCoinsModified"})
      .Field("OldAmount", &DebugCoinsModifiedEvent::OldAmount)
      .Field("NewAmount", &DebugCoinsModifiedEvent::NewAmount)
      .Field("CauseTag", &DebugCoinsModifiedEvent::CauseTag);
}

// The amounts are turned into decimal text because the fields are strings: 100 becomes "100".
Analytics::DebugCoinsModifiedEvent::DebugCoinsModifiedEvent(int oldAmount, int newAmount, std::string causeTag)
    : OldAmount(std::to_string(oldAmount)), NewAmount(std::to_string(newAmount)), CauseTag(std::move(causeTag)) {}

void Analytics::Describe(TypeBuilder<Analytics>& type) { type.FullName("Analytics"); }

// Registers the object as the one instance. The check comes before the assignment, so a rejected
// second object leaves the first one registered; as its constructor throws, its destructor does
// not run either.
Analytics::Analytics(IAnalytics& analytics, analytics::IExternalAnalytics* externalAnalytics)
    : analytics(analytics), externalAnalytics(externalAnalytics) {
  if (InstanceSlot()) throw InvalidOperationError("There is one Analytics already");
  InstanceSlot() = this;
}

// Clears the slot, after which HasInstance() is false and a new object may be made.
Analytics::~Analytics() {
  if (InstanceSlot() == this) InstanceSlot() = nullptr;
}

// Throws instead of returning null. Code that may run before the analytics are made has to ask
// HasInstance() first.
Analytics& Analytics::Instance() {
  if (!InstanceSlot()) throw NullError("The game's analytics have not been made");
  return *InstanceSlot();
}

bool Analytics::HasInstance() { return InstanceSlot() != nullptr; }

// Stores the tag before looking for the push SDK, so PushTags() reports it even when there is no
// SDK. A second value for a key replaces the first. The SDK gets this one tag and not the whole
// map.
void Analytics::SetPushTag(const std::string& key, const std::string& value) {
  pushTags[key] = value;
  if (const auto push = sdk::NativeBridge::Find<sdk::PushSdk>()) push->SendTags({{key, value}});
}

// Does nothing when the game runs without external analytics. The empty Any means that the event
// has no parameters.
void Analytics::Track(std::string_view externalEvent) {
  if (externalAnalytics) externalAnalytics->Track(externalEvent, Any());
}

void Analytics::LogLevelSessionCreated(const std::string& sessionId) {
  LevelSessionCreated event;
  event.LevelSessionId = sessionId;
  analytics.LogEvent(event);
}

// The boosters are counted here because the inherited constructor fills just the level part.
void Analytics::LogLevelStarted(const LevelSession& session) {
  LevelStartedEvent event(&session);
  event.PreGameBoostersUsed = static_cast<int>(session.StartingBoosters.size());
  analytics.LogEvent(event);
  Track("level_started");
}

// Takes the session from the repository, unlike the other level calls, which get it from the
// caller. The session must therefore still be registered there when this is called.
void Analytics::LogLevelCompletedBeforeAftermath(int, int score, LevelType levelType, const MissionContext& mission) {
  MissionCompletedBeforeAftermathEvent event(ManagerRepository::Get<LevelSession>(), levelType, mission);
  event.MissionPoints = score;
  analytics.LogEvent(event);
}

// Logs the completion and, for a first win on the main map, a milestone to the external analytics.
// It must run before the main progression counts this level as completed: the milestone check
// compares the level with the farthest completed one and would otherwise take a first win for a
// replay.
void Analytics::LogLevelCompleted(const LevelSession& session, bool firstTimeCompleted) {
  LevelCompletedEvent event(&session);
  event.FirstComplete = firstTimeCompleted;
  event.LevelPoints = session.Points;
  event.LevelStars = session.StarsAchieved();
  const LevelProxy& level = session.GetLevelProxy();
  // The level reached is reported for a first completion only. After a gate level it is the
  // farthest one unlocked in the main progression, since the next level in the gate's own
  // collection would not tell that. Past the last level the proxy is invalid and both fields stay
  // unassigned.
  if (firstTimeCompleted && level.IsValid()) {
    const LevelProxy reached = session.IsGateLevel && MainProgressionManager::HasInstance()
                                   ? MainProgressionManager::Instance().GetFarthestUnlockedLevelProxy()
                                   : level.NextLevel();
    if (reached.IsValid()) {
      event.ReachedLevelNumber = reached.HumanNumber();
      event.ReachedLevelFilename = reached.LevelAssetName();
    }
  }
  // The event is sent before the milestone checks, whose early returns then can't lose it.
  analytics.LogEvent(event);

  // Milestones of the main map, the first time each is won.
  if (session.levelType != LevelType::Normal || !level.IsValid() || !MainProgressionManager::HasInstance()) return;
  const int number = MainHumanNumber(level);
  // The type alone is not enough: IsNormalLevel() also asks the tournament and the daily quests
  // whether they are playing. With level 9 as the farthest completed, a win of level 10 goes on;
  // winning 10 again later gives 10 <= 10 and stops.
  if (!IsNormalLevel(session) || number <= MainProgressionManager::Instance().GetFarthestCompletedLevelHumanNumber()) {
    return;
  }
  // Level 10 sends "level_10_completed". A number that is not in the list, such as 4, sends
  // nothing.
  for (const int milestone : {3, 5, 7, 10, 20, 30, 40}) {
    if (number == milestone) Track("level_" + std::to_string(milestone) + "_completed");
  }
}

// The event is built and logged in one expression, so the temporary lives until LogEvent returns.
void Analytics::LogLevelFailed(const LevelSession& session) { analytics.LogEvent(LevelFailedEvent(&session)); }

void Analytics::LogLevelAbandoned(const LevelSession& session) { analytics.LogEvent(LevelAbandonedEvent(&session)); }

// Sets the push tag and logs an event. GateStars is the total of stars earned so far, not the
// stars of this gate, and is 0 without a main progression.
void Analytics::LogReachedGate(int gateId) {
  SetPushTag("gateReached", std::to_string(gateId));
  GateReachedEvent event;
  event.GateID = gateId;
  event.GateStars =
      MainProgressionManager::HasInstance() ? MainProgressionManager::Instance().GetTotalEarnedStars() : 0;
  event.LevelDatabaseVersion = MainDatabaseVersion();
  analytics.LogEvent(event);
}

// Leaves a push tag and logs no event.
void Analytics::LogActivatedGate(int gateId) { SetPushTag("gateActivated", std::to_string(gateId)); }

// Also a push tag without an event. The value joins the map's identifier and the next level's
// display name with a colon. The tag is written even when there is no valid next level, so that
// the previous level does not remain in it.
void Analytics::LogReachedLevel(const LevelSession& session) {
  const LevelProxy next = session.GetLevelProxy().NextLevel();
  SetPushTag("levelReached", next.IsValid() ? next.GetMapIdentifier().ToString() + ":" + next.DisplayName() : "");
}

// A gate counts as bought when neither way of earning it was finished: 2 keys and 1 quest give
// true, while 3 keys or 3 quests give false. Gate ids count from 0 and the external name from 1,
// which is why id 0 sends "gate_1_unlocked".
void Analytics::LogUnlockedGate(int gateId, int numKeys, int numQuests) {
  GateUnlockedEvent event;
  event.GateId = gateId;
  event.GateQuestsCompleted = numQuests;
  event.GateKeysReceived = numKeys;
  event.GateUnlockedByPurchase = numKeys < 3 && numQuests < 3;
  event.LevelDatabaseVersion = MainDatabaseVersion();
  analytics.LogEvent(event);
  if (gateId == 0) Track("gate_1_unlocked");
}

// The rewards travel as text in DebugString1; the event has no field named after them.
void Analytics::LogTournamentCompleted(int periodId, std::string_view rank, int placement, const std::string& rewards) {
  TournamentCompletedEvent event;
  event.TournamentPeriod = periodId;
  event.TournamentRank = std::string(rank);
  event.TournamentPlacement = placement;
  event.DebugString1 = rewards;
  analytics.LogEvent(event);
}

void Analytics::LogNotificationRewardReceived(const std::string& rewards) {
  NotificationRewardReceivedEvent event;
  event.Rewards = rewards;
  analytics.LogEvent(event);
}

// Spreads a list of items over the event's fixed fields. Fields whose item is not in the list stay
// unassigned, so "not received" can be told from an amount of 0.
void Analytics::LogItemsRecieved(const std::vector<ItemAmount>& items, const std::string& featureType,
                                 const std::string& featureID, const std::string& rewardID) {
  ItemsRecieved event;
  event.RewardID = rewardID;
  event.FeatureID = featureID;
  event.FeatureType = featureType;
  // Maps an item's id to the member that takes its amount. Five ids lack the "Booster" that their
  // field's name begins with. A new item needs an entry here as well as a member and a line in
  // Describe.
  const std::map<std::string_view, OptionalParam<int> ItemsRecieved::*> fields{
      {"UnlimitedLives", &ItemsRecieved::UnlimitedLives},
      {"PiecePainter", &ItemsRecieved::BoosterPiecePainter},
      {"PowerPieces", &ItemsRecieved::BoosterPowerPieces},
      {"ExtraMoves", &ItemsRecieved::BoosterExtraMoves},
      {"ColorDestroyer", &ItemsRecieved::BoosterColorDestroyer},
      {"RadiusDestroyer", &ItemsRecieved::BoosterRadiusDestroyer},
      {"TicketGold", &ItemsRecieved::TicketGold},
      {"TicketSilver", &ItemsRecieved::TicketSilver},
      {"TicketBronze", &ItemsRecieved::TicketBronze},
      {"Coin", &ItemsRecieved::Coin}};
  for (const ItemAmount& item : items) {
    // An id that is not in the table is skipped. Amounts are assigned, not added up: Coin 5
    // followed by Coin 7 reports 7.
    if (const auto field = fields.find(item.ItemId); field != fields.end()) event.*(field->second) = item.Amount;
  }
  analytics.LogEvent(event);
}

// Reports the boosters and coins that a user got back.
void Analytics::LogRestoredUserItems(const std::map<puzzle::StartBoosterType, int>& boosterList, int coins) {
  using enum puzzle::StartBoosterType;
  RestoredUserItemsEvent event;
  // Copies a count if the map has the booster. A kind with an entry of 0 is reported as 0, and a
  // kind without an entry stays unassigned.
  const auto set = [&](puzzle::StartBoosterType kind, OptionalParam<int>& field) {
    if (const auto found = boosterList.find(kind); found != boosterList.end()) field = found->second;
  };
  set(PowerPieces, event.BoosterPowerPieces);
  set(PiecePainter, event.BoosterPiecePainter);
  set(ColorDestroyer, event.BoosterColorDestroyer);
  set(ExtraMoves, event.BoosterExtraMoves);
  set(RadiusDestroyer, event.BoosterRadiusDestroyer);
  // Coins differ from the boosters here: an amount of 0 or less is not reported at all.
  if (coins > 0) event.AmountReceived = coins;
  analytics.LogEvent(event);
}

// The generic field DebugInt1 carries the number of friends, here and in the event for a
// successful request.
void Analytics::LogFriendRequestAttempted(int numberOfFriendsInvited) {
  FacebookInviteAttemptedEvent event;
  event.DebugInt1 = numberOfFriendsInvited;
  analytics.LogEvent(event);
}

void Analytics::LogFriendRequestSucceeded(int numberOfFriendsInvited) {
  FacebookInviteSucceededEvent event;
  event.DebugInt1 = numberOfFriendsInvited;
  analytics.LogEvent(event);
}

// Takes the exception as a pointer, so the caller can catch it in one place and report it in
// another. Kind and message are joined into one text, and the trace goes into a field of its own.
void Analytics::LogFeatureUpgradeException(const std::exception_ptr& exception, int fromVersion, int toVersion) {
  const ErrorText error = DescribeError(exception);
  ErrorReportingFeatureUpgradeExceptionEvent event;
  event.Exception = error.kind + ": " + error.message;
  event.Stacktrace = error.trace;
  event.FromVersion = fromVersion;
  event.ToVersion = toVersion;
  analytics.LogEvent(event);
}

// For an upgrade that ended without an exception but on a version worth reporting. The four
// parameters are plain ints in another order than the event's fields, so a swapped argument would
// compile.
void Analytics::LogFeatureUpgradeVersionError(int fromVersion, int toVersion, int resultVersion, int targetVersion) {
  ErrorReportingFeatureUpgradeVersionEvent event;
  event.TargetVersion = targetVersion;
  event.FromVersion = fromVersion;
  event.ToVersion = toVersion;
  event.ResultVersion = resultVersion;
  analytics.LogEvent(event);
}

void Analytics::LogDebugScreenOrientation() {
  const Vec2 screen = Screen::Size();
  DebugScreenOrientationEvent event;
  // Width must be greater than height: 1920 by 1080 is landscape, and a square screen is not.
  event.InLandscapeMode = screen.y < screen.x;
  analytics.LogEvent(event);
}

// Tells whether a play counts for the main map. It asks the managers as well as the session,
// because a tournament or daily quest may be in play whatever type the session has. A manager that
// is not registered counts as not playing.
bool Analytics::IsNormalLevel(const LevelSession& session) {
  const auto* tournament = ManagerRepository::Find<progression::ITournamentLevelProgress>();
  if (tournament && tournament->IsPlayingTournamentLevel()) return false;
  const auto* dailyQuests = ManagerRepository::Find<IDailyQuestPlay>();
  return !session.IsGateLevel && session.levelType != LevelType::DailyQuest &&
         session.levelType != LevelType::Tournament && !(dailyQuests && dailyQuests->IsPlayingDailyQuest());
}

}  // namespace tobrin::level
