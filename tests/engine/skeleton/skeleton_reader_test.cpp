/*
 * Builds a small binary skeleton byte by byte and checks what ReadSkeleton makes of it. The Part
 * overloads turn each C++ argument into its encoded form, Bytes joins them, and SampleFile nests
 * such pieces into a whole file. The tests then read that file whole, with other version texts,
 * without pictures and cut at each length. A last test reads texts and a number straight from
 * SkeletonInput.
 */
#include "engine/skeleton/skeleton_reader.h"

#include <bit>

#include "engine/skeleton/skeleton_input.h"

namespace tobrin::engine {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;

// An int stands for one byte, and a text is ASCII.
std::string Part(int byte) { return {static_cast<char>(byte)}; }
// The length is written plus one, so "arm" becomes 4, a, r, m and an empty text becomes 1. A bare
// 0 in its place means no text. One byte holds the length, which limits a text to 126 characters.
std::string Part(const char* text) { return Part(static_cast<int>(std::strlen(text)) + 1) + text; }
std::string Part(const std::string& bytes) { return bytes; }
// Floats are stored with the highest byte first, so 1. becomes 3F 80 00 00. The type of a literal
// therefore matters in the lists below: 0 is one byte and 0. is four.
std::string Part(double number) {
  const auto bits = std::bit_cast<std::array<char, 4>>(static_cast<float>(number));
  return {bits.rbegin(), bits.rend()};
}
std::string Bytes(const auto&... parts) { return (Part(parts) + ...); }

// Written by hand, with all that the bake never writes.
std::string SampleFile(const char* version = "3.3.10") {
  const std::string orange = Bytes(0xFF, 0x80, 0, 0xFF);
  const std::string bones = Bytes(2, "root", 0, 0., 0., 1., 1., 0., 0., 1, 1, orange,  //
                                  "arm", 1, 3., 4., 1., 1., 90., 5., 0, 1, orange);
  const std::string slots = Bytes(3, "a", 0, orange, "flat", 0, "b", 1, orange, 0, 1, "c", 1, orange, 0, 0);
  const std::string outline = Bytes(6, 0., 0., 1., 0., 0., 1., 3, 0, 0, 0, 1, 0, 2);
  const std::string skin =
      Bytes(1, 0, 3, "flat", 0, 2, 0, outline, 6, 1., 1., 2., 2., 3., 3., orange, 3, 1, 4, 8., 9.,  //
            "bent", 0, 3, "path", outline, 7, 1., 1., 2., 3., .5, 0., 0., orange, 3, 0, 8., 9.,     //
            "box", 0, 1, 2, 1., 2.);
  const std::string animation = Bytes("wave", 0,                                                           //
                                      1, 1, 2, 5, 1, 9., 1, 2, 2, 0., 1., 1., 1, 1., 2., 2.,               // flip, move
                                      1, 0, 1, 1.5, .5, 0xFF,                                              // IK
                                      1, 0, 1, 0, 1, "flat", 2, 0., 0, 0, 1., 2, 4, 10., 20.,              // deform
                                      1, 1, 2, 0xFE, 0xFF, 0xFF, 0xFF, 0x0F, .5,                           // draw order
                                      1, 2., 0, 3, .25, 0);                                                // event
  return Bytes("hash", version, 10., 20., 1, "images", bones, 1, "reach", 1, 1, 0, 1., 0xFF, slots, skin,  //
               1, "empty", 0, 1, "step", 0, 0., "left", 1, animation);
}

std::optional<AttachmentImage> AnyImage(const std::string&) { return AttachmentImage{.uv = {0, 0, 1, 1}}; }

TEST(SkeletonReader, ReadsEveryKindOfRecordAndScalesLengths) {
  const SkeletonData data = ReadSkeleton(SampleFile(), AnyImage, 2);
  EXPECT_EQ(data.imagesPath, "images");
  EXPECT_EQ(data.bones[0].parent, -1);
  // Positions are doubled by the scale of 2, from 3 and 4 to 6 and 8, while the angle stays 90.
  EXPECT_EQ(data.bones[1].setup, (BonePose{{6, 8}, 90}));
  EXPECT_EQ(data.ikConstraints[0].bendDirection, -1);
  EXPECT_EQ(data.slots[0].color, Color::FromRgb(0xFF8000));
  EXPECT_EQ(data.skins[1].name, "empty");

  const auto& flat = std::get<MeshAttachment>(data.skins[0].Find(0, "flat")->attachment.shape);
  const auto& bent = std::get<MeshAttachment>(data.skins[0].Find(0, "bent")->attachment.shape);
  EXPECT_EQ(flat.hullLength, 6);
  EXPECT_THAT(bent.bones, ElementsAre(1, 1, 0, 0));
  // The weight .5 is no length and stays unscaled beside the doubled 2 and 3.
  EXPECT_THAT(*bent.vertices, ElementsAre(4, 6, .5f));

  const AnimationData& wave = *data.FindAnimation("wave");
  // The event at 2 sets the duration. The flip key at 9 does not count, and flips leave no
  // timeline.
  EXPECT_EQ(wave.duration, 2);
  ASSERT_EQ(wave.timelines.size(), 2u);
  // The first key is stepped, so just before the second key at 1 its value still holds, 1 scaled
  // to 2.
  EXPECT_EQ(ValueAt(std::get<TranslateTimeline>(wave.timelines[0]).keys, .9f, Vec2()), Vec2(2, 2));
  // The five bytes from 0xFE to 0x0F are -2 as a variable-length number: slot 2 moves two places
  // forward, to the front.
  EXPECT_THAT(std::get<DrawOrderTimeline>(wave.timelines[1]).keys[0].value, ElementsAre(2, 0, 1));
  EXPECT_EQ(wave.deformTimelines[0].keys[0].value, flat.vertices);
  // The key stores two offsets from index 4 on. They are scaled and added to the mesh's own 6 and
  // 6: 20 + 6 and 40 + 6.
  EXPECT_THAT(*wave.deformTimelines[0].keys[1].value, ElementsAre(2, 2, 4, 4, 26, 46));
  // Signed numbers keep their sign in the lowest bit, so the stored 3 is -2.
  EXPECT_EQ(wave.events[0].intValue, -2);
  EXPECT_EQ(wave.events[0].stringValue, "left");
}

TEST(SkeletonReader, RefusesOtherVersionsMissingPicturesAndEveryTruncation) {
  for (const char* version : {"3", "3.0", "3.3.99", "3.x"})
    EXPECT_NO_THROW(ReadSkeleton(SampleFile(version), AnyImage));
  for (const char* version : {"3.4.02", "4.0", ""}) EXPECT_THROW(ReadSkeleton(SampleFile(version), AnyImage), Error);
  const std::string file = SampleFile();
  EXPECT_THROW(ReadSkeleton(file, [](const std::string&) { return std::nullopt; }), Error);
  // The loop stops one byte short of the whole file, so even the loss of the last byte must be
  // noticed.
  for (size_t size = 0; size < file.size(); ++size) EXPECT_THROW(ReadSkeleton(file.substr(0, size), AnyImage), Error);
}

TEST(SkeletonInput, CountsTextsInCharacters) {
  // The 4 announces three characters, though é takes two bytes. Counting bytes would leave the z
  // behind and spoil the number after it, where 80 01 is 128.
  SkeletonInput input("\0\1\4aéz\x80\x01"sv);
  EXPECT_EQ(input.ReadString(), std::nullopt);
  EXPECT_EQ(input.ReadString(), "");
  EXPECT_EQ(input.ReadString(), "aéz");
  EXPECT_EQ(input.ReadInt(true), 128);
}

}  // namespace
}  // namespace tobrin::engine
