#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/math.h"
#include "engine/skeleton/keys.h"
#include "engine/skeleton/skeleton_format.h"

// What a rig file holds. It is immutable once read and shared by every skeleton made from it.
namespace tobrin::engine {

class Texture;

// A bone's place relative to its parent. Angles are degrees, anticlockwise.
struct BonePose {
  Vec2 position{};
  float rotation = 0;
  Vec2 scale{1, 1};

  friend bool operator==(const BonePose&, const BonePose&) = default;
};

struct BoneData {
  std::string name;
  int parent = -1;  // parents come before their children
  BonePose setup;
  float length = 0;
  bool inheritScale = true;
  bool inheritRotation = true;
};

struct IkConstraintData {
  std::string name;
  std::vector<int> bones;
  int target = 0;
  float mix = 1;
  int bendDirection = 1;
};

// A place on a bone that shows one attachment at a time.
struct SlotData {
  std::string name;
  int bone = 0;
  Color color = Color::White();
  std::string attachmentName;  // empty for none
  SlotBlend blend = SlotBlend::Normal;
};

// The piece of a texture that an attachment shows.
struct AttachmentImage {
  std::shared_ptr<Texture> texture;
  Rect uv;
};

struct RegionAttachment {
  // Works out the corners from the pose and the size.
  void UpdateOffset();

  std::string path;
  AttachmentImage image;
  BonePose pose;  // of its centre, on the slot's bone
  Vec2 size{};
  Color color = Color::White();
  std::array<Vec2, 4> corners{};  // on the bone: bottom left, top left, top right, bottom right
};

struct BoundingBoxAttachment {
  std::vector<float> vertices;
};

// Read, but not drawn: the game's rigs are cut-outs.
struct MeshAttachment {
  std::string path;
  AttachmentImage image;
  std::vector<float> regionUVs, uvs;
  std::vector<int> triangles;
  std::vector<int> bones;  // of a weighted mesh, for each vertex: a count, then that many bones
  std::shared_ptr<const std::vector<float>> vertices;  // x, y; of a weighted mesh x, y, weight for each bone listed
  int worldVerticesLength = 0;
  Color color = Color::White();
  int hullLength = 0;
  std::vector<int> edges;
  Vec2 size{};
};

struct Attachment {
  std::string name;
  std::variant<RegionAttachment, BoundingBoxAttachment, MeshAttachment> shape;
};

// One look of a rig: what each attachment name of a slot stands for.
struct Skin {
  struct Entry {
    int slot = 0;
    std::string key;
    Attachment attachment;
  };

  const Entry* Find(int slot, std::string_view key) const;

  std::string name;
  std::vector<Entry> entries;
};

// A named moment of an animation. Among a rig's event definitions the values are the defaults, and the time is 0.
struct SkeletonEvent {
  std::string name;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// Rotation and translation add to the setup pose, and scale multiplies it.
struct RotateTimeline {
  int bone = 0;
  TimelineKeys<float> keys;
};
struct TranslateTimeline {
  int bone = 0;
  TimelineKeys<Vec2> keys;
};
struct ScaleTimeline {
  int bone = 0;
  TimelineKeys<Vec2> keys;
};
struct ColorTimeline {
  int slot = 0;
  TimelineKeys<Color> keys;
};
struct AttachmentTimeline {
  int slot = 0;
  TimelineKeys<std::string> keys;
};
struct DrawOrderTimeline {
  TimelineKeys<std::vector<int>> keys;  // all slots, back to front
};
using Timeline = std::variant<RotateTimeline, TranslateTimeline, ScaleTimeline, ColorTimeline, AttachmentTimeline,
                              DrawOrderTimeline>;

// These two are read, but not applied.
struct IkTimeline {
  struct Value {
    float mix = 1;
    int bendDirection = 1;
  };
  int constraint = 0;
  TimelineKeys<Value> keys;
};
struct DeformTimeline {
  int skin = 0, slot = 0;
  std::string attachmentName;
  TimelineKeys<std::shared_ptr<const std::vector<float>>> keys;
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<Timeline> timelines;
  std::vector<IkTimeline> ikTimelines;
  std::vector<DeformTimeline> deformTimelines;
  std::vector<SkeletonEvent> events;  // in order of time
};

struct SkeletonData {
  // Each finds the first of exactly that name, or none.
  const AnimationData* FindAnimation(std::string_view name) const;
  const Skin* FindSkin(std::string_view name) const;
  const Skin* DefaultSkin() const { return hasDefaultSkin ? &skins.front() : nullptr; }

  std::string hash, version, imagesPath;
  Vec2 size{};
  std::vector<BoneData> bones;
  std::vector<IkConstraintData> ikConstraints;
  std::vector<SlotData> slots;  // back to front
  std::vector<Skin> skins;
  bool hasDefaultSkin = false;  // then it is the first
  std::vector<SkeletonEvent> events;
  std::vector<AnimationData> animations;
};

// Takes points from a bone's space to that of its parent or of the skeleton.
struct BoneMatrix {
  static BoneMatrix From(const BonePose& pose);

  Vec2 Direction(Vec2 vector) const { return xAxis * vector.x + yAxis * vector.y; }
  Vec2 Point(Vec2 point) const { return origin + Direction(point); }

  Vec2 xAxis{1, 0}, yAxis{0, 1}, origin{};
};

}  // namespace tobrin::engine
