#include "ads/crosspromotion/ad_server_cloud.h"
#include "ads/crosspromotion/asset_check.h"
#include "ads/crosspromotion/general_data_retriever.h"

using namespace tobrin;
using namespace tobrin::ads::CrossPromotion;

namespace {

// Parsing reports what it cannot read, which is all that these fuzz runs would log.
struct NoAnalytics : platform::IAnalytics {
  void RegisterDecorator(std::shared_ptr<platform::IEventDecorator>) override {}
  void LogInstance(const Instance&, std::optional<double>, std::optional<std::string>) override {}
};

struct Answered : cloud::IWebRequest {
  Routine WaitForCompletion() override { co_return; }
  void Dispose() override {}
  bool IsDone() const override { return true; }
  const std::string& Url() const override { return text; }
  std::optional<std::string> Error() const override { return std::nullopt; }
  const std::string& Text() const override { return text; }
  engine::WebHeaders ResponseHeaders() const override { return {}; }
  std::string text;
};

}  // namespace

// Whatever the ad server answers, the game reads it as a record or as nothing; and any bytes are a picture or a film
// only when they pass the checks. Start from a copy of tests/fuzz/ads/answers/.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NoAnalytics analytics;
  static CloudResponseParser parser(analytics);
  auto answer = std::make_shared<Answered>();
  answer->text.assign(reinterpret_cast<const char*>(data), size);
  Response response;
  response.Fill(answer, DateTime::UtcNow());
  (void)response.ReturnCode();
  (void)response.ErrorInfo();
  if (const auto ad = parser.ParseDataFromResponse<CrossPromotionAdMetaData>(response)) {
    (void)(ad->AssetImage && ad->AssetImage->HasCreative());
  }
  if (const auto general = parser.ParseDataFromResponse<CrossPromotionGeneralData>(response)) {
    (void)GeneralDataRetriever::Usable(*general);
  }
  (void)CheckPicture(answer->text, kLargestIconSide);
  return 0;
}
