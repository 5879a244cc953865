#pragma once

namespace tobrin::engine {

// One program serves every `Shader`, chosen per vertex, so that a change of material never ends a draw call. Textures
// and results have their alpha multiplied in: filtering then cannot drag the colour of invisible pixels into an edge.
// With ONLY_SHADER defined it is cut down to that shader and one texture; with UNTEXTURED too, to that shader over the
// plain white texture, which it then need not sample.

inline constexpr const char* kVertexShader = R"(
uniform vec2 size;
layout(location = 0) in vec4 positionAndUv;
layout(location = 1) in vec4 vertexColor;
layout(location = 2) in uvec4 vertexStyle;
out vec2 meshUv;
out vec4 color;
flat out uvec3 style;

void main() {
  gl_Position = vec4(positionAndUv.xy / size * 2.0 - 1.0, 0.0, 1.0);
  meshUv = positionAndUv.zw;
  color = vertexColor;
  style = vertexStyle.xyz;
}
)";

inline constexpr const char* kFragmentShader = R"(
precision highp float;
const uint kFont = 1u, kOverbright = 2u, kOpaque = 3u, kAdditive = 4u, kWater = 5u, kMaskOverlay = 6u, kMaskBlob = 7u,
           kMaskBlobUncolored = 8u;
const float kTurn = 6.2831853;
const float kSharpen = -0.6;  // art is drawn at about half its size, where plain mipmapping is too soft

uniform sampler2D textures[8];
uniform float timer;
in vec2 meshUv;
in vec4 color;
flat in uvec3 style;  // texture slot, shader, whether the texture mirrors once
out vec4 result;

// Samplers take constant indices only.
vec4 Sample(uint slot, vec2 uv) {
#if defined(UNTEXTURED)
  return vec4(1.0);
#elif defined(ONLY_SHADER)
  return texture(textures[0], uv, kSharpen);
#else
  if (slot < 4u) {
    if (slot < 2u) {
      if (slot == 0u) return texture(textures[0], uv, kSharpen);
      return texture(textures[1], uv, kSharpen);
    }
    if (slot == 2u) return texture(textures[2], uv, kSharpen);
    return texture(textures[3], uv, kSharpen);
  }
  if (slot < 6u) {
    if (slot == 4u) return texture(textures[4], uv, kSharpen);
    return texture(textures[5], uv, kSharpen);
  }
  if (slot == 6u) return texture(textures[6], uv, kSharpen);
  return texture(textures[7], uv, kSharpen);
#endif
}

void main() {
#ifdef ONLY_SHADER
  const uint shader = ONLY_SHADER;
#else
  uint shader = style.y;
#endif
  vec2 uv = style.z != 0u ? abs(meshUv) : meshUv;
  vec4 tint = shader == kOverbright ? vec4(color.rgb * 2.0, min(color.a * 2.0, 1.0)) : color;
  if (shader == kWater) {
    vec2 wave = sin((uv.yx * 2.0 + timer * vec2(7.0, 5.0)) * kTurn);
    uv += 0.018 * wave;
    tint.rgb *= 1.0 + 0.05 * wave.x * wave.y;
  }

  vec4 texel = Sample(style.x, uv);
  if (shader == kFont) texel = vec4(texel.a);
  result = texel * vec4(tint.rgb * tint.a, tint.a);
  result.rgb = min(result.rgb, result.a);

  if (shader == kOpaque) result = vec4(texel.rgb, 1.0);
  if (shader == kAdditive) result.a = 0.0;
  if (shader == kMaskOverlay) result = vec4(0.0, 0.0, 0.0, 1.0 - texel.r);
  if (shader == kMaskBlob) result = vec4(result.a);
  if (shader == kMaskBlobUncolored) result = vec4(texel.a);
}
)";

}  // namespace tobrin::engine
