#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string_view>

#include "base/math.h"
#include "engine/render/image.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace tobrin::engine {

// Where the system keeps the font file of that name.
std::optional<std::filesystem::path> FindInstalledFont(std::string_view fileName);
// The same, looked for on a worker from the first call on, which also reads the file through so that the disk has
// handed it over: a face opened from it later neither walks the font folders nor waits for the disk.
std::shared_future<std::optional<std::filesystem::path>> FindInstalledFontAhead(std::string_view fileName);

// A font file, opened. FreeType objects are not thread-safe, so faces are shared only on the thread that opened them.
class FontFace {
 public:
  struct Glyph {
    Image image;  // white, with the shape in its alpha
    Vec2 bottomLeft;
    float advance = 0;
  };

  // The face of that file that this thread has open, or one opened ahead, or a newly opened one: fonts that use one
  // file share its face. Throws IoError.
  static std::shared_ptr<FontFace> Open(const std::filesystem::path& file);
  // Opens it, with a rasteriser of its own, for whichever thread opens that file next, which takes it over: the start
  // opens the title's faces on a worker while the window opens. Throws IoError.
  static void OpenAhead(const std::filesystem::path& file);

  // With this thread's rasteriser. Throws IoError.
  explicit FontFace(const std::filesystem::path& file);

  std::optional<Glyph> Render(char32_t character, int pixelSize, float strokePixels = 0);

  // As fractions of the size.
  float LineHeight() const;
  float Ascent() const;

 private:
  FontFace(const std::filesystem::path& file, std::shared_ptr<FT_LibraryRec_> library);

  static std::shared_ptr<FT_LibraryRec_> StartRasteriser();

  std::shared_ptr<FT_LibraryRec_> library;
  std::shared_ptr<FT_FaceRec_> face;
};

}  // namespace tobrin::engine
