#include "bake/art/art_baker.h"

#include <deque>
#include <sstream>

#include <fmt/format.h>
#include <stb_rect_pack.h>

#include "bake/art/picture.h"
#include "bake/art/svg.h"

namespace tobrin::bake {
namespace {

constexpr std::string_view kSharedDefinitions = "art/_defs";
constexpr int kMaxAtlasSide = 4096;
constexpr int kBleed = 2;

std::vector<float> Numbers(const SvgElement& element, std::string_view attribute) {
  std::vector<float> numbers;
  const std::string* text = element.Find(attribute);
  std::istringstream words(text ? *text : "");
  for (std::string word; words >> word;) numbers.push_back(element.place.WithText(word).Float());
  return numbers;
}

Rect BoxOf(const SvgElement& element, const std::string& document, Job& job) {
  std::vector<float> n = Numbers(element, "data-box");
  if (n.empty()) {
    std::istringstream measured(job.Remember("measure" + document, [&] {
      const Rect box = MeasureSvg(document);
      return fmt::format("{} {} {} {}", box.x, box.y, box.width, box.height);
    }));
    n.assign(std::istream_iterator<float>(measured), {});
  }
  if (n.size() == 3 || n.size() > 4) element.place.Fail("data-box is 'side', 'width height' or 'x y width height'");
  return n.size() == 4 ? Rect{n[0], n[1], n[2], n[3]} : Rect::FromCenter({}, {n.front(), n.back()});
}

Vec4 BorderOf(const SvgElement& element, Rect box) {
  const std::vector<float> n = Numbers(element, "data-border");
  if (n.empty()) return {};
  if (n.size() == 3 || n.size() > 4)
    element.place.Fail("data-border is 'all', 'sides ends' or 'left top right bottom'");
  const Vec4 border(n[0], n[1 % n.size()], n[2 % n.size()], n[3 % n.size()]);
  if (border[0] + border[2] >= box.width || border[1] + border[3] >= box.height) {
    element.place.Fail("the borders leave nothing to stretch");
  }
  return border;
}

Drawing Render(const SvgElement& element, std::span<const SvgFile* const> files, Job& job) {
  const std::string* texture = element.Find("data-texture");
  const std::string* name = texture ? texture : element.Find("data-sprite");
  if (!name) element.place.Fail("what stands outside <defs> needs data-sprite or data-texture");
  Drawing drawing{.name = *name, .place = element.place, .standsAlone = texture != nullptr};
  const std::string document = StandaloneSvg(element, files);
  if (const auto scale = Numbers(element, "data-scale"); !scale.empty()) drawing.scale = scale.front();
  try {
    const Rect box = drawing.box = BoxOf(element, document, job);
    drawing.border = BorderOf(element, box);
    const Vec2 pixels = box.Size() * drawing.scale;
    if (std::min(pixels.x, pixels.y) < 1 || std::max(pixels.x, pixels.y) > kMaxAtlasSide) {
      element.place.Fail(fmt::format("{} by {} pixels is no size for a picture", pixels.x, pixels.y));
    }
    drawing.png =
        job.Remember(fmt::format("{} {} {} {} {}{}", box.x, box.y, pixels.x, pixels.y, drawing.scale, document),
                     [&] { return RenderSvg(document, box, drawing.scale).ToPng(); });
  } catch (const FormatError& error) {
    element.place.Fail(fmt::format("'{}' cannot be drawn: {}", *name, error.what()));
  }
  return drawing;
}

// Places the rectangles on the narrowest sheet that is no higher than wide, and gives its size.
std::optional<glm::ivec2> Pack(std::vector<stbrp_rect>& rects) {
  for (int side = 64; side <= kMaxAtlasSide; side += 64) {
    stbrp_context context;
    std::vector<stbrp_node> nodes(side);
    stbrp_init_target(&context, side, side, nodes.data(), side);
    if (!stbrp_pack_rects(&context, rects.data(), rects.size())) continue;
    int height = 0;
    for (const stbrp_rect& rect : rects) height = std::max(height, rect.y + rect.h);
    return glm::ivec2(side, height);
  }
  return std::nullopt;
}

// What engine/assets/atlas.cpp reads: x, y, width, height and the four borders in pixels, the scale, the origin, and
// 1 when every pixel of the part that stretches is opaque, so that it hides what is behind it.
ContentNode::Entry Record(const Drawing& sprite, int x, int y, const Picture& picture) {
  const Vec4 border = sprite.border * sprite.scale;
  const bool opaqueMiddle =
      picture.IsOpaqueWithin(static_cast<int>(std::floor(border[0])), static_cast<int>(std::floor(border[1])),
                             picture.Width() - static_cast<int>(std::floor(border[2])),
                             picture.Height() - static_cast<int>(std::floor(border[3])));
  std::vector<ContentNode> numbers;
  for (const float number :
       {float(x), float(y), float(picture.Width()), float(picture.Height()), border[0], border[1], border[2], border[3],
        sprite.scale, -sprite.box.x, sprite.box.YMax(), float(opaqueMiddle)}) {
    numbers.push_back(sprite.place.WithText(fmt::to_string(number)));
  }
  return {sprite.place.WithText(sprite.name), sprite.place.WithItems(std::move(numbers))};
}

void WriteAtlas(const std::vector<Drawing>& sprites, Job& job) {
  std::vector<Picture> pictures;
  std::vector<stbrp_rect> rects;
  for (const Drawing& sprite : sprites) {
    const Picture& picture = pictures.emplace_back(Picture::FromPng(sprite.png));
    rects.push_back({.w = picture.Width() + 2 * kBleed, .h = picture.Height() + 2 * kBleed});
  }
  const auto size = Pack(rects);
  if (!size) throw Error("the sprites do not fit one atlas; split the folder, or make the big ones textures");

  std::string ingredients = "atlas";
  std::vector<ContentNode::Entry> records;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const int x = rects[i].x + kBleed, y = rects[i].y + kBleed;
    ingredients += sprites[i].png;
    records.push_back(Record(sprites[i], x, y, pictures[i]));
  }
  job.Write(job.resource + ".png", job.Remember(ingredients, [&] {
    Picture sheet(size->x, size->y);
    for (size_t i = 0; i < sprites.size(); ++i)
      sheet.Paste(pictures[i], rects[i].x + kBleed, rects[i].y + kBleed, kBleed);
    return sheet.ToPng();
  }));
  job.Write(job.resource + ".atlas", sprites.front().place.WithEntries(std::move(records)).Encode());
}

}  // namespace

std::vector<Drawing> RenderDrawings(Job& job, const std::filesystem::path& folder) {
  std::deque<SvgFile> loaded;
  const auto load = [&](const auto& file) { return &loaded.emplace_back(job.Read(file), ("content" / file).string()); };
  std::vector<const SvgFile*> sources, files(1);
  for (const auto& file : job.List(folder, ".svg")) {
    (file.filename().string().starts_with('_') ? files : sources).push_back(load(file));
  }
  for (const auto& file : job.List(kSharedDefinitions, ".svg")) files.push_back(load(file));

  std::vector<Drawing> drawings;
  std::map<std::string, ContentNode> places;
  for (const SvgFile* source : sources) {
    files.front() = source;
    for (const SvgElement& element : source->Root().children) {
      if (element.tag == "defs" || element.tag == "title") continue;
      const Drawing& drawing = drawings.emplace_back(Render(element, files, job));
      if (const auto [first, isNew] = places.emplace(drawing.name, drawing.place); !isNew) {
        drawing.place.Fail(fmt::format("the name '{}' is taken by {}", drawing.name, first->second.Place()));
      }
    }
  }
  return drawings;
}

void BakeArt(Job& job) {
  std::vector<Drawing> sprites;
  for (Drawing& drawing : RenderDrawings(job, job.source)) {
    if (drawing.standsAlone) {
      job.Write((std::filesystem::path(job.resource) / drawing.name).string() + ".png", std::move(drawing.png));
    } else {
      sprites.push_back(std::move(drawing));
    }
  }
  if (!sprites.empty()) WriteAtlas(sprites, job);
}

}  // namespace tobrin::bake
