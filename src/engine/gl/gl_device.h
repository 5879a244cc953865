#pragma once

#include <bitset>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace tobrin::engine {

// Rasterises draw lists. It is the only code that talks to the graphics card, and must not outlive its `GlWindow`,
// whose context takes everything made here with it.
class GlDevice {
 public:
  // A graphics card wants few draw calls. A driver that works without one runs every branch of a shader for every
  // pixel, and is several times faster with many calls of simple programs.
  enum class Strategy { FewCalls, SimplePrograms };

  static Strategy BestStrategy();

  explicit GlDevice(Strategy strategy = BestStrategy());

  // A compressed texture's picture as the card takes it: alpha multiplied in, the bottom row first, and its mipmaps.
  // Needs no context, so a worker can do it as soon as the picture is unpacked.
  static Texture::Levels ReadyForCard(Image image);

  // Into the window, with the list's bottom-left corner at the given pixel and black all round. Both throw
  // DisplayError when the driver refuses a shader.
  void Draw(const DrawList& list, int left, int bottom);
  Image Capture(const DrawList& list);
  // What the textures take on the card, mipmaps included.
  size_t TextureBytes() const;

 private:
  // A texture as the graphics card holds it.
  struct Uploaded {
    std::weak_ptr<Texture> texture;
    unsigned name = 0;
    PixelSize size;
    bool mipmaps = false;
    bool fixedSize = false;  // its storage cannot be made anew
    std::optional<std::pair<TextureWrapMode, FilterMode>> sampling;
  };

  void ForgetReleasedTextures();
  void UpdateTextures(const DrawList& list);
  void Update(const std::shared_ptr<Texture>& texture);
  void Rasterize(const DrawList& list, int left, int bottom);
  void DrawWhole(const DrawList& list, const DrawList::Batch& batch);
  void DrawInRuns(const DrawList& list, const DrawList::Batch& batch);
  void Bind(int unit, const DrawList::Batch& batch, int slot) const;
  // Compiles what the list's shaders need and is not compiled yet.
  void BuildPrograms(const DrawList& list);
  // For one shader, or for all.
  unsigned Program(std::optional<uint8_t> shader);
  void UseProgram(std::optional<uint8_t> shader, const DrawList& list, const DrawList::Batch& batch);

  Strategy strategy;
  std::map<std::optional<uint8_t>, unsigned> programs;
  std::bitset<256> compiledShaders;  // of those programs, with one shader each
  unsigned framebuffer = 0;
  std::unordered_map<const Texture*, Uploaded> uploaded;
};

}  // namespace tobrin::engine
