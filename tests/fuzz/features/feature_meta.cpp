// Reads any text as the meta data of the schedule's features, as each feature's handler reads its own: the special
// offers', the surveys', the hot streak's, the treasure hunt's, the hard levels' and the level release's. The text is
// the schedule's answer, each of whose records' meta data is read as every kind; or else one record's meta data
// itself. Then what the game reads of each decoded kind is read. Nothing may be thrown. Start from a copy of
// tests/fuzz/features/meta/.

#include <cstdlib>
#include <vector>

#include "base/diagnostics.h"
#include "base/type_registry.h"
#include "cloud/api/remote_content.h"
#include "cloud/request/cloud_response.h"
#include "events/treasurehunt/treasure_hunt_manager.h"
#include "events/types.h"
#include "features/offers/special_offer_data.h"
#include "features/streaks/hot_streak.h"
#include "features/surveys/survey_manager.h"
#include "features/types.h"
#include "liveops/cloud/features_cloud.h"
#include "liveops/data/meta_data_reader.h"
#include "liveops/types.h"
#include "progression/hard/hard_levels.h"
#include "progression/release/level_release.h"
#include "progression/types.h"

namespace tobrin::features {
namespace {

void Register() {
  static const bool registered = [] {
    TypeRegistry& types = TypeRegistry::Global();
    liveops::RegisterLiveOpsTypes(types);
    progression::RegisterProgressionTypes(types);
    RegisterFeaturesTypes(types);
    events::RegisterEventsTypes(types);
    return true;
  }();
  (void)registered;
}

// A read record is of its kind, or of one derived from it.
template <class Meta>
std::shared_ptr<Meta> Read(const liveops::FeatureData& record) {
  const Instance decoded = liveops::ReadMetaData(record, TypeOf<Meta>());
  if (decoded && !decoded.type->IsA(TypeOf<Meta>())) std::abort();
  return decoded.As<Meta>();
}

void ReadAmounts(const std::vector<economy::ItemAmount>& items) {
  for (const economy::ItemAmount& item : items) (void)item.ItemId.size();
}

void ReadAsEachKind(const liveops::FeatureData& record) {
  (void)record.IsLocal();
  if (const auto offer = Read<SpecialOfferMetaData>(record)) {
    if (offer->Rewards) ReadAmounts(offer->Rewards->OfferEntryRewardConfig);
  }
  if (const auto survey = Read<SurveyMetaData>(record)) {
    if (survey->Reward) (void)survey->Reward->Coins();
  }
  if (const auto streak = Read<HotStreakMetaData>(record)) {
    for (const HotStreakTier& tier : streak->Tiers) ReadAmounts(tier.Bonuses);
  }
  (void)Read<events::TreasureHuntMetaData>(record);
  (void)Read<progression::HardLevelsMetaData>(record);
  (void)Read<progression::LevelReleaseFeatureMetaData>(record);
}

void Exercise(const std::string& text) {
  const cloud::CloudResponse<cloud::ScheduledFeaturesGetResult> response(
      cloud::UntypedCloudResponse::Parse(text, TypeOf<cloud::ScheduledFeaturesGetResult>()));
  if (response.WasSuccessful()) {
    const auto& result = *response.GetResult();
    for (const auto* list : {&result.Available, &result.Upcoming, &result.Unavailable, &result.Unsupported}) {
      for (const liveops::FeaturePtr& record : liveops::FeaturesCloud::ConvertFromDtosToFeatureData(*list)) {
        ReadAsEachKind(*record);
      }
    }
    return;
  }
  const JsonValue meta = ParseJson(text);
  if (!meta.IsMap()) return;
  liveops::FeatureData record;
  record.Id = "fuzzed";
  record.MetaData = meta.AsMap();
  ReadAsEachKind(record);
}

}  // namespace
}  // namespace tobrin::features

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tobrin::SetPrintedSeverity(std::nullopt);
  tobrin::features::Register();
  tobrin::features::Exercise({reinterpret_cast<const char*>(data), size});
  return 0;
}
