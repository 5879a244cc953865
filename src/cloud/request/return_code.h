#pragma once

#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::cloud {

// How a request has ended; 0 and above are successes. The service may also send numbers that have no name here.
enum class ReturnCode {
  NoErrorAlreadyLatestVersion = 1,
  NoError = 0,
  UnexpectedError = -1,  // also an answer that cannot be read
  UnexpectedMongoDbError = -2,
  InvalidDeviceInContext = -3,
  InvalidUserInContext = -4,
  MissingDeviceInContext = -5,
  MissingUserInContext = -6,
  InvalidOrMissingDataInBody = -7,
  NotLatestVersion = -8,
  ValidationError = -9,
  AuthenticationFailed = -10,  // also a request that was not sent, for want of a device or a user
  AuthenticationFailedInvalidNonce = -11,
  AuthenticatedDataNotAllowed = -12,
  InvalidFacebookAccessToken = -13,
  ExternalConnectionError = -14,
  TimedOut = -15,
  NotAllowedOperation = -18,
  ProfileMissing = -19,
  Incompatible = -20,
  NotFound = -404,
  DevelopmentNotImplemented = -1000,
  ClientConnectionError = -10000,  // no connection, or no answer in time
};

// Its number when it has no name.
std::string NameOf(ReturnCode code);

// What the log says about a failure whose answer was `resultText`.
std::string GetErrorMessage(ReturnCode code, std::string_view resultText);

}  // namespace tobrin::cloud
