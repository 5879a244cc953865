/*
 * Starts a promoted game or opens its store page, and builds the tracker links for clicks and
 * impressions. The launcher asks the utility whether the game is installed; if not, the utility
 * sends the click link from a pool fiber and opens the store when that request has ended.
 * Impressions take the same request path with nothing to follow. Each link is complete before its
 * fiber starts, so the request does not go back to the caller's data.
 */
#include "ads/crosspromotion/promoted_game_launcher.h"

#include <cctype>

#include <fmt/format.h>

#include "boot/fibers/fiber_ctrl.h"
#include "engine/net/web_request.h"
#include "platform/device/activity_android.h"
#include "platform/device/system_info_helper.h"
#include "platform/logging/log.h"

namespace tobrin::ads::CrossPromotion {
namespace {

constexpr std::string_view kLogCategory = "CrossPromotion";

}  // namespace

bool IsAndroidPackageName(std::string_view name) {
  int parts = 0;
  size_t start = 0;
  // With `<=` a trailing dot yields one last empty part, so "com.app." is refused; with `<` it
  // would pass as two parts. An empty name fails the same way.
  while (start <= name.size()) {
    const size_t end = std::min(name.find('.', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    // Taken as unsigned char because std::isalnum is undefined for the negative values that bytes
    // above 0x7F can have as plain char.
    const auto isNameLetter = [](unsigned char letter) { return std::isalnum(letter) || letter == '_'; };
    if (part.empty() || !std::isalpha(static_cast<unsigned char>(part[0])) ||
        !std::ranges::all_of(part, isNameLetter)) {
      return false;
    }
    ++parts;
    start = end + 1;
  }
  return parts >= 2;
}

std::string PercentEncode(std::string_view value) {
  std::string encoded;
  for (const char letter : value) {
    const auto byte = static_cast<unsigned char>(letter);
    if (std::isalnum(byte) || letter == '-' || letter == '.' || letter == '_' || letter == '~') {
      encoded += letter;
    } else {
      // Two hex digits per byte: a space becomes %20, and "é" in UTF-8 becomes %C3%A9.
      encoded += fmt::format("%{:02X}", byte);
    }
  }
  return encoded;
}

std::string PromotedGameUtilityBase::Query(const AdGroupContext& context,
                                           const IPromotedGameUtilityAdditionalData* additional) const {
  // Without additional data the getters are not called, and creative, request_id and campaign_id
  // stay in the link with empty values.
  const auto of = [&](const std::string& (IPromotedGameUtilityAdditionalData::*get)() const) {
    return PercentEncode(additional ? (additional->*get)() : std::string());
  };
  // AdvertisementPlatform() stands in the place of a key, so it goes in unencoded; on Android that
  // key is gps_adid.
  return fmt::format(
      "campaign={}&adgroup={}&creative={}&{}={}&request_id={}&campaign_id={}&package_name={}&device_id={}",
      PercentEncode(settings.currentGameId), PercentEncode(context.ToString()),
      of(&IPromotedGameUtilityAdditionalData::GetTrackerCreativeName), AdvertisementPlatform(),
      PercentEncode(AdvertisementId()), of(&IPromotedGameUtilityAdditionalData::GetRequestId),
      of(&IPromotedGameUtilityAdditionalData::GetCampaignId), PercentEncode(settings.packageName),
      PercentEncode(settings.deviceId));
}

std::string PromotedGameUtilityBase::StoreUrl(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                                              const IPromotedGameUtilityAdditionalData* additional) const {
  return fmt::format("{}/{}?{}", settings.clickHost, PercentEncode(data.GetTrackerToken()), Query(context, additional));
}

std::string PromotedGameUtilityBase::ImpressionUrl(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                                                   const IPromotedGameUtilityAdditionalData* additional) const {
  return fmt::format("{}/impression/{}?{}", settings.impressionHost, PercentEncode(data.GetTrackerToken()),
                     Query(context, additional));
}

void PromotedGameUtilityBase::SendToStore(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                                          const IPromotedGameUtilityAdditionalData* additional, Callback onComplete) {
  // Holds copies of the store opener and the game id, not `this` or `data`, because it may run
  // after SendToStore has returned.
  const auto open = [openStore = openStore, gameId = GetGameId(data), onComplete = std::move(onComplete)] {
    if (openStore) openStore(gameId);
    if (onComplete) onComplete();
  };
  FiberCtrl::Pool().Run(DoAdjustRequest(StoreUrl(data, context, additional), open));
}

void PromotedGameUtilityBase::LogAdjustImpression(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                                                  const IPromotedGameUtilityAdditionalData* additional) {
  FiberCtrl::Pool().Run(DoAdjustRequest(ImpressionUrl(data, context, additional), nullptr));
}

// The answer is not read, and nothing is tried again.
Routine PromotedGameUtilityBase::DoAdjustRequest(std::string url, Callback onComplete) {
  // Both parameters are taken by value, so the coroutine keeps its own copies across the wait. The
  // timeout also limits how long a silent tracker can hold back the store page.
  const auto request = engine::WebRequest::Send({.url = url, .timeout = kTrackerTimeout});
  co_yield request;
  if (const auto error = request->Error()) {
    Log::Info(kLogCategory, "PromotedGameUtilityBase::DoAdjustRequest - not logged. Error: {}", *error);
  } else {
    Log::Info(kLogCategory, "PromotedGameUtilityBase::DoAdjustRequest - logged: {}", url);
  }
  // Reached after both branches, so a failed or timed-out report still opens the store.
  if (onComplete) onComplete();
}

bool PromotedGameUtilityAndroid::IsGameInstalled(const IPromotedGameUtilityPrimaryData& data) const {
  // The name is checked first, so the activity is not asked about a malformed one; such a game
  // counts as not installed, and the launcher takes the store path.
  return IsAndroidPackageName(data.GetPackageName()) &&
         platform::ActivityAndroid::IsPackageInstalled(data.GetPackageName());
}

void PromotedGameUtilityAndroid::LaunchGame(const IPromotedGameUtilityPrimaryData& data) {
  if (IsAndroidPackageName(data.GetPackageName())) platform::ActivityAndroid::LaunchOtherApp(data.GetPackageName());
}

std::string PromotedGameUtilityAndroid::AdvertisementId() const { return platform::SystemInfoHelper::AdvertisingId(); }

void PromotedGameLauncher::SendToStoreOrLaunchGame(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                                                   const IPromotedGameUtilityAdditionalData* additional,
                                                   IPromotedGameUtility::Callback onComplete) {
  // For an installed game no tracker request is made and onComplete runs before this method
  // returns; otherwise it waits for the click request to end.
  if (promotedGameUtility->IsGameInstalled(data)) {
    promotedGameUtility->LaunchGame(data);
    if (onComplete) onComplete();
    return;
  }
  promotedGameUtility->SendToStore(data, context, additional, std::move(onComplete));
}

}  // namespace tobrin::ads::CrossPromotion
