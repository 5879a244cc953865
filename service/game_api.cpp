/*
 * Registers signed JSON calls as POST routes and takes each through the same steps: find the
 * claimed signer, check an HMAC over path and body, spend the nonce, run the endpoint, write the
 * answer. One Call carries the identity from Identify to the endpoint, and one answer table
 * carries the new nonce even into an error answer. Nonces and endpoint work have separate
 * transactions, so a nonce stays spent when the endpoint then fails. The nonce tables must exist
 * before the first call. The nesting and name helpers let endpoints fit stored data into their
 * answers.
 */
#include "service/game_api.h"

#include "base/diagnostics.h"
#include "base/hash.h"
#include "base/text.h"

namespace tobrin::service {
namespace {

// Requests may be in flight together and answers may be lost, so a device's last few nonces all stay good.
constexpr int kLiveNonces = 8;
// A device's id is a few dozen characters (the game's are 32). A longer one is no device's, and nothing of it is kept,
// not even with the nonce that a new device is given.
constexpr size_t kMaxDeviceUid = 128;

// Interleaves the halves of both secrets around the nonce: "abcde", "WXYZ" and nonce "n1" give
// "abWXn1cdeYZ". The odd character falls into the second half, and a client must split the same
// way.
std::string SigningKey(std::string_view signerSecret, std::string_view gameSecret, std::string_view nonce) {
  const size_t signerHalf = CountCodePoints(signerSecret) / 2;
  const size_t gameHalf = CountCodePoints(gameSecret) / 2;
  return fmt::format("{}{}{}{}{}", Substring(signerSecret, 0, signerHalf), Substring(gameSecret, 0, gameHalf), nonce,
                     Substring(signerSecret, signerHalf), Substring(gameSecret, gameHalf));
}

// Fills in who is calling, and returns the secret that they must have signed with.
std::string Identify(Call& call, Signer signer) {
  // Until Authenticate has compared the signature, everything filled in here is only the caller's
  // claim.
  call.deviceUid = call.body["context"]["deviceUid"].TryString().value_or("");
  if (call.deviceUid.empty()) throw Refusal(Code::MissingDeviceInContext, "The context names no device.");
  if (call.deviceUid.size() > kMaxDeviceUid) {
    throw Refusal(Code::InvalidOrMissingDataInBody, "A device's id has at most 128 characters.");
  }
  // A new device has no row yet, so deviceId stays unset for its endpoint.
  if (signer == Signer::NewDevice) return call.deviceUid;

  const auto device = call.database.FindOne("SELECT id FROM devices WHERE uid = ?", {call.deviceUid});
  if (!device) throw Refusal(Code::InvalidDeviceInContext, "The device is not registered.");
  call.deviceId = device->At("id").AsString();
  if (signer == Signer::Device) return call.deviceUid;

  call.userId = call.body["context"]["userId"].TryString().value_or("");
  if (call.userId.empty()) throw Refusal(Code::MissingUserInContext, "The context names no user.");
  // Signing out clears "current" but keeps the row, so the join alone would still let a signed-out
  // user sign.
  const auto user = call.database.FindOne(
      "SELECT secret FROM users JOIN sign_ins ON user = id WHERE id = ? AND device = ? AND current",
      {call.userId, call.deviceId});
  if (!user) throw Refusal(Code::InvalidUserInContext, "The user is not signed in on this device.");
  return user->At("secret").AsString();
}

// True for a nonce of this device, once for each signature.
bool SpendNonce(Call& call, const std::string& nonce, const std::string& signature) {
  // One nonce may serve several different requests, but the same signature under it only once: the
  // ignored duplicate insert returns no row. The first query must come first, so that nothing is
  // recorded under another device's nonce.
  return call.database.FindOne("SELECT 1 FROM nonces WHERE value = ? AND device = ?", {nonce, call.deviceUid}) &&
         call.database.FindOne("INSERT OR IGNORE INTO spent_nonces VALUES (?, ?) RETURNING 1", {nonce, signature});
}

Hashtable IssueNonce(Call& call) {
  const std::string value = NewId();
  call.database.Run("INSERT INTO nonces VALUES (?, ?)", {value, call.deviceUid});
  // In SQLite LIMIT -1 means no limit, so this drops all but the newest eight: a ninth nonce
  // pushes out the oldest.
  call.database.Run(
      "DELETE FROM nonces WHERE rowid IN (SELECT rowid FROM nonces WHERE device = ? ORDER BY rowid DESC "
      "LIMIT -1 OFFSET ?)",
      {call.deviceUid, kLiveNonces});
  return {{"session", ToHex(Sha256(call.deviceUid)).substr(0, 24)}, {"value", value}};
}

// Only a caller whose signature holds is given a nonce.
void Authenticate(Call& call, const Request& request, Signer signer, Hashtable& answer) {
  // A missing nonce counts as empty. A device that holds none can still sign, and receives its
  // first one along with the InvalidNonce refusal.
  const std::string nonce = call.body["nonceValue"].TryString().value_or("");
  const std::string key =
      SigningKey(Identify(call, signer), call.service.settings.constant("SHARED_GAME_SECRET"), nonce);
  // The signature covers the body's bytes as they arrived, not the parsed JSON, so even a change
  // of spacing breaks it.
  const std::string signature = ToHex(HmacSha256(key, request.path + request.body));
  if (!SecretsEqual(signature, request.Header("x-cloud-signature"))) {
    throw Refusal(Code::AuthenticationFailed, "The signature is wrong.");
  }

  bool isFresh = false;
  call.database.Transaction([&] {
    // Spending comes before issuing, because issuing may delete the very nonce that this request
    // uses, if it is the device's oldest.
    isFresh = SpendNonce(call, nonce, signature);
    answer.Set("nonce", IssueNonce(call));
  });
  // Thrown only after the transaction, so that the new nonce is kept and the client can try again
  // with it.
  if (!isFresh) throw Refusal(Code::InvalidNonce, "The nonce is unknown, too old or used up.");
}

// Rethrows the error to sort it by type. Wrong kinds and oversized numbers count as the client's
// mistake, so endpoints can read the body without checking first; anything else is reported here
// and answered with a fixed text that gives away no details.
Refusal AsRefusal(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Refusal& refusal) {
    return refusal;
  } catch (const InvalidCastError& wrongKind) {
    return {Code::InvalidOrMissingDataInBody, wrongKind.what()};
  } catch (const OverflowError& tooLarge) {
    return {Code::InvalidOrMissingDataInBody, tooLarge.what()};
  } catch (...) {
    ReportException();
    return {Code::UnexpectedError, "The service has failed."};
  }
}

// The answer to a request whose body has been read.
Response Answer(Service& service, const Request& request, const JsonValue& body, Signer signer,
                const std::function<Hashtable(Call&)>& endpoint) {
  Hashtable answer{{"returnCode", static_cast<int>(Code::NoError)}, {"time", service.Now()}};
  try {
    Call call{service, service.database, body.AsMap()};
    call.address = request.address;
    Authenticate(call, request, signer, answer);
    // The answer is written before what the endpoint changed is kept: one that cannot be written changes nothing.
    std::string written;
    service.database.Transaction([&] {
      // The endpoint's keys go into a copy, so a failure leaves none of them in the error answer.
      // They may replace the defaults: a returned returnCode of -8 overrides NoError, and unlike a
      // thrown Refusal it still keeps the endpoint's changes.
      Hashtable full = answer.Clone();
      for (const auto& [key, value] : endpoint(call)) full.Set(key, value);
      try {
        written = WriteJson(full);
      } catch (const FormatError&) {
        throw Refusal(Code::InvalidOrMissingDataInBody, "The answer would nest deeper than an answer may.");
      }
    });
    return Response{.contentType = "application/json", .body = std::move(written)};
  } catch (...) {
    const Refusal refusal = AsRefusal(std::current_exception());
    answer.Set("returnCode", static_cast<int>(refusal.code));
    answer.Set("errorInfo", refusal.what());
  }
  return Response::Json(answer);
}

}  // namespace

// The route holds the service by reference, so the service must outlive it.
void AddGameEndpoint(Service& service, std::string path, Signer signer, std::function<Hashtable(Call&)> endpoint) {
  service.Route("POST", std::move(path), [&service, signer, endpoint](const Request& request) {
    const ParsedBody body(service, request.body);
    return Answer(service, request, body.Value(), signer, endpoint);
  });
}

// A plain value needs no level and even an empty table needs one: {"a": {"b": 1}} fits in 2 levels
// but not in 1. The recursion stops when the levels run out, however deep the value goes.
bool NestsWithin(const JsonValue& value, int levels) {
  if (!value.IsMap() && !value.IsList()) return true;
  if (levels <= 0) return false;
  const auto within = [&](const JsonValue& member) { return NestsWithin(member, levels - 1); };
  if (value.IsList()) return std::ranges::all_of(value.AsList(), within);
  return std::ranges::all_of(value.AsMap(), [&](const auto& entry) { return within(entry.second); });
}

// Drops what lies too deep and keeps the rest: at 1 level, [1, [2], 3] becomes [1, 3], so later
// list elements move up. A table or list given no level at all becomes null; the checks for more
// than one level keep such nulls out of the result.
JsonValue CutToNesting(const JsonValue& value, int levels) {
  if (NestsWithin(value, levels)) return value;
  if (levels <= 0) return {};
  if (value.IsList()) {
    ArrayList kept;
    for (const JsonValue& element : value.AsList()) {
      if (NestsWithin(element, levels - 1)) {
        kept.Add(element);
      } else if (levels > 1) {
        kept.Add(CutToNesting(element, levels - 1));
      }
    }
    return kept;
  }
  Hashtable kept;
  for (const auto& [key, member] : value.AsMap()) {
    if (NestsWithin(member, levels - 1)) {
      kept.Set(key, member);
    } else if (levels > 1) {
      kept.Set(key, CutToNesting(member, levels - 1));
    }
  }
  return kept;
}

std::string ShownName(std::string_view name) {
  // Written again from its characters, so that a damaged byte goes out as a replacement character.
  if (CountCodePoints(name) <= kMaxPlayerName) return ToUtf8(ToCodePoints(name));
  // The ellipsis takes the place of the last allowed character: at a limit of 20, a name of 25
  // shows its first 19 and the ellipsis.
  return ToUtf8(ToCodePoints(Substring(name, 0, kMaxPlayerName - 1))) + "\u2026";
}

void CreateNonceTables(Database& database) {
  database.Run("CREATE TABLE IF NOT EXISTS nonces (value TEXT PRIMARY KEY, device TEXT)");
  // SpendNonce relies on this primary key to recognise a signature that was already used.
  database.Run(
      "CREATE TABLE IF NOT EXISTS spent_nonces (nonce TEXT REFERENCES nonces ON DELETE CASCADE, signature TEXT, "
      "PRIMARY KEY (nonce, signature))");
}

}  // namespace tobrin::service
