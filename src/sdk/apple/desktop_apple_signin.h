#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/system_language.h"
#include "sdk/apple/apple_signin_plugin.h"
#include "sdk/native/stand_in_state.h"

namespace tobrin::sdk {

// How the stand-in answers the next sign-ins, until told otherwise. It keeps the switch across runs.
enum class AppleAnswer {
  Ask,      // its sheet asks the player, who picks an Apple ID or cancels
  Approve,  // the first Apple ID is signed in without asking
  Cancel,   // the player cancels
  Fail,     // the platform refuses
  Expire,   // once: the sheet asks, and the token that it hands over has already expired; then it asks again
  None,     // nothing is answered at all: no sign-in and no credential check
};

std::string_view NameOf(AppleAnswer answer);
std::optional<AppleAnswer> AppleAnswerNamed(std::string_view name);

// One of the two Apple IDs that the stand-in knows. Their ids are fixed, so that two devices share them.
struct StandInAppleId {
  std::string_view userId;
  std::string_view givenName;
  std::string_view familyName;
  std::string_view email;
};

// Sign in with Apple, played by the desktop. Its sheet on the system overlay says that it is a stand-in; nothing leaves
// the machine. The identity token names the Apple ID, lasts 30 days and is signed with the stand-in's secret, which the
// local service checks. What it has authorised on this device stays so until revoked, in stand-ins/apple.json.
class DesktopAppleSignIn final : public AppleSignInPlugin {
 public:
  static constexpr std::array<StandInAppleId, 2> kAppleIds{{
      {"000417.ada-walrus.7f3c", "Ada", "Walrus", "ada.walrus@privaterelay.stand-in.invalid"},
      {"000417.bo-puffin.2d9a", "Bo", "Puffin", "bo.puffin@privaterelay.stand-in.invalid"},
  }};
  static constexpr std::string_view kTokenPrefix = "apple-stand-in";
  static constexpr int kTokenDays = 30;
  static constexpr std::string_view kStandInNote =
      engine::SystemTextSource("A stand-in for Sign in with Apple: nothing leaves this machine.");
  static constexpr std::string_view kCancelError =
      "The operation couldn't be completed. (com.apple.AuthenticationServices.AuthorizationError error 1001.)";
  static constexpr std::string_view kRefusedError =
      "The operation couldn't be completed. (com.apple.AuthenticationServices.AuthorizationError error 1000.)";
  static constexpr std::string_view kRevokedMessage = "The Apple ID stopped using Sign in with Apple for this app.";

  // `secret` is read at each token, so that constants loaded later count.
  static std::shared_ptr<DesktopAppleSignIn> Install(const std::filesystem::path& dataFolder,
                                                     std::function<std::string()> secret);
  // The installed one, or null.
  static std::shared_ptr<DesktopAppleSignIn> Installed();
  DesktopAppleSignIn(const std::filesystem::path& dataFolder, std::function<std::string()> secret);

  // An identity token for that Apple ID, valid until the given unix time.
  static std::string MakeToken(std::string_view userId, int64_t expiresAt, std::string_view secret);

  // The desktop plays a phone that offers Sign in with Apple, unless told to play one without it, as an Android phone
  // is; the game asks at its start, so a change counts from the next one.
  bool IsPlatformSupported() const override;
  void SetPlatformSupported(bool supported);
  void LoginWithAppleId(int options, std::optional<std::string> nonce, CredentialCallback onSuccess,
                        ErrorCallback onError) override;
  void GetCredentialState(std::string userId, StateCallback onState, ErrorCallback onError) override;
  void SetCredentialsRevokedCallback(RevokedCallback callback) override { revokedCallback = std::move(callback); }
  void Update() override;

  AppleAnswer Answer() const;
  void SetAnswer(AppleAnswer answer);
  // The Apple ID that `Approve` signs in; the first one unless told otherwise.
  void ApproveAs(std::string_view userId);
  // Every Apple ID that this device has authorised stops being so, as the player would do it in the system settings.
  void Revoke();
  // The Apple IDs authorised on this device.
  std::vector<std::string> Authorized() const;

 private:
  void Authorize(const StandInAppleId& appleId, int options, bool expired, const CredentialCallback& onSuccess);
  void Later(std::function<void()> answer) { pending.push_back(std::move(answer)); }
  std::string CredentialOf(std::string_view userId) const;

  StandInState state;
  std::function<std::string()> secret;
  RevokedCallback revokedCallback;
  std::vector<std::function<void()>> pending;
};

}  // namespace tobrin::sdk
