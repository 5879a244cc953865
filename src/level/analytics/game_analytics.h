/*
 * Declares the events the game can log and the facade that logs them. The event structs form a
 * small tree: shared bases take their values from a level session in their constructors, and the
 * final events add the fields that the Log calls fill in. RequiredParam and OptionalParam separate
 * the values an event must have from those that may be missing. Callers reach the facade through
 * Analytics::Instance() and hand over sessions or plain values without dealing with the structs.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analytics/attribution/external_analytics.h"
#include "level/session/level_flow_parameters.h"
#include "platform/analytics/analytics.h"
#include "progression/levels/level_proxy.h"
#include "puzzle/level/start_booster_type.h"

// The game's own analytics vocabulary: each Log call builds one event from the state that the caller hands over,
// mostly the running level session.
namespace tobrin::level {

// A forward declaration is enough, since this header uses the session by pointer and reference
// only. Code that reads its members has to include the session's own header.
class LevelSession;

// The daily quests, which register themselves: while one of their levels is played, no level counts as the main
// map's.
class IDailyQuestPlay {
 public:
  virtual ~IDailyQuestPlay() = default;
  virtual bool IsPlayingDailyQuest() const = 0;
};

// What the level events say about one level.
struct LevelAnalyticsData {
  // Gives the defaults below when the level has no root database.
  static LevelAnalyticsData Create(const progression::LevelProxy& levelProxy);

  std::string databaseAssetBundleName;
  std::string databaseAssetBundleUrl;
  bool isHard = false;
  std::string levelCollectionPath;
  std::string levelDatabaseHash;
  std::string levelDatabaseName;
  int levelDatabaseRevision = 0;
  std::string levelFilename;
  std::string levelHash;
  // The level's position as its proxy holds it, as opposed to levelNumber, which the root database
  // derives for display.
  int levelIndexInCollection = 0;
  // The level's number plus its gate progress.
  double levelMapPosition = 0;
  int levelNumber = 0;
};

// What the mission events take from features that keep their own numbers.
struct MissionContext {
  // Multiplied by a million and added to the ids of a daily quest's mission; other level types
  // ignore it.
  int dailyQuestNumber = 0;
  // For this and the period, 0 means that the caller doesn't know the value, and the mission event
  // then asks the tournament manager if there is one.
  int tournamentLevel = 0;
  int tournamentPeriod = 0;
  std::string subContextIdentifier;  // the instance of a treasure hunt or a one-life challenge
};

// One kind of item and how many of it. The id must match a name in the table in LogItemsRecieved()
// to be reported.
struct ItemAmount {
  std::string ItemId;
  int Amount = 0;
};

// The facade between the game and its analytics services. It keeps nothing about events that have
// been sent; its only state of its own is the push tags.
class Analytics {
 public:
  static void Describe(TypeBuilder<Analytics>& type);

  // The base of the events about a level being played. A null session leaves the event with empty
  // texts.
  struct BasicContextEvent : BasicEvent {
    static void Describe(TypeBuilder<BasicContextEvent>& type);
    explicit BasicContextEvent(const LevelSession* session = nullptr);
    OptionalParam<std::string> Context, LevelSessionId, PlayedFeatureInstanceId, PlayedFeatureTypes;
  };

  // In this struct and those derived from it, LevelType means the text field below and hides the
  // enum of the same name.
  struct BasicLevelEvent : BasicContextEvent {
    static void Describe(TypeBuilder<BasicLevelEvent>& type);
    explicit BasicLevelEvent(const LevelSession* session = nullptr);
    OptionalParam<std::string> AssetBundleName, AssetBundleUrl;
    OptionalParam<int> GateNumber;
    OptionalParam<bool> IsHard;
    OptionalParam<std::string> LevelCollection, LevelDatabaseHash, LevelDatabaseName;
    OptionalParam<int> LevelDatabaseRevision;
    RequiredParam<std::string> LevelFilename;
    OptionalParam<std::string> LevelHash;
    OptionalParam<int> LevelNumber;
    RequiredParam<int> LevelGoalPiecesTotal;
    RequiredParam<bool> IsTutorial;
    RequiredParam<std::string> LevelType;
    // How far the player has come on the main map, whichever level the event is about. It is 0
    // when the main database is missing or the index is not valid.
    RequiredParam<int> AvailableMainMapLevels;
  };

  // What a completed, a failed and an abandoned level have in common: boosters, moves and progress
  // at the end.
  struct LevelEndEvent : BasicLevelEvent {
    static void Describe(TypeBuilder<LevelEndEvent>& type);
    explicit LevelEndEvent(const LevelSession* session = nullptr);
    OptionalParam<int> ContinuesUsed, IngameBoostersUsed;
    OptionalParam<bool> FreebiePaid;
    // Unassigned when no free booster was taken. MovesAddedByFreebie depends on that, so this has
    // to be set first.
    OptionalParam<std::string> FreebieType;
    OptionalParam<bool> FreebieVideoWatched;
    RequiredParam<int> LevelGoalPiecesCollected;
    OptionalParam<int> LevelSecondsPlayed, MovesAddedByContinue, MovesAddedByFreebie, MovesAddedByGamePiece,
        MovesAddedByInGameBooster, MovesAddedByPreGameBooster, MovesLeft, MovesUsed, PresentsCollected,
        PregameBoostersUsed;
  };

  // Derives from BasicEvent directly and not from the level events, so its Context and IsHard are
  // separate fields that follow rules of their own.
  struct BasicMissionEvent : BasicEvent {
    static void Describe(TypeBuilder<BasicMissionEvent>& type);
    BasicMissionEvent() = default;
    BasicMissionEvent(const LevelSession& session, LevelType levelType, const MissionContext& mission);
    RequiredParam<std::string> MissionName;
    // Both include the offset for daily quests and gates, so they are not plain level numbers.
    RequiredParam<int> MissionId, LevelId;
    RequiredParam<std::string> Context;
    RequiredParam<bool> IsTutorial;
    RequiredParam<std::string> LevelDatabaseVersion;
    OptionalParam<bool> IsHard;
    OptionalParam<std::string> SubContextIdentifier;
    OptionalParam<int> DailyQuestNumber, TournamentLevel, TournamentPeriod;
  };

  struct LevelSessionCreated : BasicEvent {
    static void Describe(TypeBuilder<LevelSessionCreated>& type);
    RequiredParam<std::string> LevelSessionId;
  };
  // The inherited constructor fills the level part, and LogLevelStarted() sets the field below.
  struct LevelStartedEvent : BasicLevelEvent {
    static void Describe(TypeBuilder<LevelStartedEvent>& type);
    using BasicLevelEvent::BasicLevelEvent;
    OptionalParam<int> PreGameBoostersUsed;
  };
  // The inherited constructor doesn't know these fields; LogLevelCompleted() fills them after
  // construction.
  struct LevelCompletedEvent : LevelEndEvent {
    static void Describe(TypeBuilder<LevelCompletedEvent>& type);
    using LevelEndEvent::LevelEndEvent;
    RequiredParam<bool> FirstComplete;
    RequiredParam<int> LevelPoints, LevelStars;
    // This and the file name are set together, for a first completion with a valid level to go to.
    OptionalParam<int> ReachedLevelNumber;
    OptionalParam<std::string> ReachedLevelFilename;
  };
  struct LevelFailedEvent : LevelEndEvent {
    static void Describe(TypeBuilder<LevelFailedEvent>& type);
    using LevelEndEvent::LevelEndEvent;
  };
  struct LevelAbandonedEvent : LevelEndEvent {
    static void Describe(TypeBuilder<LevelAbandonedEvent>& type);
    using LevelEndEvent::LevelEndEvent;
  };
  // Logged with the score before the aftermath of a won level, while LevelCompletedEvent has the
  // session's points.
  struct MissionCompletedBeforeAftermathEvent : BasicMissionEvent {
    static void Describe(TypeBuilder<MissionCompletedBeforeAftermathEvent>& type);
    using BasicMissionEvent::BasicMissionEvent;
    OptionalParam<int> MissionPoints;
  };
  struct GateReachedEvent : BasicEvent {
    static void Describe(TypeBuilder<GateReachedEvent>& type);
    OptionalParam<int> GateID, GateStars;
    OptionalParam<std::string> LevelDatabaseVersion;
  };
  // Has no parent, so it does not carry the fields of BasicEvent.
  struct GateUnlockedEvent {
    static void Describe(TypeBuilder<GateUnlockedEvent>& type);
    RequiredParam<int> GateId, GateQuestsCompleted, GateKeysReceived;
    RequiredParam<bool> GateUnlockedByPurchase;
    OptionalParam<std::string> LevelDatabaseVersion;
  };
  struct TournamentBasicEvent : BasicEvent {
    static void Describe(TypeBuilder<TournamentBasicEvent>& type);
    RequiredParam<int> TournamentPeriod;
  };
  // DebugString1 holds the rewards as text.
  struct TournamentCompletedEvent : TournamentBasicEvent {
    static void Describe(TypeBuilder<TournamentCompletedEvent>& type);
    RequiredParam<std::string> TournamentRank;
    RequiredParam<int> TournamentPlacement;
    RequiredParam<std::string> DebugString1;
  };
  struct NotificationRewardReceivedEvent : BasicEvent {
    static void Describe(TypeBuilder<NotificationRewardReceivedEvent>& type);
    RequiredParam<std::string> Rewards;
  };
  struct ItemsRecieved : BasicEvent {
    static void Describe(TypeBuilder<ItemsRecieved>& type);
    OptionalParam<std::string> RewardID, FeatureID, FeatureType;
    // Assigned just for the items that were in the list handed to LogItemsRecieved().
    OptionalParam<int> UnlimitedLives, BoosterPiecePainter, BoosterPowerPieces, BoosterExtraMoves,
        BoosterColorDestroyer, BoosterRadiusDestroyer, TicketGold, TicketSilver, TicketBronze, Coin;
  };
  struct RestoredUserItemsEvent : BasicEvent {
    static void Describe(TypeBuilder<RestoredUserItemsEvent>& type);
    OptionalParam<int> BoosterPowerPieces, BoosterPiecePainter, BoosterColorDestroyer, BoosterExtraMoves,
        BoosterRadiusDestroyer, AmountReceived;
  };
  struct FacebookBasicEvent : BasicEvent {
    static void Describe(TypeBuilder<FacebookBasicEvent>& type);
  };
  // DebugInt1 is the number of friends invited.
  struct FacebookInviteAttemptedEvent : FacebookBasicEvent {
    static void Describe(TypeBuilder<FacebookInviteAttemptedEvent>& type);
    RequiredParam<int> DebugInt1;
  };
  struct FacebookInviteSucceededEvent : FacebookBasicEvent {
    static void Describe(TypeBuilder<FacebookInviteSucceededEvent>& type);
    RequiredParam<int> DebugInt1;
  };
  struct ErrorReportingFeatureUpgradeExceptionEvent : BasicEvent {
    static void Describe(TypeBuilder<ErrorReportingFeatureUpgradeExceptionEvent>& type);
    RequiredParam<std::string> Exception, Stacktrace;
    RequiredParam<int> FromVersion, ToVersion;
  };
  struct ErrorReportingFeatureUpgradeVersionEvent : BasicEvent {
    static void Describe(TypeBuilder<ErrorReportingFeatureUpgradeVersionEvent>& type);
    RequiredParam<int> TargetVersion, FromVersion, ToVersion, ResultVersion;
  };
  struct DebugScreenOrientationEvent : BasicEvent {
    static void Describe(TypeBuilder<DebugScreenOrientationEvent>& type);
    RequiredParam<bool> InLandscapeMode;
  };
  struct DebugCoinsModifiedEvent {
    static void Describe(TypeBuilder<DebugCoinsModifiedEvent>& type);
    DebugCoinsModifiedEvent() = default;
    DebugCoinsModifiedEvent(int oldAmount, int newAmount, std::string causeTag);
    // Amounts are kept as decimal text, so they must be parsed before they are compared as
    // numbers.
    RequiredParam<std::string> OldAmount, NewAmount, CauseTag;
  };

  // The one facade, made by the boot. A second one is an error.
  Analytics(IAnalytics& analytics, analytics::IExternalAnalytics* externalAnalytics);
  ~Analytics();
  // Throws when no instance has been made.
  static Analytics& Instance();
  static bool HasInstance();

  void LogLevelSessionCreated(const std::string& sessionId);
  void LogLevelStarted(const LevelSession& session);
  // Without a mission argument the numbers are 0 and the identifier is empty, so tournament values
  // come from the tournament manager.
  void LogLevelCompletedBeforeAftermath(int levelId, int score, LevelType levelType,
                                        const MissionContext& mission = {});
  // Call it before the main progression records the win, or the milestone is taken for a replay
  // and not sent.
  void LogLevelCompleted(const LevelSession& session, bool firstTimeCompleted);
  void LogLevelFailed(const LevelSession& session);
  void LogLevelAbandoned(const LevelSession& session);
  void LogReachedGate(int gateId);
  // Sets a push tag and logs no event, like LogReachedLevel().
  void LogActivatedGate(int gateId);
  void LogReachedLevel(const LevelSession& session);
  // With fewer than 3 keys and fewer than 3 quests the gate is reported as bought.
  void LogUnlockedGate(int gateId, int numKeys, int numQuests);
  void LogTournamentCompleted(int periodId, std::string_view rank, int placement, const std::string& rewards);
  void LogNotificationRewardReceived(const std::string& rewards);
  void LogItemsRecieved(const std::vector<ItemAmount>& items, const std::string& featureType,
                        const std::string& featureID, const std::string& rewardID);
  void LogRestoredUserItems(const std::map<puzzle::StartBoosterType, int>& boosterList, int coins);
  void LogFriendRequestAttempted(int numberOfFriendsInvited);
  void LogFriendRequestSucceeded(int numberOfFriendsInvited);
  void LogFeatureUpgradeException(const std::exception_ptr& exception, int fromVersion, int toVersion);
  void LogFeatureUpgradeVersionError(int fromVersion, int toVersion, int resultVersion, int targetVersion);
  void LogDebugScreenOrientation();
  // Neither a gate quest nor a daily quest nor a tournament level.
  static bool IsNormalLevel(const LevelSession& session);

  // The push tags that the last Log calls set, by key; the push service sends them once it is there.
  const std::map<std::string, std::string>& PushTags() const { return pushTags; }

 private:
  void SetPushTag(const std::string& key, const std::string& value);
  void Track(std::string_view externalEvent);

  // Not owned: the platform's analytics must outlive this object, since a reference can't be
  // reset.
  IAnalytics& analytics;
  // Not owned, and may be null, in which case the external events are dropped.
  analytics::IExternalAnalytics* externalAnalytics;
  std::map<std::string, std::string> pushTags;
};

}  // namespace tobrin::level
