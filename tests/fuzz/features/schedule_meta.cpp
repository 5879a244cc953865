// Reads any text as the meta data of a scheduled feature, as each live event, competition, offer and survey of the game
// reads its own (every registered type that is a FeatureMetaData), and as the data that a push carries: the reward in
// it and support's news of a reply. Nothing may be thrown. Start from a copy of tests/fuzz/features/records/.

#include <cstdlib>

#include "base/diagnostics.h"
#include "base/type_registry.h"
#include "core/json/json_serializer.h"
#include "events/types.h"
#include "features/types.h"
#include "liveops/data/feature_data.h"
#include "liveops/types.h"
#include "support/types.h"
#include "support/user_support/conversation_requests.h"

namespace tobrin::features {
namespace {

// The meta data types of every feature that the game registers.
std::vector<const base::Type*> MetaDataTypes() {
  auto& registry = TypeRegistry::Global();
  liveops::RegisterLiveOpsTypes(registry);
  RegisterFeaturesTypes(registry);
  events::RegisterEventsTypes(registry);
  support::RegisterSupportTypes(registry);
  std::vector<const base::Type*> types;
  for (const auto& module : registry.Modules()) {
    for (const base::Type* type : module.types) {
      if (type->IsA(TypeOf<liveops::FeatureMetaData>())) types.push_back(type);
    }
  }
  if (types.size() < 2) std::abort();  // the registration above found none
  return types;
}

void Exercise(std::string_view text) {
  static const std::vector<const base::Type*> types = MetaDataTypes();
  const JsonValue tree = ParseJson(text);
  for (const base::Type* type : types) (void)core::JsonSerializer::HashtableToObject(*type, tree);
  if (const auto data = tree.TryMap()) (void)support::UserSupport::PushNotificationsHandler::Parse(*data);
}

}  // namespace
}  // namespace tobrin::features

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tobrin::SetPrintedSeverity(std::nullopt);
  tobrin::features::Exercise({reinterpret_cast<const char*>(data), size});
  return 0;
}
