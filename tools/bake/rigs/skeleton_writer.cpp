/*
 * Turns a `SkeletonData` into the binary form that the engine reads, by appending to a single
 * string. The overloads of `Put` build on each other, from bytes through numbers and text up to
 * whole skins and animations, and the type of an argument picks its encoding. The layout has no
 * tags or field names, so the order of the calls is the format and must match the reader's. Counts
 * come before their items, and a zero stands for each part that is not used.
 */
#include "bake/rigs/skeleton_writer.h"

#include <bit>
#include <span>

namespace tobrin::bake {
namespace {

class SkeletonWriter {
 public:
  explicit SkeletonWriter(const SkeletonData& data) : data(data) {}

  std::string Write() && {
    Put(data.hash, kSkeletonFormatVersion, data.size, /*nonessential*/ false);
    PutList(data.bones);
    Put(/*IK constraints*/ 0);
    PutList(data.slots);
    // The default skin comes first and without a name. When there is none, an empty skin writes a
    // count of 0 in its place.
    PutEntries(data.hasDefaultSkin ? data.skins.front() : Skin{});
    // The flag serves as a number here: it skips 1 skin when the default has been written already,
    // and 0 otherwise.
    PutList(std::span(data.skins).subspan(data.hasDefaultSkin));
    Put(static_cast<int>(data.events.size()));
    for (const SkeletonEvent& event : data.events) {
      Put(event.name, Zigzag(event.intValue), event.floatValue, event.stringValue);
    }
    PutList(data.animations);
    return std::move(bytes);
  }

 private:
  // Keeps small negative numbers short, as `Put(int)` would spend five bytes on them: 0, -1, 1, -2
  // become 0, 1, 2, 3. The shift is done unsigned so that it cannot overflow.
  static int Zigzag(int value) { return static_cast<int>(static_cast<uint32_t>(value) << 1) ^ (value >> 31); }

  // Writes the values from left to right. The constraint leaves single values to the overloads
  // below.
  template <class... Values>
    requires(sizeof...(Values) > 1)
  void Put(const Values&... values) {
    (Put(values), ...);
  }

  void PutList(const auto& items) {
    Put(static_cast<int>(items.size()));
    for (const auto& item : items) Put(item);
  }

  // Takes bools and one-byte enumerations too, so the numeric values of those are part of the
  // format.
  template <class Byte>
    requires(sizeof(Byte) == 1)
  void Put(Byte byte) {
    bytes += static_cast<char>(byte);
  }

  // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
  // A negative number is written as its 32-bit pattern, in five bytes.
  void Put(int value) {
    auto bits = static_cast<uint32_t>(value);
    for (; bits >= 0x80; bits >>= 7) Put(static_cast<uint8_t>(bits | 0x80));
    Put(static_cast<uint8_t>(bits));
  }

  // Highest byte first, whatever the machine's own order: 1.0 becomes 3F 80 00 00.
  void Put(float value) {
    for (int shift = 24; shift >= 0; shift -= 8) Put(static_cast<uint8_t>(std::bit_cast<uint32_t>(value) >> shift));
  }

  void Put(Vec2 value) { Put(value.x, value.y); }
  void Put(const BonePose& pose) { Put(pose.position, pose.scale, pose.rotation); }

  void Put(Color color) {
    const auto [r, g, b, a] = ToColor32(color);
    Put(r, g, b, a);
  }

  // The length counts characters, not bytes.
  void Put(std::string_view text) {
    // Continuation bytes of UTF-8 are left out of the count. The 1 is added to every length, so an
    // empty text is written as 1, and "é", with its two bytes, as 2.
    Put(1 + static_cast<int>(std::ranges::count_if(text, [](char byte) { return (byte & 0xC0) != 0x80; })));
    bytes += text;
  }

  void Put(const BoneData& bone) {
    // The shift by one makes a root's parent of -1 a 0, which fits the unsigned encoding in one
    // byte.
    Put(bone.name, bone.parent + 1, bone.setup, bone.length, bone.inheritScale, bone.inheritRotation);
  }

  void Put(const SlotData& slot) { Put(slot.name, slot.bone, slot.color, slot.attachmentName, slot.blend); }

  void Put(const Skin& skin) {
    Put(skin.name);
    PutEntries(skin);
  }

  // Here and in animations, the layout groups by slot or bone; each of our groups has one member.
  void PutEntries(const Skin& skin) {
    Put(static_cast<int>(skin.entries.size()));
    for (const auto& [slot, key, attachment] : skin.entries) {
      // Throws if the attachment is anything but a region.
      const auto& region = std::get<RegionAttachment>(attachment.shape);
      Put(slot, 1, key, attachment.name, AttachmentKind::Region, region.path, region.pose, region.size, region.color);
    }
  }

  void Put(const AnimationData& animation) {
    Put(animation.name);
    // Timelines of slots go before those of bones, whatever their order in the animation.
    PutTimelines<ColorTimeline, AttachmentTimeline>(animation);
    PutTimelines<RotateTimeline, TranslateTimeline, ScaleTimeline>(animation);
    Put(/*IK timelines*/ 0, /*deform timelines*/ 0);
    PutDrawOrder(animation);
    PutList(animation.events);
  }

  template <class... Kinds>
  void PutTimelines(const AnimationData& animation) {
    const auto isMeant = [](const Timeline& timeline) { return (std::holds_alternative<Kinds>(timeline) || ...); };
    // The count precedes the timelines, so the list is gone through twice. In the second pass
    // `get_if` gives null for all kinds but the timeline's own, and `PutTimeline` skips those.
    Put(static_cast<int>(std::ranges::count_if(animation.timelines, isMeant)));
    for (const Timeline& timeline : animation.timelines) (PutTimeline(std::get_if<Kinds>(&timeline)), ...);
  }

  void PutTimeline(const auto* timeline) {
    if (!timeline) return;
    const auto& [target, keys] = *timeline;
    const TimelineKind kind = KindOf(*timeline);
    Put(target, 1, kind, static_cast<int>(keys.size()));
    for (const auto& key : keys) {
      Put(key.time, key.value);
      // Attachments switch at once and have no curve, and after the last key there is nothing to
      // ease towards. The addresses are compared because keys may be equal in value.
      if (kind == TimelineKind::Attachment || &key == &keys.back()) continue;
      Put(key.curve.kind);
      if (key.curve.kind == KeyCurve::Kind::Bezier) Put(key.curve.first, key.curve.second);
    }
  }

  static TimelineKind KindOf(const ColorTimeline&) { return TimelineKind::Color; }
  static TimelineKind KindOf(const AttachmentTimeline&) { return TimelineKind::Attachment; }
  static TimelineKind KindOf(const RotateTimeline&) { return TimelineKind::Rotate; }
  static TimelineKind KindOf(const TranslateTimeline&) { return TimelineKind::Translate; }
  static TimelineKind KindOf(const ScaleTimeline&) { return TimelineKind::Scale; }

  void PutDrawOrder(const AnimationData& animation) {
    for (const Timeline& timeline : animation.timelines) {
      // Only the first draw order timeline is written.
      if (const auto* order = std::get_if<DrawOrderTimeline>(&timeline)) return PutList(order->keys);
    }
    Put(0);
  }

  // Stores how far each slot moves from its own index. For the order 2, 0, 1 the offsets of slots
  // 0, 1 and 2 are 1, 1 and -2. Slots that stay put are listed too, and the time comes last,
  // unlike in other keys.
  void Put(const TimelineKey<std::vector<int>>& order) {
    const int count = static_cast<int>(order.value.size());
    Put(count);
    for (int slot = 0; slot < count; ++slot) {
      Put(slot, static_cast<int>(std::ranges::find(order.value, slot) - order.value.begin()) - slot);
    }
    Put(order.time);
  }

  void Put(const SkeletonEvent& event) {
    // A key refers to its event by index, so the name must be among the skeleton's events.
    const auto definition = std::ranges::find(data.events, event.name, &SkeletonEvent::name) - data.events.begin();
    Put(event.time, static_cast<int>(definition), Zigzag(event.intValue), event.floatValue, true, event.stringValue);
  }

  const SkeletonData& data;
  std::string bytes;
};

}  // namespace

std::string WriteSkeleton(const SkeletonData& data) { return SkeletonWriter(data).Write(); }

}  // namespace tobrin::bake
