/*
 * Draws SVG documents onto Cairo surfaces with librsvg, turns such surfaces into PNG and back, and
 * looks at their alpha. RenderSvg and MeasureSvg both go through View, which wraps a document so
 * that one window of its large canvas fills the viewport. MeasureSvg takes a rough box from
 * librsvg, renders it at one pixel per unit and lets Covered find what was touched. The methods
 * that look at pixels flush the surface first, since Cairo may still hold drawing back.
 */
#include "bake/art/picture.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>
#include <librsvg/rsvg.h>

#include "bake/art/svg.h"

namespace tobrin::bake {
namespace {

// StandaloneSvg moves a drawing's origin to the middle of the canvas, so this offset leads from
// the drawing's coordinates to the document's.
constexpr Vec2 kOrigin(kSvgCanvas / 2);

void Check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw Error(cairo_status_to_string(status));
}

std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> Open(const std::string& document) {
  g_autoptr(GError) error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()), document.size(), &error);
  if (!handle) throw FormatError(error->message);
  return {handle, g_object_unref};
}

// Rounds outwards, so the result has whole edges and loses nothing: 1.4 to 3.2 with a margin of 1
// becomes 0 to 5.
Rect Widened(Rect box, float margin) {
  return Rect::FromMinMax(glm::floor(box.Min() - margin), glm::ceil(box.Max() + margin));
}

// Shows `box` of a document. Every clip and translucent group gets a surface as large as the viewport, so the whole
// canvas is never rendered at its own size.
std::string View(const std::string& document, Rect box) {
  // A box that starts at x = -10 gives a viewBox that starts at 8192 - 10 = 8182.
  return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="{} {} {} {}">{}</svg>)", kOrigin.x + box.x,
                     kOrigin.y + box.y, box.width, box.height, document);
}

}  // namespace

// Cairo reports a failed creation through the surface's status, not through null. The pointer owns
// the surface before the check, so it is released even when the check throws.
Picture::Picture(cairo_surface_t* made) : surface(made, cairo_surface_destroy) { Check(cairo_surface_status(made)); }

Picture::Picture(int width, int height) : Picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Picture Picture::FromPng(std::string_view bytes) {
  const auto read = [](void* source, unsigned char* data, unsigned length) {
    // `bytes` is this call's own view, so eating it from the front leaves the caller's as it was.
    auto& rest = *static_cast<std::string_view*>(source);
    // When the data ends too early, this status ends up in the returned surface, and the
    // constructor throws.
    if (rest.size() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, rest.data(), length);
    rest.remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
  };
  return Picture(cairo_image_surface_create_from_png_stream(read, &bytes));
}

std::string Picture::ToPng() const {
  const auto write = [](void* target, const unsigned char* data, unsigned length) {
    static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  std::string bytes;
  // A picture without a see-through pixel is written without alpha, by which the game knows that it hides what is
  // behind it.
  if (IsOpaque()) {
    const Picture copy(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width(), Height()));
    const Pen pen(cairo_create(copy.surface.get()), cairo_destroy);
    cairo_set_source_surface(pen.get(), surface.get(), 0, 0);
    // SOURCE replaces the new surface's pixels instead of blending with them.
    cairo_set_operator(pen.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(pen.get());
    cairo_surface_flush(copy.surface.get());
    Check(cairo_surface_write_to_png_stream(copy.surface.get(), write, &bytes));
    return bytes;
  }
  Check(cairo_surface_write_to_png_stream(surface.get(), write, &bytes));
  return bytes;
}

bool Picture::IsOpaque() const {
  cairo_surface_flush(surface.get());
  // The top byte of an RGB24 pixel is unused, so it must not be tested as alpha.
  if (cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_RGB24) return true;
  const auto* row = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < Height(); ++y, row += stride) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(row);
    // Alpha is the top byte of the 32-bit pixel: 0x80402010 is see-through, 0xFF402010 is not.
    if (!std::all_of(pixels, pixels + Width(), [](uint32_t pixel) { return pixel >> 24 == 0xFF; })) return false;
  }
  // A picture without pixels hides nothing, so it does not count as opaque.
  return Width() > 0 && Height() > 0;
}

bool Picture::IsOpaqueWithin(int left, int top, int right, int bottom) const {
  // What lies outside the picture is ignored: columns -5 to 3 are tested as 0 to 3. If nothing
  // remains, the answer is no.
  left = std::max(left, 0), top = std::max(top, 0), right = std::min(right, Width()),
  bottom = std::min(bottom, Height());
  if (left >= right || top >= bottom) return false;
  cairo_surface_flush(surface.get());
  if (cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_RGB24) return true;
  const int stride = cairo_image_surface_get_stride(surface.get());
  const auto* row = cairo_image_surface_get_data(surface.get()) + static_cast<ptrdiff_t>(top) * stride;
  for (int y = top; y < bottom; ++y, row += stride) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(row);
    if (!std::all_of(pixels + left, pixels + right, [](uint32_t pixel) { return pixel >> 24 == 0xFF; })) return false;
  }
  return true;
}

Rect Picture::Covered() const {
  cairo_surface_flush(surface.get());
  // Rows of 32-bit pixels have no padding in Cairo, so a step of `width` pixels reaches the next
  // row. Colours are premultiplied, so a fully transparent pixel is 0 as a whole.
  const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface.get()));
  const int width = Width(), height = Height();
  // The edges start inside out; if no row has ink, `left` stays at or above `right` and the result
  // is the empty Rect.
  int left = width, top = height, right = 0, bottom = 0;
  for (int y = 0; y < height; ++y, pixels += width) {
    int first = 0, last = width;
    while (first < last && pixels[first] == 0) ++first;
    while (first < last && pixels[last - 1] == 0) --last;
    if (first == last) continue;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    // Rows come from top to bottom, so the last one with ink decides.
    bottom = y + 1;
  }
  return left < right ? Rect::FromMinMax(Vec2(left, top), Vec2(right, bottom)) : Rect{};
}

void Picture::Paste(const Picture& part, int x, int y, int bleed) {
  const Pen pen = NewPen();
  cairo_set_source_surface(pen.get(), part.Surface(), x, y);
  cairo_pattern_set_extend(cairo_get_source(pen.get()), CAIRO_EXTEND_PAD);
  // A part of 10 by 10 at (20, 20) with a bleed of 2 fills 18 to 32 both ways; PAD supplies the
  // border's colours.
  cairo_rectangle(pen.get(), x - bleed, y - bleed, part.Width() + 2 * bleed, part.Height() + 2 * bleed);
  cairo_fill(pen.get());
}

Picture RenderSvg(const std::string& document, Rect box, float scale) {
  Picture picture(RoundToInt(box.width * scale), RoundToInt(box.height * scale));
  const Picture::Pen pen = picture.NewPen();
  const RsvgRectangle viewport{0, 0, double(picture.Width()), double(picture.Height())};
  // The view is fitted to the rounded pixel size, so `scale` stays exact: a width of 10.3 at scale
  // 2 gives 21 pixels, which show 10.5 units.
  const Vec2 size = Vec2(picture.Width(), picture.Height()) / scale;
  const std::string view = View(document, Rect::FromMinMax(box.Min(), box.Min() + size));
  g_autoptr(GError) error = nullptr;
  if (!rsvg_handle_render_document(Open(view).get(), pen.get(), &viewport, &error)) throw FormatError(error->message);
  return picture;
}

Rect MeasureSvg(const std::string& document) {
  // The library's own measure knows neither clips nor blurs, so it only says where to look.
  constexpr float kReachOfBlurs = 24;
  constexpr float kSide = 2400;  // a drawing that reaches beyond this square needs a data-box
  constexpr RsvgRectangle kViewport{0, 0, kSide, kSide};
  const std::string view = View(document, Rect::FromCenter({}, Vec2(kSide)));
  RsvgRectangle ink{};
  g_autoptr(GError) error = nullptr;
  if (!rsvg_handle_get_geometry_for_layer(Open(view).get(), nullptr, &kViewport, &ink, nullptr, &error)) {
    throw FormatError(error->message);
  }
  // The viewport has one pixel per unit and the drawing's origin at its centre, so ink at x = 1150
  // lies at 1150 - 1200 = -50.
  const Vec2 corner = Vec2(ink.x, ink.y) - kSide / 2;
  const Rect searched = Widened(Rect::FromMinMax(corner, corner + Vec2(ink.width, ink.height)), kReachOfBlurs);
  const Rect covered = RenderSvg(document, searched, 1).Covered();
  if (covered.width == 0) throw FormatError("it draws nothing");
  // Covered counts from the corner of `searched`: with that at -74, pixels 24 to 124 are units -50
  // to 50, and the margin makes them -51 to 51.
  return Widened(Rect::FromMinMax(searched.Min() + covered.Min(), searched.Min() + covered.Max()), 1);
}

}  // namespace tobrin::bake
