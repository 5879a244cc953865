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
};

// The endpoint returns the members of its result, with a "returnCode" only when that is not 0. A member of the body
// that is read as what it is not (`AsString` and so on) refuses the request.
void AddGameEndpoint(Service& service, std::string path, Signer signer, std::function<Hashtable(Call&)> endpoint);

void CreateNonceTables(Database& database);

inline Hashtable AlreadyLatestVersion() { return {{"returnCode", static_cast<int>(Code::AlreadyLatestVersion)}}; }

}  // namespace tobrin::service
