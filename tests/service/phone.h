#pragma once

#include "base/hash.h"
#include "fixtures/base/fixtures.h"
#include "service/service.h"

namespace tobrin::service {

// A client of the least that the service accepts.
struct Phone {
  Request Sign(std::string path, Hashtable body, bool asUser = false) {
    body.Set("nonceValue", nonce);
    body.Set("cnonce", ++requests);
    body.Set("context", Hashtable{{"deviceUid", uid}, {"userId", user["_id"]}});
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

  int SignIn(std::string account, std::string token = "token") {
    const Hashtable facts{{"externalId", account}, {"accountType", "test"}, {"accessToken", token}};
    const JsonValue answer = Call("/users/v4/create-or-update", {{"user", facts}});
    user = answer["user"];
    return answer["returnCode"].AsInt();
  }

  Service& service;
  std::string uid;
  std::string nonce;
  JsonValue user;
  int requests = 0;
};

}  // namespace tobrin::service
