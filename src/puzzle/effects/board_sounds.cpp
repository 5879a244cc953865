#include "puzzle/effects/board_sounds.h"

#include "engine/assets/resources.h"
#include "engine/scene/random.h"
#include "platform/database/database.h"
#include "puzzle/cosmetic_random.h"

namespace tobrin::puzzle {
namespace {

// A definition draws its variant and pitch from the shared generator: for as long as this lives, that generator runs on
// from the cosmetic one's state, and the rules' state waits.
class LendCosmeticDraws {
 public:
  LendCosmeticDraws() : rules(Random::Generator().State()) { Random::Generator().SetState(CosmeticRandom().State()); }
  LendCosmeticDraws(const LendCosmeticDraws&) = delete;
  ~LendCosmeticDraws() {
    CosmeticRandom().SetState(Random::Generator().State());
    Random::Generator().SetState(rules);
  }

 private:
  uint64_t rules;
};

}  // namespace

// Once found, the tables are kept for the process. Until then each call looks again, so that a first call under
// resources that hold none, as a rule test's, does not stand for the ones that follow.
bool GameDatabaseLoaded() {
  static bool loaded = false;
  if (!loaded && Resources::Load<Database>("Database")) {
    Database::Instance();
    loaded = true;
  }
  return loaded;
}

Ref<AudioSource> PlaySound(SoundDefinition SoundDatabase::* sound, float pitch, bool loop) {
  if (!GameDatabaseLoaded()) return nullptr;
  const LendCosmeticDraws lent;
  return (Database::Sounds().*sound).Play(pitch, loop);
}

float ChainPitch(int chainLength) {
  return SoundDatabase::kLarvaPitchBase + SoundDatabase::kLarvaPitchInterval * static_cast<float>(chainLength);
}

}  // namespace tobrin::puzzle
