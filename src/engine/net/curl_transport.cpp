/*
 * Runs all transfers of a transport on one worker thread around a libcurl multi handle. Start
 * creates the worker when needed and queues a TransferState; the worker makes a CurlTransfer of
 * it, drives it and sets finished, after which Poll moves the response out. The threads meet in
 * the mutex-guarded queue, the atomics and the states, and the main thread wakes the worker when
 * it queues, cancels or stops. Each Transfer and the transport hold the worker, so whichever goes
 * last joins the thread.
 */
#include "engine/net/curl_transport.h"

#include <atomic>
#include <csignal>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <ifaddrs.h>
#include <net/if.h>

#include "base/error.h"
#include "engine/net/curl_transfer.h"

namespace tobrin::engine {
namespace {

constexpr int kLongestSleepMilliseconds = 60'000;

bool HasNetworkInterface() {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return true;  // unknown: let the request find out
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owned(first, freeifaddrs);
  for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
    // An interface can be without an address, and ifa_addr is then null.
    const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
    const bool connected = (entry->ifa_flags & IFF_RUNNING) && !(entry->ifa_flags & IFF_LOOPBACK);
    if (connected && (family == AF_INET || family == AF_INET6)) return true;
  }
  return false;
}

// A peer that hangs up must not end the process.
void BlockBrokenPipeSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  // The mask holds for the calling thread, so this has to run on the worker.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// The thread that runs all transfers. It opens libcurl before the first, so that neither the program's start nor the
// main thread waits for it; should that fail, every request fails with the reason.
class Worker {
 public:
  explicit Worker(std::filesystem::path loopbackCertificate) : loopbackCertificate(std::move(loopbackCertificate)) {}

  ~Worker() {
    // stopping comes before the wake-up, so the worker sees it when its sleep ends. The multi
    // handle is freed after the join, as the worker uses it until then.
    stopping = true;
    Wake();
    thread.join();
    if (CURLM* handle = multi.load()) curl->multiCleanup(handle);
  }

  void Add(std::shared_ptr<TransferState> state) {
    // Open records its failure and fails the queue under the same lock, so no request can slip in
    // between and wait forever.
    const std::lock_guard lock(mutex);
    if (unusable) return Fail(*state, *unusable);
    waiting.push_back(std::move(state));
    Wake();
  }

  // Until the worker has its handle, it has yet to look at what waits, and will.
  void Wake() {
    if (CURLM* handle = multi.load()) curl->multiWakeup(handle);
  }

 private:
  static void Fail(TransferState& state, const std::string& why) {
    state.response.networkError = why;
    state.finished = true;
  }

  void Run() {
    BlockBrokenPipeSignal();
    if (!Open()) return;
    while (!stopping) {
      StartWaiting();
      // Runs after StartWaiting, so a request cancelled while still queued goes before it is sent.
      DropIf([](const CurlTransfer& transfer) { return transfer.IsCancelled(); });
      int active = 0;
      curl->multiPerform(multi, &active);
      FinishDone();
      // A wake-up sent while the worker is elsewhere in the loop ends this poll at once, so a
      // request queued after StartWaiting does not wait out the minute.
      curl->multiPoll(multi, nullptr, 0, kLongestSleepMilliseconds, nullptr);
    }
    DropIf([](const CurlTransfer&) { return true; });
  }

  bool Open() {
    try {
      curl = &CurlLibrary::Get();
      CURLM* handle = curl->multiInit();
      if (!handle) throw IoError("libcurl could not start.");
      // Set after curl, because Wake takes a non-null multi as the sign that curl can be used.
      multi = handle;
      return true;
    } catch (const Error& error) {
      const std::lock_guard lock(mutex);
      unusable = error.what();
      for (const std::shared_ptr<TransferState>& state : std::exchange(waiting, {})) Fail(*state, *unusable);
      return false;
    }
  }

  std::vector<std::shared_ptr<TransferState>> TakeWaiting() {
    const std::lock_guard lock(mutex);
    // Emptied in one swap, so that the lock is not held while transfers are built.
    return std::exchange(waiting, {});
  }

  void StartWaiting() {
    for (const std::shared_ptr<TransferState>& state : TakeWaiting()) {
      try {
        auto transfer = std::make_unique<CurlTransfer>(state, loopbackCertificate);
        CURL* handle = transfer->Handle();
        if (const CURLMcode result = curl->multiAddHandle(multi, handle)) {
          throw IoError(curl->multiStrerror(result));
        }
        running.emplace(handle, std::move(transfer));
      } catch (const Error& error) {
        // One bad request fails alone; the others still start.
        Fail(*state, error.what());
      }
    }
  }

  void FinishDone() {
    int left = 0;
    while (const CURLMsg* message = curl->multiInfoRead(multi, &left)) {
      // Copied first, because the message is gone once its handle is removed.
      const CURLcode result = message->data.result;
      const auto done = running.extract(message->easy_handle);
      curl->multiRemoveHandle(multi, done.key());
      done.mapped()->Finish(result);
    }
  }

  void DropIf(bool (*matches)(const CurlTransfer&)) {
    std::erase_if(running, [&](const auto& entry) {
      if (!matches(*entry.second)) return false;
      // A handle has to leave the multi handle before its CurlTransfer, destroyed by the erase,
      // cleans it up.
      curl->multiRemoveHandle(multi, entry.first);
      return true;
    });
  }

  const std::filesystem::path loopbackCertificate;
  const CurlLibrary* curl = nullptr;
  std::atomic<CURLM*> multi = nullptr;  // set once by the worker
  std::map<CURL*, std::unique_ptr<CurlTransfer>> running;
  std::mutex mutex;
  std::vector<std::shared_ptr<TransferState>> waiting;
  std::optional<std::string> unusable;  // why libcurl could not be opened
  std::atomic<bool> stopping = false;
  // Declared last, so that the thread starts when all members above are ready.
  std::thread thread{&Worker::Run, this};
};

// The main thread's end of a transfer. It keeps the worker alive, so that it survives a change of transport.
class Transfer : public IWebTransfer {
 public:
  Transfer(std::shared_ptr<Worker> worker, const OutgoingRequest& request)
      : worker(std::move(worker)), state(std::make_shared<TransferState>(request)) {
    // The parameter has been moved from and hides the member, hence this->.
    this->worker->Add(state);
  }

  ~Transfer() override {
    if (state->finished) return;
    state->cancelled = true;
    worker->Wake();
  }

  std::optional<IncomingResponse> Poll() override {
    if (!state->finished) return std::nullopt;
    return std::move(state->response);
  }

  float Progress() const override { return state->progress; }

 private:
  std::shared_ptr<Worker> worker;
  std::shared_ptr<TransferState> state;
};

class CurlTransport : public IWebTransport {
 public:
  explicit CurlTransport(NetworkSettings settings) : settings(std::move(settings)) {}

  std::unique_ptr<IWebTransfer> Start(const OutgoingRequest& request) override {
    if (!worker) worker = std::make_shared<Worker>(settings.trustedCertificate);
    return std::make_unique<Transfer>(worker, request);
  }

  NetworkReachability Reachability() const override {
    const bool reachable = settings.serversAreLocal || HasNetworkInterface();
    return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
  }

 private:
  NetworkSettings settings;
  std::shared_ptr<Worker> worker;
};

}  // namespace

std::shared_ptr<IWebTransport> MakeCurlTransport(NetworkSettings settings) {
  return std::make_shared<CurlTransport>(std::move(settings));
}

}  // namespace tobrin::engine
