/*
 * Parses a binary rig into `SkeletonData`. `ReadSkeleton` takes the hash and the version from the
 * input and, if the version fits, hands the same input to a loader that reads the rest in one
 * forward pass. The layout has no section offsets, so values that are not wanted must still be
 * read to reach the next ones. Each section is checked against the lists filled before it, which
 * makes the order of reading essential. A broken reference, a missing picture or unordered keys
 * end the load with an exception.
 */
#include "engine/skeleton/skeleton_reader.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "engine/skeleton/skeleton_input.h"

namespace tobrin::engine {
namespace {

// A draw-order or deform key of a few bytes unfolds into a value for every slot or vertex. This many are allowed in
// one file, so that a small one cannot ask for gigabytes.
constexpr size_t kMaxUnfoldedValues = 4'000'000;

// Whether a curve is stored after each key except the last.
enum class Curves { None, Between };

// Reads what follows the hash and the version in the layouts 3.0 to 3.3.
class SkeletonLeagacyLoader {
 public:
  // Keeps references to the input and the attachment loader, so both must outlive this object.
  SkeletonLeagacyLoader(SkeletonInput& input, const AttachmentLoader& attachmentLoader, float scale)
      : input(input), attachmentLoader(attachmentLoader), scale(scale) {}

  SkeletonData ReadSkeletonData(std::string hash, std::string version) &&;

 private:
  BoneData ReadBone();
  IkConstraintData ReadIkConstraint();
  SlotData ReadSlot();
  SkeletonEvent ReadEventDefinition();

  std::optional<Skin> ReadSkin(const std::string& skinName);
  Attachment ReadAttachment(const std::string& attachmentName);
  RegionAttachment ReadRegion(const std::string& name);
  MeshAttachment ReadMesh(const std::string& name, bool weighted);
  std::vector<float> ReadWeights(std::vector<int>& bones);
  AttachmentImage LoadImage(const std::string& path) const;

  AnimationData ReadAnimation(std::string name);
  void ReadSlotTimeline(int slot, AnimationData& animation);
  void ReadBoneTimeline(int bone, AnimationData& animation);
  IkTimeline ReadIkTimeline();
  DeformTimeline ReadDeformTimeline(int skin, int slot);
  std::shared_ptr<const std::vector<float>> ReadDeformedVertices(const MeshAttachment& mesh);
  void ReadDrawOrderTimeline(AnimationData& animation);
  std::vector<int> ReadDrawOrder();
  void ReadEventTimeline(AnimationData& animation);
  KeyCurve ReadCurve();
  float ReadTime(float previous);

  // Checks against the bones read so far, so it can be used only once the bone list is complete.
  int ReadBoneIndex() { return input.ReadIndex(data.bones.size(), "bone"); }
  int ReadSlotIndex() { return input.ReadIndex(data.slots.size(), "slot"); }
  void Unfold(size_t values);

  // Reads a count, and calls `read` that often.
  void ForEach(auto read) {
    for (int left = input.ReadCount(); left > 0; --left) read();
  }

  template <class Read>
  auto ReadKeys(int count, Curves curves, Read readValue) {
    TimelineKeys<std::invoke_result_t<Read>> keys;
    for (int left = count; left > 0; --left) {
      // The first key is compared with 0, which rules out negative times.
      const float time = ReadTime(keys.empty() ? 0 : keys.back().time);
      keys.push_back({time, readValue()});
      // A curve leads to the next key, so the last key has none: three keys come with two curves.
      if (curves == Curves::Between && left > 1) keys.back().curve = ReadCurve();
    }
    return keys;
  }

  SkeletonInput& input;
  const AttachmentLoader& attachmentLoader;
  const float scale;
  // Grows while reading; later sections look up bones, slots, skins and events in it.
  SkeletonData data;
  bool nonessential = false;  // whether the file carries what only an editor needs
  float duration = 0;         // the latest key of the animation being read
  // Adds up over the whole file and is not reset for each animation.
  size_t unfoldedValues = 0;
};

// Callable only on a temporary, because it moves the finished data out and leaves the loader
// spent.
SkeletonData SkeletonLeagacyLoader::ReadSkeletonData(std::string hash, std::string version) && {
  data.hash = std::move(hash);
  data.version = std::move(version);
  data.size = input.ReadVec2();
  nonessential = input.ReadBoolean();
  if (nonessential) data.imagesPath = input.ReadName();

  ForEach([&] { data.bones.push_back(ReadBone()); });
  ForEach([&] { data.ikConstraints.push_back(ReadIkConstraint()); });
  ForEach([&] { data.slots.push_back(ReadSlot()); });
  // The default skin comes first and without a name. If it has no slots it is left out, and skin
  // indices in the animations then count from the first named skin.
  if (std::optional<Skin> skin = ReadSkin("default")) {
    data.skins.push_back(*std::move(skin));
    data.hasDefaultSkin = true;
  }
  ForEach([&] {
    const std::string name = input.ReadName();
    // A named skin without slots is kept as an empty one, so that the indices of the skins after
    // it still fit.
    data.skins.push_back(ReadSkin(name).value_or(Skin{.name = name}));
  });
  ForEach([&] { data.events.push_back(ReadEventDefinition()); });
  ForEach([&] { data.animations.push_back(ReadAnimation(input.ReadName())); });
  return std::move(data);
}

BoneData SkeletonLeagacyLoader::ReadBone() {
  // The parent is stored plus one: 0 becomes -1 for a root, 1 becomes bone 0. This bone is not in
  // the list yet, so the limit admits just the bones before it. That guarantees the parents-first
  // order on which `UpdateWorldTransform` relies.
  BoneData bone{.name = input.ReadName(), .parent = input.ReadIndex(data.bones.size() + 1, "parent bone") - 1};
  // `scale` applies to distances; the bone's own scale factors and angles stay as stored.
  bone.setup.position = input.ReadVec2() * scale;
  bone.setup.scale = input.ReadVec2();
  bone.setup.rotation = input.ReadFloat();
  bone.length = input.ReadFloat() * scale;
  bone.inheritScale = input.ReadBoolean();
  bone.inheritRotation = input.ReadBoolean();
  // Dropped, but it must be read to reach the next bone.
  if (nonessential) input.ReadColor();
  return bone;
}

IkConstraintData SkeletonLeagacyLoader::ReadIkConstraint() {
  IkConstraintData constraint{.name = input.ReadName()};
  ForEach([&] { constraint.bones.push_back(ReadBoneIndex()); });
  constraint.target = ReadBoneIndex();
  constraint.mix = input.ReadFloat();
  constraint.bendDirection = input.ReadSByte();
  return constraint;
}

SlotData SkeletonLeagacyLoader::ReadSlot() {
  // Braced initialisers run from left to right, so the fields are read in the order written here.
  return {.name = input.ReadName(),
          .bone = ReadBoneIndex(),
          .color = input.ReadColor(),
          .attachmentName = input.ReadName(),
          .blend = static_cast<SlotBlend>(input.ReadIndex(static_cast<size_t>(SlotBlend::Screen) + 1, "blend mode"))};
}

SkeletonEvent SkeletonLeagacyLoader::ReadEventDefinition() {
  return {.name = input.ReadName(),
          .intValue = input.ReadInt(false),
          .floatValue = input.ReadFloat(),
          .stringValue = input.ReadName()};
}

std::optional<Skin> SkeletonLeagacyLoader::ReadSkin(const std::string& skinName) {
  std::optional<Skin> skin;
  ForEach([&] {
    // Created with the first slot, so a skin without slots comes back as none and the caller
    // decides what that means.
    if (!skin) skin = Skin{.name = skinName};
    const int slot = ReadSlotIndex();
    ForEach([&] {
      const std::string key = input.ReadName();
      // The key is what slots and timelines refer to; the attachment may carry a name of its own.
      skin->entries.push_back({slot, key, ReadAttachment(key)});
    });
  });
  return skin;
}

Attachment SkeletonLeagacyLoader::ReadAttachment(const std::string& attachmentName) {
  // Names fall back step by step: without a stored name the key is used, and without a stored path
  // the name. An entry "hand" with neither shows the picture "hand".
  const std::string name = input.ReadString().value_or(attachmentName);
  // A byte that matches no kind passes through the switch to the exception below.
  switch (static_cast<AttachmentKind>(input.ReadByte())) {
    case AttachmentKind::Region: return {name, ReadRegion(name)};
    case AttachmentKind::BoundingBox: return {name, BoundingBoxAttachment{input.ReadFloatArray(scale)}};
    case AttachmentKind::Mesh: return {name, ReadMesh(name, false)};
    case AttachmentKind::WeightedMesh: return {name, ReadMesh(name, true)};
  }
  throw FormatError(fmt::format("\"{}\" is of an unknown kind: attachment cannot be null.", name));
}

// One missing picture fails the whole rig, so an attachment with an image can count on having been
// given one.
AttachmentImage SkeletonLeagacyLoader::LoadImage(const std::string& path) const {
  if (std::optional<AttachmentImage> image = attachmentLoader(path)) return *std::move(image);
  throw FormatError(fmt::format("There is no picture \"{}\": attachment cannot be null.", path));
}

RegionAttachment SkeletonLeagacyLoader::ReadRegion(const std::string& name) {
  RegionAttachment region{.path = input.ReadString().value_or(name)};
  region.image = LoadImage(region.path);
  region.pose.position = input.ReadVec2() * scale;
  region.pose.scale = input.ReadVec2();
  region.pose.rotation = input.ReadFloat();
  region.size = input.ReadVec2() * scale;
  region.color = input.ReadColor();
  // Needs the pose and the size, so it comes after both have been read.
  region.UpdateOffset();
  return region;
}

MeshAttachment SkeletonLeagacyLoader::ReadMesh(const std::string& name, bool weighted) {
  MeshAttachment mesh{.path = input.ReadString().value_or(name)};
  mesh.image = LoadImage(mesh.path);
  mesh.regionUVs = input.ReadFloatArray(1);
  mesh.triangles = input.ReadShortArray();
  mesh.vertices =
      std::make_shared<const std::vector<float>>(weighted ? ReadWeights(mesh.bones) : input.ReadFloatArray(scale));
  // Counts two numbers per vertex. A weighted mesh stores three values for each bone of a vertex,
  // so its vertex count has to come from the texture coordinates instead.
  mesh.worldVerticesLength = static_cast<int>(weighted ? mesh.regionUVs.size() : mesh.vertices->size());
  // With eight numbers there are four vertices, and indices 0 to 3 pass. Negative ones cannot
  // occur, as they are read from two unsigned bytes.
  if (std::ranges::any_of(mesh.triangles, [&](int vertex) { return vertex >= mesh.worldVerticesLength / 2; })) {
    throw IndexError(fmt::format("A triangle of the mesh \"{}\" refers to a vertex that it lacks.", name));
  }

  // Region coordinates count from the top left.
  const Rect uv = mesh.image.uv;
  for (size_t i = 0; i < mesh.regionUVs.size(); ++i) {
    // Even entries are horizontal, odd ones vertical. The vertical ones are flipped: 0 gives the
    // top edge of the picture's rectangle, 1 a point one height below it.
    mesh.uvs.push_back(i % 2 == 0 ? uv.x + mesh.regionUVs[i] * uv.width : uv.YMax() - mesh.regionUVs[i] * uv.height);
  }
  mesh.color = input.ReadColor();
  // Stored as a number of vertices but kept as a number of coordinates: 4 becomes 8. The limit
  // allows for every vertex being on the hull.
  mesh.hullLength = input.ReadIndex(mesh.worldVerticesLength / 2 + 1, "hull vertex") * 2;
  if (nonessential) {
    mesh.edges = input.ReadIntArray();
    mesh.size = input.ReadVec2() * scale;
  }
  return mesh;
}

// Splits the stored numbers in two: `bones` receives a count and that many bone indices for each
// vertex, the result x, y and weight for each of those bones.
std::vector<float> SkeletonLeagacyLoader::ReadWeights(std::vector<int>& bones) {
  std::vector<float> vertices;
  // The count is of numbers, not of vertices. A vertex takes one for its number of bones and four
  // for each bone, so one that hangs on two bones uses up nine.
  for (int left = input.ReadCount(); left > 0; --left) {
    // Counts and bone indices are stored as floats here, like the values around them.
    const int influences = TruncateToInt(input.ReadFloat());
    if (influences < 0) throw FormatError("A mesh vertex hangs on a negative number of bones.");
    bones.push_back(influences);
    for (int i = 0; i < influences; ++i, left -= 4) {
      const int bone = TruncateToInt(input.ReadFloat());
      if (bone < 0 || bone >= std::ssize(data.bones)) {
        throw IndexError(fmt::format("A mesh vertex hangs on bone {} of {}.", bone, data.bones.size()));
      }
      bones.push_back(bone);
      const Vec2 position = input.ReadVec2() * scale;
      // The position is scaled as a distance, the weight is not.
      vertices.insert(vertices.end(), {position.x, position.y, input.ReadFloat()});
    }
  }
  return vertices;
}

AnimationData SkeletonLeagacyLoader::ReadAnimation(std::string name) {
  AnimationData animation{.name = std::move(name)};
  // Starts afresh for each animation. `ReadTime` raises it with each key it reads, including those
  // of events and of timelines that are not applied.
  duration = 0;
  // Timelines are grouped by what they move: a list of slots, each with its own list of timelines,
  // then the same for bones, and for deforms skins, slots and attachments.
  ForEach([&] {
    const int slot = ReadSlotIndex();
    ForEach([&] { ReadSlotTimeline(slot, animation); });
  });
  ForEach([&] {
    const int bone = ReadBoneIndex();
    ForEach([&] { ReadBoneTimeline(bone, animation); });
  });
  ForEach([&] { animation.ikTimelines.push_back(ReadIkTimeline()); });
  ForEach([&] {
    const int skin = input.ReadIndex(data.skins.size(), "skin");
    ForEach([&] {
      const int slot = ReadSlotIndex();
      ForEach([&] { animation.deformTimelines.push_back(ReadDeformTimeline(skin, slot)); });
    });
  });
  ReadDrawOrderTimeline(animation);
  ReadEventTimeline(animation);
  animation.duration = duration;
  return animation;
}

void SkeletonLeagacyLoader::ReadSlotTimeline(int slot, AnimationData& animation) {
  const auto kind = static_cast<TimelineKind>(input.ReadByte());
  const int count = input.ReadCount();
  if (kind == TimelineKind::Color) {
    animation.timelines.emplace_back(
        ColorTimeline{slot, ReadKeys(count, Curves::Between, [&] { return input.ReadColor(); })});
  } else if (kind == TimelineKind::Attachment) {
    animation.timelines.emplace_back(
        AttachmentTimeline{slot, ReadKeys(count, Curves::None, [&] { return input.ReadName(); })});
  }
}

void SkeletonLeagacyLoader::ReadBoneTimeline(int bone, AnimationData& animation) {
  const auto kind = static_cast<TimelineKind>(input.ReadByte());
  const int count = input.ReadCount();
  const auto readKeys = [&](auto readValue) { return ReadKeys(count, Curves::Between, readValue); };
  if (kind == TimelineKind::Rotate) {
    animation.timelines.emplace_back(RotateTimeline{bone, readKeys([&] { return input.ReadFloat(); })});
  } else if (kind == TimelineKind::Translate) {
    animation.timelines.emplace_back(TranslateTimeline{bone, readKeys([&] { return input.ReadVec2() * scale; })});
  } else if (kind == TimelineKind::Scale) {
    animation.timelines.emplace_back(ScaleTimeline{bone, readKeys([&] { return input.ReadVec2(); })});
  } else if (kind == TimelineKind::FlipX || kind == TimelineKind::FlipY) {
    // Flips are read past and not kept. Their times bypass `ReadTime`, so they do not lengthen the
    // animation.
    for (int i = 0; i < count; ++i) {
      input.ReadFloat();
      input.ReadBoolean();
    }
  }
}

IkTimeline SkeletonLeagacyLoader::ReadIkTimeline() {
  return {.constraint = input.ReadIndex(data.ikConstraints.size(), "IK constraint"),
          .keys = ReadKeys(input.ReadCount(), Curves::Between,
                           [&] { return IkTimeline::Value{input.ReadFloat(), input.ReadSByte()}; })};
}

DeformTimeline SkeletonLeagacyLoader::ReadDeformTimeline(int skin, int slot) {
  const std::string key = input.ReadName();
  // Looks in the named skin alone, without falling back to the default one. The pointer stays
  // valid while the keys are read, because no skins are added any more.
  const Skin::Entry* entry = data.skins[skin].Find(slot, key);
  const auto* mesh = entry ? std::get_if<MeshAttachment>(&entry->attachment.shape) : nullptr;
  if (!mesh) throw FormatError(fmt::format("\"{}\" is deformed, but is no mesh of its skin.", key));
  return {skin, slot, key, ReadKeys(input.ReadCount(), Curves::Between, [&] { return ReadDeformedVertices(*mesh); })};
}

// A key stores one run of offsets from the mesh's own vertices. With eight values, a count of 2
// and a start of 4, the values 4 and 5 move and the rest stay as they were.
std::shared_ptr<const std::vector<float>> SkeletonLeagacyLoader::ReadDeformedVertices(const MeshAttachment& mesh) {
  const size_t size = mesh.vertices->size();
  const int count = input.ReadIndex(size + 1, "deformed value");
  // An undeformed key shares the mesh's vertices instead of copying them, and so does not count
  // towards the limit.
  if (count == 0) return mesh.vertices;
  // The limit keeps the run inside the list: of eight values, a run of two can start at 6 at the
  // latest.
  const int start = input.ReadIndex(size - count + 1, "first deformed value");
  // Counted before the copy is made, so the limit holds before the memory is taken.
  Unfold(size);
  std::vector<float> vertices = *mesh.vertices;
  for (int i = start; i < start + count; ++i) vertices[i] += input.ReadFloat() * scale;
  return std::make_shared<const std::vector<float>>(std::move(vertices));
}

void SkeletonLeagacyLoader::ReadDrawOrderTimeline(AnimationData& animation) {
  TimelineKeys<std::vector<int>> keys;
  ForEach([&] {
    std::vector<int> order = ReadDrawOrder();
    keys.push_back({ReadTime(keys.empty() ? 0 : keys.back().time), std::move(order)});
  });
  // Without keys there is no timeline, so applying the animation leaves the draw order as it is.
  if (!keys.empty()) animation.timelines.emplace_back(DrawOrderTimeline{std::move(keys)});
}

// The file lists the slots that move, in setup order, each with its offset; the others close ranks around them.
std::vector<int> SkeletonLeagacyLoader::ReadDrawOrder() {
  constexpr int kFree = -1;
  const int slotCount = static_cast<int>(data.slots.size());
  Unfold(slotCount);
  // `order` is indexed by place and holds slots; `unchanged` collects the slots that the file does
  // not list.
  std::vector<int> order(slotCount, kFree), unchanged;
  int next = 0;
  ForEach([&] {
    const int slot = ReadSlotIndex();
    // Added in 64 bits, since a corrupt offset could overflow an int. Offsets to the back are
    // negative numbers stored in all five bytes.
    const int64_t place = int64_t{slot} + input.ReadInt(true);
    // `next` is the first slot not dealt with yet, so a smaller one is repeated or out of order. A
    // place can be taken only once.
    if (slot < next || place < 0 || place >= slotCount || order[place] != kFree) {
      throw IndexError(fmt::format("A draw order cannot move slot {} to place {}.", slot, place));
    }
    while (next < slot) unchanged.push_back(next++);
    // The slots before this one have just gone to `unchanged`, and `next` now steps past it.
    order[place] = next++;
  });
  while (next < slotCount) unchanged.push_back(next++);

  // Of four slots, moving slot 0 by 2 puts it at place 2 and leaves 1, 2 and 3 to fill the gaps,
  // which gives 1, 2, 0, 3. Each moved slot took exactly one place, so there are as many gaps as
  // fillers.
  auto filler = unchanged.begin();
  for (int& slot : order) {
    if (slot == kFree) slot = *filler++;
  }
  return order;
}

void SkeletonLeagacyLoader::ReadEventTimeline(AnimationData& animation) {
  ForEach([&] {
    const float time = ReadTime(animation.events.empty() ? 0 : animation.events.back().time);
    const SkeletonEvent& definition = data.events[input.ReadIndex(data.events.size(), "event")];
    // Each event copies the texts of its definition, so a long text used by many short keys counts
    // towards the limit.
    Unfold(definition.name.size() + definition.stringValue.size());
    // The numbers are stored with each event, but a text only where the flag says so; otherwise
    // the definition's is used.
    animation.events.push_back({.name = definition.name,
                                .time = time,
                                .intValue = input.ReadInt(false),
                                .floatValue = input.ReadFloat(),
                                .stringValue = input.ReadBoolean() ? input.ReadName() : definition.stringValue});
  });
}

KeyCurve SkeletonLeagacyLoader::ReadCurve() {
  const auto kind = static_cast<KeyCurve::Kind>(input.ReadByte());
  // Just a Bezier curve has more bytes after its kind: two control points. Kinds other than Bezier
  // and stepped are taken as linear.
  if (kind == KeyCurve::Kind::Bezier) return {kind, input.ReadVec2(), input.ReadVec2()};
  return {kind == KeyCurve::Kind::Stepped ? kind : KeyCurve::Kind::Linear};
}

float SkeletonLeagacyLoader::ReadTime(float previous) {
  const float time = input.ReadFloat();
  // Equal times are allowed. Together with the refusal of numbers that are not finite in
  // `ReadFloat`, this keeps the keys sorted.
  if (time < previous) throw FormatError(fmt::format("A key at {} s follows one at {} s.", time, previous));
  duration = std::max(duration, time);
  return time;
}

// Callers add the size of a copy before making it.
void SkeletonLeagacyLoader::Unfold(size_t values) {
  unfoldedValues += values;
  if (unfoldedValues > kMaxUnfoldedValues) throw FormatError("The skeleton's animations are too large.");
}

// Takes the text up to the next dot off `version`.
int TakeNumber(std::string_view& version) {
  const std::string_view part = version.substr(0, version.find('.'));
  // The last part has no dot after it, so the length is capped at what is left.
  version.remove_prefix(std::min(version.size(), part.size() + 1));
  int number = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
  // A part that is empty or not a number to its end counts as 0.
  return error == std::errc{} && end == part.data() + part.size() ? number : 0;
}

}  // namespace

SkeletonVersion GetVersion(std::string_view version) {
  // The initialisers run from left to right, so each call takes the next part: "3.2.01" gives 3, 2
  // and 1, and "3.3" gives 3, 3 and 0.
  return {.major = TakeNumber(version), .minor = TakeNumber(version), .revision = TakeNumber(version)};
}

SkeletonData ReadSkeleton(std::string_view bytes, const AttachmentLoader& attachmentLoader, float scale) {
  SkeletonInput input(bytes);
  std::string hash = input.ReadName();
  std::string version = input.ReadName();
  // The version is checked before anything that depends on the layout is read. The revision plays
  // no part: "3.3.07" passes and "3.4.00" does not.
  if (const SkeletonVersion number = GetVersion(version); number.major != 3 || number.minor > 3) {
    throw FormatError(fmt::format("Skeleton data of version \"{}\" cannot be read: only 3.0 to 3.3 can.", version));
  }
  return SkeletonLeagacyLoader(input, attachmentLoader, scale).ReadSkeletonData(std::move(hash), std::move(version));
}

}  // namespace tobrin::engine
