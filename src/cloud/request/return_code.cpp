/*
 * Turns a return code into its name and into the text that the log shows for a failure. Both
 * public functions look the code up in one constant table, and both cope with a number that has no
 * row there, since the service may send such numbers. A row may also have a name without a
 * message, and the failure text then falls back to a general sentence.
 */
#include "cloud/request/return_code.h"

#include <algorithm>

#include <fmt/format.h>

namespace tobrin::cloud {
namespace {

using enum ReturnCode;

// An empty name marks a code that has no row in the table; an empty message marks one without a
// text of its own.
struct CodeText {
  ReturnCode code;
  std::string_view name;
  std::string_view message = {};
};

// The first row with the code wins. An enumerator without a row is still usable: it is shown as
// its number.
constexpr CodeText kTexts[] = {
    {NoErrorAlreadyLatestVersion, "NoErrorAlreadyLatestVersion"},
    {NoError, "NoError"},
    {UnexpectedError, "UnexpectedError", "Unexpected error received from server:\n"},
    {UnexpectedMongoDbError, "UnexpectedMongoDbError", "Unexpected mongodb related error received from server:\n"},
    {InvalidDeviceInContext, "InvalidDeviceInContext",
     "An invalid device was specified in context - client logic error!\n"},
    {InvalidUserInContext, "InvalidUserInContext", "An invalid user was specified in context - client logic error!\n"},
    {MissingDeviceInContext, "MissingDeviceInContext", "Device was missing from the context - client logic error!\n"},
    {MissingUserInContext, "MissingUserInContext", "User was missing from the context - client logic error!\n"},
    {InvalidOrMissingDataInBody, "InvalidOrMissingDataInBody",
     "Something was missing from the request body - client logic error!\n"},
    {NotLatestVersion, "NotLatestVersion", "Not latest version error received from server:\n"},
    {ValidationError, "ValidationError", "Validation error received from server:\n"},
    {AuthenticationFailed, "AuthenticationFailed"},
    {AuthenticationFailedInvalidNonce, "AuthenticationFailedInvalidNonce"},
    {AuthenticatedDataNotAllowed, "AuthenticatedDataNotAllowed",
     "Tried to access data not available for the authenticated user/device - client logic error!\n"},
    {InvalidFacebookAccessToken, "InvalidFacebookAccessToken", "Facebook access token was invalid:\n"},
    {ExternalConnectionError, "ExternalConnectionError",
     "The server was unable to reach an external source from the server:\n"},
    {TimedOut, "TimedOut", "Task timed out on server:\n"},
    {NotAllowedOperation, "NotAllowedOperation", "The current state of the object does not allow this operation:\n"},
    {ProfileMissing, "ProfileMissing"},
    {Incompatible, "Incompatible"},
    {NotFound, "NotFound"},
    {DevelopmentNotImplemented, "DevelopmentNotImplemented",
     "Something was not implemented on the server - client logic error!\n"},
    {ClientConnectionError, "ClientConnectionError", "Client side connection error. No response received.\n"},
};

// For a code without a row this gives one with both texts empty, so callers test for emptiness and
// need no second kind of result.
CodeText TextOf(ReturnCode code) {
  const auto found = std::ranges::find(kTexts, code, &CodeText::code);
  return found == std::end(kTexts) ? CodeText{code} : *found;
}

}  // namespace

std::string NameOf(ReturnCode code) {
  const std::string_view name = TextOf(code).name;
  // -404 gives "NotFound", while -16 has no row and gives "-16".
  return name.empty() ? std::to_string(static_cast<int>(code)) : std::string(name);
}

std::string GetErrorMessage(ReturnCode code, std::string_view resultText) {
  const std::string_view message = TextOf(code).message;
  // The messages end with a line break, so the answer's text starts on its own line. For
  // AuthenticatedDataNotAllowed that text is left out.
  if (!message.empty()) return fmt::format("{}{}", message, code == AuthenticatedDataNotAllowed ? "" : resultText);
  // Reached by codes without a row and by named ones without a message: -404 is reported here as
  // code (NotFound), followed by the answer's text.
  return fmt::format("An unknown error return code ({}) was received - client/server logic error!\n{}", NameOf(code),
                     resultText);
}

}  // namespace tobrin::cloud
