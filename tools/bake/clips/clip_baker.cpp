/*
 * Turns a clip's YAML into two films, two stills, an icon, a button picture and a JSON document of
 * the films' facts. BakeClip builds one Scene, which loads the rig and its pictures once and then
 * draws itself for whatever framing and time it is given. Those drawings reach EncodeOgv as frames
 * or EncodePng as single pictures. The results go through Job::Remember, under keys that start
 * with a fingerprint of the clip and the scene.
 */
#include "bake/clips/clip_baker.h"

#include <cmath>

#include <fmt/format.h>

#include "bake/art/picture.h"
#include "bake/clips/ogv_writer.h"
#include "bake/rigs/rig_baker.h"
#include "bake/rigs/skeleton_writer.h"
#include "bake/sound/sound_baker.h"
#include "bake/yaml.h"
#include "base/json.h"
#include "engine/skeleton/skeleton_reader.h"

namespace tobrin::bake {
namespace {

using engine::AudioFrame;
using engine::Image;
using engine::PixelSize;

// 3,145,728 bytes; a film of exactly that size still passes.
constexpr size_t kLargestFilm = 3 * 1024 * 1024;
constexpr PixelSize kPortrait{540, 960};
constexpr PixelSize kLandscape{960, 540};
constexpr PixelSize kIcon{256, 256};
constexpr PixelSize kButton{160, 160};

// Which part of the scene a picture shows: the point at its centre, and pixels a unit.
struct Framing {
  PixelSize size;
  Vec2 centre;
  float scale = 1;
  float time = 0;  // for a still
};

// Keys left out give the defaults: the scene's origin at the centre, one pixel a unit, time 0.
Framing ReadFraming(const ContentNode& node, PixelSize size) {
  node.AllowKeys({"centre", "scale", "time"});
  return {.size = size,
          .centre = node.Find("centre").Vector2(Vec2(0)),
          .scale = node.Find("scale").Float(1),
          .time = node.Find("time").Float(0)};
}

// The scene rig, posed and drawn as `bake frames` draws it, on the clip's background.
class Scene {
 public:
  Scene(Job& job, const ContentNode& clip) : art(job), background(clip["background"].Colour()) {
    // Called for the images that the skeleton's attachments name. It hides the picture's index in
    // `uv.x`, which Draw reads back: the third picture loaded gets 2.
    const auto load = [this](const std::string& path) {
      const Drawing* drawing = art.Find(path);
      pictures.push_back(Picture::FromPng(drawing->png));
      // Repainting a drawing may leave the skeleton's bytes as they were, so the PNG bytes join
      // the fingerprint too.
      pictureBytes += drawing->png;
      return AttachmentImage{.uv = {.x = static_cast<float>(pictures.size() - 1)}};
    };
    // The rig is written to bytes and read back with the engine's own reader; the same bytes serve
    // the fingerprint.
    skeletonBytes = WriteSkeleton(BuildRig(job, art, clip["rig"].Text()));
    skeleton = std::make_unique<Skeleton>(std::make_shared<SkeletonData>(ReadSkeleton(skeletonBytes, load)));
    // Points into the data that `skeleton` holds, so it is good only as long as the skeleton is.
    animation = skeleton->Data().FindAnimation(clip["animation"].Text());
    if (!animation) clip["animation"].Fail("the rig has no such animation");
  }

  float Length() const { return animation->duration; }
  // Everything that the pictures depend on.
  std::string Fingerprint() const { return skeletonBytes + pictureBytes; }

  Image Draw(const Framing& framing, float time) {
    // Starting from the setup pose makes the picture depend on framing and time alone, not on what
    // was drawn before, so films and stills can share one scene.
    skeleton->SetToSetupPose();
    skeleton->Apply(*animation, time);
    skeleton->UpdateWorldTransform();
    quads.clear();
    skeleton->CollectQuads(quads);

    Picture canvas(framing.size.width, framing.size.height);
    {
      // The block ends the pen's life before the pixels are read below.
      const Picture::Pen owner = canvas.NewPen();
      cairo_t* pen = owner.get();
      cairo_set_source_rgb(pen, background.r, background.g, background.b);
      cairo_paint(pen);
      // Cairo applies the last of these three steps first to a point. With a 540 by 960 picture,
      // scale 2 and centre (0, 100), the point (10, 150) becomes (10, 50), then (20, -100), then
      // pixel (290, 380). The negative scale is there because y grows upwards in the scene and
      // downwards in Cairo.
      cairo_translate(pen, framing.size.width / 2., framing.size.height / 2.);
      cairo_scale(pen, framing.scale, -framing.scale);
      cairo_translate(pen, -framing.centre.x, -framing.centre.y);
      for (const SkeletonQuad& quad : quads) DrawQuad(pen, quad, pictures[RoundToInt(quad.image->uv.x)]);
    }
    // Cairo may hold back drawing until a flush, which must come before direct access to the
    // pixels.
    cairo_surface_flush(canvas.Surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.Surface());
    // In bytes, and possibly more than four a pixel, so rows are found by stride and not by width.
    const int stride = cairo_image_surface_get_stride(canvas.Surface());
    Image image(framing.size);
    for (int y = 0; y < framing.size.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < framing.size.width; ++x) {
        const uint32_t pixel = row[x];  // the background is opaque, so nothing is premultiplied
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in the lowest: 0xFF336699 gives 51,
        // 102, 153.
        image.At(x, y) = {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                          static_cast<uint8_t>(pixel), 255};
      }
    }
    return image;
  }

 private:
  RigArt art;
  Color background;
  std::vector<Picture> pictures;
  std::string pictureBytes;
  std::string skeletonBytes;
  std::unique_ptr<Skeleton> skeleton;
  const AnimationData* animation = nullptr;
  std::vector<SkeletonQuad> quads;
};

// The result is as long as `seconds` asks, whatever the score's length: a longer recording is cut,
// and a shorter one leaves default frames at the end. Samples alternate left and right, so frame 3
// comes from samples 6 and 7.
std::vector<AudioFrame> Soundtrack(const ContentNode& score, float seconds) {
  const Recording recording = Perform(Score::Parse(score));
  if (recording.samples.empty()) score.Fail("this score is silent");
  std::vector<AudioFrame> frames(Recording::FrameAt(seconds));
  // Clamping comes before scaling, since a sample of 1.5 would otherwise overflow 16 bits.
  const auto sample = [](float value) { return static_cast<int16_t>(std::clamp(value, -1.f, 1.f) * 32767.f); };
  for (size_t i = 0; i < frames.size() && 2 * i + 1 < recording.samples.size(); ++i) {
    frames[i] = {sample(recording.samples[2 * i]), sample(recording.samples[2 * i + 1])};
  }
  return frames;
}

}  // namespace

void BakeClip(Job& job) {
  const ContentNode clip = LoadYaml(job, job.source);
  clip.AllowKeys({"rig", "animation", "background", "framesPerSecond", "quality", "portrait", "landscape", "stills",
                  "icon", "button", "score"});
  const std::string name = job.source.stem().string();
  Scene scene(job, clip);
  const int framesPerSecond = clip.Find("framesPerSecond").Int(24);
  // Rounded to whole frames, and the check below sees the rounded count: at 24 a second, 0.98
  // seconds gives 24 frames and passes, while 0.97 gives 23 and fails.
  const int frameCount = static_cast<int>(std::lround(scene.Length() * framesPerSecond));
  if (frameCount < framesPerSecond) clip["animation"].Fail("a clip must last a second at least");
  const std::string fingerprint = clip.Encode() + scene.Fingerprint();

  Hashtable facts;
  for (const auto& [orientation, size] : {std::pair("portrait", kPortrait), std::pair("landscape", kLandscape)}) {
    const ContentNode node = clip[orientation];
    const Framing framing = ReadFraming(node, size);
    // The orientation in the key keeps the two films of one fingerprint apart; the stills, icon
    // and button add their own endings for the same reason.
    const std::string film = job.Remember(fingerprint + orientation, [&] {
      Film made{
          .size = size,
          .framesPerSecond = framesPerSecond,
          .frameCount = frameCount,
          .drawFrame = [&](int frame) { return scene.Draw(framing, static_cast<float>(frame) / framesPerSecond); },
          .quality = clip.Find("quality").Int(32)};
      // Measured from the frame count and not from the animation, so that sound and pictures end
      // together.
      made.sound = Soundtrack(clip["score"], static_cast<float>(frameCount) / framesPerSecond);
      made.soundFrequency = Recording::kRate;
      return EncodeOgv(made);
    });
    // Checked outside the callback, so a remembered film is held to the limit too.
    if (film.size() > kLargestFilm)
      node.Fail(fmt::format("the {} film takes {} bytes; lower its quality", orientation, film.size()));
    job.Write(fmt::format("CrossPromotion/{}_{}.ogv", name, orientation), film);
    // The duration is in milliseconds: 60 frames at 24 a second give 2500.
    facts.Set(orientation, Hashtable{{"duration", static_cast<int>(std::lround(frameCount * 1000.0 / framesPerSecond))},
                                     {"width", size.width},
                                     {"height", size.height}});
    // Both orientations show the same moment, each in its own framing.
    const float still = clip["stills"].Float();
    job.Write(
        fmt::format("CrossPromotion/{}_{}.png", name, orientation),
        job.Remember(fingerprint + orientation + "still", [&] { return scene.Draw(framing, still).EncodePng(); }));
  }
  job.Write(fmt::format("CrossPromotion/{}.json", name), WriteJson(facts, true));
  // Unlike the stills, these two take their time from their own framing.
  for (const auto& [kind, size] : {std::pair("icon", kIcon), std::pair("button", kButton)}) {
    const Framing framing = ReadFraming(clip[kind], size);
    job.Write(fmt::format("CrossPromotion/{}_{}.png", name, kind),
              job.Remember(fingerprint + kind, [&] { return scene.Draw(framing, framing.time).EncodePng(); }));
  }
}

}  // namespace tobrin::bake
