/*
 * Plays the social network on the desktop with sheets on the system overlay and web requests to a
 * local service. A login, an app request or a Graph call first looks at the stored answer switch,
 * which may settle it there; otherwise it goes on to a sheet, a web request or both. WhenDone
 * polls the request from frame to frame, has its text parsed on a worker and then calls the
 * handler. SignIn writes the session into the saved state, CurrentAccessToken reads it and LogOut
 * removes it, so the three must agree on its keys. Init has to finish before a stored session can
 * be seen.
 */
#include "sdk/social/desktop_social_network.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "base/background_work.h"
#include "base/text.h"
#include "engine/net/web_request.h"
#include "engine/overlay/system_overlay.h"
#include "engine/system/system_language.h"
#include "sdk/activity/activity_plugin.h"

namespace tobrin::sdk {
namespace {

// A person's name as the network's own sheets show it, which each person chose.
constexpr size_t kMostNameCharacters = 20;
// No text of the network's is longer, a message to friends included: what is longer is cut as it is read.
constexpr size_t kLongestText = 5000;

using engine::SystemText;

// These names are what SetAnswer writes to the saved state, so renaming one makes a stored switch
// unknown, and Answer() then falls back to Ask. An enumerator needs its entry here, because NameOf
// reads the found pair without checking that there is one.
constexpr std::array kAnswerNames{std::pair{SocialAnswer::Ask, "ask"}, std::pair{SocialAnswer::Allow, "allow"},
                                  std::pair{SocialAnswer::Cancel, "cancel"}, std::pair{SocialAnswer::Fail, "fail"},
                                  std::pair{SocialAnswer::None, "none"}};

// Asked for alone by someone already signed in, this permission brings up the short consent sheet
// instead of the choice of accounts.
constexpr std::string_view kFriendsPermission = "user_friends";
// The limit given to each web request sent from here, the posts as well as the friends list and
// the Graph calls.
constexpr auto kTimeout = std::chrono::seconds(20);

// Coming back from the network's own screens resumes the activity, as it does on a phone.
void ResumeGame() { NativeBridge::SendMessage(ActivityPlugin::kReceiver, "onResume"); }

// `then` runs once `work` is done, in the frame that finds it so.
void AfterWork(std::shared_ptr<BackgroundWork> work, std::function<void()> then) {
  // Work that is already done runs `then` in this very frame; otherwise the check is handed on to
  // the next frame, together with the ownership of both arguments.
  if (work->IsDone()) return then();
  RunNextFrame(
      [work = std::move(work), then = std::move(then)]() mutable { AfterWork(std::move(work), std::move(then)); });
}

// Once the request is done, `then` gets it with the object that its text holds, if any. The text is read on a worker,
// as the network's own kit reads its answers away from the game's thread: a list of friends with a name of megabytes
// in it costs the frames nothing.
using Answered = std::function<void(const engine::WebRequest&, const std::optional<Hashtable>&)>;
// Even the first look at the request waits a frame, so `then` cannot run inside the call that
// started the request. Callers rely on this for callbacks that come later than the call itself.
void WhenDone(std::shared_ptr<engine::WebRequest> request, Answered then) {
  RunNextFrame([request = std::move(request), then = std::move(then)]() mutable {
    // The request and the handler move into the next frame's check, so a single pending check owns
    // them at a time.
    if (!request->IsDone()) return WhenDone(std::move(request), std::move(then));
    // The result lives in a shared slot because the worker fills it after this lambda has
    // returned. The main thread reads it once the work is done, so the two do not touch it at the
    // same time.
    const auto read = std::make_shared<std::optional<Hashtable>>();
    // The worker holds the request too, which keeps the text alive while it is parsed. Text that
    // holds something other than an object leaves the slot empty.
    auto work = BackgroundWork::Start([request, read] { *read = ParseJson(request->Text(), kLongestText).TryMap(); });
    AfterWork(std::move(work), [request, read, then = std::move(then)] { then(*request, *read); });
  });
}

// The body is written to text before the request is sent, so the caller may drop or change its
// table afterwards.
std::shared_ptr<engine::WebRequest> PostJson(std::string url, const Hashtable& body) {
  return engine::WebRequest::Send({.method = "POST",
                                   .url = std::move(url),
                                   .headers = {{"Content-Type", "application/json"}},
                                   .body = WriteJson(body),
                                   .timeout = kTimeout});
}

// The answer's object, or none for a failure of any kind.
std::optional<Hashtable> AnswerOf(const engine::WebRequest& request, const std::optional<Hashtable>& read) {
  // A failed request gives none even if its text held a readable object. A caller that wants the
  // error text out of such an answer has to look at `read` itself, as Send does.
  if (request.Error()) return std::nullopt;
  return read;
}

// A person's name as the sheets show it, read where it lies, however long it is; their id when they have none.
std::string ShownName(const JsonValue& person, std::string_view id) {
  // The reference avoids copying a name that may be very long; a view of it is cut to
  // kMostNameCharacters, and that short text is what gets returned.
  const JsonValue& name = person["name"];
  return CutText(name.IsString() ? std::string_view(name.AsString()) : id, kMostNameCharacters);
}

// Reads a list leniently: a missing value or one that is no list gives no texts, and elements that
// are not strings are skipped, so ["a", 3, "b"] gives "a" and "b".
std::vector<std::string> Texts(const JsonValue& list) {
  std::vector<std::string> texts;
  for (const JsonValue& element : list.TryList().value_or(ArrayList())) {
    if (auto text = element.TryString()) texts.push_back(*text);
  }
  return texts;
}

}  // namespace

// The search result is used without a check for the end, so the value must be one that
// kAnswerNames lists.
std::string_view NameOf(SocialAnswer answer) {
  return std::ranges::find(kAnswerNames, answer, &std::pair<SocialAnswer, const char*>::first)->second;
}

// The match is exact, upper and lower case included. An unknown or empty name gives none, and the
// caller chooses the fallback.
std::optional<SocialAnswer> SocialAnswerNamed(std::string_view name) {
  for (const auto& [answer, answerName] : kAnswerNames) {
    if (name == answerName) return answer;
  }
  return std::nullopt;
}

// Registers the network under the SDK's interface, where callers of the bridge look for it, and
// the Android helper along with it. The returned pointer is for a caller that needs the desktop's
// own methods, such as SetAnswer.
std::shared_ptr<DesktopSocialNetwork> DesktopSocialNetwork::Install(const std::filesystem::path& dataFolder,
                                                                    std::function<std::string()> graphHost) {
  const auto network = std::make_shared<DesktopSocialNetwork>(dataFolder, std::move(graphHost));
  NativeBridge::Install<SocialNetworkSdk>(network);
  DesktopFacebookPlugin::Install();
  return network;
}

// The lookup goes by the interface, so the cast gives null when another implementation of the SDK
// is installed.
std::shared_ptr<DesktopSocialNetwork> DesktopSocialNetwork::Installed() {
  return std::dynamic_pointer_cast<DesktopSocialNetwork>(NativeBridge::Find<SocialNetworkSdk>());
}

DesktopSocialNetwork::DesktopSocialNetwork(const std::filesystem::path& dataFolder,
                                           std::function<std::string()> graphHost)
    : state(dataFolder, "social"), graphHost(std::move(graphHost)) {}

// Like the real one, it takes a few frames to start.
void DesktopSocialNetwork::Init(std::function<void()> onInitComplete) {
  // With None, `initialized` stays false as well, so a session stored earlier remains hidden.
  if (Answer() == SocialAnswer::None) return;
  const auto self = SharedFrom(*this);
  // The pending frames hold `self`, so the network outlives them even if it is replaced on the
  // bridge meanwhile.
  RunNextFrame([self, onInitComplete = std::move(onInitComplete)] {
    RunNextFrame([self, onInitComplete] {
      // The flag is set before the callback, so that the callback can already ask for the stored
      // session.
      self->initialized = true;
      if (onInitComplete) onInitComplete();
    });
  });
}

// As on a phone, the stored session is known only once the SDK has started.
std::optional<SocialAccessToken> DesktopSocialNetwork::CurrentAccessToken() const {
  if (!initialized) return std::nullopt;
  const std::optional<Hashtable> session = state.values["session"].TryMap();
  if (!session) return std::nullopt;
  // A session without a token, or with an empty one, counts as not being signed in. A missing
  // account or permission list does not: the token then comes with an empty user id or no
  // permissions.
  const std::string token = (*session)["token"].TryString().value_or("");
  if (token.empty()) return std::nullopt;
  return SocialAccessToken{token, (*session)["account"].TryString().value_or(""), Texts((*session)["permissions"])};
}

void DesktopSocialNetwork::LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback callback) {
  // Settles the login without a sheet, yet a frame later, so the caller gets its callback after
  // this call has returned. The activity resumes first, as it does after a real sheet.
  const auto answerLater = [callback](SocialLoginResult result) {
    RunNextFrame([callback, result] {
      ResumeGame();
      callback(result);
    });
  };
  // Cancel and Fail answer without asking the service. Allow skips the sheet but still goes
  // through SignIn, so it too needs the service to hand out a token.
  switch (Answer()) {
    case SocialAnswer::None: return;
    case SocialAnswer::Cancel: return answerLater({.cancelled = true});
    case SocialAnswer::Fail: return answerLater({.error = std::string(kRefusedError)});
    case SocialAnswer::Allow: return SignIn(kAccounts[0], std::move(permissions), std::move(callback));
    case SocialAnswer::Ask: break;
  }
  const auto self = SharedFrom(*this);
  const std::optional<SocialAccessToken> current = CurrentAccessToken();
  // Asked for more while signed in: the network asks for that alone.
  if (current && permissions == std::vector<std::string>{std::string(kFriendsPermission)}) {
    // The stored user id may belong to none of the known accounts, so the result can be the end of
    // the list. The handler checks for that before it uses the account.
    const auto account = std::ranges::find(kAccounts, current->userId, &StandInSocialAccount::id);
    engine::SystemOverlay::Show(
        {.title = SystemText("Allow access to your friends?"),
         .message = SystemText("Tobrin Nomwick would like to see which of your friends play it."),
         .buttons = {SystemText("Not now"), SystemText("Allow")},
         .standInNote = SystemText(kStandInNote),
         .onAnswer = [self, account, permissions, callback](std::optional<int> button) {
           // Buttons count from 0 in the order given above: 0 is "Not now" and 1 is "Allow". A
           // sheet that ends without a button counts as backing out too.
           if (button != 1 || account == kAccounts.end()) {
             RunNextFrame([callback] {
               ResumeGame();
               callback({.cancelled = true});
             });
             return;
           }
           // Consent signs the same account in again, and the session that comes back replaces the
           // old one, permissions included.
           self->SignIn(*account, permissions, callback);
         }});
    return;
  }
  // Cancel takes place 0, which puts the account at index i on button i + 1. The handler below
  // undoes that shift.
  std::vector<std::string> buttons{SystemText("Cancel")};
  for (const StandInSocialAccount& account : kAccounts) buttons.emplace_back(account.name);
  engine::SystemOverlay::Show({.title = SystemText("Log in to play with friends"),
                               .message = SystemText("Choose the account to log in with."),
                               .buttons = std::move(buttons),
                               .standInNote = SystemText(kStandInNote),
                               .onAnswer = [self, permissions, callback](std::optional<int> button) {
                                 // With two accounts the valid buttons are 1 and 2, and button 2
                                 // signs in kAccounts[1]. Anything else, no button included, is a
                                 // cancelled login.
                                 if (!button || *button < 1 || *button > static_cast<int>(kAccounts.size())) {
                                   RunNextFrame([callback] {
                                     ResumeGame();
                                     callback({.cancelled = true});
                                   });
                                   return;
                                 }
                                 self->SignIn(kAccounts[*button - 1], permissions, callback);
                               }});
}

// The network hands out the token; a network that cannot be reached is a failed login.
void DesktopSocialNetwork::SignIn(const StandInSocialAccount& account, std::vector<std::string> permissions,
                                  LoginCallback callback) {
  // The permissions are copied into a JSON list, as the body is built from JSON values.
  ArrayList asked;
  for (const std::string& permission : permissions) asked.Add(permission);
  const auto self = SharedFrom(*this);
  WhenDone(PostJson(Graph("stand-in/login"), {{"account", std::string(account.id)}, {"permissions", asked}}),
           [self, callback](const engine::WebRequest& request, const std::optional<Hashtable>& read) {
             // WhenDone has already moved this to a later frame, so the activity can resume and
             // the callback run right here.
             ResumeGame();
             const std::optional<Hashtable> answer = AnswerOf(request, read);
             const std::string token = answer ? (*answer)["access_token"].TryString().value_or("") : "";
             // An answer that can be read but carries no token ends the same way as a network out
             // of reach, and the earlier session stays as it was.
             if (token.empty()) return callback({.error = std::string(kUnreachableError)});
             // The session keeps the permissions that the answer lists, not those that were asked
             // for, so a service that grants fewer is taken at its word.
             ArrayList granted;
             for (const std::string& permission : Texts((*answer)["permissions"])) granted.Add(permission);
             // The session is stored and saved before the callback runs, so code called from there
             // finds the new token. The keys are those that CurrentAccessToken reads.
             self->state.values.Set(
                 "session", Hashtable{{"account", (*answer)["id"]}, {"token", token}, {"permissions", granted}});
             self->state.Save();
             // A result without error or cancellation means success; the token itself is fetched
             // through CurrentAccessToken.
             callback({});
           });
}

// The session is dropped here alone, without a request to the service. Saving at once keeps it
// from coming back at the next start.
void DesktopSocialNetwork::LogOut() {
  state.values.Remove("session");
  state.Save();
}

void DesktopSocialNetwork::AppRequest(SocialAppRequest request, AppRequestCallback callback) {
  const auto answerLater = [callback](SocialAppRequestResult result) {
    RunNextFrame([callback, result] {
      ResumeGame();
      callback(result);
    });
  };
  const std::optional<SocialAccessToken> token = CurrentAccessToken();
  // The switch comes before the login check, so Cancel and Fail give their own answers even when
  // nobody is signed in. Allow and Ask both need the friends first and part ways after the list
  // has arrived.
  switch (Answer()) {
    case SocialAnswer::None: return;
    case SocialAnswer::Cancel: return answerLater({.cancelled = true});
    case SocialAnswer::Fail: return answerLater({.error = std::string(kRefusedError)});
    case SocialAnswer::Allow:
    case SocialAnswer::Ask: break;
  }
  if (!token) return answerLater({.error = "Not logged in."});
  // The network is asked who the friends are, to name the preset recipients or to offer those that the filters allow.
  const auto self = SharedFrom(*this);
  // The request is captured by value, since the list arrives frames after this method has
  // returned.
  WhenDone(engine::WebRequest::Send(
               {.url = Graph("v2.8/me/friends?fields=id,name,installed&access_token=" + token->tokenString),
                .timeout = kTimeout}),
           [self, request, callback](const engine::WebRequest& answer, const std::optional<Hashtable>& read) {
             const std::optional<Hashtable> friends = AnswerOf(answer, read);
             // Without the list the request ends here, even with preset recipients whose ids are
             // already known.
             if (!friends) {
               ResumeGame();
               return callback({.error = std::string(kUnreachableError)});
             }
             // An answer without a "data" list counts as having no friends, not as a failure.
             const ArrayList people = (*friends)["data"].TryList().value_or(ArrayList());
             std::vector<std::pair<std::string, std::string>> offered;
             if (!request.to.empty()) {
               for (const std::string& id : request.to) {
                 // A preset recipient stays in even when the list does not know them, and then
                 // goes by their id. Filters, exclusions and the recipient limit do not apply to
                 // presets.
                 std::string name = id;
                 for (const JsonValue& person : people) {
                   if (person["id"].TryString() == id) name = ShownName(person, id);
                 }
                 offered.emplace_back(id, std::move(name));
               }
             } else {
               const bool users =
                   (std::ranges::find(request.filters, "app_users") != std::ranges::end(request.filters));
               const bool nonUsers =
                   (std::ranges::find(request.filters, "app_non_users") != std::ranges::end(request.filters));
               for (const JsonValue& person : people) {
                 const std::string id = person["id"].TryString().value_or("");
                 const bool installed = person["installed"].TryBool().value_or(false);
                 // A friend without an id could not be addressed, so such an entry is passed over
                 // like an excluded one.
                 if (id.empty() || (std::ranges::find(request.excludeIds, id) != std::ranges::end(request.excludeIds)))
                   continue;
                 // With neither filter, or with both, installed and uninstalled friends all pass.
                 // With "app_users" alone, an installed friend is kept because `users` is true,
                 // and one without the game is skipped because `nonUsers` is false.
                 if ((users || nonUsers) && !(installed ? users : nonUsers)) continue;
                 offered.emplace_back(id, ShownName(person, id));
               }
               // No limit, zero or a negative number leaves the list whole. Otherwise the first
               // ones in the network's order stay: a limit of 2 on five friends keeps the first
               // two.
               if (request.maxRecipients && *request.maxRecipients > 0 &&
                   static_cast<int>(offered.size()) > *request.maxRecipients) {
                 offered.resize(static_cast<size_t>(*request.maxRecipients));
               }
             }
             // The switch is read again, as it may have changed while the list was on its way.
             // Allow sends to everyone offered; any other value shows the sheet.
             if (self->Answer() == SocialAnswer::Allow) {
               std::vector<std::string> all;
               for (const auto& [id, name] : offered) all.push_back(id);
               return self->Send(request, std::move(all), callback);
             }
             self->ShowRequestSheet(request, std::move(offered), callback);
           });
}

// With preset recipients it names them; otherwise the player sends to one of those offered, or to all of them.
void DesktopSocialNetwork::ShowRequestSheet(SocialAppRequest request,
                                            std::vector<std::pair<std::string, std::string>> offered,
                                            AppRequestCallback callback) {
  const bool preset = !request.to.empty();
  // Button 0 is Cancel. Presets add one Send button; otherwise friend i sits on button i + 1, with
  // "Send to all" after the last friend. With nobody to offer, Cancel stands alone.
  std::vector<std::string> buttons{SystemText("Cancel")};
  std::string message = request.message;
  if (preset) {
    std::vector<std::string> names;
    for (const auto& [id, name] : offered) names.push_back(name);
    message += "\n\n" + Format(SystemText("To: {0}"), Join(names, ", "));
    buttons.emplace_back(SystemText("Send"));
  } else {
    for (const auto& [id, name] : offered) buttons.push_back(name);
    // For a single friend this button would do the same as the friend's own.
    if (offered.size() > 1) buttons.emplace_back(SystemText("Send to all"));
  }
  const auto self = SharedFrom(*this);
  // The buttons are copied into the sheet, not moved, because `count` is taken from them later in
  // this same expression.
  engine::SystemOverlay::Show(
      {.title = request.title.empty() ? SystemText("Send a request") : request.title,
       .message = std::move(message),
       .buttons = buttons,
       .standInNote = SystemText(kStandInNote),
       .onAnswer = [self, request, offered, preset, callback, count = buttons.size()](std::optional<int> button) {
         if (!button || *button <= 0 || *button >= static_cast<int>(count)) {
           RunNextFrame([callback] {
             ResumeGame();
             callback({.cancelled = true});
           });
           return;
         }
         std::vector<std::string> to;
         // With three friends the buttons run from 0 to 4, and 4, the size plus one, means
         // everyone. Presets have no choice to make, so their one Send button means everyone too.
         const bool all = preset || *button == static_cast<int>(offered.size()) + 1;
         for (size_t index = 0; index < offered.size(); ++index) {
           if (all || static_cast<int>(index) + 1 == *button) to.push_back(offered[index].first);
         }
         self->Send(request, std::move(to), callback);
       }});
}

void DesktopSocialNetwork::Send(SocialAppRequest request, std::vector<std::string> to, AppRequestCallback callback) {
  // The token is read afresh, since a sheet may have been open for a while. Without a session the
  // field goes out empty.
  const std::optional<SocialAccessToken> token = CurrentAccessToken();
  ArrayList recipients;
  for (const std::string& id : to) recipients.Add(id);
  Hashtable body{{"access_token", token ? token->tokenString : ""},
                 {"to", recipients},
                 {"message", request.message},
                 {"title", request.title},
                 {"data", request.data}};
  // The two optional fields are left out of the body when unset, not sent as empty texts.
  if (request.actionType) body.Set("action_type", *request.actionType);
  if (request.objectId) body.Set("object_id", *request.objectId);
  WhenDone(PostJson(Graph("stand-in/apprequests"), body),
           [callback](const engine::WebRequest& answer, const std::optional<Hashtable>& read) {
             ResumeGame();
             const std::optional<Hashtable> created = AnswerOf(answer, read);
             if (!created || !(*created)["request"].IsString()) {
               // The message is looked up in `read`, because `created` is empty after a failed
               // request although the text may still explain the failure. Without a message the
               // general error stands in.
               const std::string message = read ? (*read)["error"]["message"].TryString().value_or("") : "";
               return callback({.error = message.empty() ? std::string(kUnreachableError) : message});
             }
             // The recipients reported are those that the answer names, which need not be the ones
             // asked for.
             callback({.requestId = (*created)["request"].AsString(), .to = Texts((*created)["to"])});
           });
}

// The network's own analytics are none of the stand-in's business.
void DesktopSocialNetwork::LogAppEvent(std::string, std::optional<float>, Hashtable) {}

void DesktopSocialNetwork::Api(std::string query, SocialHttpMethod method, GraphCallback callback,
                               std::optional<std::map<std::string, std::string>>) {
  // Only None silences a Graph call; Cancel and Fail concern the sheets and let it through.
  if (Answer() == SocialAnswer::None) return;
  const std::optional<SocialAccessToken> token = CurrentAccessToken();
  // The token joins parameters that the query may already have: "me" becomes
  // "me?access_token=...", while "me?fields=id" becomes "me?fields=id&access_token=...".
  const char separator = query.find('?') == std::string::npos ? '?' : '&';
  const std::string url =
      Graph("v2.8/" + query) + separator + "access_token=" + (token ? token->tokenString : std::string());
  const char* verb = method == SocialHttpMethod::Post ? "POST" : method == SocialHttpMethod::Delete ? "DELETE" : "GET";
  WhenDone(engine::WebRequest::Send({.method = verb, .url = url, .timeout = kTimeout}),
           [callback](const engine::WebRequest& answer, const std::optional<Hashtable>& result) {
             // The parsed object is tested before the request's own error, so that a failed
             // request whose text holds an "error" object reports the network's message. No sheet
             // covered the game, so no resume is sent either.
             if (!result) return callback({.error = answer.Error().value_or("The answer could not be read.")});
             if ((*result)["error"].IsMap()) {
               return callback({.error = (*result)["error"]["message"].TryString().value_or("Graph error")});
             }
             callback({.result = *result});
           });
}

void DesktopSocialNetwork::SetAdvertiserTrackingEnabled(bool enabled) {
  state.values.Set("advertiserTracking", enabled);
  state.Save();
}

// A switch that is missing, not a string or unknown means Ask. It is read from the state on each
// call, so a change by SetAnswer counts from the next look.
SocialAnswer DesktopSocialNetwork::Answer() const {
  return SocialAnswerNamed(state.values["answer"].TryString().value_or("")).value_or(SocialAnswer::Ask);
}

// The name is stored instead of the number, so reordering the enumerators does not change what a
// saved switch means.
void DesktopSocialNetwork::SetAnswer(SocialAnswer answer) {
  state.values.Set("answer", std::string(NameOf(answer)));
  state.Save();
}

// The slash is added here, so `path` comes without one in front. With no host function set, the
// result is the bare path behind a slash.
std::string DesktopSocialNetwork::Graph(std::string_view path) const {
  return (graphHost ? graphHost() : std::string()) + "/" + std::string(path);
}

void DesktopFacebookPlugin::Install() {
  NativeBridge::Install<FacebookPlugin>(std::make_shared<DesktopFacebookPlugin>());
}

}  // namespace tobrin::sdk
