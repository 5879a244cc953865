#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/namespaces.h"

// Digests and byte encodings. Bytes travel in a std::string, as they do for files and HTTP bodies.
namespace tobrin::base {

// Raw digests: `ToHex(Md5(text))` gives the usual text.
std::string Md5(std::string_view bytes);
std::string Sha1(std::string_view bytes);
std::string Sha256(std::string_view bytes);
std::string HmacSha256(std::string_view key, std::string_view bytes);

// Takes the same time wherever the two differ, as a check of a signature or a secret must.
bool SecretsEqual(std::string_view a, std::string_view b);

// The game's one hash of a text: the same on every device and in every version, so it may decide what a player gets.
int32_t StringHash(std::string_view text);

// Lower case.
std::string ToHex(std::string_view bytes);
std::optional<std::string> FromHex(std::string_view text);

std::string ToBase64(std::string_view bytes);
// White space is skipped; the padding must be there.
std::optional<std::string> FromBase64(std::string_view text);

std::string Gzip(std::string_view bytes);
// Nothing for damaged or truncated data, or when it unpacks to more than `maxSize` bytes.
std::optional<std::string> Gunzip(std::string_view bytes, size_t maxSize = 256 << 20);

// AES-256-GCM with a 32-byte key: the nonce, the cipher text and the tag, in that order.
std::string SealAesGcm(std::string_view key, std::string_view plain);
// Nothing when the key is wrong or the bytes were changed.
std::optional<std::string> OpenAesGcm(std::string_view key, std::string_view sealed);

// From the system's secure source, whatever the game's seed.
std::string SecureRandomBytes(size_t count);
// A random one, as "0f8fad5b-d9cb-469f-a165-70867728950e".
std::string NewGuid();

}  // namespace tobrin::base
