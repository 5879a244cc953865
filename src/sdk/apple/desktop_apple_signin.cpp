#include "sdk/apple/desktop_apple_signin.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/date_time.h"
#include "base/hash.h"
#include "engine/overlay/system_overlay.h"
#include "engine/system/system_language.h"

namespace tobrin::sdk {
namespace {

using engine::SystemText;

// These texts are what the state keeps under "answer", so renaming one makes an already saved
// switch unreadable, and Answer then falls back to Ask.
constexpr std::array kAnswerNames{std::pair{AppleAnswer::Ask, "ask"},       std::pair{AppleAnswer::Approve, "approve"},
                                  std::pair{AppleAnswer::Cancel, "cancel"}, std::pair{AppleAnswer::Fail, "fail"},
                                  std::pair{AppleAnswer::Expire, "expire"}, std::pair{AppleAnswer::None, "none"}};

constexpr std::string_view kAuthorized = "authorized";
constexpr std::string_view kRevoked = "revoked";

// The pointer leads into a constexpr array, so it stays valid for the whole run. An unknown id
// gives null.
const StandInAppleId* FindAppleId(std::string_view userId) {
  const auto found = std::ranges::find(DesktopAppleSignIn::kAppleIds, userId, &StandInAppleId::userId);
  return found == DesktopAppleSignIn::kAppleIds.end() ? nullptr : &*found;
}

}  // namespace

std::string PersonName::LongForm() const {
  // With one part missing the other stands alone, without a stray space; with both missing the
  // result is empty.
  if (givenName.empty() || familyName.empty()) return givenName + familyName;
  return givenName + " " + familyName;
}

std::string PersonName::ShortForm() const { return givenName.empty() ? familyName : givenName; }

std::string_view NameOf(AppleAnswer answer) {
  // The search result is used without a check for the end, so a new AppleAnswer needs its row in
  // kAnswerNames.
  return std::ranges::find(kAnswerNames, answer, &std::pair<AppleAnswer, const char*>::first)->second;
}

std::optional<AppleAnswer> AppleAnswerNamed(std::string_view name) {
  for (const auto& [answer, answerName] : kAnswerNames) {
    // The match is exact and minds case: "ask" is found, "Ask" is not.
    if (name == answerName) return answer;
  }
  return std::nullopt;
}

std::shared_ptr<DesktopAppleSignIn> DesktopAppleSignIn::Install(const std::filesystem::path& dataFolder,
                                                                std::function<std::string()> secret) {
  const auto signIn = std::make_shared<DesktopAppleSignIn>(dataFolder, std::move(secret));
  // Registered under the base type, which is the type that Installed looks up before casting back.
  NativeBridge::Install<AppleSignInPlugin>(signIn);
  return signIn;
}

std::shared_ptr<DesktopAppleSignIn> DesktopAppleSignIn::Installed() {
  // The cast also gives null when another implementation of the plugin is installed.
  return std::dynamic_pointer_cast<DesktopAppleSignIn>(NativeBridge::Find<AppleSignInPlugin>());
}

DesktopAppleSignIn::DesktopAppleSignIn(const std::filesystem::path& dataFolder, std::function<std::string()> secret)
    : state(dataFolder, "apple"), secret(std::move(secret)) {}

std::string DesktopAppleSignIn::MakeToken(std::string_view userId, int64_t expiresAt, std::string_view secret) {
  Hashtable claims;
  claims.Set("sub", std::string(userId));
  claims.Set("exp", expiresAt);
  // The signature covers the Base64 text, not the JSON inside it, so a checker must hash the
  // middle part exactly as received. The result reads prefix, dot, Base64 claims, dot, signature
  // in hex.
  const std::string body = ToBase64(WriteJson(claims));
  return fmt::format("{}.{}.{}", kTokenPrefix, body, ToHex(HmacSha256(secret, body)));
}

void DesktopAppleSignIn::LoginWithAppleId(int options, std::optional<std::string>, CredentialCallback onSuccess,
                                          ErrorCallback onError) {
  const auto refuse = [this, onError](std::string_view error) {
    // The text is copied into a string because the callback runs later, from Update.
    Later([onError, error = std::string(error)] { onError({error}); });
  };
  switch (Answer()) {
    case AppleAnswer::None: return;
    case AppleAnswer::Cancel: return refuse(kCancelError);
    case AppleAnswer::Fail: return refuse(kRefusedError);
    case AppleAnswer::Approve: {
      const std::string approved = state.values["approveAs"].TryString().value_or("");
      const StandInAppleId* appleId = FindAppleId(approved);
      // An id that is unset or not in kAppleIds falls back to the first one.
      return Authorize(appleId ? *appleId : kAppleIds[0], options, false, onSuccess);
    }
    case AppleAnswer::Ask:
    case AppleAnswer::Expire: break;
  }
  const bool expired = Answer() == AppleAnswer::Expire;
  // The switch goes back to Ask before the sheet shows, so Expire is used up even when the player
  // then cancels. The local flag carries it on to Authorize.
  if (expired) SetAnswer(AppleAnswer::Ask);
  std::vector<std::string> buttons{SystemText("Cancel")};
  for (const StandInAppleId& appleId : kAppleIds) {
    buttons.push_back(fmt::format("{} {}", appleId.givenName, appleId.familyName));
  }
  // The sheet may be answered much later; the shared pointer keeps this object alive until then.
  const auto self = SharedFrom(*this);
  engine::SystemOverlay::Show({.title = SystemText("Sign in with Apple"),
                               .message = SystemText("Choose the Apple ID to use with this game."),
                               .buttons = std::move(buttons),
                               .standInNote = SystemText(kStandInNote),
                               .onAnswer = [self, options, expired, onSuccess, onError](std::optional<int> button) {
                                 // Button 0 is Cancel and the Apple IDs follow, so button 2 means
                                 // kAppleIds[1]. No button at all counts as a cancel too.
                                 if (!button || *button == 0 || *button > static_cast<int>(kAppleIds.size())) {
                                   self->Later([onError] { onError({std::string(kCancelError)}); });
                                   return;
                                 }
                                 self->Authorize(kAppleIds[*button - 1], options, expired, onSuccess);
                               }});
}

// As on the platform, the name and the address are shared only at an Apple ID's first authorisation on a device.
void DesktopAppleSignIn::Authorize(const StandInAppleId& appleId, int options, bool expired,
                                   const CredentialCallback& onSuccess) {
  // This must be read before the credential is written below, or no sign-in would ever count as
  // the first. A revoked ID is not "authorized", so its next sign-in shares the name and address
  // again.
  const bool isFirst = CredentialOf(appleId.userId) != kAuthorized;
  Hashtable credentials = state.values["credentials"].TryMap().value_or(Hashtable());
  credentials.Set(std::string(appleId.userId), std::string(kAuthorized));
  state.values.Set("credentials", credentials);
  state.Save();

  const int64_t now = DateTime::UtcNow().ToUnixSeconds();
  auto credential = std::make_shared<AppleIdCredential>();
  credential->userId = appleId.userId;
  credential->identityToken =
      MakeToken(appleId.userId, expired ? now - 1 : now + int64_t{kTokenDays} * 24 * 3600, secret ? secret() : "");
  // The options are bits: 3 asks for both email and name, 2 for the email alone. What is not
  // shared stays an empty optional.
  if (isFirst && (options & IncludeEmail)) credential->email = std::string(appleId.email);
  if (isFirst && (options & IncludeFullName)) {
    credential->fullName = PersonName{std::string(appleId.givenName), std::string(appleId.familyName)};
  }
  Later([onSuccess, credential = std::shared_ptr<const AppleCredential>(credential)] { onSuccess(credential); });
}

void DesktopAppleSignIn::GetCredentialState(std::string userId, StateCallback onState, ErrorCallback) {
  if (Answer() == AppleAnswer::None) return;
  const std::string stored = CredentialOf(userId);
  // An ID without a record here is NotFound. Transferred is not among the answers given, and the
  // error callback is not used.
  const AppleCredentialState answer = stored == kAuthorized ? AppleCredentialState::Authorized
                                      : stored == kRevoked  ? AppleCredentialState::Revoked
                                                            : AppleCredentialState::NotFound;
  Later([onState, answer] { onState(answer); });
}

void DesktopAppleSignIn::Update() {
  // The queue is taken out first, so an answer that starts another request adds to a fresh queue.
  // That request is answered at the next Update, and the loop here is not disturbed.
  std::vector<std::function<void()>> due = std::exchange(pending, {});
  for (const auto& answer : due) answer();
}

bool DesktopAppleSignIn::IsPlatformSupported() const {
  // Only a stored true switches support off; a missing value or one of another type counts as
  // supported.
  return state.values["unsupported"].TryBool() != std::optional(true);
}

void DesktopAppleSignIn::SetPlatformSupported(bool supported) {
  state.values.Set("unsupported", !supported);
  state.Save();
}

AppleAnswer DesktopAppleSignIn::Answer() const {
  // The state is read at each call, so a changed switch counts from the next request. Missing or
  // unknown text means Ask.
  return AppleAnswerNamed(state.values["answer"].TryString().value_or("")).value_or(AppleAnswer::Ask);
}

void DesktopAppleSignIn::SetAnswer(AppleAnswer answer) {
  state.values.Set("answer", std::string(NameOf(answer)));
  state.Save();
}

void DesktopAppleSignIn::ApproveAs(std::string_view userId) {
  // The id is not checked here; LoginWithAppleId does that when it looks it up.
  state.values.Set("approveAs", std::string(userId));
  state.Save();
}

void DesktopAppleSignIn::Revoke() {
  const std::vector<std::string> revoked = Authorized();
  Hashtable credentials = state.values["credentials"].TryMap().value_or(Hashtable());
  // The entry is marked rather than removed, so that GetCredentialState can tell Revoked from
  // NotFound.
  for (const std::string& userId : revoked) credentials.Set(userId, std::string(kRevoked));
  state.values.Set("credentials", credentials);
  state.Save();
  // With nothing authorised there is nothing to tell the game, so no message is queued.
  if (revoked.empty()) return;
  // The queue is this object's own, so what waits in it may point back at it.
  Later([this] {
    // The callback is looked up when the queue runs, so one set or removed after Revoke still
    // counts.
    if (revokedCallback) revokedCallback(kRevokedMessage);
  });
}

std::vector<std::string> DesktopAppleSignIn::Authorized() const {
  std::vector<std::string> authorized;
  const Hashtable credentials = state.values["credentials"].TryMap().value_or(Hashtable());
  for (const std::string& userId : credentials.Keys()) {
    if (credentials[userId].TryString() == kAuthorized) authorized.push_back(userId);
  }
  return authorized;
}

std::string DesktopAppleSignIn::CredentialOf(std::string_view userId) const {
  return state.values["credentials"][userId].TryString().value_or("");
}

}  // namespace tobrin::sdk
