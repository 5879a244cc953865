#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <cairo.h>

#include "base/math.h"

namespace tobrin::bake {

// Pixels that Cairo draws on. Copies share them.
class Picture {
 public:
  using Pen = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

  Picture(int width, int height);
  static Picture FromPng(std::string_view bytes);
  std::string ToPng() const;
  // No pixel of it is see-through.
  bool IsOpaque() const;
  // No pixel of the rectangle of columns [left, right) and rows [top, bottom) is.
  bool IsOpaqueWithin(int left, int top, int right, int bottom) const;

  int Width() const { return cairo_image_surface_get_width(surface.get()); }
  int Height() const { return cairo_image_surface_get_height(surface.get()); }
  // The smallest rectangle around all that is not transparent.
  Rect Covered() const;

  Pen NewPen() { return {cairo_create(surface.get()), cairo_destroy}; }
  // `bleed` repeats the part's outermost pixels that far, so that filtering at its edge picks up nothing else.
  void Paste(const Picture& part, int x, int y, int bleed = 0);
  cairo_surface_t* Surface() const { return surface.get(); }

 private:
  explicit Picture(cairo_surface_t* made);

  std::shared_ptr<cairo_surface_t> surface;
};

// `box` is in the units of a document made by StandaloneSvg; `scale` is in pixels per unit.
Picture RenderSvg(const std::string& document, Rect box, float scale);
// The box in whole units around all that such a document draws.
Rect MeasureSvg(const std::string& document);

}  // namespace tobrin::bake
