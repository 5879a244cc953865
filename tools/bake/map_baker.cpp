#include "bake/map_baker.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include <fmt/format.h>

#include "bake/art/art_baker.h"
#include "bake/art/picture.h"
#include "bake/yaml.h"
#include "base/hash.h"
#include "base/random.h"

namespace tobrin::bake {
namespace {

constexpr float kScreen = 1136;  // the height of a portrait screen at 640 wide
constexpr float kPi = 3.14159265f;

struct Element {
  std::string prefab;
  float x, y, halfHeight;
  float scaleX = 1;
  std::string properties;  // JSON of the template's serialised properties
  float halfWidth = 50;
};

std::string Json(const Element& e) {
  return fmt::format(
      "{{prefabName: '{}', position: [{:.2f}, {:.2f}, 0], topEdge: {:.2f}, bottomEdge: {:.2f}, scale: [{:.2f}, 1, 1], "
      "instantiatorDataAsJSON: '{}', usingAssetBundle: false}}",
      e.prefab, e.x, e.y, e.y + e.halfHeight, e.y - e.halfHeight, e.scaleX, e.properties);
}

int CountLevels(Job& job, const std::filesystem::path& folder) {
  const auto files = job.List(folder, ".yaml");
  return static_cast<int>(
      std::ranges::count_if(files, [](const auto& f) { return !f.filename().string().starts_with("_"); }));
}

// The dots of a map: a level list's levels, or, for a nested database, the levels of its first group and the chest
// that ends a treasure map, since every group has as many.
int LevelCount(Job& job, const ContentNode& description) {
  const std::string folder = "levels/" + description["levelList"].Text();
  int listed = CountLevels(job, folder);
  if (const std::string file = folder + "/_database.yaml"; job.Exists(file)) {
    const ContentNode database = LoadYaml(job, file);
    if (const ContentNode tiers = database.Find("tiers"); tiers && !tiers.Items().empty()) {
      const auto& first = tiers.Items().front().Items();
      if (first.empty()) tiers.Items().front().Fail("a tier needs at least one group");
      listed = CountLevels(job, folder + "/" + first.front().Text()) + 1;
    } else if (const ContentNode groups = database.Find("groups"); groups && !groups.Items().empty()) {
      listed = CountLevels(job, folder + "/" + groups.Items().front().Text());
    }
  }
  return std::max(listed, description.Find("levels").Int(0));
}

// The pictures of the atlas "Map", by name, with where their origin lies in them.
struct Art {
  struct Piece {
    Picture picture;
    Rect box;  // in layout units around the origin, y downwards
  };
  std::map<std::string, Piece> pieces;

  const Piece& At(const ContentNode& place, const std::string& name) const {
    const auto found = pieces.find(name);
    if (found == pieces.end()) place.Fail("the atlas Map has no picture " + name);
    return found->second;
  }
};

// One stretch of the column: a chapter's ground, whether it lies only under the way (a deck over the sea), and the
// strip laid over its upper edge, `at` units below the strip's top.
struct Band {
  float from = 0, to = 0;
  std::string ground;
  float strip = 0;  // the ground's width along the way, over the sea; 0 covers the whole column
  std::string rim;  // of such a strip: "beam" (a deck on piles) or "cliff" (a rock face in the surf)
  std::string edge;
  float edgeAt = 0;
  std::vector<Rect> platforms;  // decks beside the way, joined to it, for the landmarks of a pier
  std::vector<Rect> basins;     // water in a quay, walled, for boats to moor
};

// Everything of the map that does not move or take taps, painted in content units (y upwards) over any rectangle,
// so that neighbouring tiles join without a seam whatever their size.
class GroundPainter {
 public:
  // The water under everything, and the open water beside the column for wide screens.
  struct Sea {
    std::string ground = "SeaTexture", left = "SideLeft", right = "SideRight";
    bool stones = false;  // the way is stepping stones over the water, not a path
  };

  GroundPainter(const Art& art, const ContentNode& place, std::vector<Band> bands, std::vector<Vec2> way, float width,
                Sea sea)
      : art(art), place(place), bands(std::move(bands)), way(std::move(way)), width(width), sea(std::move(sea)) {}

  Picture Paint(Rect area, float scale) const {
    const int pixels = std::max(1, static_cast<int>(std::lround(area.width * scale)));
    Picture picture(pixels, std::max(1, static_cast<int>(std::lround(area.height * scale))));
    const auto pen = picture.NewPen();
    cairo_t* cr = pen.get();
    origin = area.Min();
    cairo_scale(cr, scale, -scale);
    cairo_translate(cr, -area.x, -area.YMax());
    Fill(cr, sea.ground, area, {0, 0});
    // The open sea beside the column, for wide screens.
    if (area.x < 0)
      Fill(cr, sea.left, Rect{area.x, area.y, std::min(0.f, area.XMax()) - area.x, area.height}, {-384, 0});
    if (area.XMax() > width) {
      const float from = std::max(width, area.x);
      Fill(cr, sea.right, Rect{from, area.y, area.XMax() - from, area.height}, {width, 0});
    }
    for (const Band& band : bands) PaintBand(cr, band, area);
    for (const Band& band : bands) {
      if (band.edge.empty()) continue;
      const Art::Piece& strip = art.At(place, band.edge);
      const float top = band.to + band.edgeAt;
      Fill(cr, band.edge, Rect{0, top - strip.box.height, width, strip.box.height}, {0, top});
    }
    PaintWay(cr, area);
    Fill(cr, "RockBorderLeft", Rect{-56, area.y, 112, area.height}, {-56, 0});
    Fill(cr, "RockBorderRight", Rect{width - 56, area.y, 112, area.height}, {width - 56, 0});
    return picture;
  }

 private:
  // Repeats a texture over a rectangle, with the texture's top left corner at `anchor` (and every whole repeat of it).
  void Fill(cairo_t* cr, const std::string& texture, Rect rect, Vec2 anchor) const {
    if (rect.width <= 0 || rect.height <= 0) return;
    cairo_pattern_t* pattern = Pattern(texture, anchor);
    cairo_save(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
  }

  // The texture repeated everywhere, its top left corner at `anchor`. The caller destroys it.
  cairo_pattern_t* Pattern(const std::string& texture, Vec2 anchor) const {
    const Art::Piece& piece = art.At(place, texture);
    // The same pattern anchored a whole number of repeats nearer the tile: the graphics library keeps pattern
    // places in 16-bit whole numbers of pixels, far less than the height of a map.
    anchor.x += std::floor((origin.x - anchor.x) / piece.box.width) * piece.box.width;
    anchor.y += std::floor((origin.y - anchor.y) / piece.box.height) * piece.box.height;
    const float density = static_cast<float>(piece.picture.Width()) / piece.box.width;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece.picture.Surface());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, density, 0, 0, -density, -density * anchor.x, density * anchor.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    return pattern;
  }

  void TraceWay(cairo_t* cr, float from, float to) const {
    cairo_new_path(cr);
    bool first = true;
    for (const Vec2& point : way) {
      if (point.y < from - 200 || point.y > to + 200) continue;
      if (first)
        cairo_move_to(cr, point.x, point.y);
      else
        cairo_line_to(cr, point.x, point.y);
      first = false;
    }
  }

  static void Rgb(cairo_t* cr, uint32_t rgb, double alpha = 1) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255., ((rgb >> 8) & 255) / 255., (rgb & 255) / 255., alpha);
  }

  void RoundedRect(cairo_t* cr, Rect r, float radius) const {
    cairo_new_path(cr);
    cairo_arc(cr, r.XMax() - radius, r.YMax() - radius, radius, 0, kPi / 2);
    cairo_arc(cr, r.x + radius, r.YMax() - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, r.x + radius, r.y + radius, radius, kPi, 1.5 * kPi);
    cairo_arc(cr, r.XMax() - radius, r.y + radius, radius, 1.5 * kPi, 2 * kPi);
    cairo_close_path(cr);
  }

  // The way's line, or a platform's outline, as the current path.
  void StrokeLayers(cairo_t* cr, const Band& band, const std::function<void()>& trace, float width) const {
    if (band.rim == "shore") {
      // Shallows, then the surf on the sand's edge, then the wet sand.
      trace();
      Rgb(cr, 0x8FE6FF, 0.55);
      cairo_set_line_width(cr, width + 90);
      cairo_stroke(cr);
      trace();
      Rgb(cr, 0xFFFFFF, 0.9);
      cairo_set_line_width(cr, width + 22);
      cairo_stroke(cr);
      trace();
      Rgb(cr, 0xEFC27A);
      cairo_set_line_width(cr, width + 8);
      cairo_stroke(cr);
    } else if (band.rim == "cliff") {
      trace();
      Rgb(cr, 0xFFFFFF, 0.55);  // surf
      cairo_set_line_width(cr, width + 70);
      cairo_stroke(cr);
      cairo_save(cr);
      cairo_translate(cr, 0, -22);
      trace();
      Rgb(cr, 0x5C4A6E);
      cairo_set_line_width(cr, width + 16);
      cairo_stroke_preserve(cr);
      Rgb(cr, 0x9A86A8);
      cairo_set_line_width(cr, width + 8);
      cairo_stroke(cr);
      cairo_restore(cr);
      trace();
      Rgb(cr, 0x2E9A32);
      cairo_set_line_width(cr, width + 6);
      cairo_stroke(cr);
    } else {
      cairo_save(cr);
      cairo_translate(cr, 6, -12);
      trace();
      Rgb(cr, 0x12307A, 0.35);  // the deck's shadow on the water
      cairo_set_line_width(cr, width + 8);
      cairo_stroke(cr);
      cairo_restore(cr);
      trace();
      Rgb(cr, 0x5E301C);
      cairo_set_line_width(cr, width + 10);
      cairo_stroke_preserve(cr);
      Rgb(cr, 0xB06A36);
      cairo_set_line_width(cr, width + 4);
      cairo_stroke(cr);
    }
    trace();
    cairo_pattern_t* ground = Pattern(band.ground, {0, 0});
    cairo_set_source(cr, ground);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_pattern_destroy(ground);
  }

  void PaintBand(cairo_t* cr, const Band& band, Rect area) const {
    const float from = std::max(band.from, area.y), to = std::min(band.to, area.YMax());
    if (from >= to) return;
    cairo_save(cr);
    cairo_rectangle(cr, -1000, from, width + 2000, to - from);
    cairo_clip(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (band.strip > 0) {
      // Platforms first, with a walkway to the way, so that the way's deck runs over their joins.
      for (const Rect& platform : band.platforms) {
        if (platform.YMax() < area.y - 200 || platform.y > area.YMax() + 200) continue;
        const Vec2 middle = platform.Center();
        const float wayAt = WayXAt(middle.y);
        StrokeLayers(
            cr, band,
            [&] {
              cairo_new_path(cr);
              cairo_move_to(cr, middle.x, middle.y);
              cairo_line_to(cr, wayAt, middle.y);
            },
            70);
        StrokeLayers(
            cr, band,
            [&] {
              cairo_new_path(cr);
              cairo_move_to(cr, platform.x + 40, middle.y);
              cairo_line_to(cr, platform.XMax() - 40, middle.y);
            },
            platform.height);
      }
      StrokeLayers(cr, band, [&] { TraceWay(cr, from, to); }, band.strip);
    } else {
      Fill(cr, band.ground, Rect{0, from, width, to - from}, {0, 0});  // the side seas stay open
      for (const Rect& basin : band.basins) {
        if (basin.YMax() < area.y - 20 || basin.y > area.YMax() + 20) continue;
        RoundedRect(cr, basin, 24);
        Rgb(cr, 0x4F5E73);
        cairo_set_line_width(cr, 22);
        cairo_stroke_preserve(cr);
        Rgb(cr, 0xC9C2B8);
        cairo_set_line_width(cr, 12);
        cairo_stroke_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        Fill(cr, "SeaTexture", basin, {0, 0});
        cairo_restore(cr);
      }
    }
    cairo_restore(cr);
  }

  float WayXAt(float y) const {
    const auto next = std::ranges::lower_bound(way, y, {}, &Vec2::y);
    if (next == way.begin() || next == way.end())
      return way.empty() ? width / 2 : (next == way.end() ? way.back().x : way.front().x);
    const Vec2 a = *(next - 1), b = *next;
    return a.x + (b.x - a.x) * (y - a.y) / std::max(b.y - a.y, 0.001f);
  }

  // Flat stones over the water, every so far along the way, each a little turned and sized by chance that follows
  // from its place, so that neighbouring tiles paint the same stone.
  void PaintStones(cairo_t* cr, Rect area) const {
    constexpr float kEvery = 74;
    float travelled = 0;
    int stone = 0;
    for (size_t i = 1; i < way.size(); ++i) {
      const Vec2 a = way[i - 1], b = way[i];
      const float length = glm::length(b - a);
      for (float t = std::fmod(kEvery - travelled, kEvery); t < length; t += kEvery, ++stone) {
        const Vec2 at = a + (b - a) * (t / length);
        if (at.y < area.y - 60 || at.y > area.YMax() + 60) continue;
        RandomGenerator random(7919 * stone + 17);
        const float rx = random.Range(30.f, 38.f), ry = random.Range(20.f, 25.f);
        const float turn = random.Range(-0.4f, 0.4f);
        const auto oval = [&](float dx, float dy, float grow) {
          cairo_save(cr);
          cairo_translate(cr, at.x + dx, at.y + dy);
          cairo_rotate(cr, turn);
          cairo_scale(cr, rx + grow, ry + grow);
          cairo_new_path(cr);
          cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
          cairo_restore(cr);
        };
        oval(0, -4, 10);  // the ripple round it
        Rgb(cr, 0xFFE2B8, 0.35);
        cairo_fill(cr);
        oval(3, -7, 0);  // its shadow in the water
        Rgb(cr, 0x3A1E4E, 0.45);
        cairo_fill(cr);
        oval(0, 0, 2);
        Rgb(cr, 0x4A3A52);
        cairo_fill(cr);
        oval(0, 1, 0);
        Rgb(cr, 0x9C8A98);
        cairo_fill(cr);
        oval(-4, 6, -8);  // the warm light of the sun on its top
        Rgb(cr, 0xE8B48A, 0.8);
        cairo_fill(cr);
      }
      travelled = std::fmod(travelled + length, kEvery);
    }
  }

  void PaintWay(cairo_t* cr, Rect area) const {
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
    if (sea.stones) {
      PaintStones(cr, area);
      cairo_restore(cr);
      return;
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    TraceWay(cr, area.y, area.YMax());
    cairo_set_source_rgba(cr, 0xD9 / 255., 0x92 / 255., 0x4E / 255., 0.55);
    cairo_set_line_width(cr, 60);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0xFF / 255., 0xEE / 255., 0xC8 / 255.);
    cairo_set_line_width(cr, 50);
    cairo_stroke(cr);
    // Dots along the middle, evenly.
    cairo_set_source_rgb(cr, 0xEF / 255., 0xB8 / 255., 0x70 / 255.);
    float travelled = 0;
    for (size_t i = 1; i < way.size(); ++i) {
      const Vec2 a = way[i - 1], b = way[i];
      const float length = glm::length(b - a);
      for (float t = std::fmod(16 - travelled, 16.f); t < length; t += 16) {
        const Vec2 at = a + (b - a) * (t / length);
        if (at.y < area.y - 8 || at.y > area.YMax() + 8) continue;
        cairo_new_path(cr);
        cairo_arc(cr, at.x, at.y, 4, 0, 2 * kPi);
        cairo_fill(cr);
      }
      travelled = std::fmod(travelled + length, 16.f);
    }
    cairo_restore(cr);
  }

  const Art& art;
  const ContentNode& place;
  std::vector<Band> bands;
  std::vector<Vec2> way;
  float width;
  Sea sea;
  mutable Vec2 origin{0};  // of the rectangle being painted
};

}  // namespace

void BakeMap(Job& job) {
  const ContentNode map = LoadYaml(job, job.source);
  map.AllowKeys({"map", "levelList", "levels", "gates", "width", "dotSpacing", "start", "endPiece", "tiles", "way",
                 "chapters", "doodads", "dot", "chest", "sea"});
  const std::string id = map["map"].Text();
  const int levels = LevelCount(job, map);
  // The templates of a level's dot and of the chest that a treasure map ends with, as the map's root names them.
  const std::string dotTemplate = map.Find("dot").Text("LevelDot");
  const std::string chestTemplate = map.Find("chest").Text("");
  std::vector<int> gates;
  for (const ContentNode& gate : map.Find("gates").Items()) {
    if (gate.Int() <= 0 || gate.Int() >= levels) gate.Fail("a gate comes after a level of the map");
    gates.push_back(gate.Int());
  }
  std::ranges::sort(gates);
  const float width = map["width"].Float();
  const float spacing = map["dotSpacing"].Float();
  const ContentNode way = map["way"];
  way.AllowKeys({"swing", "dotsPerSwing", "stones"});
  const float swing = way["swing"].Float();
  const float perSwing = way["dotsPerSwing"].Float();
  if (spacing <= 0 || perSwing <= 0 || width <= 0) map.Fail("width, dotSpacing and way.dotsPerSwing are above 0");

  // Dots in level order, a gate's dot after its level; the n-th dot element is dot n.
  const int dots = levels + static_cast<int>(gates.size());
  const auto wayX = [&](float step) { return width / 2 + swing * std::sin(step * 2 * kPi / perSwing); };
  std::vector<Element> elements;
  std::vector<std::string> dotPositions;
  std::vector<float> dotY, dotX;
  int level = 0;
  for (int dot = 0; dot < dots; ++dot) {
    const float y = map["start"].Float() + spacing * static_cast<float>(dot);
    const float x = wayX(static_cast<float>(dot));
    const bool gate = std::ranges::count(gates, level) > 0 && (dot == 0 || elements.back().prefab != "GateDot");
    if (gate) {
      elements.push_back({"GateDot", x, y, 60, 1, fmt::format("{{\"LevelId\":\"{}\"}}", dot)});
    } else {
      const std::string& prefab = !chestTemplate.empty() && dot == dots - 1 ? chestTemplate : dotTemplate;
      elements.push_back({prefab, x, y, 60, 1, fmt::format("{{\"LevelId\":\"{}\"}}", dot)});
      ++level;
    }
    dotPositions.push_back(fmt::format("[{:.2f}, {:.2f}, 0]", x, y));
    dotY.push_back(y);
    dotX.push_back(x);
  }
  const float top = dotY.back() + map["endPiece"]["visibleHeight"].Float() + spacing;

  Art art;
  for (Drawing& drawing : RenderDrawings(job, "art/Map")) {
    art.pieces.emplace(drawing.name, Art::Piece{Picture::FromPng(drawing.png), drawing.box});
  }
  // A picture of the atlas placed by its foot: the element's centre is the middle of its picture.
  const auto decoration = [&](const ContentNode& place, const std::string& sprite, float x, float y, float mirror) {
    const Rect box = art.At(place, sprite).box;
    const Vec2 middle = box.Center();
    return Element{
        "Decoration",
        x + mirror * middle.x,
        y - middle.y,
        box.height / 2,
        mirror,
        fmt::format("{{\"Sprite\":\"{}\",\"Width\":{:.1f},\"Height\":{:.1f}}}", sprite, box.width, box.height),
        box.width / 2};
  };

  // The way, sampled finely, for the painter; the dots lie on it.
  std::vector<Vec2> wayPoints;
  for (float step = -1; step < static_cast<float>(dots) + 2; step += 0.025f) {
    wayPoints.emplace_back(wayX(step), map["start"].Float() + step * spacing);
  }

  // Landmarks on the side away from the way, one a third of a screen, taking turns; small things and life at random.
  RandomGenerator random(StringHash(id));
  std::vector<Element> decorations;
  std::vector<Band> bands;
  int firstDot = 0;
  const auto& chapters = map["chapters"].Items();
  for (size_t c = 0; c < chapters.size(); ++c) {
    const ContentNode& chapter = chapters[c];
    chapter.AllowKeys({"name", "until", "ground", "strip", "rim", "platforms", "basins", "edge", "landmarks", "scatter",
                       "life", "lanes", "ordered"});
    // A short map tells a story in its landmarks: they then come in the order of the list.
    const bool ordered = chapter.Find("ordered").Bool(false);
    const int until = std::min(chapter["until"].Int(), levels);
    int lastDot = until - 1 + static_cast<int>(std::ranges::count_if(gates, [&](int g) { return g < until; }));
    lastDot = std::min(lastDot, dots - 1);
    if (firstDot > lastDot) break;
    const float from = firstDot == 0 ? 0 : dotY[static_cast<size_t>(firstDot)] - spacing / 2;
    const float to = lastDot == dots - 1 ? top : dotY[static_cast<size_t>(lastDot)] + spacing / 2;
    Band band{.from = from,
              .to = to,
              .ground = chapter["ground"].Text(),
              .strip = chapter.Find("strip").Float(0),
              .rim = chapter.Find("rim").Text("beam")};
    if (band.rim != "beam" && band.rim != "cliff" && band.rim != "shore") {
      chapter["rim"].Fail("a rim is beam, cliff or shore");
    }
    if (const ContentNode edge = chapter.Find("edge")) {
      edge.AllowKeys({"strip", "at"});
      band.edge = edge["strip"].Text();
      band.edgeAt = edge["at"].Float();
      art.At(edge, band.edge);
    }
    art.At(chapter["ground"], band.ground);
    const bool platforms = chapter.Find("platforms").Bool(false);
    const bool basins = chapter.Find("basins").Bool(false);
    const float wayBase = map["start"].Float();
    const float placeTo = std::min(to, dotY[static_cast<size_t>(lastDot)]);  // nothing on the end piece
    const auto wayAtY = [&](float y) { return wayX((y - wayBase) / spacing); };

    // Landmarks take turns, three a screen. On a strip they stand on its wider side, or on a platform of their own
    // beside it; on open ground on the side away from the way. A harbour's basins lie between its landmarks.
    const auto& landmarks = chapter["landmarks"].Items();
    size_t turn = 0;
    std::vector<size_t> order;
    std::vector<Vec2> moorings;
    for (float y = from + kScreen / 5; y < placeTo - 80 && !landmarks.empty(); y += kScreen / 3, ++turn) {
      const float wayAt = wayAtY(y);
      const float away = wayAt > width / 2 ? -1.f : 1.f;
      float x = wayAt > width / 2 ? width * 0.2f : width * 0.8f;
      if (band.strip > 0 && !platforms) x = wayAt + away * (band.strip / 2 - 80);
      // Each round through the landmarks in another order, never the same one twice running, so that no stretch
      // repeats the one before it.
      if (ordered && order.empty()) {
        order.resize(landmarks.size());
        std::iota(order.begin(), order.end(), size_t{0});
      } else if (!ordered && turn % landmarks.size() == 0) {
        const size_t last = order.empty() ? landmarks.size() : order.back();
        order.resize(landmarks.size());
        std::iota(order.begin(), order.end(), size_t{0});
        for (size_t i = order.size(); i > 1; --i)
          std::swap(order[i - 1], order[static_cast<size_t>(random.Next(static_cast<int>(i)))]);
        if (order.size() > 1 && order.front() == last) std::swap(order.front(), order.back());
      }
      const ContentNode& landmark = landmarks[order[turn % landmarks.size()]];
      const Rect box = art.At(landmark, landmark.Text()).box;
      if (platforms) {
        band.platforms.push_back(Rect::FromCenter({x, y + box.height * 0.25f}, {box.width + 60, 120}));
      }
      if (basins && turn % 2 == 1) {
        const Rect basin = Rect::FromCenter({x, y + 40}, {200, 200});
        band.basins.push_back(basin);
        moorings.push_back(basin.Center());
        continue;
      }
      decorations.push_back(
          decoration(landmark, landmark.Text(), x + random.Range(-12.f, 12.f), y, random.Value() < 0.5f ? -1.f : 1.f));
    }
    // Small things beside the way: on a strip, along its edges.
    const auto& scatter = chapter["scatter"].Items();
    for (float y = from + 20; y < placeTo - 20 && !scatter.empty(); y += spacing / 2) {
      const float side = random.Value() < 0.5f ? -1.f : 1.f;
      const float distance = band.strip > 0 ? random.Range(40.f, band.strip / 2 - 12) : random.Range(64.f, 120.f);
      const float x = wayAtY(y) + side * distance;
      const ContentNode& thing = scatter[static_cast<size_t>(random.Next(static_cast<int>(scatter.size())))];
      const Element placed = decoration(thing, thing.Text(), std::clamp(x, 40.f, width - 40.f), y, side);
      // Never on top of a landmark or of another small thing.
      const bool crowded = std::ranges::any_of(decorations, [&](const Element& e) {
        return std::abs(e.x - placed.x) < e.halfWidth + placed.halfWidth &&
               std::abs(e.y - placed.y) < e.halfHeight + placed.halfHeight;
      });
      if (!crowded) decorations.push_back(placed);
    }
    // Life: on the water beside a strip, moored in the basins, or in the air.
    for (const ContentNode& life : chapter.Find("life").Items()) {
      life.AllowKeys({"rig", "every", "moored"});
      std::string rig = life["rig"].Text();
      if (const size_t slash = rig.rfind('/'); slash != std::string::npos) rig = rig.substr(slash + 1);
      if (life.Find("moored").Bool(false)) {
        for (const Vec2& at : moorings) decorations.push_back({rig, at.x, at.y - 20, 50, 1, ""});
        continue;
      }
      const int every = life["every"].Int();
      if (every <= 0) life.Fail("every is above 0");
      for (int dot = firstDot; dot <= lastDot; dot += every) {
        const float y = dotY[static_cast<size_t>(dot)] + random.Range(-spacing / 2, spacing / 2);
        const float wayAt = wayAtY(y);
        const float x = wayAt > width / 2 ? random.Range(50.f, width * 0.3f) : random.Range(width * 0.7f, width - 50.f);
        decorations.push_back({rig, x, y, 50, random.Value() < 0.5f ? -1.f : 1.f, ""});
      }
    }
    // Lanes of boats on the open sea beside the column, by turns left and right of it.
    if (const ContentNode lanes = chapter.Find("lanes")) {
      lanes.AllowKeys({"template", "every"});
      const int every = lanes["every"].Int();
      if (every <= 0) lanes.Fail("every is above 0");
      for (int dot = firstDot; dot <= lastDot; dot += every) {
        const float x = (dot / every) % 2 == 0 ? -230.f : width + 230;
        decorations.push_back({lanes["template"].Text(), x, dotY[static_cast<size_t>(dot)], 60, 1, ""});
      }
    }
    bands.push_back(band);
    firstDot = lastDot + 1;
  }
  // Beside the level at which a booster opens, its doodad, on the side of the dot towards the middle of the map. The
  // player's marker stands on that side too when the level is the one to play, its width away from the dot's centre:
  // the doodad stands past it, so that both show. Scenery that would stand on a dot, a gate's barrier or a doodad
  // gives it room.
  std::vector<Element> doodads;
  for (const ContentNode& doodad : map.Find("doodads").Items()) {
    doodad.AllowKeys({"template", "level"});
    const int human = doodad["level"].Int();
    if (human < 1 || human > levels) doodad["level"].Fail("a doodad stands beside a level of the map");
    const int dot = human - 1 + static_cast<int>(std::ranges::count_if(gates, [&](int g) { return g < human; }));
    const float x = dotX[static_cast<size_t>(dot)];
    // A dot on the middle line has its marker on the right, as a dot left of it has.
    const float side = x > width / 2 + 0.5f ? -1.f : 1.f;
    constexpr float kMarkerWidth = 84, kHalfWidth = 56, kGap = 8;
    const float offset = kMarkerWidth * 1.5f + kGap + kHalfWidth;
    doodads.push_back(
        {doodad["template"].Text(), x + side * offset, dotY[static_cast<size_t>(dot)] + 8, 60, 1, "", kHalfWidth});
  }
  std::vector<Element> keepClear = doodads;
  for (const Element& dot : elements) {
    keepClear.push_back({dot.prefab, dot.x, dot.y, 42, 1, "", dot.prefab == "GateDot" ? 96.f : 48.f});
  }
  std::erase_if(decorations, [&](const Element& e) {
    return std::ranges::any_of(keepClear, [&](const Element& d) {
      return std::abs(e.x - d.x) < e.halfWidth + d.halfWidth + 8 && std::abs(e.y - d.y) < e.halfHeight + d.halfHeight;
    });
  });
  for (Element& doodad : doodads) decorations.push_back(std::move(doodad));
  std::ranges::stable_sort(decorations, {}, [](const Element& e) { return e.y - e.halfHeight; });
  for (Element& element : decorations) elements.push_back(std::move(element));

  std::string setup = "mapIdentifier: " + id + "\n";
  setup += fmt::format("totalContentSize: [{:.2f}, {:.2f}]\n", width, top);
  setup += "dotPositions:\n";
  for (const std::string& position : dotPositions) setup += "  - " + position + "\n";
  setup += "mapElementData:\n";
  for (const Element& element : elements) setup += "  - " + Json(element) + "\n";
  job.Write("Maps/" + id + "MapViewSetup.map", ParseYaml(setup, job.source.string()).Encode());

  const ContentNode tiles = map["tiles"];
  tiles.AllowKeys({"baseName", "sideTiles", "smallScale", "bigScale"});
  const std::string baseName = tiles["baseName"].Text();
  const bool sideTiles = tiles.Find("sideTiles").Bool(false);
  std::string settings = "identifier: " + id + "\n";
  settings += "imageFileBaseName: " + baseName + "\n";
  settings += fmt::format("hasSideTiles: {}\n", sideTiles);
  settings += "autogenerateMapsegments: true\n";
  settings += "autogeneratedImageFolder: Assets/Resources/Maps/" + id + "/\n";
  settings += "autogeneratedMapPrefabPath: Assets/[MapSettings]/AutoGenerated/Resources/Map/" + id + "MapRoot.prefab\n";
  settings += fmt::format("endPiecePrefabPath: Assets/Resources/Map/{}.template\n", map["endPiece"]["sprite"].Text());
  settings += fmt::format("endPieceVisibleHeight: {:.2f}\n", map["endPiece"]["visibleHeight"].Float());
  job.Write("MapSettings/" + id + "mapsettings.map", ParseYaml(settings, job.source.string()).Encode());

  // The tiles as the streamer lays them: squares as wide as the map, each 0.05 lower per index than a seamless stack,
  // with two half-size tiles on each side. Every one is painted from the same ground, so they join without a seam.
  GroundPainter::Sea sea;
  if (const ContentNode water = map.Find("sea")) {
    water.AllowKeys({"ground", "left", "right"});
    sea.ground = water["ground"].Text();
    sea.left = water["left"].Text();
    sea.right = water["right"].Text();
    for (const std::string& texture : {sea.ground, sea.left, sea.right}) art.At(water, texture);
  }
  sea.stones = way.Find("stones").Bool(false);
  const GroundPainter painter(art, map, bands, wayPoints, width, sea);
  const float size = std::trunc(width);
  const int count = static_cast<int>(top / size);
  const float bigScale = tiles.Find("bigScale").Float(2), smallScale = tiles.Find("smallScale").Float(0.25f);
  const auto write = [&](const std::string& name, Rect area) {
    job.Write(fmt::format("Maps/{}/big/{}.png", id, name), painter.Paint(area, bigScale).ToPng());
    job.Write(fmt::format("Maps/{}/small/{}_small.png", id, name), painter.Paint(area, smallScale).ToPng());
  };
  for (int i = 0; i <= count; ++i) {
    const std::string name = fmt::format("{}_{:03}", baseName, i);
    const float bottom = size * static_cast<float>(i) - 0.05f * static_cast<float>(i);
    write(name, Rect{0, bottom, size, size});
    if (!sideTiles) continue;
    const float half = std::trunc(size / 2);
    write(name + "_L0", Rect{-half, bottom + half, half, half});
    write(name + "_L1", Rect{-half, bottom, half, half});
    write(name + "_R0", Rect{size, bottom + half, half, half});
    write(name + "_R1", Rect{size, bottom, half, half});
  }
}

}  // namespace tobrin::bake
