#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/math.h"
#include "base/type.h"
#include "engine/scene/asset.h"

namespace tobrin::engine {

class Texture;

// How a material turns its texture and the vertex colours into pixels. engine/gl/shader_source.h has the arithmetic.
enum class Shader : uint8_t {
  TransparentColored,  // texture times colour
  Font,                // the colour, shaped by the texture's alpha
  Overbright,          // texture times twice the colour, so 0.5 is neutral
  Opaque,              // the texture alone
  Additive,            // texture times colour, added to what is behind: glows and sparks
  Water,               // a repeating texture that ripples with the material's timer
  MaskOverlay,         // darkens what is behind by the texture's grey level
  MaskBlob,            // white, shaped by the alpha of texture and colour
  MaskBlobUncolored,   // white, shaped by the texture's alpha alone
};

void Describe(TypeBuilder<Shader>& type);

// By names such as "Unlit/Transparent Colored". Throws KeyError for an unknown one.
Shader FindShader(std::string_view name);
std::string_view ShaderName(Shader shader);

class Material : public Asset {
 public:
  static constexpr int kOpaqueQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  static void Describe(TypeBuilder<Material>& type);

  explicit Material(Shader shader = Shader::TransparentColored, std::shared_ptr<Texture> mainTexture = nullptr)
      : shader(shader), mainTexture(std::move(mainTexture)) {}

  std::shared_ptr<Material> Clone() const;

  // A camera draws lower queues first, whatever their depth.
  int Queue() const { return renderQueue.value_or(shader == Shader::Opaque ? kOpaqueQueue : kTransparentQueue); }

  Shader shader;
  std::shared_ptr<Texture> mainTexture;  // plain white when there is none
  Vec2 mainTextureOffset;
  Vec2 mainTextureScale{1, 1};
  std::optional<int> renderQueue;  // the shader's own when there is none
  float timer = 0;                 // the water's waves repeat with every whole number
};

}  // namespace tobrin::engine
