#pragma once

#include <functional>
#include <string>

#include "service/service.h"

// The signed JSON endpoints of the game web service. This is written apart from the client on purpose, so that each
// checks the other.
namespace tobrin::service {

enum class Code {
  AlreadyLatestVersion = 1,
  NoError = 0,
  UnexpectedError = -1,
  InvalidDeviceInContext = -3,
  InvalidUserInContext = -4,
  MissingDeviceInContext = -5,
  MissingUserInContext = -6,
  InvalidOrMissingDataInBody = -7,
  NotLatestVersion = -8,
  AuthenticationFailed = -10,
  InvalidNonce = -11,
  DataNotAllowed = -12,
  InvalidAccessToken = -13,
  NotFound = -404,
};

// Thrown by an endpoint to answer with a failure. What it had changed is undone.
struct Refusal : Error {
  Refusal(Code code, const std::string& errorInfo) : Error(errorInfo), code(code) {}

  Code code;
};

// Whose secret signs a request.
enum class Signer { NewDevice, Device, User };

// A request whose signature and nonce have been checked.
struct Call {
  Service& service;
  Database& database;
  Hashtable body;
  std::string deviceUid;
  std::string deviceId;  // empty for a new device
  std::string userId;    // only when the user has signed
  std::string address;   // the peer's, as the request came
};

// The endpoint returns the members of its result, with a "returnCode" only when that is not 0. A member of the body
// that is read as what it is not (`AsString` and so on) refuses the request.
void AddGameEndpoint(Service& service, std::string path, Signer signer, std::function<Hashtable(Call&)> endpoint);

void CreateNonceTables(Database& database);

// The levels of maps and lists that a value may hold where an answer carries it `depth` levels below its top ({"a":
// VALUE} carries VALUE 1 below), so that the answer can still be written. What an endpoint keeps to answer later is
// held to what the deepest answer that carries it can take, so that nothing is kept that cannot be answered.
constexpr int NestingBelow(int depth) { return kMaxJsonDepth - depth; }
// Whether the value holds at most that many levels of maps and lists: none for a text or a number, one for a flat map.
bool NestsWithin(const JsonValue& value, int levels);
// The value without the maps and lists that lie deeper than that many levels, for what was kept before the limit held.
JsonValue CutToNesting(const JsonValue& value, int levels);

// A name of a player as others see it: at most 20 characters, and a longer one, kept from before that held, cut at a
// character with an ellipsis; a damaged byte, which no request can bring, reads as a replacement character.
inline constexpr size_t kMaxPlayerName = 20;
std::string ShownName(std::string_view name);

inline Hashtable AlreadyLatestVersion() { return {{"returnCode", static_cast<int>(Code::AlreadyLatestVersion)}}; }

}  // namespace tobrin::service
