/*
 * Renders the chosen animations of a rig into one PNG. The rig is built, written to bytes and read
 * back, so the poses come from the same data that `ReadSkeleton` yields. Filming comes first: it
 * poses the one shared skeleton at evenly spaced times and settles the box and zoom of each strip.
 * Only then is the sheet's height known and the picture made. The strips are painted from top to
 * bottom, with one column for each frame.
 */
#include <fmt/format.h>

#include "bake/art/picture.h"
#include "bake/rigs/rig_baker.h"
#include "bake/rigs/skeleton_writer.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_reader.h"

namespace tobrin::bake {
namespace {

constexpr float kSheetWidth = 1800;
constexpr float kMargin = 6;
constexpr float kCaptionHeight = 16;

struct Frame {
  float time = 0;
  std::vector<SkeletonQuad> quads;
};

// The frames of one animation, and the box around them all.
struct Strip {
  std::string name;
  std::vector<Frame> frames;
  // These start at zero when `Film` makes the strip, so the box takes in the skeleton's origin as
  // well as the quads.
  Vec2 min, max;
  float zoom = 1;

  float Height() const { return (max.y - min.y) * zoom + kCaptionHeight + kMargin; }
};

Strip Film(Skeleton& skeleton, const AnimationData& animation, int frames) {
  Strip strip{.name = animation.name};
  // The strips share one skeleton, and this keeps the last pose of one animation out of the next.
  skeleton.SetToSetupPose();
  for (int i = 0; i < frames; ++i) {
    // The first frame is at 0 and the last at the full duration: 5 frames of a 2 s animation fall
    // at 0, 0.5, 1, 1.5 and 2. A single frame divides by 1 and shows the start.
    Frame& frame = strip.frames.emplace_back(animation.duration * i / std::max(1, frames - 1));
    skeleton.Apply(animation, frame.time);
    skeleton.UpdateWorldTransform();
    skeleton.CollectQuads(frame.quads);
    for (const SkeletonQuad& quad : frame.quads) {
      for (const Vec2 corner : quad.corners) {
        strip.min = glm::min(strip.min, corner);
        strip.max = glm::max(strip.max, corner);
      }
    }
  }
  // Fits the box to its column, but enlarges at most twice. With 6 frames a column has 1800 / 6 -
  // 6 = 294 to fill, so a box 588 wide gets a zoom of 0.5. The inner `max` keeps an empty box from
  // dividing by zero.
  strip.zoom = std::min(2.f, (kSheetWidth / frames - kMargin) / std::max(1.f, strip.max.x - strip.min.x));
  return strip;
}

}  // namespace

// Shows the slot's alpha, but not its tint.
void DrawQuad(cairo_t* pen, const SkeletonQuad& quad, const Picture& picture) {
  // Corner 1 is where the picture's top left goes, corner 2 ends its top edge and corner 0 its
  // left edge. Dividing by the size in pixels gives the step for one pixel, since cairo lays out
  // the source in pixels.
  const Vec2 origin = quad.corners[1];
  const Vec2 right = (quad.corners[2] - origin) / static_cast<float>(picture.Width());
  const Vec2 down = (quad.corners[0] - origin) / static_cast<float>(picture.Height());
  // A quad squashed to a line has no inverse matrix. Cairo would put the pen into an error state,
  // and nothing after it would be drawn.
  if (std::abs(right.x * down.y - right.y * down.x) < 1e-5f) return;
  const cairo_matrix_t placement{right.x, right.y, down.x, down.y, origin.x, origin.y};
  cairo_save(pen);
  cairo_transform(pen, &placement);
  cairo_set_operator(pen, quad.blend == SlotBlend::Additive ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(pen, picture.Surface(), 0, 0);
  cairo_paint_with_alpha(pen, quad.color.a);
  cairo_restore(pen);
}

std::string RigSheet(Job& job, const std::string& rig, const std::vector<std::string>& animations, int frames) {
  // The sheet shows what the game would read. With no textures here, an image's `uv.x` numbers its picture.
  RigArt art(job);
  std::vector<Picture> pictures;
  const auto load = [&](const std::string& path) {
    pictures.push_back(Picture::FromPng(art.Find(path)->png));
    return AttachmentImage{.uv = {.x = static_cast<float>(pictures.size() - 1)}};
  };
  Skeleton skeleton(std::make_shared<SkeletonData>(ReadSkeleton(WriteSkeleton(BuildRig(job, art, rig)), load)));
  // The last skin in the list is the one worn for all strips.
  if (!skeleton.Data().skins.empty()) skeleton.SetSkin(skeleton.Data().skins.back().name);

  std::vector<Strip> strips;
  for (const std::string& name : animations) {
    const AnimationData* animation = skeleton.Data().FindAnimation(name);
    if (!animation) throw KeyError(fmt::format("{} has no animation '{}'.", rig, name));
    strips.push_back(Film(skeleton, *animation, frames));
  }
  for (const AnimationData& animation : skeleton.Data().animations) {
    if (animations.empty()) strips.push_back(Film(skeleton, animation, frames));
  }
  float height = kMargin;
  for (const Strip& strip : strips) height += strip.Height();

  Picture sheet(kSheetWidth, height);
  const Picture::Pen owner = sheet.NewPen();
  cairo_t* pen = owner.get();
  cairo_set_source_rgb(pen, .68, .88, .98);
  cairo_paint(pen);
  cairo_set_source_rgb(pen, .05, .27, .35);
  cairo_set_font_size(pen, 12);
  for (const Strip& strip : strips) {
    for (int i = 0; i < frames; ++i) {
      cairo_save(pen);
      cairo_translate(pen, kMargin / 2 + i * kSheetWidth / frames, kCaptionHeight);
      cairo_move_to(pen, 0, -2);
      cairo_show_text(pen, (i == 0 ? strip.name : fmt::format("{:.2f} s", strip.frames[i].time)).c_str());
      // The skeleton's y axis points up and cairo's down, hence the minus. Together with the next
      // line it brings the box's top left, (min.x, max.y), to the pen's origin.
      cairo_scale(pen, strip.zoom, -strip.zoom);
      cairo_translate(pen, -strip.min.x, -strip.max.y);
      for (const SkeletonQuad& quad : strip.frames[i].quads)
        DrawQuad(pen, quad, pictures[RoundToInt(quad.image->uv.x)]);
      cairo_restore(pen);
    }
    // This is outside the save and restore of the frames, so the shift adds up from strip to
    // strip.
    cairo_translate(pen, 0, strip.Height());
  }
  return sheet.ToPng();
}

}  // namespace tobrin::bake
