// Fifty devices at once against a fresh local service on loopback, for a minute. Each one registers, signs in, and
// then goes round as a player does between levels: it fetches the schedule of live events, syncs its save game, submits
// to the ticket tournament, the star tournament and the level dash that it joined, checks for support's answers, and
// now and then writes to support. The requests are made and signed by the game's own cloud client, and sent over HTTPS
// as the game sends them, each device keeping its connection alive between them as the game's transfers do.
//
//   service_load [--devices 50] [--seconds 60] [--round-ms 1000] [--idle 0] [--slow 0] [--most-p99-ms 250]
//
// Beside the devices, `--idle` connections send nothing at all and `--slow` ones send a request a byte at a time (half
// of them its head, half its body); each that the service closes is opened again at once, so that as many stay open
// for the whole run.
//
// Afterwards every device reads back what it wrote, and the schedule must have named the rounds that it plays in. The
// program prints the answers counted, the errors, SQLite's busy failures, the writes lost and the 50th and 99th
// percentile of the answers' times, then the same as one JSON line, and fails when any of them is wrong or the 99th
// percentile is over the most allowed.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "accounts/apple/apple_account.h"
#include "base/files.h"
#include "base/hash.h"
#include "cloud/api/devices.h"
#include "cloud/api/remote_content.h"
#include "cloud/api/tournaments.h"
#include "cloud/api/user_settings.h"
#include "cloud/api/user_support.h"
#include "cloud/api/users.h"
#include "cloud/pipeline/request_builder.h"
#include "cloud/request/return_code.h"
#include "engine/assets/resources.h"
#include "platform/constants/constants.h"
#include "sdk/activity/desktop_activity.h"
#include "sdk/apple/desktop_apple_signin.h"
#include "service/server.h"

using namespace tobrin;
using Clock = std::chrono::steady_clock;

namespace {

// A slow connection's next byte comes after this long.
constexpr auto kTrickle = std::chrono::milliseconds(100);
// The service allows 30 messages to support an hour; a player who writes every ten seconds stays well within it.
constexpr auto kSupportEvery = std::chrono::seconds(10);
// A fresh service's schedule opens its first round of the star tournament an hour before it started.
constexpr std::string_view kStarRound = "star-tournament-0";
// And its first round of the level dash, an hour before too.
constexpr std::string_view kDashRound = "level-dash-0";
constexpr int kTournamentLevels = 6;
// The level dash is joined at this level, and each round completes the next one, as far as the last that it counts.
constexpr int kDashJoinLevel = 10, kDashLastLevel = 90;

// What a device of the game tells the cloud client about itself.
class LoadSystemInfo final : public platform::ISystemInfo {
 public:
  explicit LoadSystemInfo(std::string uid) : uid(std::move(uid)) {}

  std::string GetDeviceId() const override { return uid; }
  std::string GetSignature() const override { return "service-load"; }
  std::string GetPackageName() const override { return std::string(sdk::DesktopActivity::kPackageName); }
  std::string GetVersionCode() const override { return std::to_string(sdk::DesktopActivity::kVersionCode); }
  std::string GetVersionName() const override { return std::string(sdk::DesktopActivity::kVersionName); }

 private:
  std::string uid;
};

class LoadBuildProperties final : public platform::IBuildProperties {
 public:
  int GetBuildId() const override { return 1; }
};

// The nonce that the last answer carried.
class NonceKeeper final : public cloud::IServerInformation {
 public:
  int GetServerTime() const override { return 0; }
  int GetServerTimeReceived() const override { return 0; }
  std::optional<std::string> GetNonceSession() const override { return session; }
  std::string GetNonceValue() const override { return value; }

  void Take(const JsonValue& nonce) {
    if (const auto next = nonce["value"].TryString()) value = *next;
    if (const auto next = nonce["session"].TryString()) session = *next;
  }

 private:
  std::optional<std::string> session;
  std::string value;
};

// The device signs with its id, and the user, once signed in, with the secret that the service gave them.
class SecretOf final : public cloud::IAuthenticationProvider {
 public:
  SecretOf(cloud::AuthenticationMode mode, std::shared_ptr<std::string> secret) : mode(mode), secret(secret) {}

  cloud::AuthenticationMode GetAuthorizationMode() const override { return mode; }
  bool IsAvailable() const override { return !secret->empty(); }
  std::string GetSecretPart() const override { return *secret; }

 private:
  cloud::AuthenticationMode mode;
  std::shared_ptr<std::string> secret;
};

class UserIdInContext final : public cloud::IContextDecorationProvider {
 public:
  explicit UserIdInContext(std::shared_ptr<std::string> userId) : userId(userId) {}
  std::string GetKey() const override { return "userId"; }
  std::string GetValue() const override { return *userId; }

 private:
  std::shared_ptr<std::string> userId;
};

// What all the devices measured.
struct Tally {
  void Add(std::string_view path, double milliseconds, bool failed) {
    const std::scoped_lock lock(mutex);
    times.push_back(milliseconds);
    byPath[std::string(path)].push_back(milliseconds);
    errors += failed;
  }
  void Lost(const std::string& what) {
    const std::scoped_lock lock(mutex);
    lost.push_back(what);
  }
  double Percentile(double share) {
    const std::scoped_lock lock(mutex);
    return PercentileOf(times, share);
  }
  static double PercentileOf(std::vector<double> sorted, double share) {
    if (sorted.empty()) return 0;
    std::ranges::sort(sorted);
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(std::ceil(share * sorted.size())) - 1)];
  }

  std::mutex mutex;
  std::vector<double> times;
  std::map<std::string, std::vector<double>> byPath;
  int errors = 0;
  std::vector<std::string> lost;
  std::map<std::string, int> failures;  // by path and code, for the report
};

// One phone of one player.
class Device {
 public:
  Device(int number, const service::Server& server, Tally& tally)
      : number(number),
        systemInfo(fmt::format("load-device-{:02}", number)),
        client("127.0.0.1", server.Port()),
        tally(tally),
        builder{.Host = server.service.origin,
                .SharedGameSecret = Constants::Get("SHARED_GAME_SECRET"),
                .systemInfo = systemInfo,
                .buildProperties = buildProperties,
                .server = nonce,
                .authentication = std::make_shared<cloud::AuthenticationProviderRepository>(),
                .contextDecorator = std::make_shared<cloud::ContextDecorator>(),
                .metaDataDecorators = std::make_shared<cloud::RequestMetaDataDecoratorRegistry>()} {
    client.set_ca_cert_path(server.certificate.file.c_str());
    client.enable_server_certificate_verification(true);
    // As the game's transfers do: no delay of small writes, and a key exchange over X25519.
    client.set_tcp_nodelay(true);
    client.set_keep_alive(true);
    SSL_CTX_set1_groups_list(client.ssl_context(), "X25519:P-256");
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    const auto uid = std::make_shared<std::string>(systemInfo.GetDeviceId());
    builder.authentication->Register(std::make_shared<SecretOf>(cloud::AuthenticationMode::DeviceRegistration, uid));
    builder.authentication->Register(std::make_shared<SecretOf>(cloud::AuthenticationMode::Device, uid));
    builder.authentication->Register(std::make_shared<SecretOf>(cloud::AuthenticationMode::User, userSecret));
    builder.contextDecorator->Register(std::make_shared<UserIdInContext>(userId));
  }

  // Registers and signs in; false when the service would not have it.
  bool Start() {
    const auto registered = Send<cloud::CreateOrUpdateDeviceRequest>(
        {.Device = cloud::LocalDeviceInfoDTO{.Uid = systemInfo.GetDeviceId()}});
    if (!registered || !registered->Device) return false;
    deviceId = registered->Device->Id;
    const std::string appleId = fmt::format("000417.load-{:02}", number);
    const int64_t inADay = std::time(nullptr) + 24 * 3600;
    cloud::UserInformationDTO account{
        .AccessToken = sdk::DesktopAppleSignIn::MakeToken(appleId, inADay, Constants::Get("STAND_IN_APPLE_SECRET")),
        .ExternalId = appleId,
        .DisplayName = fmt::format("Player {}", number),
        .AccountType = std::string(accounts::AppleAccount::kAccountType)};
    const auto signedIn = Send<cloud::CreateOrUpdateUserRequest>({.User = account});
    if (!signedIn || !signedIn->User) return false;
    *userId = signedIn->User->Id;
    *userSecret = signedIn->User->AuthSecret;

    const auto tournament = Send<cloud::TournamentJoinRequest>({.TournamentType = cloud::TournamentType::Silver});
    if (!tournament) return false;
    tournamentReference = {.PeriodId = tournament->PeriodId, .TournamentId = tournament->TournamentId};
    starsJoined = Send<cloud::StarTournamentJoinRequest>({{.FeatureId = std::string(kStarRound)}, 10}).has_value();
    const auto dash = Send<cloud::LevelDashJoinRequest>({{.FeatureId = std::string(kDashRound)}, kDashJoinLevel});
    if (!dash || !dash->Entry) return false;
    dashLevel = dash->Entry->MaxLevel;
    return starsJoined;
  }

  // One round between two levels.
  void Round(Clock::time_point now) {
    ++rounds;
    FetchSchedule();
    Sync();
    const int level = rounds % kTournamentLevels;
    const int score = 1000 + rounds;  // every score beats the last on its level
    if (Send<cloud::TournamentSubmitRequest>({.PeriodId = tournamentReference.PeriodId,
                                              .TournamentId = tournamentReference.TournamentId,
                                              .Score = cloud::LeaderboardSubmitDTO{score, level}})) {
      bestScores[std::to_string(level)] = score;
    }
    if (stars < 300 &&
        Send<cloud::StarTournamentSubmitScoreRequest>({{.FeatureId = std::string(kStarRound)}, 1, 10 + rounds % 90})) {
      ++stars;
    }
    const int dashNext = std::min(kDashJoinLevel + rounds, kDashLastLevel);
    if (Send<cloud::LevelDashSubmitScoreRequest>({{.FeatureId = std::string(kDashRound)}, dashNext})) {
      dashLevel = std::max(dashLevel, dashNext);
    }
    Send<cloud::UserSupportConversationCheckUnreadRequest>({});
    if (now >= nextMessage) {
      nextMessage = now + kSupportEvery;
      cloud::UserSupportMessageCreateDTO message{
          .Body = fmt::format("Message {} from the load, round {}.", ++messages, rounds),
          .SenderName = fmt::format("Player {}", number),
          .Context = "load",
          .Meta = Hashtable{{"round", std::to_string(rounds)}}};
      if (!Send<cloud::UserSupportConversationsSubmitRequest>({.Message = message})) --messages;
    }
  }

  // Reads back what this device wrote, and says what is not there.
  void Check() {
    const std::string& uid = systemInfo.GetDeviceId();
    const auto save = Send<cloud::UserSettingsGetRequest>({}, false);
    const auto* copy = save && save->UserSettings ? &*save->UserSettings : nullptr;
    if (!copy || copy->Version != saveVersion || !copy->PrivateSettings ||
        (*copy->PrivateSettings)["round"].TryInt() != savedRound) {
      tally.Lost(fmt::format("{}: the save game of version {}", uid, saveVersion));
    }
    const auto tournament = Send<cloud::TournamentGetRequest>(tournamentReference, false);
    std::optional<cloud::TournamentEntryDTO> own;
    for (const auto& entry :
         tournament && tournament->Entries ? *tournament->Entries : std::vector<cloud::TournamentEntryDTO>()) {
      if (entry.DeviceId == deviceId) own = entry;
    }
    for (const auto& [level, score] : bestScores) {
      const int* kept = own ? own->Scores.Find(level) : nullptr;
      if (!kept || *kept != score)
        tally.Lost(fmt::format("{}: the tournament score {} of level {}", uid, score, level));
    }
    const auto round = Send<cloud::StarTournamentStatusRequest>({.FeatureId = std::string(kStarRound)}, false);
    if (!round || !round->Entry || round->Entry->Stars != stars) {
      tally.Lost(fmt::format("{}: stars of the star tournament", uid));
    }
    const auto dash = Send<cloud::LevelDashStatusRequest>({.FeatureId = std::string(kDashRound)}, false);
    if (!dash || !dash->Entry || dash->Entry->MaxLevel != dashLevel) {
      tally.Lost(fmt::format("{}: level {} of the level dash", uid, dashLevel));
    }
    if (schedulesWithoutRounds > 0) {
      tally.Lost(fmt::format("{}: {} schedules without the rounds that it plays in", uid, schedulesWithoutRounds));
    }
    const auto conversation = Send<cloud::UserSupportConversationsGetAllRequest>({}, false);
    const auto written =
        conversation && conversation->Messages
            ? std::ranges::count(*conversation->Messages, "user", &cloud::UserSupportMessageDTO::Sender)
            : -1;
    if (written != messages) tally.Lost(fmt::format("{}: {} of {} messages to support", uid, written, messages));
  }

  int Rounds() const { return rounds; }

 private:
  // The schedule, as the game fetches it on each return: it must list the rounds that the device plays in.
  void FetchSchedule() {
    const auto schedule = Send<cloud::ScheduledFeaturesGetRequest>(
        {.AcceptedVersions = OrderedMap<std::string, int>{{"star-tournament", 0}, {"level-dash", 0}},
         .Running = std::vector<std::string>{std::string(kStarRound), std::string(kDashRound)}});
    if (!schedule) return;
    const auto lists = [&](std::string_view id) {
      return schedule->Available && std::ranges::count(*schedule->Available, id, &cloud::ScheduledFeatureDTO::Id) > 0;
    };
    if (!lists(kStarRound) || !lists(kDashRound)) ++schedulesWithoutRounds;
  }

  // The cloud copy of the save game: created once, then each round a write on the version that it last saw.
  void Sync() {
    cloud::UserSettingsDTO copy{
        .PrivateSettings = SaveGame(), .PublicSettings = Hashtable{{"level", 10 + rounds}}, .Version = saveVersion};
    const auto written = saveVersion == 0 ? Send<cloud::UserSettingsCreateRequest>({.UserSettings = copy})
                                          : Send<cloud::UserSettingsUpdateRequest>({.UserSettings = copy});
    if (written && written->UserSettings) {
      saveVersion = written->UserSettings->Version;
      savedRound = rounds;
    }
  }

  // About as much as a player's save game holds after a few weeks.
  Hashtable SaveGame() const {
    ArrayList levels;
    for (int level = 0; level < 100; ++level)
      levels.Add(Hashtable{{"stars", (level + rounds) % 4}, {"score", level * 937}});
    return {{"round", rounds}, {"coins", 500 + rounds}, {"levels", levels}};
  }

  // Signs and sends one request, and again once when the service finds the nonce stale, as the game's runner does. An
  // answer that is not a success counts as an error.
  template <class Request>
  std::optional<typename Request::Result> Send(const typename Request::Parameters& parameters, bool timed = true) {
    const cloud::CloudEndpoint endpoint{Request::kEndpoint, Request::kMode, &TypeOf<typename Request::Result>};
    const Hashtable body = JsonSerializer::ObjectToHashtable(parameters);
    for (int attempt = 0; attempt < 2; ++attempt) {
      const engine::OutgoingRequest request = builder.Build(endpoint, body);
      httplib::Headers headers;
      for (const auto& [name, value] : request.headers) headers.emplace(name, value);
      const Clock::time_point sent = Clock::now();
      httplib::Result answer = client.Post(std::string(Request::kEndpoint), headers, request.body, "application/json");
      // As the game's transfers do, a request that finds its kept-alive connection closed goes once more on a new one:
      // the service closes only a connection whose request has not come whole, and a new one takes it.
      if (!answer && (answer.error() == httplib::Error::Write || answer.error() == httplib::Error::Read)) {
        answer = client.Post(std::string(Request::kEndpoint), headers, request.body, "application/json");
      }
      const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      const std::optional<Hashtable> reply =
          answer && answer->status == 200 ? ParseJson(answer->body).TryMap() : std::nullopt;
      const int code = reply ? (*reply)["returnCode"].TryInt().value_or(-1) : -1;
      if (reply) nonce->Take((*reply)["nonce"]);
      // The first request of a device has no nonce yet; that answer brings one.
      const bool stale = code == static_cast<int>(cloud::ReturnCode::AuthenticationFailedInvalidNonce) && attempt == 0;
      if (timed) tally.Add(Request::kEndpoint, milliseconds, code < 0 && !stale);
      if (stale) continue;
      if (code < 0) {
        const std::scoped_lock lock(tally.mutex);
        ++tally.failures[fmt::format("{} {}: {}", Request::kEndpoint, code,
                                     reply    ? (*reply)["errorInfo"].TryString().value_or("")
                                     : answer ? fmt::format("status {}", answer->status)
                                              : httplib::to_string(answer.error()))];
        return std::nullopt;
      }
      return *JsonSerializer::HashtableToObject<typename Request::Result>(*reply);
    }
    return std::nullopt;
  }

  const int number;
  LoadSystemInfo systemInfo;
  LoadBuildProperties buildProperties;
  httplib::SSLClient client;
  Tally& tally;
  std::shared_ptr<NonceKeeper> nonce = std::make_shared<NonceKeeper>();
  std::shared_ptr<std::string> userId = std::make_shared<std::string>();
  std::shared_ptr<std::string> userSecret = std::make_shared<std::string>();
  cloud::RequestBuilder builder;

  std::string deviceId;  // the service's
  cloud::TournamentReferenceParameters tournamentReference;
  bool starsJoined = false;
  int rounds = 0;
  int saveVersion = 0;
  int savedRound = -1;
  std::map<std::string, int> bestScores;
  int stars = 0;
  int dashLevel = 0;  // the farthest level of the level dash that the service took
  int schedulesWithoutRounds = 0;
  int messages = 0;
  Clock::time_point nextMessage;
};

// Connections that hold on to the service without ever finishing a request, opened again as soon as it closes them.
class Nuisances {
 public:
  Nuisances(int port, int idle, int slow) : port(port) {
    context.reset(SSL_CTX_new(TLS_client_method()));
    for (int number = 0; number < idle + slow; ++number) {
      nuisances.push_back({.slow = number >= idle, .body = (number - idle) % 2 == 1});
    }
    thread = std::thread([this] { Run(); });
  }
  ~Nuisances() {
    stop = true;
    thread.join();
    for (Nuisance& nuisance : nuisances) Drop(nuisance);
  }

  int ClosedIdle() const { return closedIdle; }
  int ClosedSlow() const { return closedSlow; }

 private:
  struct Nuisance {
    bool slow = false;
    bool body = false;  // trickles the body, after a head that came at once
    int socket = -1;
    SSL* tls = nullptr;
    size_t sent = 0;
  };

  void Run() {
    while (!stop) {
      for (Nuisance& nuisance : nuisances) {
        if (nuisance.socket >= 0 && IsClosed(nuisance)) {
          ++(nuisance.slow ? closedSlow : closedIdle);
          Drop(nuisance);
        }
        if (nuisance.socket < 0) Open(nuisance);
        if (nuisance.slow && nuisance.tls) Trickle(nuisance);
      }
      std::this_thread::sleep_for(kTrickle);
    }
  }

  void Open(Nuisance& nuisance) {
    nuisance.socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(nuisance.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      return Drop(nuisance);
    }
    if (!nuisance.slow) return;
    timeval patience{.tv_sec = 2, .tv_usec = 0};
    setsockopt(nuisance.socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    nuisance.tls = SSL_new(context.get());
    SSL_set_fd(nuisance.tls, nuisance.socket);
    if (SSL_connect(nuisance.tls) != 1) return Drop(nuisance);
    if (nuisance.body) {
      const std::string head = "POST /game/v3/scheduled-features/get HTTP/1.1\r\nContent-Length: 100000\r\n\r\n";
      if (SSL_write(nuisance.tls, head.data(), static_cast<int>(head.size())) <= 0) Drop(nuisance);
    }
  }

  void Trickle(Nuisance& nuisance) {
    static const std::string head =
        "POST /game/v3/scheduled-features/get HTTP/1.1\r\nX-Padding: " + std::string(100000, 'a');
    const char next = nuisance.body ? '{' : head[nuisance.sent % head.size()];
    ++nuisance.sent;
    if (SSL_write(nuisance.tls, &next, 1) <= 0) Drop(nuisance);
  }

  // Whether the service has hung up. What it sent before, such as TLS's session tickets, is read and dropped: the
  // connection only ever writes.
  static bool IsClosed(const Nuisance& nuisance) {
    std::array<char, 4096> bytes;
    while (true) {
      const ssize_t got = recv(nuisance.socket, bytes.data(), bytes.size(), MSG_DONTWAIT);
      if (got == 0) return true;
      if (got < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    }
  }

  static void Drop(Nuisance& nuisance) {
    if (nuisance.tls) SSL_free(nuisance.tls);
    if (nuisance.socket >= 0) close(nuisance.socket);
    nuisance = {.slow = nuisance.slow, .body = nuisance.body};
  }

  const int port;
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context{nullptr, SSL_CTX_free};
  std::vector<Nuisance> nuisances;
  std::atomic<bool> stop = false;
  std::atomic<int> closedIdle = 0, closedSlow = 0;
  std::thread thread;
};

}  // namespace

int main(int argc, char** argv) {
  int devices = 50, seconds = 60, roundMilliseconds = 1000, idle = 0, slow = 0;
  double mostMilliseconds99 = 250;
  CLI::App commandLine("Puts the local service under the load of many devices at once, on loopback.");
  commandLine.add_option("--devices", devices, "Devices at once")->check(CLI::Range(1, 500));
  commandLine.add_option("--seconds", seconds, "How long they play")->check(CLI::Range(1, 3600));
  commandLine.add_option("--round-ms", roundMilliseconds, "How often each device goes round, at most")
      ->check(CLI::Range(0, 60000));
  commandLine.add_option("--idle", idle, "Connections beside them that send nothing")->check(CLI::Range(0, 500));
  commandLine.add_option("--slow", slow, "Connections beside them that send a request a byte at a time")
      ->check(CLI::Range(0, 500));
  commandLine.add_option("--most-p99-ms", mostMilliseconds99, "The 99th percentile that passes, at most");
  CLI11_PARSE(commandLine, argc, argv);

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / fmt::format("tobrin-service-load-{}", ToHex(SecureRandomBytes(6)));
  int failed = EXIT_FAILURE;
  try {
    Tally tally;
    int64_t answers = 0;
    {
      service::Server server({folder, Resources::Folder(), Constants::Get});
      std::vector<std::unique_ptr<Device>> phones;
      for (int number = 0; number < devices; ++number)
        phones.push_back(std::make_unique<Device>(number, server, tally));

      std::optional<Nuisances> nuisances;
      if (idle + slow > 0) nuisances.emplace(server.Port(), idle, slow);
      const Clock::time_point start = Clock::now();
      const Clock::time_point end = start + std::chrono::seconds(seconds);
      std::atomic<int> started = 0;
      std::vector<std::thread> threads;
      for (const auto& phone : phones) {
        threads.emplace_back([&, device = phone.get()] {
          if (!device->Start()) return;
          ++started;
          while (Clock::now() < end) {
            const Clock::time_point round = Clock::now();
            device->Round(round);
            std::this_thread::sleep_until(round + std::chrono::milliseconds(roundMilliseconds));
          }
        });
      }
      for (std::thread& thread : threads) thread.join();
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      if (nuisances) {
        fmt::print("beside them {} idle and {} slow connections, which the service closed {} and {} times\n", idle,
                   slow, nuisances->ClosedIdle(), nuisances->ClosedSlow());
        nuisances.reset();
      }
      answers = static_cast<int64_t>(tally.times.size());
      for (const auto& phone : phones) phone->Check();

      int rounds = 0;
      for (const auto& phone : phones) rounds += phone->Rounds();
      // The times are only as good as the machine was quiet.
      double load[3] = {};
      getloadavg(load, 3);
      fmt::print(
          "{} devices ({} started) for {:.1f} s: {} rounds, {} answers ({:.0f} a second); load {:.1f} {:.1f} {:.1f}\n",
          devices, started.load(), took, rounds, answers, answers / took, load[0], load[1], load[2]);
      if (started != devices) ++tally.errors;
    }
    const double median = tally.Percentile(0.50), high = tally.Percentile(0.99);
    fmt::print("errors {}, SQLite busy failures {}, lost writes {}\n", tally.errors, service::Database::BusyFailures(),
               tally.lost.size());
    fmt::print("answer time: median {:.1f} ms, 99th percentile {:.1f} ms, longest {:.1f} ms (at most {:g} ms)\n",
               median, high, tally.Percentile(1), mostMilliseconds99);
    for (const auto& [path, times] : tally.byPath) {
      fmt::print("  {}: {} answers, median {:.1f} ms, 99th percentile {:.1f} ms\n", path, times.size(),
                 Tally::PercentileOf(times, 0.5), Tally::PercentileOf(times, 0.99));
    }
    for (const auto& [what, count] : tally.failures) fmt::print("  {} times {}\n", count, what);
    for (const std::string& what : tally.lost) fmt::print("  lost: {}\n", what);
    const bool passed = tally.errors == 0 && service::Database::BusyFailures() == 0 && tally.lost.empty() &&
                        high <= mostMilliseconds99 && answers > 0;
    fmt::print("{}\n", passed ? "pass" : "fail");
    // For bench/run.
    fmt::print("{}\n", WriteJson(Hashtable{{"answers", answers},
                                           {"errors", tally.errors},
                                           {"busy", service::Database::BusyFailures()},
                                           {"lost", static_cast<int64_t>(tally.lost.size())},
                                           {"p50_ms", median},
                                           {"p99_ms", high}}));
    failed = passed ? EXIT_SUCCESS : EXIT_FAILURE;
  } catch (const std::exception& error) {
    std::cerr << "The load did not run: " << error.what() << '\n';
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return failed;
}
