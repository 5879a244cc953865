#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/singleton_asset.h"
#include "platform/sound/multi_track.h"
#include "platform/sound/sound_definition.h"

namespace tobrin::platform {

// Every sound of the game, and the singers' songs: content/data/Database/SoundDatabase.yaml. The rest of the game
// reaches it through the tables' way in, Database::Sounds().
class SoundDatabase final : public SingletonAsset<SoundDatabase> {
 public:
  static constexpr std::string_view kSingletonAssetPath = "Assets/[Database]/Resources/Database/SoundDatabase.asset";
  // A piece that joins a chain sounds at the base pitch plus an interval for each piece in it.
  static constexpr float kLarvaPitchBase = 0.6f;
  static constexpr float kLarvaPitchInterval = 0.05f;

  static void Describe(TypeBuilder<SoundDatabase>& type);

  // The intro songs come first.
  std::vector<std::shared_ptr<MultiTrack>> GetAllMultiTracks() const;
  std::shared_ptr<MultiTrack> GetTrackById(std::string_view id) const;
  // Out of a shuffle bag; null when no song can go into it.
  std::shared_ptr<MultiTrack> GetRandomVictoryMultiTrack();
  void AddVinctorySongBundle(std::shared_ptr<SoundBundleContainer> bundle) { victorySongsBundle = std::move(bundle); }

  // The opening story
  SoundDefinition cinematicIntro, pombleBarkFar, pombleBarkNear, pombleGasp, clockAlarm, clockSmash, tobrinSnoring,
      bookPageTurn, clockTick, startButtonSwitch, secondScene, basketTobrinHit, pipwickTakesBasket, pipwickLevelDots;

  // The board
  SoundDefinition iceDragOver, iceHit, iceClear, foodPop, foodSelect, powerPieceRelease, powerFoodCreate,
      powerFoodStored, powerFoodActivated, levelComplete, chocolateRemove, endChain, landAfterDrop, spawnNomwickBonus,
      collectDropPiece, timeBombTick, rocketWick, DestroyerMonsterJump, pieceJump, jumperMonsterRecover,
      jumperMonsterHit, jumperMonsterDie, coffeeMove, coffeeLaugh, coffeeHit, freezerSpawnPiece, muffinActivated,
      ConveyorMove;

  // The stage above the board, and boosters
  SoundDefinition TobrinWaffleHeart, TobrinOnionClear, TobrinFrozenPieceEat, TobrinIceballCounter, CollectCasserole,
      SandwitchIngredientLand, FizzetWaffle, DrummetLickIceCream, pombleBite, multicolorMuffinAction, boosterActivated,
      ExtraMovesBooster, ExtraMovesCounter, ExtraMovesCounter1, ExtraMovesCounter2, ExtraMovesCounter3,
      ExtraMovesCounter4, ExtraMovesCounter5, pastryBagSplash;

  // Features and live events
  SoundDefinition UnlockFeature, LevelRushStart, OneLifeChallengeStart, TreasureHuntStart, StarTournamentStart,
      OneLifeChallengeLevelWin, OneLifeChallengeLevelFail, LevelRushReward, OneLifeChallengeReward, TreasureHuntReward,
      StarTournamentReward, LevelRushEnded, DailyQuestMissed, TournamentFinishedResult;

  // Buttons, windows and rewards
  SoundDefinition buttonTap, buttonDismiss, buttonEngage, getStar, resultStar1, resultStar2, resultStar3,
      levelDotConfetti, levelFailedMusic, swooshObjectiveSlideBar, startLevelButton, boosterReceived, presentPopUp,
      collectPresent, shortOrchestra, popBubble, BombExplosion, resultScreenAfterStars, itemReceived, buyCoins,
      rippingSound, livesPop, ChestOpen, WindowExtraMoves, WindowStarterPack, WindowDailyQuestCompleted;

  // The goals' fanfares
  SoundDefinition SlideInPoints, SlideInWaffles, SlideInIce, SlideInOnion, SlideInCasserole, SlideInPieces;

  // The map
  SoundDefinition doodadSpawn, hitGround;

  // Background music
  SoundDefinition MainScreenMusic, MenuMusic, GameplayMusicPoints, GameplayMusicWaffles, GameplayMusicIce,
      GameplayMusicOnion, GameplayMusicCasserole, GameplayMusicPieces, GameplayMusicDailyQuest, NomwickMusicPoints,
      NomwickMusicWaffles, NomwickMusicIce, NomwickMusicOnion, NomwickMusicCasserole, NomwickMusicPieces;

  // The result screens
  SoundDefinition Kick1Star, Kick2Stars, Kick3Stars, Kick3StarsNoFalls, HammerBell1Star, HammerBell2Stars,
      HammerBell3Stars;

  // More background music
  SoundDefinition LevelFailThunderLoop, ShopBackgroundMusic;

  std::vector<std::shared_ptr<MultiTrack>> introMultiTracks;
  std::vector<std::shared_ptr<MultiTrack>> victoryMultiTracks;

 private:
  std::shared_ptr<SoundBundleContainer> victorySongsBundle;
  std::vector<std::string> randVicSongs;
};

}  // namespace tobrin::platform
