/*
 * Pins hashes to fixed values and checks that the decoders refuse damaged input.
 */
#include "base/hash.h"

#include <gtest/gtest.h>

namespace tobrin {
namespace {

TEST(Hash, MatchesKnownValues) {
  EXPECT_EQ(StringHash("abc"), 1099313834);
  EXPECT_EQ(ToHex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(ToHex(HmacSha256("", "")), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(Hash, EncodingsRoundTripAndRefuseGarbage) {
  // Lengths 0 to 3 cover each amount of Base64 padding: two signs for one byte, one for two, none
  // for three.
  for (const std::string bytes : {"", "\xFF", "\xFF\x01", "abc"}) {
    EXPECT_EQ(FromBase64(ToBase64(bytes)), bytes);
    EXPECT_EQ(FromHex(ToHex(bytes)), bytes);
  }
  for (const char* text : {"abc", "a===", "a-cd", "=abc"}) EXPECT_FALSE(FromBase64(text)) << text;
  // An odd length, a sign that a number parser would accept, and a letter beyond f.
  for (const char* text : {"f", "-1", "fg"}) EXPECT_FALSE(FromHex(text)) << text;
}

TEST(Hash, GunzipRefusesTruncatedAndOversizedData) {
  const std::string bytes(100'000, 'x');
  const std::string packed = Gzip(bytes);
  EXPECT_EQ(Gunzip(packed), bytes);
  EXPECT_FALSE(Gunzip(packed.substr(0, packed.size() - 1)));
  // The limit is one byte less than the unpacked size, so the data is refused and not cut short.
  EXPECT_FALSE(Gunzip(packed, bytes.size() - 1));
}

}  // namespace
}  // namespace tobrin
