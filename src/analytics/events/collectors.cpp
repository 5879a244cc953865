/*
 * Turns a user id into a starting place in a list of collector addresses, steps round that list
 * after a failure, and reads the return code out of an answer. Reset and failover both keep the
 * index below the list's size, or leave it at 0 for an empty list.
 */
#include "analytics/events/collectors.h"

#include <algorithm>
#include <limits>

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
  // Unsigned arithmetic lets the sums wrap; the cast then reads the 32 bits as signed.
  const auto hash = static_cast<int32_t>(first + second * 1566083941u);
  // Negating as unsigned keeps the lowest value defined: -2147483648 gives 2147483648.
  return hash < 0 ? 0u - static_cast<uint32_t>(hash) : static_cast<uint32_t>(hash);
}

std::optional<int> CodeOfAnswer(std::string_view text) {
  const JsonValue answer = ParseJson(text);
  const JsonValue* code = answer.IsMap() ? answer.AsMap().Find("rc") : nullptr;
  if (!code || !code->IsNumber()) return std::nullopt;
  // A number past the range of an int says no more than the end of the range would.
  constexpr auto kLowest = static_cast<double>(std::numeric_limits<int>::min());
  constexpr auto kHighest = static_cast<double>(std::numeric_limits<int>::max());
  // The clamp comes before the cast, which is undefined for a double out of range: 3e9 becomes
  // 2147483647.
  return static_cast<int>(std::clamp(code->AsDouble(), kLowest, kHighest));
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
