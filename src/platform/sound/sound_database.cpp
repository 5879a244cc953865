/*
 * Looks up the singers' songs and picks the one for a victory, and names all the sound fields for
 * the type system. Songs come from three places: the intro list, the victory list and an optional
 * bundle that is handed in at run time. Lookup by id covers the two lists, while the victory pick
 * covers the bundle and the victory list. That pick works through randVicSongs, a shuffled bag of
 * song ids that is kept between calls, refilled when it runs out and turned back into a song by id
 * at the moment of use.
 */
#include "platform/sound/sound_database.h"

#include "engine/scene/random.h"

namespace tobrin::platform {
namespace {

using Songs = std::vector<std::shared_ptr<MultiTrack>>;

// Takes the first list by value and appends to that copy, so a member passed in keeps its own
// contents. The order matters to FindSong, which returns the first match: where both lists hold a
// song with the same id, the one from the first list wins.
Songs Joined(Songs first, const Songs& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Compares ids exactly, including upper and lower case, and returns null when there is no match.
// The search reads Id through each pointer, so the list must not contain empty entries. The result
// shares ownership, so the song stays alive even after a temporary list that was searched is gone.
std::shared_ptr<MultiTrack> FindSong(const Songs& songs, std::string_view id) {
  const auto found = std::ranges::find(songs, id, &MultiTrack::Id);
  return found == songs.end() ? nullptr : *found;
}

}  // namespace

// Builds a new list on each call, so changes to the result do not reach the database. Songs that
// are only in the bundle are not in it.
Songs SoundDatabase::GetAllMultiTracks() const { return Joined(introMultiTracks, victoryMultiTracks); }

// An intro song hides a victory song with the same id, because the intro songs are searched first.
// Null means that neither list has the id.
std::shared_ptr<MultiTrack> SoundDatabase::GetTrackById(std::string_view id) const {
  return FindSong(GetAllMultiTracks(), id);
}

// Draws without putting back. With three songs of weight 1, the bag is filled with three ids and
// shuffled, three calls take them out one by one, and the fourth call fills it again. Each song is
// therefore heard once before the next round, though the last of one round can also be the first
// of the next. The bag belongs to the database object and is not among the described fields.
std::shared_ptr<MultiTrack> SoundDatabase::GetRandomVictoryMultiTrack() {
  // The list is put together anew each time, because a bundle can arrive between two calls.
  // Without a bundle an empty list takes its place, and the victory songs alone remain.
  const Songs songs = Joined(victorySongsBundle ? victorySongsBundle->songList : Songs(), victoryMultiTracks);
  // A bag with more ids than there are songs is thrown away and filled from the present list. This
  // happens, for example, when five ids are left and a smaller bundle has brought the list down to
  // four songs.
  if (randVicSongs.size() > songs.size()) randVicSongs.clear();
  if (randVicSongs.empty()) {
    for (const auto& song : songs) {
      // The cast drops the fraction: a probability of 2.7 puts the id in twice, 1 puts it in once,
      // and 0.9 leaves the song out. The lower bound of 0 is needed because insert takes an
      // unsigned count, and a negative number would become a huge one.
      randVicSongs.insert(randVicSongs.end(), std::max(0, static_cast<int>(song->probability)), song->Id);
    }
    // The ids were added song by song, so without the shuffle the copies of one song would follow
    // each other and the rounds would all run in list order. Shuffling happens at filling time
    // only; later calls just take the front.
    Random::Generator().Shuffle(randVicSongs);
  }
  // Still empty after the filling means that there are no songs, or that all of them have a
  // probability below 1. The test must come before front(), which is undefined on an empty vector.
  if (randVicSongs.empty()) return nullptr;
  // The lookup has to finish before the erase below, since FindSong gets a view of the string that
  // the erase overwrites or destroys. Where the bundle and the victory list share an id, the
  // bundle's song is returned, as it comes first in the list.
  const std::shared_ptr<MultiTrack> song = FindSong(songs, randVicSongs.front());
  randVicSongs.erase(randVicSongs.begin());
  return song;
}

// Pairs each name with the member of the same spelling, in the order of the header's groups.
// Unusual spellings and capitals are part of the names, so a rename has to consider the data that
// uses them. A new sound needs both a member in the header and an entry here. The bundle and the
// shuffle bag are left out, being state of the run.
void SoundDatabase::Describe(TypeBuilder<SoundDatabase>& type) {
  type.Base<Asset>()
      .Field("cinematicIntro", &SoundDatabase::cinematicIntro)
      .Field("pombleBarkFar", &SoundDatabase::pombleBarkFar)
      .Field("pombleBarkNear", &SoundDatabase::pombleBarkNear)
      .Field("pombleGasp", &SoundDatabase::pombleGasp)
      .Field("clockAlarm", &SoundDatabase::clockAlarm)
      .Field("clockSmash", &SoundDatabase::clockSmash)
      .Field("tobrinSnoring", &SoundDatabase::tobrinSnoring)
      .Field("bookPageTurn", &SoundDatabase::bookPageTurn)
      .Field("clockTick", &SoundDatabase::clockTick)
      .Field("startButtonSwitch", &SoundDatabase::startButtonSwitch)
      .Field("secondScene", &SoundDatabase::secondScene)
      .Field("basketTobrinHit", &SoundDatabase::basketTobrinHit)
      .Field("pipwickTakesBasket", &SoundDatabase::pipwickTakesBasket)
      .Field("pipwickLevelDots", &SoundDatabase::pipwickLevelDots)
      .Field("iceDragOver", &SoundDatabase::iceDragOver)
      .Field("iceHit", &SoundDatabase::iceHit)
      .Field("iceClear", &SoundDatabase::iceClear)
      .Field("foodPop", &SoundDatabase::foodPop)
      .Field("foodSelect", &SoundDatabase::foodSelect)
      .Field("powerPieceRelease", &SoundDatabase::powerPieceRelease)
      .Field("powerFoodCreate", &SoundDatabase::powerFoodCreate)
      .Field("powerFoodStored", &SoundDatabase::powerFoodStored)
      .Field("powerFoodActivated", &SoundDatabase::powerFoodActivated)
      .Field("levelComplete", &SoundDatabase::levelComplete)
      .Field("chocolateRemove", &SoundDatabase::chocolateRemove)
      .Field("endChain", &SoundDatabase::endChain)
      .Field("landAfterDrop", &SoundDatabase::landAfterDrop)
      .Field("spawnNomwickBonus", &SoundDatabase::spawnNomwickBonus)
      .Field("collectDropPiece", &SoundDatabase::collectDropPiece)
      .Field("timeBombTick", &SoundDatabase::timeBombTick)
      .Field("rocketWick", &SoundDatabase::rocketWick)
      .Field("DestroyerMonsterJump", &SoundDatabase::DestroyerMonsterJump)
      .Field("pieceJump", &SoundDatabase::pieceJump)
      .Field("jumperMonsterRecover", &SoundDatabase::jumperMonsterRecover)
      .Field("jumperMonsterHit", &SoundDatabase::jumperMonsterHit)
      .Field("jumperMonsterDie", &SoundDatabase::jumperMonsterDie)
      .Field("coffeeMove", &SoundDatabase::coffeeMove)
      .Field("coffeeLaugh", &SoundDatabase::coffeeLaugh)
      .Field("coffeeHit", &SoundDatabase::coffeeHit)
      .Field("freezerSpawnPiece", &SoundDatabase::freezerSpawnPiece)
      .Field("muffinActivated", &SoundDatabase::muffinActivated)
      .Field("ConveyorMove", &SoundDatabase::ConveyorMove)
      .Field("TobrinWaffleHeart", &SoundDatabase::TobrinWaffleHeart)
      .Field("TobrinOnionClear", &SoundDatabase::TobrinOnionClear)
      .Field("TobrinFrozenPieceEat", &SoundDatabase::TobrinFrozenPieceEat)
      .Field("TobrinIceballCounter", &SoundDatabase::TobrinIceballCounter)
      .Field("CollectCasserole", &SoundDatabase::CollectCasserole)
      .Field("SandwitchIngredientLand", &SoundDatabase::SandwitchIngredientLand)
      .Field("FizzetWaffle", &SoundDatabase::FizzetWaffle)
      .Field("DrummetLickIceCream", &SoundDatabase::DrummetLickIceCream)
      .Field("pombleBite", &SoundDatabase::pombleBite)
      .Field("multicolorMuffinAction", &SoundDatabase::multicolorMuffinAction)
      .Field("boosterActivated", &SoundDatabase::boosterActivated)
      .Field("ExtraMovesBooster", &SoundDatabase::ExtraMovesBooster)
      .Field("ExtraMovesCounter", &SoundDatabase::ExtraMovesCounter)
      .Field("ExtraMovesCounter1", &SoundDatabase::ExtraMovesCounter1)
      .Field("ExtraMovesCounter2", &SoundDatabase::ExtraMovesCounter2)
      .Field("ExtraMovesCounter3", &SoundDatabase::ExtraMovesCounter3)
      .Field("ExtraMovesCounter4", &SoundDatabase::ExtraMovesCounter4)
      .Field("ExtraMovesCounter5", &SoundDatabase::ExtraMovesCounter5)
      .Field("pastryBagSplash", &SoundDatabase::pastryBagSplash)
      .Field("UnlockFeature", &SoundDatabase::UnlockFeature)
      .Field("LevelRushStart", &SoundDatabase::LevelRushStart)
      .Field("OneLifeChallengeStart", &SoundDatabase::OneLifeChallengeStart)
      .Field("TreasureHuntStart", &SoundDatabase::TreasureHuntStart)
      .Field("StarTournamentStart", &SoundDatabase::StarTournamentStart)
      .Field("OneLifeChallengeLevelWin", &SoundDatabase::OneLifeChallengeLevelWin)
      .Field("OneLifeChallengeLevelFail", &SoundDatabase::OneLifeChallengeLevelFail)
      .Field("LevelRushReward", &SoundDatabase::LevelRushReward)
      .Field("OneLifeChallengeReward", &SoundDatabase::OneLifeChallengeReward)
      .Field("TreasureHuntReward", &SoundDatabase::TreasureHuntReward)
      .Field("StarTournamentReward", &SoundDatabase::StarTournamentReward)
      .Field("LevelRushEnded", &SoundDatabase::LevelRushEnded)
      .Field("DailyQuestMissed", &SoundDatabase::DailyQuestMissed)
      .Field("TournamentFinishedResult", &SoundDatabase::TournamentFinishedResult)
      .Field("buttonTap", &SoundDatabase::buttonTap)
      .Field("buttonDismiss", &SoundDatabase::buttonDismiss)
      .Field("buttonEngage", &SoundDatabase::buttonEngage)
      .Field("getStar", &SoundDatabase::getStar)
      .Field("resultStar1", &SoundDatabase::resultStar1)
      .Field("resultStar2", &SoundDatabase::resultStar2)
      .Field("resultStar3", &SoundDatabase::resultStar3)
      .Field("levelDotConfetti", &SoundDatabase::levelDotConfetti)
      .Field("levelFailedMusic", &SoundDatabase::levelFailedMusic)
      .Field("swooshObjectiveSlideBar", &SoundDatabase::swooshObjectiveSlideBar)
      .Field("startLevelButton", &SoundDatabase::startLevelButton)
      .Field("boosterReceived", &SoundDatabase::boosterReceived)
      .Field("presentPopUp", &SoundDatabase::presentPopUp)
      .Field("collectPresent", &SoundDatabase::collectPresent)
      .Field("shortOrchestra", &SoundDatabase::shortOrchestra)
      .Field("popBubble", &SoundDatabase::popBubble)
      .Field("BombExplosion", &SoundDatabase::BombExplosion)
      .Field("resultScreenAfterStars", &SoundDatabase::resultScreenAfterStars)
      .Field("itemReceived", &SoundDatabase::itemReceived)
      .Field("buyCoins", &SoundDatabase::buyCoins)
      .Field("rippingSound", &SoundDatabase::rippingSound)
      .Field("livesPop", &SoundDatabase::livesPop)
      .Field("ChestOpen", &SoundDatabase::ChestOpen)
      .Field("WindowExtraMoves", &SoundDatabase::WindowExtraMoves)
      .Field("WindowStarterPack", &SoundDatabase::WindowStarterPack)
      .Field("WindowDailyQuestCompleted", &SoundDatabase::WindowDailyQuestCompleted)
      .Field("SlideInPoints", &SoundDatabase::SlideInPoints)
      .Field("SlideInWaffles", &SoundDatabase::SlideInWaffles)
      .Field("SlideInIce", &SoundDatabase::SlideInIce)
      .Field("SlideInOnion", &SoundDatabase::SlideInOnion)
      .Field("SlideInCasserole", &SoundDatabase::SlideInCasserole)
      .Field("SlideInPieces", &SoundDatabase::SlideInPieces)
      .Field("doodadSpawn", &SoundDatabase::doodadSpawn)
      .Field("hitGround", &SoundDatabase::hitGround)
      .Field("MainScreenMusic", &SoundDatabase::MainScreenMusic)
      .Field("MenuMusic", &SoundDatabase::MenuMusic)
      .Field("GameplayMusicPoints", &SoundDatabase::GameplayMusicPoints)
      .Field("GameplayMusicWaffles", &SoundDatabase::GameplayMusicWaffles)
      .Field("GameplayMusicIce", &SoundDatabase::GameplayMusicIce)
      .Field("GameplayMusicOnion", &SoundDatabase::GameplayMusicOnion)
      .Field("GameplayMusicCasserole", &SoundDatabase::GameplayMusicCasserole)
      .Field("GameplayMusicPieces", &SoundDatabase::GameplayMusicPieces)
      .Field("GameplayMusicDailyQuest", &SoundDatabase::GameplayMusicDailyQuest)
      .Field("NomwickMusicPoints", &SoundDatabase::NomwickMusicPoints)
      .Field("NomwickMusicWaffles", &SoundDatabase::NomwickMusicWaffles)
      .Field("NomwickMusicIce", &SoundDatabase::NomwickMusicIce)
      .Field("NomwickMusicOnion", &SoundDatabase::NomwickMusicOnion)
      .Field("NomwickMusicCasserole", &SoundDatabase::NomwickMusicCasserole)
      .Field("NomwickMusicPieces", &SoundDatabase::NomwickMusicPieces)
      .Field("Kick1Star", &SoundDatabase::Kick1Star)
      .Field("Kick2Stars", &SoundDatabase::Kick2Stars)
      .Field("Kick3Stars", &SoundDatabase::Kick3Stars)
      .Field("Kick3StarsNoFalls", &SoundDatabase::Kick3StarsNoFalls)
      .Field("HammerBell1Star", &SoundDatabase::HammerBell1Star)
      .Field("HammerBell2Stars", &SoundDatabase::HammerBell2Stars)
      .Field("HammerBell3Stars", &SoundDatabase::HammerBell3Stars)
      .Field("LevelFailThunderLoop", &SoundDatabase::LevelFailThunderLoop)
      .Field("ShopBackgroundMusic", &SoundDatabase::ShopBackgroundMusic)
      .Field("introMultiTracks", &SoundDatabase::introMultiTracks)
      .Field("victoryMultiTracks", &SoundDatabase::victoryMultiTracks);
}

}  // namespace tobrin::platform
