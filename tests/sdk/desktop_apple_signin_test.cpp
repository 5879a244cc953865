/*
 * Plays the part of the app and the player against the desktop version of Apple sign-in. A login
 * either opens a sheet or takes an answer set beforehand, and the result reaches the callbacks
 * only when Update runs. What must last is kept in a folder, so a new Device on the same folder
 * acts as a restart and one on another folder as a second device. Identity tokens are checked by
 * computing their signature again with the key that the fixture hands out.
 */
#include "sdk/apple/desktop_apple_signin.h"

#include "base/date_time.h"
#include "base/hash.h"
#include "engine/overlay/system_overlay.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::sdk {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// One device's stand-in, and what it answered.
struct Device {
  // The key given here must be the one that Claims uses, or every token would read as nothing.
  explicit Device(const std::filesystem::path& folder)
      : signIn(std::make_shared<DesktopAppleSignIn>(folder, [] { return std::string("secret"); })) {}

  // The callbacks hold `this`, so the Device must stay in place until the answer has come. A
  // credential of another kind would leave `credential` null after the cast.
  void Login() {
    signIn->LoginWithAppleId(
        IncludeFullName | IncludeEmail, std::nullopt,
        [this](std::shared_ptr<const AppleCredential> given) {
          credential = std::dynamic_pointer_cast<const AppleIdCredential>(given);
        },
        [this](const AppleError& refusal) { error = refusal.localizedDescription; });
  }

  // As the player taps a button of the sheet.
  void Pick(int button) {
    // The local pointer keeps the sheet alive once it is dismissed, so that its answer can still
    // be called. Button 0 cancels; 1 and 2 pick an Apple ID.
    const std::shared_ptr<engine::Sheet> sheet = engine::SystemOverlay::CurrentSheet();
    ASSERT_TRUE(sheet);
    engine::SystemOverlay::Dismiss(sheet);
    sheet->onAnswer(button);
  }

  std::shared_ptr<DesktopAppleSignIn> signIn;
  std::shared_ptr<const AppleIdCredential> credential;
  std::optional<std::string> error;
};

// The claims of a token whose signature is right, or nothing.
std::optional<Hashtable> Claims(const std::string& token) {
  // The part between the first and the last dot is signed as it stands, still in Base64, and is
  // decoded only after the signature has matched.
  const size_t body = token.find('.') + 1;
  const size_t signature = token.rfind('.');
  const std::string text = token.substr(body, signature - body);
  if (ToHex(HmacSha256("secret", text)) != token.substr(signature + 1)) return std::nullopt;
  return ParseJson(FromBase64(text).value_or("")).TryMap();
}

TEST(DesktopAppleSignInTest, ItsSheetSaysItIsAStandInAndAnswersOnlyFromTheNextUpdate) {
  const TemporaryFolder folder;
  Device device(folder.path);
  device.Login();
  const std::shared_ptr<engine::Sheet> sheet = engine::SystemOverlay::CurrentSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->standInNote, DesktopAppleSignIn::kStandInNote);
  EXPECT_THAT(sheet->buttons, ElementsAre("Cancel", "Ada Walrus", "Bo Puffin"));
  device.Pick(1);
  // The tap alone delivers nothing.
  EXPECT_FALSE(device.credential);
  device.signIn->Update();
  ASSERT_TRUE(device.credential);

  EXPECT_EQ(device.credential->userId, DesktopAppleSignIn::kAppleIds[0].userId);
  EXPECT_EQ(device.credential->fullName->LongForm(), "Ada Walrus");
  EXPECT_EQ(device.credential->fullName->ShortForm(), "Ada");
  const std::optional<Hashtable> claims = Claims(device.credential->identityToken);
  ASSERT_TRUE(claims);
  EXPECT_EQ((*claims)["sub"], DesktopAppleSignIn::kAppleIds[0].userId);
  EXPECT_EQ((*claims)["exp"].AsLong() - DateTime::UtcNow().ToUnixSeconds(), 30 * 86400);
}

// As on the platform, the name and the address come only with an Apple ID's first authorisation on a device, and again
// after a revocation; another device shares the Apple IDs but has its own first time.
TEST(DesktopAppleSignInTest, NameAndAddressComeOnlyAtTheFirstAuthorisationOnADevice) {
  const TemporaryFolder phoneFolder;
  const TemporaryFolder tabletFolder;
  // Each call makes a new Device, so whatever it remembers of an earlier sign-in can only come
  // from the folder. The credential is shared and outlives the Device that received it.
  const auto signInAsBo = [](const std::filesystem::path& folder) {
    Device device(folder);
    device.Login();
    device.Pick(2);
    device.signIn->Update();
    return device.credential;
  };
  const auto first = signInAsBo(phoneFolder.path);
  EXPECT_EQ(first->email, "bo.puffin@privaterelay.stand-in.invalid");
  EXPECT_FALSE(signInAsBo(phoneFolder.path)->fullName);
  EXPECT_FALSE(signInAsBo(phoneFolder.path)->email);

  const auto onTablet = signInAsBo(tabletFolder.path);
  EXPECT_EQ(onTablet->userId, first->userId);
  EXPECT_TRUE(onTablet->fullName);

  Device phone(phoneFolder.path);
  // No Update follows: the revocation must already be on record when the next Device reads the
  // folder.
  phone.signIn->Revoke();
  EXPECT_TRUE(signInAsBo(phoneFolder.path)->fullName);
}

TEST(DesktopAppleSignInTest, AnswersAsItIsToldAcrossRuns) {
  const TemporaryFolder folder;
  {
    // This Device is gone before the next one is made, so the answer has to be read back from the
    // folder.
    Device device(folder.path);
    device.signIn->SetAnswer(AppleAnswer::Cancel);
  }
  Device device(folder.path);
  EXPECT_EQ(device.signIn->Answer(), AppleAnswer::Cancel);
  const struct {
    AppleAnswer answer;
    std::optional<std::string_view> error;
    bool credential;
  } cases[] = {{AppleAnswer::Cancel, DesktopAppleSignIn::kCancelError, false},
               {AppleAnswer::Fail, DesktopAppleSignIn::kRefusedError, false},
               {AppleAnswer::Approve, std::nullopt, true},
               {AppleAnswer::None, std::nullopt, false}};
  // These answers need no sheet. Both results are cleared before each login, since None calls
  // neither callback and would otherwise show what the case before it left.
  for (const auto& [answer, error, credential] : cases) {
    device.signIn->SetAnswer(answer);
    device.error.reset();
    device.credential.reset();
    device.Login();
    EXPECT_FALSE(engine::SystemOverlay::CurrentSheet()) << NameOf(answer);
    device.signIn->Update();
    EXPECT_EQ(device.error, error) << NameOf(answer);
    EXPECT_EQ(device.credential != nullptr, credential) << NameOf(answer);
  }
  bool answered = false;
  device.signIn->GetCredentialState("anyone", [&](AppleCredentialState) { answered = true; }, {});
  device.signIn->Update();
  EXPECT_FALSE(answered) << "a stand-in told to answer nothing checks no credential either";
}

// Unlike the answers that settle a login by themselves, Expire still has the player pick from the
// sheet. It serves for one token and then falls back to Ask.
TEST(DesktopAppleSignInTest, AnExpiringAnswerGivesOneExpiredTokenThenAsksAgain) {
  const TemporaryFolder folder;
  Device device(folder.path);
  device.signIn->SetAnswer(AppleAnswer::Expire);
  device.Login();
  device.Pick(1);
  device.signIn->Update();
  EXPECT_LT((*Claims(device.credential->identityToken))["exp"].AsLong(), DateTime::UtcNow().ToUnixSeconds());
  EXPECT_EQ(device.signIn->Answer(), AppleAnswer::Ask);
}

TEST(DesktopAppleSignInTest, CredentialsStayAuthorisedUntilRevokedAndTheRevocationIsCalledBack) {
  const TemporaryFolder folder;
  Device device(folder.path);
  std::vector<std::string> messages;
  device.signIn->SetCredentialsRevokedCallback([&](std::string_view message) { messages.emplace_back(message); });
  // The answer is written to a local variable, so Update has to run before the function returns.
  // That Update also delivers any other waiting callback, such as a revocation.
  const auto state = [&](std::string userId) {
    std::optional<AppleCredentialState> answer;
    device.signIn->GetCredentialState(userId, [&](AppleCredentialState given) { answer = given; }, {});
    device.signIn->Update();
    return answer;
  };
  const std::string ada(DesktopAppleSignIn::kAppleIds[0].userId);
  EXPECT_EQ(state(ada), AppleCredentialState::NotFound);
  // Approve signs in with the first Apple ID, without a sheet.
  device.signIn->SetAnswer(AppleAnswer::Approve);
  device.Login();
  device.signIn->Update();
  EXPECT_EQ(state(ada), AppleCredentialState::Authorized);
  EXPECT_EQ(Device(folder.path).signIn->Authorized(), std::vector{ada});

  device.signIn->Revoke();
  // Checked before the next call of `state`, whose Update would deliver the message.
  EXPECT_THAT(messages, IsEmpty());
  device.signIn->Update();
  EXPECT_THAT(messages, ElementsAre(DesktopAppleSignIn::kRevokedMessage));
  EXPECT_EQ(state(ada), AppleCredentialState::Revoked);
  device.signIn->Revoke();
  device.signIn->Update();
  EXPECT_EQ(messages.size(), 1u) << "nothing was left to revoke";
}

}  // namespace
}  // namespace tobrin::sdk
