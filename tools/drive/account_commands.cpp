#include <fmt/format.h>

#include "accounts/account/account.h"
#include "accounts/authentication/account_views.h"
#include "accounts/authentication/authentication_system.h"
#include "accounts/authentication/login.h"
#include "accounts/authentication/logout.h"
#include "analytics/privacy/personal_data.h"
#include "app/providers/user_settings_provider_system.h"
#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "platform/analytics/event_definition.h"
#include "playerdata/provider/user_settings_screens.h"
#include "sdk/apple/desktop_apple_signin.h"
#include "service/server.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

// Signing in: how the stand-in Apple sign-in answers, and who the account says the player is.
namespace tobrin::drive {
namespace {

std::shared_ptr<sdk::DesktopAppleSignIn> StandInApple() {
  const auto apple = sdk::DesktopAppleSignIn::Installed();
  if (!apple) throw CommandError("There is no stand-in Apple sign-in.");
  return apple;
}

// "ada" or "bo", by the given name of the Apple ID.
std::string_view AppleIdNamed(const std::string& name) {
  for (const sdk::StandInAppleId& appleId : sdk::DesktopAppleSignIn::kAppleIds) {
    if (ToLower(std::string(appleId.givenName)) == ToLower(name)) return appleId.userId;
  }
  throw CommandError(fmt::format("The stand-in knows the Apple IDs \"ada\" and \"bo\", not \"{}\".", name));
}

// "signed in" or "signed out", then "provider apple", "user Ada Walrus" and "email ...", where there are such.
JsonValue DescribeAccount() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  if (!account) return {};
  ArrayList described;
  described.Add(account->IsUserLoggedIn() ? "signed in" : "signed out");
  for (const char* provider : {"apple", "facebook"}) {
    if (account->IsLoggedInToPlatform(provider)) described.Add(fmt::format("provider {}", provider));
  }
  if (const auto user = account->GetCloudUser()) described.Add(fmt::format("user {}", user->DisplayName));
  if (const auto user = account->GetExternalUser(); user && !user->Email.empty()) {
    described.Add(fmt::format("email {}", user->Email));
  }
  return described;
}

accounts::IAccount& Account(Driver& driver) {
  accounts::IAccount* account = nullptr;
  driver.WaitUntil([&] { return (account = ManagerRepository::Find<accounts::IAccount>()) != nullptr; }, "the account");
  return *account;
}

Routine SignIn(std::string accountType) {
  const EnumeratorResult<bool> result;
  co_yield ManagerRepository::Get<accounts::IAccount>().DoLogin(accountType, result);
}

Routine SignOut() {
  const EnumeratorResult<bool> result;
  co_yield ManagerRepository::Get<accounts::IAccount>().DoLogout(result, std::nullopt);
}

// The saved game of a cloud record, as "version 3", "coins 570", "lives 5" and "level 6".
ArrayList Summary(const JsonValue& version, const JsonValue& privateTable) {
  ArrayList summary;
  summary.Add(fmt::format("version {}", version.ToString()));
  summary.Add(fmt::format("coins {}", privateTable["co"].ToString()));
  summary.Add(fmt::format("lives {}", privateTable["li"].ToString()));
  summary.Add(fmt::format("level {}", privateTable["le"]["map"].ToString()));
  return summary;
}

// The first text under this key, at any depth.
std::optional<std::string> FindText(const JsonValue& value, std::string_view key) {
  if (const std::optional<Hashtable> table = value.TryMap()) {
    for (const auto& [name, member] : *table) {
      if (name == key && member.IsString()) return member.AsString();
      if (auto found = FindText(member, key)) return found;
    }
  } else if (const std::optional<ArrayList> list = value.TryList()) {
    for (const JsonValue& element : *list) {
      if (auto found = FindText(element, key)) return found;
    }
  }
  return std::nullopt;
}

// Shown at once, then filled as its flow fills it.
template <class View>
void Present(const Ref<View>& view) {
  views::UIViewManager::Instance().ShowViewInstance(view);
}

}  // namespace

const std::vector<std::string>& AccountSampleNames() {
  static const std::vector<std::string> names{"LoginView",
                                              "LogoutView",
                                              "InfoView",
                                              "AuthenticationResultView",
                                              "UserSettingsProviderSecondaryLoginView",
                                              "UserSettingsProviderSettingsDiffView",
                                              "UserSettingsProviderApplicationQuitView",
                                              "UserSettingsProviderIncompatibilityView",
                                              "DeleteAccountResultView"};
  return names;
}

bool ShowAccountSample(const std::string& name) {
  if (std::ranges::find(AccountSampleNames(), name) == AccountSampleNames().end()) return false;
  const auto assets = std::make_shared<accounts::AssetModel>();
  playerdata::AssetModel notices;
  if (name == "LoginView") {
    const Ref<accounts::LoginView> view = assets->CreateLoginView();
    view->assets = assets;
    Present(view);
    FiberCtrl::Pool().Run(view->Initialize({"apple"}));
  } else if (name == "LogoutView") {
    const Ref<accounts::LogoutView> view = assets->CreateLogoutView();
    view->assets = assets;
    Present(view);
    FiberCtrl::Pool().Run(view->Initialize("apple"));
  } else if (name == "InfoView") {
    const Ref<accounts::InfoView> view = assets->CreateInfoView();
    Present(view);
    FiberCtrl::Pool().Run(view->Initialize({"apple"}, assets));
  } else if (name == "AuthenticationResultView") {
    const Ref<accounts::AuthenticationResultView> view = assets->CreateAuthenticationResultView();
    Present(view);
    FiberCtrl::Pool().Run(view->Show({accounts::AuthenticationType::Login, true, "apple"}));
  } else if (name == "UserSettingsProviderSecondaryLoginView") {
    const auto view = notices.CreateUserSettingsProviderSecondaryLoginView();
    view->Initialize("Apple");
    Present(view);
  } else if (name == "UserSettingsProviderSettingsDiffView") {
    const auto view = notices.CreateUserSettingsProviderSettingsDiffView();
    // Each side as the game writes it, in the player's language, from a stored table.
    const auto summary = [](int levelIndex, int lives, int coins) {
      auto* levels = ManagerRepository::Find<progression::ILevelDatabaseCollection>();
      if (!levels) return std::string();
      const Hashtable stars{{std::to_string(levelIndex), Hashtable{{"stars", 3}}}};
      return app::SettingsStateStringBuilder(*levels).Build(
          Hashtable{{"le", Hashtable{{"levels", stars}}}, {"li", lives}, {"co", coins}});
    };
    view->Initialize(summary(5, 5, 570), summary(13, 3, 1250));
    Present(view);
  } else if (name == "DeleteAccountResultView") {
    accounts::UIManagerAccountViewFactory().CreateDeleteAccountResultView()->SetDescription(
        views::L::Get("Account data has been deleted."));
  } else if (name == "UserSettingsProviderApplicationQuitView") {
    Present(notices.CreateUserSettingsProviderApplicationQuitView());
  } else {
    const auto view = notices.CreateUserSettingsProviderIncompatibilityView();
    view->Initialize("3.1.0", "3.2.0");
    Present(view);
  }
  return true;
}

void AddCloudDumpKey(Driver& driver, std::shared_ptr<service::Server> server) {
  driver.AddDumpKey("cloud", [server]() -> JsonValue {
    const auto* account = ManagerRepository::Find<accounts::IAccount>();
    const auto user = account ? account->GetCloudUser() : std::nullopt;
    if (!user) return {};
    const std::vector<Hashtable> rows =
        server->service.Inspect("SELECT version, private FROM user_settings WHERE user = ?", {user->CloudId});
    if (rows.empty()) return {};
    return Summary(rows[0]["version"], ParseJson(rows[0]["private"].TryString().value_or("{}")));
  });
  // The "personalData" events that the service has received, oldest first, each as the e-mail address that it
  // carries, or "none" for one without.
  driver.AddDumpKey("personalData", [server]() -> JsonValue {
    // The collector keeps each parameter in a numbered column.
    const auto& params = platform::EventDefinition::Of(TypeOf<analytics::PersonalDataEvent>()).EventParams;
    const auto column = std::ranges::find(params, std::string("Email"), &platform::EventParamDefinition::MemberName);
    if (column == params.end()) throw CommandError("The personal data carry no e-mail address.");
    ArrayList events;
    for (const Hashtable& row : server->service.Inspect(
             "SELECT event FROM analytics_events WHERE name = 'personalData' ORDER BY received, rowid", {})) {
      const std::optional<std::string> email =
          FindText(ParseJson(row.At("event").TryString().value_or("")), column->ParamName);
      events.Add(email && !email->empty() ? *email : std::string("none"));
    }
    return events;
  });
  // How many backups of saved games the service keeps, of every device.
  driver.AddDumpKey("backups", [server]() -> JsonValue {
    return static_cast<int64_t>(server->service.Inspect("SELECT 1 FROM backups", {}).size());
  });
  // How often this run has asked the service for the save game, as "get 1", "create 1", "update 0" and "patch 2",
  // answered or not.
  driver.AddDumpKey("cloudRequests", [server]() -> JsonValue {
    ArrayList counts;
    for (const auto& [name, path] : {std::pair{"get", "/game/v1/user-settings/get"},
                                     {"create", "/game/v1/user-settings/create"},
                                     {"update", "/game/v1/user-settings/update"},
                                     {"patch", "/game/v2/user-settings/patch"}}) {
      // The counts go by the start of a path, and the friends' saves are asked for below the get's.
      const int friends = name == std::string_view("get") ? server->RequestCount("/game/v1/user-settings/get-") : 0;
      counts.Add(fmt::format("{} {}", name, server->RequestCount(path) - friends));
    }
    return counts;
  });
}

// Every user that the service keeps, as "Ada Walrus: save, 2 sign-ins"; "save" only while it keeps a saved game.
void AddServiceUsersDumpKey(Driver& driver, std::shared_ptr<service::Server> server) {
  driver.AddDumpKey("serviceUsers", [server]() -> JsonValue {
    ArrayList users;
    for (const Hashtable& user : server->service.Inspect(
             "SELECT name, (SELECT COUNT(*) FROM user_settings WHERE user = users.id) AS saves, "
             "(SELECT COUNT(*) FROM sign_ins WHERE user = users.id) AS signIns FROM users ORDER BY name",
             {})) {
      users.Add(fmt::format("{}: {}{} sign-ins", user["name"].TryString().value_or(""),
                            user["saves"].TryLong().value_or(0) > 0 ? "save, " : "",
                            user["signIns"].TryLong().value_or(0)));
    }
    return users;
  });
}

void AddAccountCommands(Driver& driver) {
  driver.AddCommand(
      "apple ask|approve|cancel|fail|expire|none|revoke|supported|unsupported [ada|bo]",
      [](const Arguments& arguments) {
        const auto apple = StandInApple();
        // Whether the device offers Sign in with Apple at all, from the next start of the game.
        if (arguments.Text(0) == "supported" || arguments.Text(0) == "unsupported") {
          return apple->SetPlatformSupported(arguments.Text(0) == "supported");
        }
        const std::string& word = arguments.Text(0);
        if (word == "revoke") return apple->Revoke();
        const auto answer = sdk::AppleAnswerNamed(word);
        if (!answer)
          throw CommandError("The stand-in Apple sign-in answers ask, approve, cancel, fail, expire or none.");
        if (arguments.Count() > 1) {
          if (answer != sdk::AppleAnswer::Approve) throw CommandError("Only `apple approve` takes an Apple ID.");
          apple->ApproveAs(AppleIdNamed(arguments.Text(1)));
        }
        apple->SetAnswer(*answer);
      });
  // What the sign-in and account screens start.
  driver.AddCommand("signin apple|facebook", [&driver](const Arguments& arguments) {
    Account(driver);
    FiberCtrl::Pool().Run(SignIn(arguments.Text(0)));
  });
  driver.AddCommand("signout", [&driver](const Arguments&) {
    Account(driver);
    FiberCtrl::Pool().Run(SignOut());
  });
  driver.AddDumpKey("account", DescribeAccount);
}

}  // namespace tobrin::drive
