/*
 * Writes one environment's events to the store and posts the stored files to its collectors. A
 * write that fails on the disk is retried over later frames with a rebuilt store. An upload pass
 * locks one file at a time, sends it as a signed JSON body, and lets the return code decide
 * whether the file is removed, unlocked for a later pass or left locked. The in-progress flag
 * keeps passes from overlapping and makes a retry wait before it replaces the store under a
 * running pass.
 */
#include "analytics/events/events_uploader.h"

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/hash.h"
#include "boot/fibers/fiber.h"
#include "engine/net/web_request.h"
#include "platform/logging/log.h"

namespace tobrin::analytics {
namespace {

constexpr std::string_view kLogCategory = "QuorvelAnalytics";

}  // namespace

// The signature covers the exact bytes of the body, so the body must be final before this call and
// be sent unchanged.
engine::WebHeaders CollectorHeaders(const CollectorCredentials& credentials, std::string_view body) {
  return {{"Content-Type", "application/json"},
          {"x-quorvel-analytics-secret-id", credentials.secretId},
          {"x-quorvel-analytics-signature", ToHex(HmacSha256(credentials.secret, body))},
          {"x-quorvel-analytics-bundle-identifier", credentials.bundleIdentifier},
          {"x-quorvel-analytics-app-version-name", credentials.versionName},
          {"x-quorvel-analytics-app-version-code", credentials.versionCode}};
}

EventsUploader::EventsUploader(std::string environment, CollectorCredentials credentials, std::string userId,
                               std::vector<std::string> collectUrls, std::filesystem::path dataFolder)
    : environment(std::move(environment)),
      credentials(std::move(credentials)),
      collectUrls(std::move(collectUrls)),
      directory(dataFolder / "QuorvelAnalytics" / this->environment / "PersistedEvents") {
  ResetCollectUrl(userId);
  try {
    CreateEventsStore();
  } catch (const IoError& error) {  // a later write tries again
    ReportWarning(error.what());
  }
}

// A new store lists the folder again with its files unlocked, including those that a refusal had
// left locked. If its constructor throws, the previous store stays in place.
void EventsUploader::CreateEventsStore() { persistedEvents = std::make_unique<EventsStore>(directory); }

void EventsUploader::ResetCollectUrl(const std::string& userId) {
  // The same pick that CollectorLoadBalancer makes for the same id and list: a magnitude of 7 over
  // three addresses gives index 1.
  collectUrlIdx = collectUrls.empty() ? 0 : UserIdHashMagnitude(userId) % collectUrls.size();
}

void EventsUploader::UpdateCollectUrls(const std::string& userId, std::vector<std::string> urls) {
  collectUrls = std::move(urls);
  // The old index could lie past the end of a shorter list.
  ResetCollectUrl(userId);
}

// Tries once: it builds a store where there is none, but does not rebuild one that fails, as
// DoStoreEvent does.
void EventsUploader::StoreEvent(const Hashtable& eventHt) {
  try {
    if (!persistedEvents) CreateEventsStore();
    persistedEvents->AddEvent(WriteJson(eventHt));
  } catch (const std::exception& error) {
    Log::Warning(kLogCategory, "An event was lost: {}", error.what());
  }
}

Routine EventsUploader::DoStoreEvent(Hashtable eventHt) {
  const std::string text = WriteJson(eventHt);
  for (int attempt = 1;; ++attempt) {
    // A coroutine cannot yield inside a catch block, so the exception is carried out of it and
    // dealt with below.
    std::exception_ptr failure;
    try {
      if (!persistedEvents) CreateEventsStore();
      persistedEvents->AddEvent(text);
      co_return;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!EventsStore::IsStorageException(failure) || attempt == MAX_TRIES) {
      Log::Warning(kLogCategory, "An event of {} was lost after {} tries: {}", environment, attempt,
                   DescribeError(failure).message);
      co_return;
    }
    while (uploadEventsInProgress) co_yield kNextFrame;
    // The wait above matters because the pass holds a locked file of the current store; a rebuilt
    // one would list that file unlocked and could hand it out again.
    try {
      CreateEventsStore();
    } catch (const IoError&) {  // the next attempt says so
      persistedEvents.reset();
    }
    co_yield kNextFrame;
  }
}

Routine EventsUploader::UploadEvents() {
  if (uploadEventsInProgress) co_return;
  // No yield stands between the test and this line, so a second routine cannot slip in between.
  uploadEventsInProgress = true;
  co_yield boot::Fiber::OnExit{[self = SharedFrom(*this)] { self->uploadEventsInProgress = false; }};

  // The pass is stepped by hand so that its exceptions land in this try: a storage failure ends it
  // quietly, and others go on to the caller.
  boot::Fiber inner(UploadEventsInternal(), boot::FiberBucket::Manual);
  while (true) {
    try {
      if (!inner.Step()) break;
    } catch (...) {
      if (!EventsStore::IsStorageException(std::current_exception())) throw;
      break;  // the files changed under the pass, which the next one sees
    }
    co_yield kNextFrame;
  }
}

Routine EventsUploader::UploadEventsInternal() {
  while (true) {
    if (!persistedEvents) co_return;
    const std::shared_ptr<EventsPool> pool = persistedEvents->LockNextReadableEventsPool();
    if (!pool || pool->IsEmpty()) co_return;
    const auto read = std::make_shared<EventsReadResult>(EventsReadResult{.Pool = pool});
    co_yield pool->ReadTextAsync(read);
    if (read->Data.empty()) {
      persistedEvents->RemovePool(pool);  // nothing whole was left in it
      continue;
    }

    // Doubled braces print as single ones, so the records A,B, become {"eventList":[A,B]}.
    const std::string body = fmt::format("{{\"eventList\":{}}}", EventsStore::ConvertToJsonList(read->Data));
    const auto request = engine::WebRequest::Send({.method = "POST",
                                                   .url = CollectUrl(),
                                                   .headers = CollectorHeaders(credentials, body),
                                                   .body = body,
                                                   .timeout = requestTimeout});
    co_yield request;
    // A transport error gives -10000 and an unreadable answer -20000; both are below -1000, so
    // both count as collector failures.
    const int code =
        request->Error() ? static_cast<int>(ReturnCode::ClientConnectionError) : ReturnCodeOfAnswer(request->Text());
    if (code == static_cast<int>(ReturnCode::NoError)) {
      persistedEvents->RemovePool(pool);
    } else if (IsCollectorFailure(code)) {
      Log::Info(kLogCategory, "The collector {} answered {}; the next pass tries another.", CollectUrl(), code);
      if (!collectUrls.empty()) collectUrlIdx = (collectUrlIdx + 1) % collectUrls.size();
      // Unlocked, the file is again the first candidate, and the next pass offers it to the next
      // collector.
      persistedEvents->UnlockPool(*pool);
      co_return;
    } else {
      // Codes such as -5 end here. The file stays locked, so the loop goes on to the next one
      // instead of sending this one again.
      Log::Warning(kLogCategory, "The collector refused {} with {}; it stays until the next start.", pool->Filename(),
                   code);
    }
  }
}

}  // namespace tobrin::analytics
