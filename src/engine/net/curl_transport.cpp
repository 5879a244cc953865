#include "engine/net/curl_transport.h"

#include <atomic>
#include <csignal>
#include <map>
#include <mutex>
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
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// The thread that runs all transfers.
class Worker {
 public:
  explicit Worker(std::filesystem::path loopbackCertificate) : loopbackCertificate(std::move(loopbackCertificate)) {}

  ~Worker() {
    stopping = true;
    Wake();
    thread.join();
  }

  void Add(std::shared_ptr<TransferState> state) {
    const std::lock_guard lock(mutex);
    waiting.push_back(std::move(state));
    Wake();
  }

  void Wake() { curl_multi_wakeup(multi.get()); }

 private:
  void Run() {
    BlockBrokenPipeSignal();
    while (!stopping) {
      StartWaiting();
      DropIf([](const CurlTransfer& transfer) { return transfer.IsCancelled(); });
      int active = 0;
      curl_multi_perform(multi.get(), &active);
      FinishDone();
      curl_multi_poll(multi.get(), nullptr, 0, kLongestSleepMilliseconds, nullptr);
    }
    DropIf([](const CurlTransfer&) { return true; });
  }

  std::vector<std::shared_ptr<TransferState>> TakeWaiting() {
    const std::lock_guard lock(mutex);
    return std::exchange(waiting, {});
  }

  void StartWaiting() {
    for (const std::shared_ptr<TransferState>& state : TakeWaiting()) {
      try {
        auto transfer = std::make_unique<CurlTransfer>(state, loopbackCertificate);
        CURL* handle = transfer->Handle();
        if (const CURLMcode result = curl_multi_add_handle(multi.get(), handle)) {
          throw IoError(curl_multi_strerror(result));
        }
        running.emplace(handle, std::move(transfer));
      } catch (const Error& error) {
        state->response.networkError = error.what();
        state->finished = true;
      }
    }
  }

  void FinishDone() {
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
      const CURLcode result = message->data.result;
      const auto done = running.extract(message->easy_handle);
      curl_multi_remove_handle(multi.get(), done.key());
      done.mapped()->Finish(result);
    }
  }

  void DropIf(bool (*matches)(const CurlTransfer&)) {
    std::erase_if(running, [&](const auto& entry) {
      if (!matches(*entry.second)) return false;
      curl_multi_remove_handle(multi.get(), entry.first);
      return true;
    });
  }

  const std::filesystem::path loopbackCertificate;
  const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi{curl_multi_init(), curl_multi_cleanup};
  std::map<CURL*, std::unique_ptr<CurlTransfer>> running;
  std::mutex mutex;
  std::vector<std::shared_ptr<TransferState>> waiting;
  std::atomic<bool> stopping = false;
  std::thread thread{&Worker::Run, this};
};

// The main thread's end of a transfer. It keeps the worker alive, so that it survives a change of transport.
class Transfer : public IWebTransfer {
 public:
  Transfer(std::shared_ptr<Worker> worker, const OutgoingRequest& request)
      : worker(std::move(worker)), state(std::make_shared<TransferState>(request)) {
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
  [[maybe_unused]] static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
  return std::make_shared<CurlTransport>(std::move(settings));
}

}  // namespace tobrin::engine
