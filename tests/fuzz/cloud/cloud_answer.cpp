// Reads any text as the web service's answer to several kinds of request. Nothing may be thrown, and a success must
// have its result.

#include <cstdlib>

#include "base/diagnostics.h"
#include "cloud/api/devices.h"
#include "cloud/api/generic_tournaments.h"
#include "cloud/api/remote_content.h"
#include "cloud/api/team_help.h"
#include "cloud/api/tournaments.h"

namespace tobrin::cloud {
namespace {

template <class Result>
void ReadAs(const std::string& text) {
  const CloudResponse<Result> response(UntypedCloudResponse::Parse(text, TypeOf<Result>()));
  if (response.WasSuccessful() && !response.GetResult()) std::abort();
  GetErrorMessage(response.GetReturnCode(), response.GetErrorInfo());
}

// Between them they hold every kind of member that a result can have.
void Exercise(const std::string& text) {
  ReadAs<CreateOrUpdateDeviceResult>(text);
  ReadAs<AssetBundlesGetResult>(text);
  ReadAs<ScheduledFeaturesGetResult>(text);
  ReadAs<TournamentPresentResult>(text);
  ReadAs<GenericTournamentPresentResult>(text);
  ReadAs<ClaimBoostersInTeamResult>(text);
  // The star tournament's join and status, its present, and all four of level dash.
  ReadAs<StarTournamentStatusResult>(text);
  ReadAs<StarTournamentPresentResult>(text);
  ReadAs<LevelDashResult>(text);
}

}  // namespace
}  // namespace tobrin::cloud

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tobrin::SetPrintedSeverity(std::nullopt);
  tobrin::cloud::Exercise({reinterpret_cast<const char*>(data), size});
  return 0;
}
