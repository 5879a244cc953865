#pragma once

#include "base/hash.h"
#include "fixtures/base/fixtures.h"
#include "service/service.h"

namespace tobrin::service {

// Runs a star tournament and a level dash from an hour ago, and releases every level: the schedule of the tests that
// play both competitions.
inline void ScheduleTheCompetitions(Service& service) {
  service.ReplaceDocument("Service/Schedule", ParseJson(R"({
    "stars": {"type": "star-tournament", "start": "-1h", "lasts": "3d", "every": "3d", "minDuration": "12h"},
    "dash": {"type": "level-dash", "start": "-1h", "lasts": "2d", "every": "2d", "maxDuration": "1d",
             "minDuration": "1d"},
    "release": {"type": "level-release", "start": "-1h", "meta": {"maxAvailableHumanNumber": 100}}})")
                                                  .AsMap());
}

// A client of the least that the service accepts.
struct Phone {
  Request Sign(std::string path, Hashtable body, bool asUser = false) {
    body.Set("nonceValue", nonce);
    body.Set("cnonce", ++requests);
    body.Set("context", Hashtable{{"deviceUid", uid}, {"userId", user["_id"]}, {"versionName", versionName}});
    const std::string secret = asUser ? user["authSecret"].AsString() : uid;
    const std::string key =
        secret.substr(0, secret.size() / 2) + "ab" + nonce + secret.substr(secret.size() / 2) + "cde";
    const std::string text = WriteJson(body);
    return {.path = path, .headers = {{"x-cloud-signature", ToHex(HmacSha256(key, path + text))}}, .body = text};
  }

  JsonValue Send(const Request& request) {
    const JsonValue answer = ParseJson(service.Handle(request).body);
    nonce = answer["nonce"]["value"].TryString().value_or(nonce);
    EXPECT_TRUE(answer["time"].IsNumber());
    EXPECT_EQ(answer["errorInfo"].IsString(), answer["returnCode"].AsInt() < 0);
    return answer;
  }

  JsonValue Call(std::string path, Hashtable body = {}, bool asUser = false) { return Send(Sign(path, body, asUser)); }
  int CodeOf(std::string path, Hashtable body = {}, bool asUser = false) {
    return Call(path, body, asUser)["returnCode"].AsInt();
  }

  JsonValue Register() {
    const Hashtable body{{"device", Hashtable{{"uid", uid}}}};
    if (nonce.empty()) EXPECT_EQ(CodeOf("/devices/v1/create-or-update", body), -11);
    return Call("/devices/v1/create-or-update", body)["device"];
  }

  // An identity token of the stand-in Apple sign-in for that Apple ID, good for a day, signed with the service's
  // secret.
  std::string AppleToken(const std::string& appleId) const {
    const std::string claims = ToBase64(WriteJson(Hashtable{{"sub", appleId}, {"exp", service.Now() + 86400}}));
    return "apple-stand-in." + claims + "." +
           ToHex(HmacSha256(service.settings.constant("STAND_IN_APPLE_SECRET"), claims));
  }

  // Without a token, an Apple ID signs in with a good one.
  int SignIn(std::string account, std::optional<std::string> token = std::nullopt, std::string type = "apple",
             std::string name = "", ArrayList friends = {}) {
    const Hashtable facts{{"externalId", account},
                          {"accountType", type},
                          {"accessToken", token ? *token : AppleToken(account)},
                          {"displayName", name},
                          {"friendIds", friends}};
    const JsonValue answer = Call("/users/v4/create-or-update", {{"user", facts}});
    user = answer["user"];
    return answer["returnCode"].AsInt();
  }

  Service& service;
  std::string uid;
  std::string nonce;
  JsonValue user;
  int requests = 0;
  std::string versionName = "1.0.0";
};

}  // namespace tobrin::service
