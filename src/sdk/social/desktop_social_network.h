#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/system/system_language.h"
#include "sdk/native/stand_in_state.h"
#include "sdk/social/social_network_sdk.h"

namespace tobrin::sdk {

// How the stand-in answers, until told otherwise. It keeps the switch across runs.
enum class SocialAnswer {
  Ask,     // its sheets ask the player
  Allow,   // the first account, every permission and every friend offered, without a sheet
  Cancel,  // the player backs out of every sheet
  Fail,    // the network refuses
  None,    // nothing is ever answered, not even the initialisation
};

std::string_view NameOf(SocialAnswer answer);
std::optional<SocialAnswer> SocialAnswerNamed(std::string_view name);

// One of the two made-up accounts that the stand-in signs in with; the local service knows the same ones.
struct StandInSocialAccount {
  std::string_view id;
  std::string_view name;
};

// The social network's SDK, played by the desktop against the network that the local service stands in for. Its
// sheets on the system overlay say that no network is asked. The session (account, token, permissions) survives
// restarts in stand-ins/social.json, and a logout forgets it. After each sheet the activity resumes, as on a phone.
class DesktopSocialNetwork final : public SocialNetworkSdk {
 public:
  static constexpr std::array<StandInSocialAccount, 2> kAccounts{
      {{"100001", "Robin Tidewell"}, {"100002", "Kit Marram"}}};
  static constexpr std::string_view kStandInNote =
      engine::SystemTextSource("No social network is asked, and these people are made up.");
  static constexpr std::string_view kRefusedError = "The social network refused the request.";
  static constexpr std::string_view kUnreachableError = "The social network could not be reached.";

  // `graphHost` is read at each request, so that a moved service counts.
  static std::shared_ptr<DesktopSocialNetwork> Install(const std::filesystem::path& dataFolder,
                                                       std::function<std::string()> graphHost);
  static std::shared_ptr<DesktopSocialNetwork> Installed();
  DesktopSocialNetwork(const std::filesystem::path& dataFolder, std::function<std::string()> graphHost);

  void Init(std::function<void()> onInitComplete) override;
  bool IsInitialized() const override { return initialized; }
  bool IsLoggedIn() const override { return CurrentAccessToken().has_value(); }
  std::optional<SocialAccessToken> CurrentAccessToken() const override;
  void LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback callback) override;
  void LogOut() override;
  void AppRequest(SocialAppRequest request, AppRequestCallback callback) override;
  void LogAppEvent(std::string name, std::optional<float> valueToSum, Hashtable parameters) override;
  void Api(std::string query, SocialHttpMethod method, GraphCallback callback,
           std::optional<std::map<std::string, std::string>> formData) override;
  void SetAdvertiserTrackingEnabled(bool enabled) override;

  SocialAnswer Answer() const;
  void SetAnswer(SocialAnswer answer);

 private:
  void SignIn(const StandInSocialAccount& account, std::vector<std::string> permissions, LoginCallback callback);
  void ShowRequestSheet(SocialAppRequest request, std::vector<std::pair<std::string, std::string>> offered,
                        AppRequestCallback callback);
  void Send(SocialAppRequest request, std::vector<std::string> to, AppRequestCallback callback);
  std::string Graph(std::string_view path) const;

  StandInState state;
  std::function<std::string()> graphHost;
  bool initialized = false;
};

// The network's Android helper, installed because the desktop counts as Android. Its attribution id is made up.
class DesktopFacebookPlugin final : public FacebookPlugin {
 public:
  static constexpr std::string_view kAttributionId = "stand-in-attribution-0000";
  static void Install();
  std::optional<std::string> GetAttributionId() const override { return std::string(kAttributionId); }
};

}  // namespace tobrin::sdk
