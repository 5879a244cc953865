/*
 * Keeps one ad per type ready to show and decides when to fetch another. The updater asks the
 * retriever for its ad: an expired one is replaced, a fresh one has its files requested again, and
 * a missing one leads to a request only when the last success allows it. The retriever runs that
 * request in a fiber, stores the answer with its time, and builds a CrossPromotionAd from it. The
 * ad works out which files it needs, and only when the cachers call them ready can
 * GetPresentablePromotion hand it out.
 */
#include "ads/crosspromotion/cross_promotion_ad.h"

#include "base/files.h"
#include "platform/logging/log.h"

namespace tobrin::ads::CrossPromotion {
namespace {

constexpr std::string_view kLogCategory = "CrossPromotion";

// Seconds since `then`; a time in the future, from a clock that was once set ahead, counts as long past.
double SecondsSince(DateTime now, DateTime then) {
  const double seconds = (now - then).TotalSeconds();
  // Infinity is above every int limit, so an ad stamped in the future expires at once and does not
  // stay until the clock has caught up.
  return seconds < 0 ? std::numeric_limits<double>::infinity() : seconds;
}

}  // namespace

AdSession::AdSession(AdType type, IGeneralDataRetriever& generalDataRetriever, platform::IGameSessionManager& sessions)
    : type(type), generalDataRetriever(generalDataRetriever) {
  // The count lives in memory only and starts again at 0 with each new game session.
  sessions.NewSessionStarted.Add(this, [this] { numberOfTimesShown = 0; });
}

bool AdSession::CanShowInThisSession() const {
  // The limit is read at each call, so newly fetched general data applies at once. With a limit of
  // 2, counts 0 and 1 allow a show and 2 does not; a limit of 0 allows none.
  return numberOfTimesShown < generalDataRetriever.GetMaxAdsPerSession(type);
}

CrossPromotionAd::CrossPromotionAd(AdType type, CrossPromotionAdMetaData data, DateTime requestTime,
                                   CrossPromotionAdServices services, std::shared_ptr<IAdSession> session,
                                   std::shared_ptr<ICrossPromotionAnalyticsEventFactory> events)
    : type(type),
      data(std::move(data)),
      requestTime(requestTime),
      services(services),
      session(std::move(session)),
      events(std::move(events)) {}

const CrossPromotionAdCreative* CrossPromotionAd::ImageCreative() const {
  // Chosen anew at each call, so the file that the ad needs can change when the selector's choice
  // does. Null when the ad has no image asset or the selector finds none.
  return data.AssetImage ? services.adCreativeSelector.GetCreativeForOrientation(*data.AssetImage) : nullptr;
}

const CrossPromotionVideoAdCreative* CrossPromotionAd::GetVideoCreative() const {
  if (!data.AssetVideo) return nullptr;
  // The cast is unchecked: it relies on AssetVideo holding nothing but
  // CrossPromotionVideoAdCreative objects.
  return static_cast<const CrossPromotionVideoAdCreative*>(
      services.adCreativeSelector.GetCreativeForOrientation(*data.AssetVideo));
}

// An interstitial needs its picture, and a rewarded video its film and the picture of its end card. A film is played
// only when it lasts long enough for watching it to mean something.
std::optional<std::vector<CrossPromotionAd::Asset>> CrossPromotionAd::RequiredAssets() const {
  // Nothing here, as at the returns below, makes IsCached() false, so the ad is never presented.
  if (!IsAndroidPackageName(data.PackageName)) return std::nullopt;
  const CrossPromotionAdCreative* image = ImageCreative();
  if (!image) return std::nullopt;
  std::vector<Asset> assets{{image->Url, PictureRules()}};
  if (type == AdType::Rewarded) {
    const CrossPromotionVideoAdCreative* video = GetVideoCreative();
    // The bound itself is refused: 5000 ms is too short, 5001 ms will do.
    if (!video || video->Duration <= kShortestVideoMilliseconds) return std::nullopt;
    assets.push_back({video->Url, VideoRules(video->Duration)});
  }
  return assets;
}

std::optional<CrossPromotionAd::Asset> CrossPromotionAd::ButtonAsset() const {
  // The button picture is optional, so an ad without one can still be shown.
  if (!data.ButtonImageUrl || data.ButtonImageUrl->empty()) return std::nullopt;
  return Asset{*data.ButtonImageUrl, IconRules()};
}

std::filesystem::path CrossPromotionAd::GetVideoPath() const {
  const CrossPromotionVideoAdCreative* video = GetVideoCreative();
  return video ? services.adCacherRetriever.GetLimitedUrlCacher(video->Url).GetCachePath(video->Url)
               : std::filesystem::path();
}

std::shared_ptr<engine::Texture> CrossPromotionAd::Load(const std::string& url) {
  const auto bytes = TryReadFile(services.adCacherRetriever.GetLimitedUrlCacher(url).GetCachePath(url));
  auto texture = std::make_shared<engine::Texture>();
  if (!bytes || !texture->LoadImage(*bytes)) {
    Log::Info(kLogCategory, "The picture of {} would not load.", url);
    // Nothing sets this back, so IsCached() stays false for as long as this object lives. It holds
    // for the button picture as well: one that fails to load bars the whole ad, not just the
    // button.
    broken = true;
    return nullptr;
  }
  return texture;
}

std::shared_ptr<engine::Texture> CrossPromotionAd::GetImage() {
  const CrossPromotionAdCreative* image = ImageCreative();
  return image ? Load(image->Url) : nullptr;
}

std::shared_ptr<engine::Texture> CrossPromotionAd::GetButtonImage() {
  const auto button = ButtonAsset();
  return button ? Load(button->url) : nullptr;
}

void CrossPromotionAd::EnsureIsCached() {
  // An ad that cannot be shown gives an empty list here, so at most its button picture is
  // requested.
  auto assets = RequiredAssets().value_or(std::vector<Asset>());
  if (auto button = ButtonAsset()) assets.push_back(*std::move(button));
  for (Asset& asset : assets) {
    services.adCacherRetriever.GetLimitedUrlCacher(asset.url).EnsureAssetIsCached(asset.url, std::move(asset.rules));
  }
}

// Every file that it shows has passed its check, its button picture too unless that was refused: the side button then
// stays hidden.
bool CrossPromotionAd::IsCached() const {
  auto assets = RequiredAssets();
  // The missing list has to be caught here, because all_of over an empty one would be true.
  if (broken || !assets) return false;
  // A button picture that is still on its way holds the ad back; only a refused one is left out of
  // the test.
  if (auto button = ButtonAsset();
      button && !services.adCacherRetriever.GetLimitedUrlCacher(button->url).IsRejected(button->url)) {
    assets->push_back(*std::move(button));
  }
  return std::ranges::all_of(*assets, [&](const Asset& asset) {
    return services.adCacherRetriever.GetLimitedUrlCacher(asset.url).IsReady(asset.url, asset.rules);
  });
}

bool CrossPromotionAd::HasButtonImage() const {
  const auto button = ButtonAsset();
  if (!button) return false;
  ILimitedUrlCacher& cache = services.adCacherRetriever.GetLimitedUrlCacher(button->url);
  return cache.IsReady(button->url, button->rules) && !cache.IsRejected(button->url);
}

bool CrossPromotionAd::HasExpired() const {
  const int maxAdAge = services.generalDataRetriever.GetGeneralData().CrossPromotionClientConfiguration.MaxAdAge;
  // The age is in seconds and must exceed the limit: with a MaxAdAge of 3600, an ad of 3600 s is
  // still good and one of 3601 s has expired.
  return SecondsSince(services.dateTimeGetter.UtcNow(), requestTime) > maxAdAge;
}

void CrossPromotionAd::ReportAsShown(const AdGroupContext& context) {
  services.analytics.LogEvent(events->CreateImpressionEvent(data, context));
  // A second report of the same impression, made through the launcher besides the analytics event.
  services.promotedGameLauncher.LogAdjustImpression(data, context, &data);
}

void CrossPromotionAd::ReportAsClicked(const AdGroupContext& context) {
  services.analytics.LogEvent(events->CreateClickEvent(data, context));
}

// Only a video watched to its end counts against its session: an interstitial is never completed, so its session's
// maximum only switches interstitials on (above 0) or off.
void CrossPromotionAd::ReportAsCompletedWatching(const AdGroupContext& context) {
  services.analytics.LogEvent(events->CreateCompletedEvent(data, context));
  session->IncrementNumberOfTimesShown();
}

void CrossPromotionAd::ReportAsClosed(const AdGroupContext& context) {
  services.analytics.LogEvent(events->CreateClosedEvent(data, context));
}

void CrossPromotionAd::SendToStoreOrLaunchGame(const AdGroupContext& context, std::function<void()> onComplete) {
  services.promotedGameLauncher.SendToStoreOrLaunchGame(data, context, &data, std::move(onComplete));
}

// The body already reads the storage, calls the factory and asks for downloads, so whatever these
// rely on must be ready before a retriever is built.
CrossPromotionAdRetriever::CrossPromotionAdRetriever(
    AdType type, ICrossPromotionAdFactory& crossPromotionAdFactory, std::shared_ptr<IAdSession> session,
    ICrossPromotionAdCloud& cloud,
    std::shared_ptr<platform::ILocalStorageObject<CrossPromotionAdRetrieverData>> storage,
    IGeneralDataRetriever& generalDataRetriever,
    std::shared_ptr<ICrossPromotionAnalyticsEventFactory> analyticsEventFactory,
    const core::IQuorvelDateTime& dateTimeGetter, IUserProgressProvider& userProgressProvider)
    : type(type),
      crossPromotionAdFactory(crossPromotionAdFactory),
      session(std::move(session)),
      cloud(cloud),
      storage(std::move(storage)),
      generalDataRetriever(generalDataRetriever),
      analyticsEventFactory(std::move(analyticsEventFactory)),
      dateTimeGetter(dateTimeGetter),
      userProgressProvider(userProgressProvider) {
  // The ad of the last run starts getting its files at once, before any screen asks for it.
  LoadPromotionAd();
}

// The routine in the fiber works through a bare pointer to this object, so it has to stop before
// the members go.
CrossPromotionAdRetriever::~CrossPromotionAdRetriever() { cloudFiber.Terminate(); }

// The ad of an earlier run comes back, perhaps expired, for the updater to replace.
void CrossPromotionAdRetriever::LoadPromotionAd() {
  // The flag is set even when nothing is stored. Without it, GetPromotion() would bring the stored
  // ad back right after RequestNewPromotion() had dropped it.
  if (std::exchange(loaded, true)) return;
  const CrossPromotionAdRetrieverData stored = storage->Load();
  if (!stored.AdMetaData) return;
  // Built with the stored time, so the ad goes on ageing across runs of the game.
  crossPromotionAd =
      crossPromotionAdFactory.Create(type, *stored.AdMetaData, stored.RequestTimestamp, session, analyticsEventFactory);
  crossPromotionAd->EnsureIsCached();
}

std::shared_ptr<ICrossPromotionAd> CrossPromotionAdRetriever::GetPromotion() {
  LoadPromotionAd();
  return crossPromotionAd;
}

std::shared_ptr<ICrossPromotionAd> CrossPromotionAdRetriever::GetPresentablePromotion() {
  const auto ad = GetPromotion();
  // A null answer does not tell which condition failed. The null test has to come first, as the
  // others call into the ad.
  if (!ad || !ad->IsCached() || ad->HasExpired() || !ad->CanShowInThisSession()) return nullptr;
  return ad;
}

void CrossPromotionAdRetriever::RequestNewPromotion() {
  LoadPromotionAd();
  // Must come before the ad is dropped and the start time is set, or a repeated call would disturb
  // the request that is under way.
  if (IsRequesting()) return;
  // From here until an answer arrives there is no ad to present, and a failed request leaves it
  // so. The stored record stays, and whoever still holds the old ad keeps it alive.
  crossPromotionAd = nullptr;
  // Noted before the fiber starts, so that a success of this request cannot bear an earlier time;
  // the updater takes a success older than the start for a failure.
  lastRequestStart = dateTimeGetter.UtcNow();
  cloudFiber.Start(Request(this));
}

Routine CrossPromotionAdRetriever::Request(CrossPromotionAdRetriever* self) {
  EnumeratorResult<std::shared_ptr<CrossPromotionAdMetaData>> result;
  // The result is passed by value and read afterwards, so its copies share one slot. It may be
  // read only once the inner routine has ended.
  co_yield self->cloud.GetCrossPromotionAd(self->generalDataRetriever.GetAllInstalledGames(),
                                           self->userProgressProvider.GetUserProgress(), result);
  // Null covers both a failure and an answer without an ad; the updater tells them apart by the
  // time of the last success.
  if (result.Value()) self->SetPromotion(*result.Value());
}

void CrossPromotionAdRetriever::SetPromotion(const CrossPromotionAdMetaData& metaData) {
  // Loaded first so that only the two fields set below change and the rest of the record is kept.
  CrossPromotionAdRetrieverData stored = storage->Load();
  stored.AdMetaData = metaData;
  // The moment the answer is handled, not the moment the request began. The ad gets this same
  // value below, so its age agrees with the stored one.
  stored.RequestTimestamp = dateTimeGetter.UtcNow();
  storage->Save(stored);
  crossPromotionAd =
      crossPromotionAdFactory.Create(type, metaData, stored.RequestTimestamp, session, analyticsEventFactory);
  crossPromotionAd->EnsureIsCached();
}

// Only a successful answer holds the client off: a failed request leaves the time of the last success where it was.
void CrossPromotionAdUpdater::UpdateCrossPromotionAd() {
  const auto ad = crossPromotionAdRetriever.GetPromotion();
  const int maxAdAge = generalDataRetriever.GetGeneralData().CrossPromotionClientConfiguration.MaxAdAge;
  if (!ad) {
    // A running request has already dropped the ad and set its start time, so the test for a
    // failure below would misread it.
    if (crossPromotionAdRetriever.IsRequesting()) return;
    const DateTime lastSuccess = requestStateHandler->GetLastSuccessfulRequestTimestamp();
    const auto lastStart = crossPromotionAdRetriever.LastRequestStart();
    // With a start at 100 and the last success at 40, that request failed and the next update asks
    // again. A success at 102 that brought no ad is no failure, so the wait applies. Before the
    // first request of a run there is no start, and only the wait counts.
    const bool lastFailed = lastStart && lastSuccess < *lastStart;
    const double waited = SecondsSince(quorvelDateTime.UtcNow(), lastSuccess);
    // With a maxAdAge of 3600, a success 1200 s ago means waiting and one 3600 s ago means asking.
    // A success stamped in the future gives infinity and so asks too.
    if (lastFailed || waited >= maxAdAge) {
      crossPromotionAdRetriever.RequestNewPromotion();
    } else {
      Log::Info(kLogCategory,
                "No cross promotion handled, timeSinceLastSuccessfulRequest.TotalSeconds {} < maxAdAge {}", waited,
                maxAdAge);
    }
    return;
  }
  if (ad->HasExpired()) return crossPromotionAdRetriever.RequestNewPromotion();
  // Repeated at each update, so a file that is still missing gets another chance while the ad is
  // fresh.
  ad->EnsureIsCached();
}

}  // namespace tobrin::ads::CrossPromotion
