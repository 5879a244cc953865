/*
 * Sends a service, called directly and without a network, what no real game would send, and checks
 * that each thing is refused with its own code, leaves the stored data as they were and costs
 * little time or memory. The helpers at the top build PNG pictures byte by byte, among them small
 * ones that unpack to gigabytes. HostileInput sets up a service with one registered phone, and a
 * test adds further phones as friends, rivals or thieves. Where a test is about data stored before
 * a limit existed, it writes them straight into the database, past the checks that would refuse
 * them now.
 */
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <zlib.h>

#include "base/text.h"
#include "fixtures/base/fixtures.h"
#include "service/endpoints/endpoints.h"
#include "service/endpoints/pictures.h"
#include "service/endpoints/support.h"
#include "service/game_api.h"
#include "service/phone.h"
#include "service/png_chunks.h"
#include "service/service.h"

// What a hostile player sends the service: names, tables and numbers beyond what the game sends, pictures made to
// exhaust it, another device's push registration, and writes without end.
namespace tobrin::service {
namespace {

using testing::Each;
using testing::Le;

constexpr int64_t kHour = 3600;
constexpr const char* kSupport = "/game/v1/user-support-conversations/";

std::string Deflated(std::string_view raw) {
  // The worst case for this length, so compress2 cannot run out of room; it then sets `size` to
  // what it used and the rest is cut off.
  std::string packed(compressBound(raw.size()), '\0');
  uLongf size = packed.size();
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
  packed.resize(size);
  return packed;
}

// A picture's header: its size, bit depth, colour type and interlacing.
std::string Header(uint32_t width, uint32_t height, int depth, int colour, bool interlaced) {
  // The thirteen bytes of IHDR: 4 + 4 for the size, one each for depth and colour, two zeros for
  // the compression and filter methods, one for interlacing. The zeros need their length stated,
  // as a plain literal would end at the first. A depth of 255 fits the byte, so an impossible
  // depth can be written too.
  return Chunk("IHDR", BigEndian(width) + BigEndian(height) + static_cast<char>(depth) + static_cast<char>(colour) +
                           std::string("\0\0", 2) + static_cast<char>(interlaced ? 1 : 0));
}

// A zlib stream of zeros that weighs about that many bytes and unpacks to a thousand times more: the same block,
// flushed whole so that each stands alone, again and again.
std::string ZerosWeighing(size_t bytes) {
  constexpr size_t kBlock = 1 << 20;
  const std::string zeros(kBlock, '\0');
  z_stream stream{};
  // The negative window size asks for bare deflate data without header or checksum, so that the
  // block can be repeated inside one stream that gets its own.
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // The bound is for compressing alone; the 64 bytes more are for what the flush adds.
  std::string block(deflateBound(&stream, kBlock) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  stream.avail_in = kBlock;
  stream.next_out = reinterpret_cast<Bytef*>(block.data());
  stream.avail_out = static_cast<uInt>(block.size());
  // A full flush ends on a whole byte and forgets what came before, so a copy of the block refers
  // to nothing outside itself and can follow any other.
  deflate(&stream, Z_FULL_FLUSH);
  block.resize(block.size() - stream.avail_out);
  deflateEnd(&stream);
  // The checksum of one block is enough: those of the copies are combined from it below, without
  // going through gigabytes of zeros.
  const uLong once = adler32(1, reinterpret_cast<const Bytef*>(zeros.data()), kBlock);
  std::string packed = "\x78\xda";
  // The Adler-32 of no data at all, the value to start from.
  uLong checksum = 1;
  // Six bytes are kept free for the end of the stream, two for the closing block and four for the
  // checksum. A weight too small for one block gives a valid stream of nothing.
  while (packed.size() + block.size() + 6 <= bytes) {
    packed += block;
    checksum = adler32_combine(checksum, once, kBlock);
  }
  // An empty last block, then the checksum with its high byte first, as zlib wants it. With a
  // wrong one the picture could be refused for damage and not for its size.
  return packed + std::string("\x03\x00", 2) + BigEndian(static_cast<uint32_t>(checksum));
}

// A zlib stream of that many zeros, packed in runs as an encoder of flat pictures does.
std::string Zeros(size_t count) {
  constexpr size_t kPiece = 1 << 20;
  const std::string zeros(kPiece, '\0');
  z_stream stream{};
  // Z_RLE looks for runs of one byte only, which is all that zeros need, and keeps the packing of
  // 128 MiB quick.
  deflateInit2(&stream, 9, Z_DEFLATED, 15, 9, Z_RLE);
  std::string packed;
  std::string out(1 << 16, '\0');
  // The condition is at the end so that a count of zero still goes round once and finishes the
  // stream. With 2.5 MiB the pieces are 1, 1 and 0.5 MiB, and the last is packed with Z_FINISH.
  for (size_t left = count;;) {
    const size_t piece = std::min(left, kPiece);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(piece);
    left -= piece;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer may mean that zlib holds more, so the same call is repeated until it
    // leaves room.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(out.data());
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, flush);
      packed.append(out.data(), out.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && stream.avail_in > 0));
    if (left == 0) break;
  }
  deflateEnd(&stream);
  return packed;
}

// Zeros that unpack to `rows` rows of that many bytes each, behind their filter bytes.
std::string ZeroRows(uint32_t rows, size_t rowBytes) { return Zeros(rows * (rowBytes + 1)); }

// `extra` stands before the pixel data, so a reader that goes through the chunks in order meets it
// first.
std::string Picture(std::string header, std::string data, std::string extra = "") {
  return "\x89PNG\r\n\x1a\n" + header + extra + Chunk("IDAT", data) + Chunk("IEND", "");
}

// The pictures that unpack to much more than they weigh, at the storage's limits of 4096 pixels a side and 5 MB.
std::vector<std::pair<std::string, std::string>> PngBombs() {
  const size_t wide = 4096 * 8;  // a row of 16-bit RGBA
  // The interlaced picture lacks few bytes: seven passes have 7680 rows and so 7680 filter bytes,
  // while 4096 plain rows bring 4096. The pixels are as many in both, which leaves the stream 3584
  // bytes short of its end. A check that counted pixels alone would let it pass.
  return {
      {"an interlaced 2048 by 2048 of depth 255", Picture(Header(2048, 2048, 255, 6, true), Deflated(""))},
      {"4097 pixels wide", Picture(Header(4097, 1, 8, 0, false), ZeroRows(1, 4097))},
      {"rows past the last", Picture(Header(4096, 4096, 16, 6, false), ZeroRows(4096 + 512, wide))},
      {"rows short of the last", Picture(Header(4096, 4096, 16, 6, false), ZeroRows(4000, wide))},
      {"an interlaced one short of its last pass", Picture(Header(4096, 4096, 16, 6, true), ZeroRows(4096, wide))},
      {"5 MB of zeros", Picture(Header(4096, 4096, 16, 6, false), ZerosWeighing((size_t{5} << 20) - 1024))},
      {"a text that unpacks to 256 MB",
       Picture(Header(1, 1, 8, 0, false), ZeroRows(1, 1),
               Chunk("zTXt", std::string("Comment\0\0", 9) + ZerosWeighing(256 << 10)))},
  };
}

// Peak and present memory of this process, in bytes, from the kernel's count.
int64_t MemoryLine(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // A line reads like "VmRSS:    2048 kB": stoll skips the blanks and stops at the unit, and
    // 2048 becomes 2,097,152 bytes.
    if (line.starts_with(name + ":")) return std::stoll(line.substr(name.size() + 1)) * 1024;
  }
  // A name that is not listed, or a system without this file, reads as zero.
  return 0;
}

// The members are built in the order folder, service, phone, as each needs the one before, and are
// destroyed the other way round.
class HostileInput : public testing::Test {
 protected:
  HostileInput() {
    // Upload cuts this text off the front of the address that a form is posted to.
    service.origin = "https://here";
    ScheduleTheCompetitions(service);
    service.ReplaceDocument("Service/Tournaments", ParseJson(R"({
      "start": -3600, "period": 259200, "joinCloses": 43200, "competitors": 3,
      "twoStars": [44500, 51000, 47500, 67500, 134000, 41000], "names": ["Marla Quist"]})")
                                                       .AsMap());
    // Counts as this device's first registration of the hour, which the test of the rate of device
    // records relies on.
    phone.Register();
  }

  // Registered already, so a test that needs a device's very first call makes a Phone itself.
  Phone NewPhone(std::string uid) {
    Phone other{service, std::move(uid)};
    other.Register();
    return other;
  }

  // The version is the one that the caller believes is stored; a patch that succeeds raises it by
  // one, and the caller has to keep count.
  int Patch(Phone& who, int version, Hashtable set) {
    return who.CodeOf("/game/v2/user-settings/patch", {{"version", version}, {"set", set}}, true);
  }
  JsonValue Saved(Phone& who) { return who.Call("/game/v1/user-settings/get", {}, true); }

  TemporaryFolder folder;
  // The secret depends on the name asked for: one for the shared game secret, another for all the
  // rest.
  Service service{{folder / "data", folder / "assets",
                   [](std::string_view name) { return name == "SHARED_GAME_SECRET" ? "abcde" : "game"; }}};
  Phone phone{service, "phone-1"};
};

// "privateSettings.k.k...": a path of that many keys below the table.
std::string DeepPath(std::string_view table, int keys) {
  // With 2 keys, "privateSettings.k.k": two levels of maps counting the table itself, and the
  // value in the inner one.
  std::string path(table);
  for (int key = 0; key < keys; ++key) path += ".k";
  return path;
}

// A map of that many levels.
Hashtable DeepMap(int levels) {
  // The innermost map is the first level, so the loop starts at 1: DeepMap(3) is {"k": {"k":
  // {"leaf": 1}}}.
  Hashtable map{{"leaf", 1}};
  for (int level = 1; level < levels; ++level) map = Hashtable{{"k", map}};
  return map;
}

TEST_F(HostileInput, ADisplayNameIsHeldToTwentyCharactersAtSignIn) {
  // One letter to the eye, but 40,001 code points and 80,001 bytes: what looks like a single
  // character is not counted as one.
  const std::string combining = "a" + [] {
    std::string marks;
    for (int mark = 0; mark < 40'000; ++mark) marks += "\xcc\x81";
    return marks;
  }();
  // The second name has 20 characters in 24 bytes, so counting bytes would refuse it. The accepted
  // names come first because the refused ones are checked against the last name kept.
  for (const auto& [name, code] : std::vector<std::pair<std::string, int>>{{"Twenty characters ok", 0},
                                                                           {"Pörkelt Öcsi és Tóbi", 0},
                                                                           {"Twenty-one characters", -7},
                                                                           {combining, -7},
                                                                           {std::string(8 << 20, 'n'), -7}}) {
    EXPECT_EQ(phone.SignIn("ann", std::nullopt, "apple", name), code) << CountCodePoints(name);
    // A refused sign-in must not have touched the name.
    if (code != 0) EXPECT_EQ(service.Inspect("SELECT name FROM users")[0]["name"], "Pörkelt Öcsi és Tóbi");
  }
}

TEST_F(HostileInput, ANameKeptLongerBeforeIsCutWhereverItGoesOut) {
  Phone rival = NewPhone("phone-2");
  ASSERT_EQ(rival.SignIn("rival", std::nullopt, "apple", "Rival", ArrayList{"ann"}), 0);
  ASSERT_EQ(phone.SignIn("ann", std::nullopt, "apple", "Ann", ArrayList{"rival"}), 0);
  // As a service that held no names to a length kept them: a mebibyte, and marks that combine without end.
  std::string marks = "R";
  for (int mark = 0; mark < 40'000; ++mark) marks += "\xcc\x81";
  // Bytes that are no UTF-8: one that occurs in no character, then first bytes of pairs without
  // their second.
  std::string damaged = "R\xff";
  for (int byte = 0; byte < 30; ++byte) damaged += "\xc3";
  for (const std::string& stored : {std::string(1 << 20, 'R'), marks, damaged}) {
    // Straight into the table, because a sign-in would refuse such a name.
    service.database.Run("UPDATE users SET name = ? WHERE external_id = 'rival'", {stored});
    // Nineteen characters and an ellipsis, twenty in all. Going through code points and back gives
    // damaged bytes the form in which the answer carries them.
    const std::string shown = ToUtf8(ToCodePoints(Substring(stored, 0, 19))) + "\u2026";
    const auto displayNames = [&](const JsonValue& users) {
      std::vector<std::string> names;
      for (const JsonValue& user : users.AsList()) names.push_back(user["displayName"].AsString());
      return names;
    };

    EXPECT_THAT(displayNames(phone.Call("/game/v1/user-settings/get-friends", {}, true)["friends"]),
                testing::ElementsAre(shown));
    for (const std::string path : {"/game/v2/star-tournament/join", "/game/v1/level-dash/join"}) {
      const std::string feature = path.find("star") != std::string::npos ? "stars-0" : "dash-0";
      // Both have to be in the competition before its list is looked at, so the call whose answer
      // is read comes after the two joins. The joins are repeated for each stored name.
      for (Phone* who : {&phone, &rival}) who->Call(path, {{"featureId", feature}, {"level", 20}});
      EXPECT_THAT(displayNames(phone.Call(path, {{"featureId", feature}, {"level", 20}})["competitors"]["users"]),
                  testing::Contains(shown))
          << path;
    }
    for (Phone* who : {&phone, &rival}) who->Call("/game/v1/tournament/join", {{"tournamentType", 1}});
    EXPECT_THAT(displayNames(rival.Call("/game/v1/tournament/status")["users"]), testing::Contains(shown));
    // Cutting is for other players' eyes: in the answer to the player's own account call the name
    // is whole, with only its damaged bytes made valid.
    EXPECT_EQ(rival.Call("/users/v4/create-or-update",
                         {{"user", Hashtable{{"externalId", "rival"},
                                             {"accountType", "apple"},
                                             {"accessToken", rival.AppleToken("rival")}}}})["user"]["displayName"],
              ToUtf8(ToCodePoints(stored)))
        << "the player's own name comes back as it is kept";
  }
}

TEST_F(HostileInput, ATableTooDeepToAnswerIsRefusedAndChangesNothing) {
  ASSERT_EQ(phone.SignIn("ann"), 0);
  Phone friendOfAnn = NewPhone("phone-2");
  ASSERT_EQ(friendOfAnn.SignIn("bo", std::nullopt, "apple", "Bo", ArrayList{"ann"}), 0);
  ASSERT_EQ(phone.CodeOf("/game/v1/user-settings/create", {{"userSettings", Hashtable{{"version", 0}}}}, true), 0);

  // The private table goes out two levels below the top of an answer, the public one three in a friend's list.
  struct Case {
    // The number of keys is there for the failure message, as printing a path of 5000 keys would
    // help no one.
    std::string path;
    int keys;
    int code;
  };
  // Creating the settings with version 0 leaves them at 1, which is what the first patch must
  // name.
  int version = 1;
  // The limits are 126 levels for the private table and 125 for the public one. With the two and
  // three levels above them both come to 128, and one more is refused. The accepted depths come
  // last, so that the refusals are tried on a shallow table.
  for (const Case& c : std::vector<Case>{{DeepPath("privateSettings", 127), 127, -7},
                                         {DeepPath("privateSettings", 5000), 5000, -7},
                                         {DeepPath("publicSettings", 126), 126, -7},
                                         {DeepPath("privateSettings", 126), 126, 0},
                                         {DeepPath("publicSettings", 125), 125, 0}}) {
    EXPECT_EQ(Patch(phone, version, {{c.path, 1}}), c.code) << c.keys;
    if (c.code == 0) ++version;
    // Whether the patch was taken or not, the player and the friend must still get an answer. A
    // table that was accepted but too deep to write would shut both out of it.
    const JsonValue saved = Saved(phone);
    EXPECT_EQ(saved["returnCode"], 0) << c.keys;
    EXPECT_EQ(saved["userSettings"]["version"], version) << c.keys;
    EXPECT_EQ(friendOfAnn.Call("/game/v1/user-settings/get-friends", {}, true)["returnCode"], 0) << c.keys;
  }
  // A whole record is held to the same, and so is a value set below a path.
  EXPECT_EQ(Patch(phone, version, {{"privateSettings.a", DeepMap(126)}}), -7);
  // 126 levels would do for the private table but are one too many for the public one.
  const Hashtable record{{"version", version}, {"publicSettings", DeepMap(126)}};
  EXPECT_EQ(phone.CodeOf("/game/v1/user-settings/update", {{"userSettings", record}}, true), -7);
  EXPECT_EQ(Saved(phone)["userSettings"]["version"], version);

  // A profile's public data go out two levels down.
  ASSERT_EQ(phone.CodeOf("/profile/v1/create", {{"userName", "Ann"}, {"publicData", DeepMap(126)}}), 0);
  // One level more than the creation above was allowed.
  EXPECT_EQ(phone.CodeOf("/profile/v1/update", {{"publicData", DeepMap(127)}}), -7);
  const JsonValue profile = phone.Call("/profile/v1/get")["profile"];
  EXPECT_EQ(profile["publicData"], DeepMap(126));
  // The avatar puts its features a level deeper than the public data, so here 126 is too much.
  const Hashtable deepAvatar{{"type", "game"}, {"value", "tobrin"}, {"features", DeepMap(126)}};
  EXPECT_EQ(phone.CodeOf("/profile/v1/update", {{"avatar", deepAvatar}}), -7);
  // Neither of the refused updates may have changed part of the profile.
  EXPECT_EQ(phone.Call("/profile/v1/get")["profile"], profile);
}

// A friend's public table goes out to others while it holds no more than 4 KB, as the game's few numbers do; one of
// megabytes goes out empty, and to its own player whole.
TEST_F(HostileInput, AFriendsPublicTableOfMegabytesGoesOutToOthersEmpty) {
  Phone bo = NewPhone("phone-2");
  ASSERT_EQ(bo.SignIn("bo"), 0);
  Hashtable large;
  // A thousand keys of a thousand characters each, about a megabyte.
  for (int key = 0; key < 1000; ++key) large.Set(fmt::format("k{}", key), std::string(1000, 'x'));
  // Just over 3000 characters when written, below the limit of 4 KB.
  const Hashtable small{{"at", 12}, {"note", std::string(3000, 'n')}};
  ASSERT_EQ(bo.CodeOf("/game/v1/user-settings/create",
                      {{"userSettings", Hashtable{{"privateSettings", Hashtable()}, {"publicSettings", large}}}}, true),
            0);
  ASSERT_EQ(phone.SignIn("ann", std::nullopt, "apple", "", ArrayList{"bo"}), 0);
  const auto friendsTable = [&] {
    const JsonValue answer = phone.Call("/game/v1/user-settings/get-friends", {}, true);
    EXPECT_EQ(answer["settings"].AsList().size(), 1u);
    // An empty list gives a null value, so a missing friend shows as a failed comparison and not
    // as a read past the end.
    return answer["settings"].AsList().empty() ? JsonValue() : answer["settings"].AsList()[0]["publicSettings"];
  };
  EXPECT_EQ(friendsTable(), JsonValue(Hashtable()));
  EXPECT_EQ(Saved(bo)["userSettings"]["publicSettings"], JsonValue(large));
  // The creation left the table at version 1, so the replacement names that.
  ASSERT_EQ(bo.CodeOf("/game/v1/user-settings/update",
                      {{"userSettings",
                        Hashtable{{"version", 1}, {"privateSettings", Hashtable()}, {"publicSettings", small}}}},
                      true),
            0);
  // The limit is judged by the table as it is now: once small, it goes out again.
  EXPECT_EQ(friendsTable(), JsonValue(small));
}

TEST_F(HostileInput, ATableKeptTooDeepBeforeTheLimitIsAnsweredCutAndKeptSo) {
  ASSERT_EQ(phone.SignIn("ann"), 0);
  Phone friendOfAnn = NewPhone("phone-2");
  ASSERT_EQ(friendOfAnn.SignIn("bo", std::nullopt, "apple", "Bo", ArrayList{"ann"}), 0);
  ASSERT_EQ(phone.CodeOf("/game/v1/user-settings/create", {{"userSettings", Hashtable{{"version", 0}}}}, true), 0);
  // One level more than the private table may have, with a shallow number beside it that shows
  // whether the rest survives the cut.
  Hashtable tooDeep = DeepMap(127);
  tooDeep.Set("co", 70);
  // Written without a condition, since only this phone has created settings.
  service.database.Run("UPDATE user_settings SET private = ?, public = ?", {WriteJson(tooDeep), WriteJson(tooDeep)});
  ASSERT_EQ(phone.CodeOf("/profile/v1/create", {{"userName", "Ann"}}), 0);
  service.database.Run("UPDATE profiles SET public_data = ?", {WriteJson(tooDeep)});

  const JsonValue saved = Saved(phone);
  ASSERT_EQ(saved["returnCode"], 0);
  EXPECT_EQ(saved["userSettings"]["privateSettings"]["co"], 70);
  // Two levels of the answer lie above the private table, so what is left for it is the nesting
  // allowed below two.
  EXPECT_TRUE(NestsWithin(saved["userSettings"]["privateSettings"], NestingBelow(2)));
  const JsonValue friends = friendOfAnn.Call("/game/v1/user-settings/get-friends", {}, true);
  ASSERT_EQ(friends["returnCode"], 0);
  EXPECT_EQ(friends["settings"].AsList()[0]["publicSettings"]["co"], 70);
  EXPECT_EQ(phone.Call("/profile/v1/get")["profile"]["publicData"]["co"], 70);
  // A small change to a table that is already past the limit must go through; otherwise its player
  // could save nothing any more.
  EXPECT_EQ(Patch(phone, 1, {{"privateSettings.co", 71}}), 0);
  EXPECT_EQ(Saved(phone)["userSettings"]["privateSettings"]["co"], 71);
}

TEST_F(HostileInput, OnlyTheTwoProvidersSignInAndNoOtherKindTakesAnAccountOver) {
  ASSERT_EQ(phone.SignIn("ann"), 0);
  ASSERT_EQ(phone.CodeOf("/game/v1/user-settings/create", {{"userSettings", Hashtable{{"version", 0}}}}, true), 0);
  // Taken before the attempts, to be compared whole afterwards, so that a change in any column
  // would show.
  const auto users = service.Inspect("SELECT * FROM users");
  Phone thief = NewPhone("phone-2");
  // Names close to a real provider's are among them: another case, a blank or a line end behind
  // it. Only the exact name may count.
  for (const std::string type : {"test", "", "Apple", "google", "apple ", "facebook\n"}) {
    EXPECT_EQ(thief.SignIn("ann", "token", type), -13) << type;
  }
  // The right provider with a token that does not hold is refused with the same code.
  EXPECT_EQ(thief.SignIn("ann", "token", "apple"), -13);
  EXPECT_EQ(service.Inspect("SELECT * FROM users"), users);
  EXPECT_EQ(service.Inspect("SELECT * FROM sign_ins").size(), 1u);
}

TEST_F(HostileInput, APushRegistrationIsTheDevicesOwn) {
  service.ReplaceDocument("Service/Support", ParseJson(R"({"delaySeconds": 20, "greeting": "Hello!"})").AsMap());
  // Entered directly, as the push service's own record of a player whom both devices will name.
  service.database.Run("INSERT INTO push_players (id, app_id, secret, subscribed) VALUES ('p1', 'app', 's', 1)");
  ASSERT_EQ(
      phone.CodeOf("/devices/v1/create-or-update", {{"device", Hashtable{{"uid", "phone-1"}, {"gameThriveId", "p1"}}}}),
      0);
  Phone thief = NewPhone("phone-2");
  // The first device to name the push player keeps it; another that names it is refused and not
  // quietly given it.
  EXPECT_EQ(
      thief.CodeOf("/devices/v1/create-or-update", {{"device", Hashtable{{"uid", "phone-2"}, {"gameThriveId", "p1"}}}}),
      -12);
  EXPECT_EQ(
      phone.CodeOf("/devices/v1/create-or-update", {{"device", Hashtable{{"uid", "phone-1"}, {"gameThriveId", "p1"}}}}),
      0)
      << "a device names its own again";

  // As a service that did not check kept it: the device that named it first is its owner.
  service.database.Run("UPDATE devices SET facts = json_set(facts, '$.gameThriveId', 'p1') WHERE uid = 'phone-2'");
  thief.Call(std::string(kSupport) + "submit", {{"message", Hashtable{{"body", "Hi"}}}});
  // The reply is due after 20 seconds, so 30 put it in the past.
  service.AdvanceClock(30);
  AnnounceDueSupportReplies(service, "p1");
  thief.Call(std::string(kSupport) + "check-unread");
  // The thief's reply is due and its record names the player, yet neither the announcement nor the
  // check may send it to a device that is not its owner's.
  EXPECT_TRUE(service.Inspect("SELECT * FROM push_queue").empty());
  phone.Call(std::string(kSupport) + "submit", {{"message", Hashtable{{"body", "Hi"}}}});
  service.AdvanceClock(30);
  AnnounceDueSupportReplies(service, "p1");
  // The same steps from the owner do queue a message, which shows that the empty queue above was
  // not for want of a reply.
  EXPECT_EQ(service.Inspect("SELECT player FROM push_queue").size(), 1u);
}

// Every endpoint that the game signs, and whether the user signs it.
const std::vector<std::pair<std::string, bool>> kGameEndpoints = {
    {"/devices/v1/create-or-update", false},
    {"/users/v4/create-or-update", false},
    {"/users/v1/logout-from-device", true},
    {"/users/v2/delete", false},
    {"/game/v3/configuration/get", false},
    {"/game/v1/asset-bundles/get", false},
    {"/game/v3/scheduled-features/get", false},
    {"/game/v1/engagement-reward/get", false},
    {"/game/v1/engagement-reward/claim", false},
    {"/game/v1/leaderboards/submit", true},
    {"/game/v1/leaderboards/get", true},
    {"/game/v1/level-dash/join", false},
    {"/game/v1/level-dash/status", false},
    {"/game/v1/level-dash/submit-score", false},
    {"/game/v1/level-dash/reward-status", false},
    {"/game/v2/star-tournament/join", false},
    {"/game/v1/star-tournament/status", false},
    {"/game/v2/star-tournament/submit-score", false},
    {"/game/v1/star-tournament/present", false},
    {"/game/v1/tournament/status", false},
    {"/game/v1/tournament/join", false},
    {"/game/v1/tournament/submit", false},
    {"/game/v1/tournament/get", false},
    {"/game/v1/tournament/present", false},
    {"/profile/v1/get", false},
    {"/profile/v1/create", false},
    {"/profile/v1/update", false},
    {"/game/v1/user-settings/get", true},
    {"/game/v1/user-settings/create", true},
    {"/game/v1/user-settings/update", true},
    {"/game/v2/user-settings/patch", true},
    {"/game/v1/user-settings/get-friends", true},
    {"/game/v1/user-support-conversations/submit", false},
    {"/game/v1/user-support-conversations/get-all", false},
    {"/game/v1/user-support-conversations/check-unread", false},
    {"/game/v1/user-support-conversations/set-conversation-read", false},
    {"/game/v1/user-support-conversations/claim-all-attachments", false},
    {"/game/v1/user-support-conversations/claim-attachments", false},
    {"/game/v1/user-support-conversations/apply-backup", false},
    {"/game/v1/user-support-conversations/dismiss-backup", false},
    {"/game/v1/user-support-conversations/generate-partial-upload-request", false},
};

// What the endpoints read from a body, at the top and in its records.
const std::vector<std::string> kMembers = {
    "version",          "featureId",      "level",    "levelId",      "stars",
    "submissionId",     "tournamentType", "periodId", "tournamentId", "messageId",
    "attachmentNames",  "read",           "userId",   "rewardId",     "userName",
    "avatar",           "publicData",     "set",      "unset",        "running",
    "acceptedVersions", "leaderboard",    "score",    "claimId"};
// "score" is a member as well, so in the combined body the record takes the place of the plain
// value.
const std::vector<std::string> kRecords = {"score", "userSettings", "user", "device", "message"};

// A new device's first call is given a nonce, which is kept with the device's id: an id longer than any device's is
// refused before that, so that 20 first calls with ids of 7 MB no longer grow the database by 140 MB.
TEST_F(HostileInput, ADeviceIdLongerThanAnyDevicesIsABadRequestAndNothingOfItIsKept) {
  // The longest id that is accepted, to set against the one a character longer.
  const Phone longest = NewPhone(std::string(128, 'd'));
  EXPECT_EQ(service.Inspect("SELECT * FROM devices WHERE uid = ?", {longest.uid}).size(), 1u);
  // Made without registering, so the next call is its first and the one that would be given a
  // nonce.
  Phone tooLong{service, std::string(129, 'd')};
  EXPECT_EQ(tooLong.CodeOf("/devices/v1/create-or-update", {{"device", Hashtable{{"uid", tooLong.uid}}}}), -7);
  // No nonce came back, and the two queries below show that none was stored either.
  EXPECT_TRUE(tooLong.nonce.empty());
  EXPECT_TRUE(service.Inspect("SELECT * FROM nonces WHERE length(device) > 128").empty());
  EXPECT_TRUE(service.Inspect("SELECT * FROM devices WHERE length(uid) > 128").empty());
}

TEST_F(HostileInput, EveryMalformedIdOrNumberIsABadRequest) {
  ASSERT_EQ(phone.SignIn("ann"), 0);
  // Numbers far out of range, 2 to the power of 64, which is one past the largest unsigned 64-bit
  // integer, a fraction, digits as text, ids of a wrong length, and values of other kinds.
  const std::vector<JsonValue> hostile = {1e300,
                                          -1e300,
                                          18446744073709551616.0,
                                          2.5,
                                          "12",
                                          "ffffffffffffffffffffffffffffffff",
                                          "fffffffffffffffffffffffff0",
                                          true,
                                          ArrayList{1},
                                          Hashtable{{"a", 1}}};
  for (const auto& [path, asUser] : kGameEndpoints) {
    for (const JsonValue& value : hostile) {
      // Each member alone, and all of them at once, in the body and in each of its records.
      std::vector<Hashtable> bodies;
      Hashtable all;
      for (const std::string& member : kMembers) {
        bodies.push_back(Hashtable{{member, value}});
        all.Set(member, value);
      }
      // The copy is taken before the record is set, so each record also holds those set before it:
      // "userSettings" has a "score" within, and "message" has all the other four.
      for (const std::string& record : kRecords) all.Set(record, all.Clone());
      bodies.push_back(all);
      for (const Hashtable& body : bodies) {
        // Signed and handled by hand, because the test needs the bare status as well as the code
        // in the body. Each endpoint gets 25 bodies for each of 10 values, 250 requests.
        const Response response = service.Handle(phone.Sign(path, body, asUser));
        const JsonValue answer = ParseJson(response.body);
        // The next request has to be signed with the nonce that this answer brought; an answer
        // without one leaves the old in use.
        phone.nonce = answer["nonce"]["value"].TryString().value_or(phone.nonce);
        EXPECT_EQ(response.status, 200) << path << " " << WriteJson(body);
        // Which code comes back depends on the endpoint and is left open here; only -1 is ruled
        // out.
        EXPECT_NE(answer["returnCode"].TryInt(), -1) << path << " " << WriteJson(body) << " " << response.body;
      }
      // The endpoints that log out or delete the user are in the list too, so the sign-in is
      // renewed before the next value.
      phone.SignIn("ann");
    }
  }
  // The ids and numbers that the endpoints read, named one by one.
  struct Case {
    std::string path;
    Hashtable body;
  };
  // Here the endpoint is known to read the value, so the code must be exactly that of a bad
  // request.
  for (const Case& c : std::vector<Case>{
           {std::string(kSupport) + "apply-backup", {{"messageId", "ffffffffffffffffffffffff"}}},
           {std::string(kSupport) + "dismiss-backup", {{"messageId", "0x0000000000000000000001"}}},
           {std::string(kSupport) + "claim-attachments", {{"messageId", 12}, {"attachmentNames", ArrayList{}}}},
           {"/game/v2/star-tournament/join", {{"featureId", "stars-0"}, {"level", 1e300}}},
           {"/game/v1/level-dash/join", {{"featureId", "dash-0"}, {"level", "20"}}},
           {"/game/v1/tournament/join", {{"tournamentType", 1e20}}},
           {"/game/v1/tournament/get", {{"periodId", 0}, {"tournamentId", 1e19}}},
           {"/game/v3/configuration/get", {{"version", -1e300}}},
       }) {
    EXPECT_EQ(phone.CodeOf(c.path, c.body), -7) << c.path << " " << WriteJson(c.body);
  }
}

// A client names the rounds that it still runs; one that names rounds without end, past and to come, is listed only
// the rounds that there have been and the next of each series, as a client that names none is, and quickly: a list of
// 50,000 made the service work 5 seconds under its lock and answer 10 MB.
TEST_F(HostileInput, AScheduleAskedAboutRoundsWithoutEndListsOnlyThoseThereHaveBeen) {
  // Turns an answer into sorted lines such as "available dash-0", so that two answers can be
  // compared whatever the order of their records.
  const auto listed = [&](const ArrayList& running) {
    const JsonValue answer =
        phone.Call("/game/v3/scheduled-features/get",
                   {{"acceptedVersions", Hashtable{{"star-tournament", 1}, {"level-dash", 1}, {"level-release", 1}}},
                    {"running", running}});
    std::vector<std::string> ids;
    for (const char* list : {"available", "upcoming", "unavailable", "unsupported"}) {
      for (const JsonValue& record : answer[list].AsList())
        ids.push_back(std::string(list) + " " + record["id"].AsString());
    }
    std::ranges::sort(ids);
    return ids;
  };
  // 15,000 names, nearly all of rounds that have not been.
  ArrayList endless;
  for (int round = 0; round < 5000; ++round) {
    for (const char* series : {"stars-", "dash-", "release-"}) endless.Add(series + std::to_string(round));
  }
  EXPECT_EQ(listed(endless), listed({}));
  EXPECT_THAT(listed(endless), testing::ElementsAre("available dash-0", "available release", "available stars-0",
                                                    "upcoming dash-1", "upcoming stars-1"));
  // A week on, the rounds that ended while the client ran them are listed as ended, and none after the next.
  service.AdvanceClock(7 * 24 * kHour);
  // Of the 15,000 rounds named, ten lines come back: five that ended, three that run and the next
  // of each of the two series.
  EXPECT_THAT(listed(endless),
              testing::ElementsAre("available dash-3", "available release", "available stars-2", "unavailable dash-0",
                                   "unavailable dash-1", "unavailable dash-2", "unavailable stars-0",
                                   "unavailable stars-1", "upcoming dash-4", "upcoming stars-3"));
}

// The bytes of a picture's rows behind their filter bytes, in each of the seven passes when it is interlaced.
size_t RawSize(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced) {
  // A filter byte and then the pixels, rounded up to whole bytes: 3 pixels of 24 bits make 1 + 9 =
  // 10 bytes, and five such rows 50.
  const auto rows = [&](uint32_t columns, uint32_t count) { return count * (1 + (columns * bitsPerPixel + 7) / 8); };
  if (!interlaced) return rows(width, height);
  // Where each pass of PNG's interlacing starts and how far it steps, across and down.
  constexpr uint32_t x0[] = {0, 4, 0, 2, 0, 1, 0}, dx[] = {8, 8, 4, 4, 2, 2, 1};
  constexpr uint32_t y0[] = {0, 0, 4, 0, 2, 0, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
  size_t size = 0;
  for (int pass = 0; pass < 7; ++pass) {
    // Rounded up, and compared first because the subtraction would wrap round when a pass starts
    // beyond the edge. At a width of 3, the second pass starts at column 4 and has none, and the
    // fourth has (3 - 2 + 4 - 1) / 4 = 1.
    const uint32_t columns = width > x0[pass] ? (width - x0[pass] + dx[pass] - 1) / dx[pass] : 0;
    const uint32_t count = height > y0[pass] ? (height - y0[pass] + dy[pass] - 1) / dy[pass] : 0;
    // A pass without pixels has no rows, so it brings no filter bytes either.
    if (columns > 0 && count > 0) size += rows(columns, count);
  }
  return size;
}

// Four channels of 16 bits are 64 bits a pixel. Without interlacing that is 4096 rows of 32,769
// bytes, about 128 MiB of zeros.
std::string Largest(bool interlaced) {
  return Picture(Header(4096, 4096, 16, 6, interlaced), Zeros(RawSize(4096, 4096, 64, interlaced)));
}

TEST(Pictures, ABombIsRefusedAndAWholePictureAtTheLimitsUnpacksWithinAMegabyte) {
  for (const auto& [what, bomb] : PngBombs()) {
    EXPECT_TRUE(PngProblem(bomb).has_value()) << what;
  }
  for (const bool interlaced : {false, true}) {
    // Allowed a mebibyte of memory for 128 MiB of rows, the check can only pass by unpacking in
    // pieces and dropping them.
    EXPECT_EQ(PngProblem(Largest(interlaced), {.memory = 1 << 20}), std::nullopt) << interlaced;
    // Small ones too, whose passes may be empty or end on a row that they skip.
    for (const auto& [width, height] : {std::pair(1, 1), std::pair(3, 5), std::pair(8, 2), std::pair(2, 9)}) {
      const std::string small =
          Picture(Header(width, height, 8, 2, interlaced), Zeros(RawSize(width, height, 24, interlaced)));
      EXPECT_EQ(PngProblem(small), std::nullopt) << width << "x" << height << " " << interlaced;
    }
  }
  std::string damaged = Largest(false);
  // Counted from the end, the IEND chunk takes 12 bytes and the checksum of the IDAT chunk 4, so
  // this changes one bit in the first byte of the zlib stream's own checksum.
  damaged[damaged.size() - 20] ^= 1;
  EXPECT_TRUE(PngProblem(damaged).has_value());
  // A limit one below the picture's side, so the side that equals the limit passes and the next
  // does not.
  EXPECT_TRUE(PngProblem(Largest(false), {.longestSide = 4095}).has_value());
}

class HostileUploads : public HostileInput {
 protected:
  // The storage's status for a picture posted with a new form of that phone.
  int Upload(Phone& who, std::string file) {
    // Each upload asks for a form first and fills it in as the game would, so a refusal is for the
    // file and not for a missing signature.
    const Hashtable form = who.Call(std::string(kSupport) + "generate-partial-upload-request")["result"].AsMap();
    const Hashtable fields = form["partialRequest"].AsMap();
    Request request{.path = form["postUrl"].AsString().substr(service.origin.size())};
    for (const char* name : {"AWSAccessKeyId", "policy", "signature", "acl", "Cache-Control"}) {
      request.form[name] = fields[name].AsString();
    }
    // The form gives the beginning of the key and the uploader adds its file's name.
    request.form["key"] = fields["key"].AsString() + "_a.png";
    request.form["Content-Type"] = "image/png";
    request.form["file"] = std::move(file);
    return service.Handle(request).status;
  }
};

TEST_F(HostileUploads, PngBombsAreRefusedWithoutHoldingMuchMemoryOrOtherDevices) {
  const auto bombs = PngBombs();
  // All are within the storage's limit of 5 MB, so their weight is not a reason to refuse them.
  for (const auto& [what, bomb] : bombs) EXPECT_LE(bomb.size(), size_t{5} << 20) << what;
  // What this process held at most is counted from here.
  std::ofstream("/proc/self/clear_refs") << "5";
  // Read after the pictures were built, so that they are part of the idle figure and not of what
  // the uploads cost.
  const int64_t idle = MemoryLine("VmRSS");
  for (const auto& [what, bomb] : bombs) EXPECT_EQ(Upload(phone, bomb), 400) << what;
  const int64_t above = MemoryLine("VmHWM") - idle;
  // Half of what one full picture takes when unpacked, so holding a whole one at any time would
  // exceed it.
  EXPECT_LT(above, int64_t{64} << 20);
  // Nothing of a refused picture is recorded.
  EXPECT_TRUE(service.Inspect("SELECT * FROM support_uploads").empty());

  // Another device is answered meanwhile, while the pictures are unpacked.
  Phone other = NewPhone("phone-2");
  std::atomic<bool> done = false;
  // Only the asking thread touches this while it runs; the test reads it after the join.
  std::vector<double> waits;
  std::thread asking([&] {
    while (!done) {
      const auto start = std::chrono::steady_clock::now();
      other.Call("/game/v3/configuration/get", {{"version", 0}});
      waits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  });
  // Seven pictures three times over, so that the other device has time to ask often.
  for (int loop = 0; loop < 3; ++loop) {
    for (const auto& [what, bomb] : bombs) EXPECT_EQ(Upload(phone, bomb), 400) << what;
  }
  done = true;
  asking.join();
  ASSERT_FALSE(waits.empty());
  std::ranges::sort(waits);
  // With 200 answers this is number 198 counted from zero, so the few slowest do not decide; with
  // fewer than 100 it is the slowest itself.
  const double percentile = waits[waits.size() * 99 / 100];
  std::printf(
      "PNG bombs: at most %.1f MiB above idle; another device's %zu answers meanwhile: 99th percentile %.1f ms, "
      "slowest %.1f ms\n",
      static_cast<double>(above) / (1 << 20), waits.size(), percentile, waits.back());
  EXPECT_LT(percentile, 50.0);
}

TEST_F(HostileInput, TrackerClicksAreBoundedInSizeAndRateByAddress) {
  service.ReplaceDocument("Service/CrossPromotion",
                          ParseJson(R"({"games": [{"name": "Crumbkin", "tracker": "crumbkin7a"}]})").AsMap());
  const auto click = [&](std::string address, std::string campaign = "c") {
    return service
        .Handle({.method = "GET",
                 .path = "/tracker/click/crumbkin7a",
                 .query = {{"campaign", campaign}, {"device_id", "d"}},
                 .address = address})
        .status;
  };
  EXPECT_EQ(click("10.0.0.1", std::string(257, 'q')), 400);
  // The longest value that is taken, and the first click that counts; the refused one before it
  // used up nothing.
  EXPECT_EQ(click("10.0.0.1", std::string(256, 'q')), 200);
  // 29 more make 30 from this address, and the next is one too many.
  for (int count = 1; count < 30; ++count) ASSERT_EQ(click("10.0.0.1"), 200) << count;
  EXPECT_EQ(click("10.0.0.1"), 429);
  EXPECT_EQ(click("10.0.0.2"), 200) << "another address";
  // A little over a minute later the address may click again.
  service.AdvanceClock(61);
  EXPECT_EQ(click("10.0.0.1"), 200);
  // 30 clicks and one more from the first address and one from the second: 32 rows, so the refused
  // clicks left none.
  EXPECT_EQ(service.Inspect("SELECT * FROM crosspromo_tracking").size(), 32u);
}

TEST_F(HostileInput, DeviceRecordsAreBoundedInSizeAndRate) {
  const auto record = [&](Phone& who, Hashtable extra = {}) {
    Hashtable device{{"uid", who.uid}, {"type", "Desktop"}};
    for (const auto& [key, value] : extra) device.Set(key, value);
    return who.CodeOf("/devices/v1/create-or-update", {{"device", device}});
  };
  // The text alone has 4096 characters, so with the other members the record is past the limit of
  // 4096 bytes.
  EXPECT_EQ(record(phone, {{"store", std::string(4096, 's')}}), -7);
  // The push player's id has to be text; a number is a bad request.
  EXPECT_EQ(record(phone, {{"gameThriveId", 12}}), -7);
  // The fixture's registration was the first of this hour.
  for (int count = 1; count < 60; ++count) ASSERT_EQ(record(phone), 0) << count;
  // The fixture's registration and 59 more make 60 in the hour. The two refused above took none of
  // them, or the loop would have failed.
  EXPECT_EQ(record(phone), -12);
  service.AdvanceClock(kHour);
  EXPECT_EQ(record(phone), 0);
  // Checked on what is stored, where the length counts as it was written.
  EXPECT_THAT(service.Inspect("SELECT length(facts) AS size FROM devices"),
              Each(testing::Truly([](const Hashtable& row) { return row["size"].AsInt() <= 4096; })));
}

}  // namespace
}  // namespace tobrin::service
