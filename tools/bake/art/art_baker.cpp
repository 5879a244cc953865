#include "bake/art/art_baker.h"

#include <deque>
#include <optional>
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
  // The page named as the folder is the first.
  const std::string* page = element.Find("data-page");
  if (!page) page = files.front()->Root().Find("data-page");
  if (page && *page != std::filesystem::path(job.resource).filename().string()) drawing.page = *page;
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

// Places the rectangles on a sheet of that width and at most that height, and gives the height that they take.
std::optional<int> PackOn(std::vector<stbrp_rect>& rects, int width, int height) {
  stbrp_context context;
  std::vector<stbrp_node> nodes(width);
  stbrp_init_target(&context, width, height, nodes.data(), width);
  if (!stbrp_pack_rects(&context, rects.data(), rects.size())) return std::nullopt;
  int used = 0;
  for (const stbrp_rect& rect : rects) used = std::max(used, rect.y + rect.h);
  return used;
}

// Places the rectangles on the narrowest sheet that is no higher than wide, and gives its size.
std::optional<glm::ivec2> Pack(std::vector<stbrp_rect>& rects) {
  for (int side = 64; side <= kMaxAtlasSide; side += 64) {
    if (const std::optional<int> height = PackOn(rects, side, side)) return glm::ivec2(side, *height);
  }
  return std::nullopt;
}

// Places the rectangles on the sheet of the fewest pixels, of any width, and gives its size: for a page, which has no
// earlier layout to keep.
std::optional<glm::ivec2> PackSmallest(std::vector<stbrp_rect>& rects) {
  std::optional<glm::ivec2> best;
  std::vector<stbrp_rect> placed;
  for (int width = 64; width <= kMaxAtlasSide; width += 64) {
    std::vector<stbrp_rect> tried = rects;
    const std::optional<int> height = PackOn(tried, width, kMaxAtlasSide);
    if (height && (!best || width * *height < best->x * best->y)) {
      best = glm::ivec2(width, *height);
      placed = std::move(tried);
    }
  }
  if (best) rects = std::move(placed);
  return best;
}

// What engine/assets/atlas.cpp reads: x, y, width, height and the four borders in pixels, the scale, the origin, 1
// when every pixel of the part that stretches is opaque, so that it hides what is behind it, and, in an atlas of
// several pages, the page with its width and height.
ContentNode::Entry Record(const Drawing& sprite, glm::ivec2 at, const Picture& picture,
                          std::optional<std::pair<int, glm::ivec2>> page) {
  const Vec4 border = sprite.border * sprite.scale;
  const bool opaqueMiddle =
      picture.IsOpaqueWithin(static_cast<int>(std::floor(border[0])), static_cast<int>(std::floor(border[1])),
                             picture.Width() - static_cast<int>(std::floor(border[2])),
                             picture.Height() - static_cast<int>(std::floor(border[3])));
  std::vector<float> fields = {float(at.x),
                               float(at.y),
                               float(picture.Width()),
                               float(picture.Height()),
                               border[0],
                               border[1],
                               border[2],
                               border[3],
                               sprite.scale,
                               -sprite.box.x,
                               sprite.box.YMax(),
                               float(opaqueMiddle)};
  if (page) fields.insert(fields.end(), {float(page->first), float(page->second.x), float(page->second.y)});
  std::vector<ContentNode> numbers;
  for (const float number : fields) numbers.push_back(sprite.place.WithText(fmt::to_string(number)));
  return {sprite.place.WithText(sprite.name), sprite.place.WithItems(std::move(numbers))};
}

// Where each sprite lies on one sheet, as the atlas is packed while it has a single page.
struct Sheet {
  glm::ivec2 size;
  std::vector<glm::ivec2> at;  // the sprites' top-left corners
};

Sheet PackSheet(const std::vector<const Picture*>& pictures, int slack) {
  std::vector<stbrp_rect> rects;
  for (const Picture* picture : pictures) {
    rects.push_back({.w = picture->Width() + 2 * kBleed + slack, .h = picture->Height() + 2 * kBleed + slack});
  }
  const auto size = slack == 0 ? Pack(rects) : PackSmallest(rects);
  if (!size) throw Error("the sprites do not fit one atlas; split the folder, or make the big ones textures");
  Sheet sheet{.size = *size};
  for (const stbrp_rect& rect : rects) sheet.at.emplace_back(rect.x + kBleed, rect.y + kBleed);
  return sheet;
}

// A mipmap's pixel is the mean of a square of 2, then 4 pixels, counted from the picture's bottom-left corner, where
// the graphics card starts. A sprite that lies on a page as it would on the single sheet, to a multiple of 4 from
// there, has the same mipmaps as on that sheet, and so looks the same wherever it is drawn small.
constexpr int kMipmapSquare = 4;

int Residue(int value) { return (value % kMipmapSquare + kMipmapSquare) % kMipmapSquare; }

// The sprites of one page, on a sheet whose height is a multiple of the square, each moved within its room so that
// it keeps its place on the single sheet to a multiple of the square.
Sheet PackPage(const std::vector<const Picture*>& pictures, const std::vector<glm::ivec2>& single, int singleHeight) {
  Sheet page = PackSheet(pictures, kMipmapSquare - 1);
  page.size.y += Residue(-page.size.y);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const int fromBottom = singleHeight - single[i].y;
    page.at[i] += glm::ivec2(Residue(single[i].x - page.at[i].x), Residue(page.size.y - page.at[i].y - fromBottom));
  }
  return page;
}

// The names of the pages, the first being that of the sprites that name none when there are such, and the sprites of
// each.
std::vector<std::vector<size_t>> PagesOf(const std::vector<Drawing>& sprites) {
  std::vector<std::string> names;
  for (const Drawing& sprite : sprites) {
    if (std::ranges::find(names, sprite.page) == names.end()) names.push_back(sprite.page);
  }
  std::ranges::stable_partition(names, [](const std::string& name) { return name.empty(); });
  std::vector<std::vector<size_t>> pages;
  for (const std::string& name : names) {
    std::vector<size_t>& members = pages.emplace_back();
    for (size_t i = 0; i < sprites.size(); ++i) {
      if (sprites[i].page == name) members.push_back(i);
    }
  }
  return pages;
}

void WriteAtlas(const std::vector<Drawing>& sprites, Job& job) {
  std::vector<Picture> pictures;
  std::vector<const Picture*> all;
  for (const Drawing& sprite : sprites) pictures.push_back(Picture::FromPng(sprite.png));
  for (const Picture& picture : pictures) all.push_back(&picture);
  const Sheet single = PackSheet(all, 0);
  const std::vector<std::vector<size_t>> pages = PagesOf(sprites);

  struct Placed {
    glm::ivec2 at;
    std::optional<std::pair<int, glm::ivec2>> page;
  };
  std::vector<Placed> placed(sprites.size());
  for (size_t number = 0; number < pages.size(); ++number) {
    const std::vector<size_t>& members = pages[number];
    std::vector<const Picture*> own;
    std::vector<glm::ivec2> onSingle;
    for (const size_t i : members) {
      own.push_back(&pictures[i]);
      onSingle.push_back(single.at[i]);
    }
    const Sheet sheet = pages.size() == 1 ? single : PackPage(own, onSingle, single.size.y);
    std::string ingredients = fmt::format("atlas {}x{}", sheet.size.x, sheet.size.y);
    for (size_t k = 0; k < members.size(); ++k) {
      const size_t i = members[k];
      ingredients += fmt::format(" {} {} ", sheet.at[k].x, sheet.at[k].y) + sprites[i].png;
      placed[i] = {sheet.at[k], pages.size() == 1 ? std::nullopt : std::optional(std::pair(int(number), sheet.size))};
    }
    const std::string file = number == 0 ? job.resource : fmt::format("{}.{}", job.resource, number);
    job.Write(file + ".png", job.Remember(ingredients, [&] {
      Picture picture(sheet.size.x, sheet.size.y);
      for (size_t k = 0; k < members.size(); ++k) picture.Paste(*own[k], sheet.at[k].x, sheet.at[k].y, kBleed);
      return picture.ToPng();
    }));
  }
  std::vector<ContentNode::Entry> records;
  for (size_t i = 0; i < sprites.size(); ++i)
    records.push_back(Record(sprites[i], placed[i].at, pictures[i], placed[i].page));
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
