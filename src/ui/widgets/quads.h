#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "ui/widgets/ui_widget.h"

namespace tobrin::ui {

// A whole texture on one quad. Subclasses say where the texture comes from.
class UIQuad : public UIWidget {
 public:
  static void Describe(TypeBuilder<UIQuad>& type);

  bool KeepAspect() const { return keepAspect; }
  bool MirrorX() const { return mirrorX; }
  bool MirrorY() const { return mirrorY; }

  void CorrectAspect(AspectCorrection correction = AspectCorrection::Fit) override;

 protected:
  void OnFill(MeshData& data) override;

 private:
  bool keepAspect = false, mirrorX = false, mirrorY = false;
};

// Draws with its renderer's material: a portrait, a backdrop, a repeating pattern. Plain white until it is given one.
class UITextureQuad : public UIQuad {
 public:
  enum class TileMode { None, Tile };
  friend void Describe(TypeBuilder<TileMode>& type);

  static void Describe(TypeBuilder<UITextureQuad>& type);

  std::shared_ptr<Material> GetMaterial() const override;
  void SetMaterial(std::shared_ptr<Material> material);
  // Shows it in a copy of the current material, so that nobody else's picture changes.
  void SetTexture(std::shared_ptr<Texture> texture);

  // A tiled quad ignores aspect and mirroring, and needs a texture that repeats.
  TileMode Tiling() const { return tiling; }
  Vec2 RepeatSize() const { return repeatSize; }
  Vec2 RepeatOffset() const { return repeatOffset; }
  void SetRepeatOffset(Vec2 texCoords) { Change(repeatOffset, texCoords); }

 protected:
  void Initialize() override;
  void OnFill(MeshData& data) override;

 private:
  // From the template, until they have gone to the renderer.
  std::shared_ptr<Material> authoredMaterial;
  std::shared_ptr<Texture> authoredTexture;
  TileMode tiling = TileMode::None;
  Vec2 repeatSize{1, 1};
  Vec2 repeatOffset;
};

// Shows the texture at a resource path. Quads of one path share it, and it leaves memory with the last of them.
class UIResourceQuad : public UIQuad, public ICheckedContent {
 public:
  static void Describe(TypeBuilder<UIResourceQuad>& type);

  const std::string& TextureResource() const { return textureResourcePath; }
  void SetTextureResource(std::string path);

  std::shared_ptr<Material> GetMaterial() const override { return material; }
  void CheckContent() const override;

 protected:
  void Initialize() override;
  void OnDestroy() override;
  // Null when there is none.
  virtual std::shared_ptr<Texture> LoadTexture() const;

 private:
  std::string textureResourcePath;
  Shader shader = Shader::TransparentColored;
  std::shared_ptr<Material> material;
};

// Makes a texture of its own from the bytes of a picture among the resources.
class UIBytesQuad : public UIResourceQuad {
 public:
  static void Describe(TypeBuilder<UIBytesQuad>& type);

  TextureWrapMode textureWrapMode = TextureWrapMode::Repeat;  // for the next texture that is made

 protected:
  std::shared_ptr<Texture> LoadTexture() const override;
};

}  // namespace tobrin::ui
