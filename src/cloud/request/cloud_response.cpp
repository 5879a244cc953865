/*
 * Makes responses out of a received body or a local failure. Parse reads the same JSON object
 * twice, as the envelope common to all answers and as the endpoint's own result. A body that is no
 * JSON object yields a response without envelope or result, while an object that does not fit
 * yields an UnexpectedError.
 */
#include "cloud/request/cloud_response.h"

#include "core/json/json_serializer.h"

namespace tobrin::cloud {
namespace {

// Stricter than the mapper, which reads a code that it does not understand as 0, a success.
CloudResponseObject ReadEnvelope(const Hashtable& answer) {
  CloudResponseObject envelope;
  if (const JsonValue* code = answer.Find("returnCode")) envelope.ReturnCode = static_cast<ReturnCode>(code->AsInt());
  if (const JsonValue* time = answer.Find("time")) envelope.ServerTime = time->AsInt();
  if (const JsonValue& info = answer["errorInfo"]; !info.IsNull()) envelope.ErrorInfo = info.ToString();
  if (const JsonValue& metaData = answer["metaData"]; !metaData.IsNull()) envelope.MetaData = metaData.AsMap();
  if (!answer["nonce"].IsNull()) {
    const Hashtable nonce = answer["nonce"].AsMap();
    // A part that is no text becomes empty, and the result handler then ignores the pair.
    envelope.Nonce = {nonce["session"].TryString().value_or(""), nonce["value"].TryString().value_or("")};
  }
  return envelope;
}

}  // namespace

UntypedCloudResponse UntypedCloudResponse::Parse(std::string body, const Type& resultType) {
  UntypedCloudResponse response;
  response.body = std::move(body);
  const std::optional<Hashtable> answer = ParseJson(response.body).TryMap();
  if (!answer) return response;

  try {
    // Stored before the result is mapped, so a misfit there leaves the nonce and time in place. If
    // this read itself throws, the handler below starts from an empty envelope.
    response.envelope = ReadEnvelope(*answer);
    response.result = JsonSerializer::HashtableToObject(resultType, *answer).object;
    if (!response.result) throw JsonException("It names an unknown type.");
  } catch (const Error& misfit) {
    // A nonce that could be read is kept, because the service expects it next.
    if (!response.envelope) response.envelope = CloudResponseObject();
    // This overrides the code that was read, so an answer with code 0 and an unfitting result does
    // not pass as a success.
    response.envelope->ReturnCode = ReturnCode::UnexpectedError;
    response.envelope->ErrorInfo = "The answer is no " + resultType.name + ". " + misfit.what();
  }
  return response;
}

UntypedCloudResponse UntypedCloudResponse::Failure(ReturnCode code, std::string errorInfo) {
  UntypedCloudResponse response;
  // Copies errorInfo into the body, so it must come before the next line moves it away.
  response.body = WriteJson(Hashtable{{"returnCode", static_cast<int>(code)}, {"errorInfo", errorInfo}});
  response.envelope = CloudResponseObject{.ReturnCode = code, .ErrorInfo = std::move(errorInfo)};
  return response;
}

std::string UntypedCloudResponse::GetErrorInfo() const {
  return envelope ? envelope->ErrorInfo : "No response data available - errorInfo not available";
}

}  // namespace tobrin::cloud
