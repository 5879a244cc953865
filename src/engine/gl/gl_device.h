#pragma once

#include <memory>
#include <unordered_map>

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace tobrin::engine {

// Rasterises draw lists. It is the only code that talks to the graphics card, and must not outlive its `GlWindow`,
// whose context takes everything made here with it.
class GlDevice {
 public:
  // Throws DisplayError.
  GlDevice();

  // Into the window, with the list's bottom-left corner at the given pixel and black all round.
  void Draw(const DrawList& list, int left, int bottom);
  Image Capture(const DrawList& list);

 private:
  // A texture as the graphics card holds it.
  struct Uploaded {
    std::weak_ptr<Texture> texture;
    unsigned name = 0;
    PixelSize size;
    bool mipmaps = false;
    std::optional<std::pair<TextureWrapMode, FilterMode>> sampling;
  };

  void ForgetReleasedTextures();
  void UpdateTextures(const DrawList& list);
  void Update(const std::shared_ptr<Texture>& texture);
  void Rasterize(const DrawList& list, int left, int bottom);

  unsigned program = 0;
  unsigned framebuffer = 0;
  std::unordered_map<const Texture*, Uploaded> uploaded;
};

}  // namespace tobrin::engine
