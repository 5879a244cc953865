#include "analytics/events/collectors.h"

#include "base/json.h"
#include "base/text.h"

namespace tobrin::analytics {

uint32_t UserIdHashMagnitude(std::string_view userId) {
  uint32_t first = 5381;
  uint32_t second = 5381;
  const std::u16string units = ToUtf16(userId);
  for (size_t at = 0; at < units.size() && units[at] != 0; ++at) {
    uint32_t& accumulator = at % 2 == 0 ? first : second;
    accumulator = (accumulator * 33) ^ units[at];
  }
  const auto hash = static_cast<int32_t>(first + second * 1566083941u);
  return hash < 0 ? 0u - static_cast<uint32_t>(hash) : static_cast<uint32_t>(hash);
}

int ReturnCodeOfAnswer(std::string_view text) {
  const JsonValue answer = ParseJson(text);
  const JsonValue* code = answer.IsMap() ? answer.AsMap().Find("rc") : nullptr;
  if (!code || !code->IsNumber()) return static_cast<int>(ReturnCode::UnexpectedResponse);
  return static_cast<int>(code->AsDouble());
}

CollectorLoadBalancer::CollectorLoadBalancer(std::string userId, std::vector<std::string> collectUrls)
    : userId(std::move(userId)), collectUrls(std::move(collectUrls)) {
  ResetActiveCollector();
}

void CollectorLoadBalancer::ResetActiveCollector() {
  collectUrlIdx = collectUrls.empty() ? 0 : UserIdHashMagnitude(userId) % collectUrls.size();
}

void CollectorLoadBalancer::FailoverToNextCollector() {
  if (!collectUrls.empty()) collectUrlIdx = (collectUrlIdx + 1) % collectUrls.size();
}

void CollectorLoadBalancers::Reset() {
  for (const auto& collector : collectors) collector->ResetActiveCollector();
}

}  // namespace tobrin::analytics
