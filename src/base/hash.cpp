/*
 * Wraps OpenSSL and zlib so that digests, encodings, compression and encryption all take and
 * return bytes in a std::string. The small helpers at the top do the shared work: they give the C
 * libraries their pointer type, turn a failed call into an exception, and run a zlib stream to its
 * end. Functions that read outside data, such as the decoders, answer bad input with an empty
 * optional, while a library call that fails when producing data throws. The random source feeds
 * both the nonces and the GUIDs.
 */
#include "base/hash.h"

#include <array>
#include <charconv>
#include <memory>

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#define ZLIB_CONST
#include <zlib.h>

#include "base/error.h"
#include "base/text.h"

namespace tobrin::base {
namespace {

// A digit's position is its six-bit value: 'A' is 0 and '/' is 63.
constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Adding 16 to the window bits makes zlib write and expect a gzip header and trailer instead of
// its own.
constexpr int kGzipWindowBits = MAX_WBITS + 16;

uint8_t* Unsigned(std::string& bytes) { return reinterpret_cast<uint8_t*>(bytes.data()); }
// A default-constructed view has a null data pointer, so an empty one is replaced by a pointer to
// a real, empty literal.
const uint8_t* Unsigned(std::string_view bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.empty() ? "" : bytes.data());
}

void Check(bool succeeded, std::string_view what) {
  if (!succeeded) throw InvalidOperationError(fmt::format("{} failed", what));
}

// The string is sized from the algorithm beforehand, 32 bytes for SHA-256, because OpenSSL writes
// straight into it.
std::string Digest(const EVP_MD* algorithm, std::string_view bytes) {
  std::string digest(EVP_MD_get_size(algorithm), 0);
  Check(EVP_Digest(Unsigned(bytes), bytes.size(), Unsigned(digest), nullptr, algorithm, nullptr), "Hashing");
  return digest;
}

// HMAC returns a pointer, null on failure, which Check receives as a bool.
std::string Hmac(const EVP_MD* algorithm, std::string_view key, std::string_view bytes) {
  std::string digest(EVP_MD_get_size(algorithm), 0);
  Check(HMAC(algorithm, Unsigned(key), key.size(), Unsigned(bytes), bytes.size(), Unsigned(digest), nullptr),
        "Signing");
  return digest;
}

// Runs a prepared zlib stream to its end.
std::optional<std::string> Pump(z_stream& stream, int (*step)(z_stream*, int), int flush, size_t maxSize) {
  std::string result;
  std::string chunk(1 << 15, 0);
  int status = Z_OK;
  // Z_OK means there may be more to do. Input that stops early leaves the step without progress,
  // so it returns another status, the loop ends and the result is nothing.
  while (status == Z_OK) {
    stream.next_out = Unsigned(chunk);
    stream.avail_out = chunk.size();
    status = step(&stream, flush);
    // Only the part of the chunk that was filled counts: avail_out holds what is left unused.
    result.append(chunk, 0, chunk.size() - stream.avail_out);
    // Checked after each chunk, so the text outgrows the limit by at most 32 KiB before it is
    // given up. Exactly maxSize bytes still pass.
    if (result.size() > maxSize) return std::nullopt;
  }
  if (status != Z_STREAM_END) return std::nullopt;
  return result;
}

// The members not named here become zero, and null allocators tell zlib to use its defaults. The
// stream only points at the bytes, which must outlive it.
z_stream StreamOver(std::string_view bytes) {
  return {.next_in = Unsigned(bytes), .avail_in = static_cast<uInt>(bytes.size())};
}

}  // namespace

std::string Md5(std::string_view bytes) { return Digest(EVP_md5(), bytes); }
std::string Sha1(std::string_view bytes) { return Digest(EVP_sha1(), bytes); }
std::string Sha256(std::string_view bytes) { return Digest(EVP_sha256(), bytes); }
std::string HmacSha256(std::string_view key, std::string_view bytes) { return Hmac(EVP_sha256(), key, bytes); }

// Different lengths answer at once; CRYPTO_memcmp then reads every byte, wherever the first
// difference lies.
bool SecretsEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(Unsigned(a), Unsigned(b), a.size()) == 0;
}

// Units at even positions go into the first lane and those at odd positions into the second.
// Unsigned arithmetic lets overflow wrap. For "a" the first lane becomes 5381 * 33 ^ 97 = 177604
// and the second stays 5381. Any change here changes every result.
int32_t StringHash(std::string_view text) {
  std::array<uint32_t, 2> lanes = {5381, 5381};
  for (size_t position = 0; const char16_t unit : ToUtf16(text)) {
    // A zero character ends the text, so whatever follows it has no effect.
    if (unit == 0) break;
    uint32_t& lane = lanes[position++ % 2];
    lane = lane * 33 ^ unit;
  }
  return static_cast<int32_t>(lanes[0] + lanes[1] * 1566083941u);
}

std::string ToHex(std::string_view bytes) {
  return fmt::format("{:02x}", fmt::join(Unsigned(bytes), Unsigned(bytes) + bytes.size(), ""));
}

std::optional<std::string> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (; !text.empty(); text.remove_prefix(2)) {
    uint8_t byte = 0;
    // Both characters must be consumed: "7f" gives 127, while "0x" stops after the zero and is
    // refused.
    if (std::from_chars(text.data(), text.data() + 2, byte, 16).ptr != text.data() + 2) return std::nullopt;
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

std::string ToBase64(std::string_view bytes) {
  // Every started group of three bytes takes four digits: 4 bytes give (4 + 2) / 3 * 4 = 8.
  // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
  std::string text((bytes.size() + 2) / 3 * 4, 0);
  EVP_EncodeBlock(Unsigned(text), Unsigned(bytes), bytes.size());
  return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
  std::string digits(text);
  std::erase_if(digits, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  if (digits.size() % 4 != 0) return std::nullopt;
  // At most two padding signs are dropped; a third stays and fails the digit lookup below.
  for (int padding = 0; padding < 2 && digits.ends_with('='); ++padding) digits.pop_back();

  std::string bytes;
  uint32_t bits = 0;
  int pending = 0;
  for (const char digit : digits) {
    const size_t value = kBase64Digits.find(digit);
    if (value == std::string::npos) return std::nullopt;
    bits = bits << 6 | value;
    pending += 6;
    // "TWE=" has the values 19, 22 and 4. After two digits 12 bits are pending, and 1238 >> 4
    // gives 77, 'M'. After the third, 10 are pending and the low byte of 79236 >> 2 is 97, 'a'.
    // The two bits left over are dropped.
    if (pending >= 8) bytes += static_cast<char>(bits >> (pending -= 8));
  }
  return bytes;
}

std::string Gzip(std::string_view bytes) {
  z_stream stream = StreamOver(bytes);
  Check(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) == Z_OK,
        "Compressing");
  // Made only after the setup succeeded; it frees zlib's state on every way out, exceptions
  // included.
  const std::unique_ptr<z_stream, decltype(&deflateEnd)> closer(&stream, deflateEnd);
  return Pump(stream, deflate, Z_FINISH, SIZE_MAX).value();
}

std::optional<std::string> Gunzip(std::string_view bytes, size_t maxSize) {
  z_stream stream = StreamOver(bytes);
  Check(inflateInit2(&stream, kGzipWindowBits) == Z_OK, "Decompressing");
  const std::unique_ptr<z_stream, decltype(&inflateEnd)> closer(&stream, inflateEnd);
  return Pump(stream, inflate, Z_NO_FLUSH, maxSize);
}

namespace {

constexpr size_t kGcmNonceSize = 12;
constexpr size_t kGcmTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewCipherContext() {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  Check(context != nullptr, "Preparing a cipher");
  return context;
}

}  // namespace

std::string SealAesGcm(std::string_view key, std::string_view plain) {
  if (key.size() != 32) throw ArgumentError("An AES-256 key has 32 bytes.");
  // A fresh nonce for each call is essential: GCM loses its protection when one key meets the same
  // nonce twice.
  const std::string nonce = SecureRandomBytes(kGcmNonceSize);
  const CipherContext context = NewCipherContext();
  Check(EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Unsigned(key), Unsigned(nonce)) == 1,
        "Encrypting");
  // Room for the nonce and the cipher text, which in GCM is as long as the plain text. Five bytes
  // thus become 12 + 5 + 16 = 33 with the tag.
  std::string sealed = nonce + std::string(plain.size(), 0);
  int written = 0;
  Check(EVP_EncryptUpdate(context.get(), Unsigned(sealed) + kGcmNonceSize, &written, Unsigned(plain),
                          static_cast<int>(plain.size())) == 1,
        "Encrypting");
  int last = 0;
  Check(EVP_EncryptFinal_ex(context.get(), Unsigned(sealed) + kGcmNonceSize + written, &last) == 1, "Encrypting");
  std::string tag(kGcmTagSize, 0);
  // The tag exists only once the final step has run.
  Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, Unsigned(tag)) == 1, "Encrypting");
  return sealed + tag;
}

std::optional<std::string> OpenAesGcm(std::string_view key, std::string_view sealed) {
  if (key.size() != 32 || sealed.size() < kGcmNonceSize + kGcmTagSize) return std::nullopt;
  const std::string_view nonce = sealed.substr(0, kGcmNonceSize);
  const std::string_view cipher = sealed.substr(kGcmNonceSize, sealed.size() - kGcmNonceSize - kGcmTagSize);
  std::string tag(sealed.substr(sealed.size() - kGcmTagSize));
  const CipherContext context = NewCipherContext();
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Unsigned(key), Unsigned(nonce)) != 1) {
    return std::nullopt;
  }
  std::string plain(cipher.size(), 0);
  int written = 0;
  if (EVP_DecryptUpdate(context.get(), Unsigned(plain), &written, Unsigned(cipher), static_cast<int>(cipher.size())) !=
      1) {
    return std::nullopt;
  }
  if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, Unsigned(tag)) != 1) return std::nullopt;
  int last = 0;
  // This step compares the tag, which must be set before it. Until it succeeds the decrypted bytes
  // are unverified, so they are not returned on failure.
  if (EVP_DecryptFinal_ex(context.get(), Unsigned(plain) + written, &last) != 1) return std::nullopt;
  return plain;
}

std::string SecureRandomBytes(size_t count) {
  std::string bytes(count, 0);
  Check(RAND_bytes(Unsigned(bytes), count) == 1, "Drawing random bytes");
  return bytes;
}

std::string NewGuid() {
  std::string bytes = SecureRandomBytes(16);
  // Keeps the low four bits and sets the high ones: 0xD9 becomes 0x49.
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  std::string text = ToHex(bytes);
  // The positions count the hyphens already inserted, so they must go in ascending order.
  for (const size_t at : {8, 13, 18, 23}) text.insert(at, "-");
  return text;
}

}  // namespace tobrin::base
