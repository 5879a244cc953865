#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/native/native_bridge.h"

namespace tobrin::sdk {

// A person's name as the operating system hands it over.
struct PersonName {
  std::string givenName;
  std::string familyName;

  // "Ada Walrus"
  std::string LongForm() const;
  // "Ada"
  std::string ShortForm() const;
};

// What a successful sign-in hands back. An Apple ID is the usual kind; a platform may offer others, such as a saved
// password, which the game does not take.
class AppleCredential {
 public:
  virtual ~AppleCredential() = default;
};

class AppleIdCredential final : public AppleCredential {
 public:
  std::string userId;
  std::optional<std::string> email;    // only at the first authorisation on a device
  std::string identityToken;           // names the user; the game's servers check it
  std::optional<PersonName> fullName;  // likewise only at the first authorisation
};

struct AppleError {
  std::string localizedDescription;
};

enum class AppleCredentialState { Revoked = 0, Authorized = 1, NotFound = 2, Transferred = 3 };

// What a sign-in asks the player to share.
enum AppleLoginOptions { IncludeFullName = 1, IncludeEmail = 2 };

// Sign in with Apple. Every answer comes from inside `Update()`, which the game calls once a frame, so answers arrive
// on the main thread; exactly one of the two callbacks of a call is called, or none when the platform stays silent.
//
// As it stands here it is the sign-in of a platform without it: unsupported, and silent.
class AppleSignInPlugin : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvel.applesignin.AppleAuthManager";

  using CredentialCallback = std::function<void(std::shared_ptr<const AppleCredential>)>;
  using ErrorCallback = std::function<void(const AppleError&)>;
  using StateCallback = std::function<void(AppleCredentialState)>;
  using RevokedCallback = std::function<void(std::string_view message)>;

  virtual bool IsPlatformSupported() const { return false; }
  virtual void LoginWithAppleId(int /*options*/, std::optional<std::string> /*nonce*/, CredentialCallback /*onSuccess*/,
                                ErrorCallback /*onError*/) {}
  virtual void GetCredentialState(std::string /*userId*/, StateCallback /*onState*/, ErrorCallback /*onError*/) {}
  // One callback at a time; an empty one removes it.
  virtual void SetCredentialsRevokedCallback(RevokedCallback /*callback*/) {}
  virtual void Update() {}
};

}  // namespace tobrin::sdk
