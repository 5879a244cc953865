/*
 * Moves what an answer says about the server into the persisted state, tells listeners about it,
 * and logs failures. The envelope is handled before success is judged, because a refused request
 * can bring the nonce that its retry needs.
 */
#include "cloud/pipeline/result_handler.h"

#include "base/text.h"
#include "platform/logging/log.h"

namespace tobrin::cloud {
namespace {

// A registration that could not be read fails with the user's secret still in its text.
std::string_view LoggableBody(const UntypedCloudResponse& response) {
  if (Contains(response.Body(), "authSecret")) return "(withheld: it holds a secret)";
  return response.Body();
}

}  // namespace

void CloudRequestResultHandler::HandleResponse(const UntypedCloudResponse& response, const std::string& endpoint) {
  if (const auto& envelope = response.GetDataAsObject()) HandleEnvelope(*envelope, endpoint);
  if (response.WasSuccessful()) return;

  const ReturnCode code = response.GetReturnCode();
  // A stale nonce is part of normal running, as the runner answers it with a retry.
  const LogLevel level = code == ReturnCode::AuthenticationFailedInvalidNonce ? LogLevel::Info : LogLevel::Error;
  Log::Shared().Log(level, kRequestLogCategory,
                    [&] { return endpoint + " - " + GetErrorMessage(code, LoggableBody(response)); });
}

void CloudRequestResultHandler::HandleEnvelope(const CloudResponseObject& envelope, const std::string& endpoint) {
  // Session and value belong together, so an incomplete pair leaves the stored one as it was.
  if (const auto& nonce = envelope.Nonce; nonce && !nonce->Session.empty() && !nonce->Value.empty()) {
    state->SetNonce(nonce->Session, nonce->Value);
  }
  if (envelope.MetaData && !envelope.MetaData->empty()) MetaDataReceived.Raise(*envelope.MetaData, endpoint);
  // Zero stands for an answer without a time, and the last reading is kept.
  if (envelope.ServerTime == 0) return;
  state->SetServerTime(envelope.ServerTime, static_cast<int>(clock.UtcNow().ToUnixSeconds()));
  ServerTimeUpdated.Raise(envelope.ServerTime);
}

}  // namespace tobrin::cloud
