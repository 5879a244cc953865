/*
 * Translates between shaders and their names through one table, where a name's position is the
 * numeric value of its shader. Both lookups and the type description read that table, so a shader
 * put in at a different place in the enum than in the table shifts the names after it.
 */
#include "engine/render/material.h"

#include <array>

#include <fmt/format.h>

#include "base/error.h"
#include "base/type_builder.h"
#include "engine/render/texture.h"

namespace tobrin::engine {
namespace {

// In the order of `Shader`.
constexpr std::array<std::string_view, 9> kShaderNames = {"Unlit/Transparent Colored",
                                                          "Unlit/Font",
                                                          "Unlit/Transparent Overbright",
                                                          "Unlit/Texture",
                                                          "Unlit/Additive",
                                                          "Unlit/Water",
                                                          "MaskOverlay",
                                                          "MaskOverlay_OverlayBlob",
                                                          "MaskOverlay_NoVertexColor"};

}  // namespace

void Describe(TypeBuilder<Shader>& type) {
  for (size_t i = 0; i < kShaderNames.size(); ++i) type.Values({{kShaderNames[i], static_cast<Shader>(i)}});
}

Shader FindShader(std::string_view name) {
  const auto found = std::ranges::find(kShaderNames, name);
  if (found == kShaderNames.end()) throw KeyError(fmt::format("There is no shader named \"{}\".", name));
  // The distance from the start of the table is the shader's value: "Unlit/Texture" stands at
  // position 3, which is Shader::Opaque.
  return static_cast<Shader>(found - kShaderNames.begin());
}

// The checked access throws std::out_of_range for a value past the table instead of reading beyond
// it.
std::string_view ShaderName(Shader shader) { return kShaderNames.at(static_cast<size_t>(shader)); }

void Material::Describe(TypeBuilder<Material>& type) {
  type.Base<Asset>()
      .Field("shader", &Material::shader)
      .Field("mainTexture", &Material::mainTexture, MayBeEmpty{})
      .Field("mainTextureOffset", &Material::mainTextureOffset)
      .Field("mainTextureScale", &Material::mainTextureScale)
      .Field("renderQueue", &Material::renderQueue);
}

// The copy points to the same texture, while its offset, scale, queue and timer are its own from
// then on.
std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

}  // namespace tobrin::engine
