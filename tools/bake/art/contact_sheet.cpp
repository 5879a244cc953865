/*
 * Paints drawings that are already rendered onto one PNG. The cells are laid out in rows first,
 * because the sheet's height follows from the lowest of them, and each drawing is then painted
 * into the cell of the same index. Layout and painting share one zoom, so a picture fills its
 * cell.
 */
#include <fmt/format.h>

#include "bake/art/art_baker.h"
#include "bake/art/picture.h"

namespace tobrin::bake {
namespace {

constexpr float kSheetWidth = 1600;
constexpr float kLargestShown = 760;
constexpr float kNarrowestCell = 104;
constexpr float kGap = 12;
constexpr float kCaptionHeight = 34;

// The sheet's pixels per layout unit.
float Zoom(const Drawing& drawing) {
  // A box of 1000 by 500 gets 0.76 and shows as 760 by 380; small ones grow by 1.25 at most.
  return std::min(1.25f, kLargestShown / std::max(drawing.box.width, drawing.box.height));
}

std::vector<Rect> Arrange(const std::vector<Drawing>& drawings) {
  std::vector<Rect> cells;
  Vec2 next(kGap);
  float rowHeight = 0;
  for (const Drawing& drawing : drawings) {
    const Vec2 size = glm::ceil(drawing.box.Size() * Zoom(drawing));
    const float width = std::max(size.x, kNarrowestCell) + kGap;
    // The exchange yields the finished row's height and resets it for the new row.
    if (next.x + width > kSheetWidth) next = {kGap, next.y + std::exchange(rowHeight, 0) + kCaptionHeight};
    cells.push_back(Rect::FromMinMax(next, next + size));
    next.x += width;
    rowHeight = std::max(rowHeight, size.y);
  }
  return cells;
}

void Show(cairo_t* pen, const Drawing& drawing, Rect cell) {
  cairo_set_source_rgba(pen, 1, 1, 1, .12);
  cairo_rectangle(pen, cell.x, cell.y, cell.width, cell.height);
  cairo_fill(pen);

  cairo_save(pen);
  cairo_translate(pen, cell.x, cell.y);
  // The PNG holds drawing.scale pixels per layout unit, so that is divided out: scale 2 at zoom
  // 1.25 paints at 0.625.
  cairo_scale(pen, Zoom(drawing) / drawing.scale, Zoom(drawing) / drawing.scale);
  cairo_set_source_surface(pen, Picture::FromPng(drawing.png).Surface(), 0, 0);
  cairo_paint(pen);
  cairo_restore(pen);

  // Drawn after the restore, in sheet pixels; the frame encloses the part that stretches.
  if (const Vec4 border = drawing.border * Zoom(drawing); border != Vec4()) {
    cairo_set_source_rgba(pen, 1, 0, 1, .5);
    cairo_rectangle(pen, cell.x + border[0], cell.y + border[1], cell.width - border[0] - border[2],
                    cell.height - border[1] - border[3]);
    cairo_stroke(pen);
  }

  cairo_set_source_rgb(pen, 1, 1, 1);
  cairo_move_to(pen, cell.x, cell.YMax() + 12);
  cairo_show_text(pen, drawing.name.c_str());
  cairo_move_to(pen, cell.x, cell.YMax() + 25);
  cairo_show_text(pen, fmt::format("{} x {}", drawing.box.width, drawing.box.height).c_str());
}

}  // namespace

std::string ContactSheet(const std::vector<Drawing>& drawings) {
  const std::vector<Rect> cells = Arrange(drawings);
  // Without drawings the sheet still has this height, not zero.
  float height = kGap;
  for (const Rect cell : cells) height = std::max(height, cell.YMax() + kCaptionHeight);

  Picture sheet(kSheetWidth, height);
  const Picture::Pen pen = sheet.NewPen();
  cairo_set_source_rgb(pen.get(), .30, .42, .58);
  cairo_paint(pen.get());
  cairo_set_font_size(pen.get(), 11);
  cairo_set_line_width(pen.get(), 1);
  for (size_t i = 0; i < drawings.size(); ++i) Show(pen.get(), drawings[i], cells[i]);
  return sheet.ToPng();
}

}  // namespace tobrin::bake
