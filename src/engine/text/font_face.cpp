/*
 * Finds installed font files, opens them with FreeType and renders single characters as white
 * images with the shape in their alpha. Opening a face looks first for one that this thread still
 * uses, then for one opened ahead, and only then loads the file. Faces loaded on demand share one
 * FreeType library per thread, while a face opened ahead brings its own. Each face holds on to its
 * library, which therefore outlives it.
 */
#include "engine/text/font_face.h"

#include <array>
#include <fstream>
#include <map>
#include <mutex>

#include <fmt/format.h>
#include <freetype/freetype.h>
#include <freetype/ftstroke.h>

#include "base/error.h"
#include "base/player_text.h"

namespace tobrin::engine {
namespace {

// The border of transparent pixels that lets a glyph's edge fade out when it is drawn between pixels or enlarged.
constexpr int kBorder = 1;

Image ToImage(const FT_Bitmap& bitmap) {
  const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
  // A space renders to an empty bitmap. It gets no border either, so a width of 0 tells callers
  // that there is nothing to draw.
  if (width == 0 || height == 0) return {};
  Image image({width + 2 * kBorder, height + 2 * kBorder});
  for (int y = 0; y < height; ++y) {
    Color32* row = &image.At(kBorder, y + kBorder);
    // The bitmap has one byte of coverage per pixel, which becomes the alpha. Its rows lie `pitch`
    // bytes apart, which may be more than the width.
    for (int x = 0; x < width; ++x) row[x] = {255, 255, 255, bitmap.buffer[y * bitmap.pitch + x]};
  }
  return image;
}

// Replaces an outline by the outer edge of a round pen that follows it.
void Widen(FT_Library library, FT_Glyph& outline, float pixels) {
  FT_Stroker pen = nullptr;
  // Without a stroker the outline stays as it is, and the character is drawn unwidened.
  if (FT_Stroker_New(library, &pen) != 0) return;
  // FreeType takes the radius in 64ths of a pixel: 6.5 pixels are 416.
  FT_Stroker_Set(pen, RoundToInt(pixels * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
  // The flags ask for the outside border, and for the old outline to be freed as the new one takes
  // its place.
  FT_Glyph_StrokeBorder(&outline, pen, false, true);
  FT_Stroker_Done(pen);
}

}  // namespace

std::optional<std::filesystem::path> FindInstalledFont(std::string_view fileName) {
  namespace fs = std::filesystem;
  // Walking the font folders takes milliseconds, and fonts are made again whenever the overlay shows text anew.
  static std::mutex guard;
  static std::map<std::string, std::optional<fs::path>, std::less<>> found;
  const std::scoped_lock lock(guard);
  if (const auto known = found.find(fileName); known != found.end()) return known->second;
  // This makes an empty entry at once, so a name that is not found is remembered as well, and a
  // font installed later is not seen by this process.
  std::optional<fs::path>& path = found[std::string(fileName)];
  // The first folder lies inside the second, so a font found there spares the longer walk.
  for (const char* folder : {"/usr/share/fonts/opentype/mplus", "/usr/share/fonts", "/usr/local/share/fonts"}) {
    std::error_code error;
    // With the error code, a folder that does not exist ends this loop instead of throwing, and
    // the next one is tried.
    for (fs::recursive_directory_iterator file(folder, error), end; !error && file != end; file.increment(error)) {
      if (file->path().filename() == fileName) return path = file->path();
    }
  }
  return path;
}

std::shared_future<std::optional<std::filesystem::path>> FindInstalledFontAhead(std::string_view fileName) {
  namespace fs = std::filesystem;
  static std::mutex guard;
  static std::map<std::string, std::shared_future<std::optional<fs::path>>, std::less<>> started;
  const std::scoped_lock lock(guard);
  if (const auto known = started.find(fileName); known != started.end()) return known->second;
  // The name is copied, because the text behind the view may be gone before the worker reads it.
  // The map keeps a copy of the future, so a caller that drops its own does not block until the
  // worker is done.
  return started[std::string(fileName)] = std::async(std::launch::async, [name = std::string(fileName)] {
                                            std::optional<fs::path> file = FindInstalledFont(name);
                                            if (file) {
                                              std::ifstream bytes(*file, std::ios::binary);
                                              std::array<char, 64 << 10> chunk;
                                              // The bytes are thrown away, as reading them is
                                              // enough to bring them into the system's file cache.
                                              // A file of 150 KiB takes two full chunks; the third
                                              // read gets the last 22 KiB and ends the loop.
                                              while (bytes.read(chunk.data(), chunk.size())) {
                                              }
                                            }
                                            return file;
                                          }).share();
}

namespace {

// Faces opened ahead, until a thread opens their file.
std::mutex handOverLock;
std::map<std::filesystem::path, std::shared_ptr<FontFace>> handedOver;

std::shared_ptr<FontFace> TakeHandedOver(const std::filesystem::path& file) {
  const std::scoped_lock lock(handOverLock);
  const auto found = handedOver.find(file);
  if (found == handedOver.end()) return nullptr;
  // Taken out and erased under one lock, so a face goes to one thread only, as its FreeType
  // objects require.
  std::shared_ptr<FontFace> face = std::move(found->second);
  handedOver.erase(found);
  return face;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::filesystem::path& file) {
  // Weak pointers, so this list keeps no face open: once the last font lets go of a face, the next
  // call opens the file again.
  thread_local std::map<std::filesystem::path, std::weak_ptr<FontFace>> open;
  std::weak_ptr<FontFace>& known = open[file];
  std::shared_ptr<FontFace> opened = known.lock();
  if (!opened) opened = TakeHandedOver(file);
  if (!opened) opened = std::make_shared<FontFace>(file);
  known = opened;
  return opened;
}

void FontFace::OpenAhead(const std::filesystem::path& file) {
  // Its own rasteriser, which no other face uses, goes with it to the thread that takes it.
  auto face = std::shared_ptr<FontFace>(new FontFace(file, StartRasteriser()));
  // Locked only after the file is open, so that other threads do not wait for the disk here.
  const std::scoped_lock lock(handOverLock);
  // If a face for this file is already waiting, that one stays and the new one is closed.
  handedOver.try_emplace(file, std::move(face));
}

std::shared_ptr<FT_LibraryRec_> FontFace::StartRasteriser() {
  FT_Library started = nullptr;
  if (FT_Init_FreeType(&started) != 0) {
    throw WithPlayerText<IoError>({{PlayerTextSource("The font rasteriser could not be started."), {}}});
  }
  return {started, FT_Done_FreeType};
}

// One rasteriser for the faces of a thread; the last face to close stops it.
FontFace::FontFace(const std::filesystem::path& file)
    : FontFace(file, [] {
        // Weak as well, so that the faces alone keep the library running.
        thread_local std::weak_ptr<FT_LibraryRec_> running;
        std::shared_ptr<FT_LibraryRec_> library = running.lock();
        if (!library) running = library = StartRasteriser();
        return library;
      }()) {}

FontFace::FontFace(const std::filesystem::path& file, std::shared_ptr<FT_LibraryRec_> library)
    : library(std::move(library)) {
  FT_Face opened = nullptr;
  if (FT_New_Face(this->library.get(), file.c_str(), 0, &opened) == 0) face = {opened, FT_Done_Face};
  // The null check comes first, because the macro reads through the pointer. On a throw, the
  // members close a face that did open, and then let go of the library.
  if (!face || !FT_IS_SCALABLE(opened)) {
    throw WithPlayerText<IoError>({{PlayerTextSource("{0} is not a vector font."), {file.string()}}});
  }
}

std::optional<FontFace::Glyph> FontFace::Render(char32_t character, int pixelSize, float strokePixels) {
  const FT_UInt index = FT_Get_Char_Index(face.get(), character);
  // Unhinted, because text is measured at one size, rasterised at another and drawn at a third.
  FT_Glyph shape = nullptr;
  // Index 0 stands for a character that the font lacks. Giving nothing, rather than the font's
  // placeholder box, lets the caller try its next face.
  if (index == 0 || FT_Set_Pixel_Sizes(face.get(), 0, pixelSize) != 0 ||
      FT_Load_Glyph(face.get(), index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      FT_Get_Glyph(face->glyph, &shape) != 0) {
    return std::nullopt;
  }
  if (strokePixels > 0) Widen(library.get(), shape, strokePixels);
  const bool isRendered = FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, true) == 0;
  // Takes ownership only now, because a successful conversion frees the outline and puts the
  // bitmap in `shape`. After a failure it still holds the outline, which is freed here too.
  const std::unique_ptr<FT_GlyphRec, decltype(&FT_Done_Glyph)> owner(shape, FT_Done_Glyph);
  if (!isRendered) return std::nullopt;

  const FT_BitmapGlyphRec& picture = *reinterpret_cast<FT_BitmapGlyph>(shape);
  // The advance is in 65536ths of a pixel, so 2129920 is 32.5. It comes from the face and not from
  // the widened shape, so a stroke does not change it.
  Glyph glyph{.image = ToImage(picture.bitmap), .advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536};
  if (glyph.image.Width() > 0) {
    // `top` is the height of the bitmap's upper edge above the baseline. With 20 rows and a top of
    // 15, the image has 22 rows and its bottom is at 15 + 1 - 22 = -6.
    glyph.bottomLeft = Vec2(picture.left - kBorder, picture.top + kBorder - glyph.image.Height());
  }
  return glyph;
}

// Font units over units per em: 1200 over 1000 is 1.2, which is 76.8 pixels at size 64.
float FontFace::LineHeight() const { return static_cast<float>(face->height) / face->units_per_EM; }
float FontFace::Ascent() const { return static_cast<float>(face->ascender) / face->units_per_EM; }

}  // namespace tobrin::engine
