/*
 * Draws one textured quad and looks after the material behind it. UIQuad turns size, aspect and
 * mirroring into corners, while its subclasses supply the material: UITextureQuad through its
 * renderer, UIResourceQuad from a resource path. UIResourceQuad loads through a virtual
 * LoadTexture, which UIBytesQuad replaces to decode a picture itself. Initialize puts the first
 * material in place, and the setters change it later.
 */
#include "ui/widgets/quads.h"

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/error.h"
#include "engine/assets/resources.h"
#include "engine/render/mesh_renderer.h"
#include "ui/common/ui_utility.h"

namespace tobrin::ui {
namespace {

Vec2 CorrectToTexture(Vec2 size, const std::shared_ptr<Texture>& texture, AspectCorrection correction) {
  if (!texture) return size;
  return UIUtility::CorrectSizeToAspect(size, Aspect(Vec2(texture->Width(), texture->Height())), correction);
}

}  // namespace

void UIQuad::Describe(TypeBuilder<UIQuad>& type) {
  type.Base<UIWidget>()
      .Field("keepAspect", &UIQuad::keepAspect)
      .Field("mirrorX", &UIQuad::mirrorX)
      .Field("mirrorY", &UIQuad::mirrorY);
}

void UIQuad::CorrectAspect(AspectCorrection correction) {
  SetSize(CorrectToTexture(Size(), MainTexture(), correction));
}

void UIQuad::OnFill(MeshData& data) {
  const Vec2 size = Size();
  const Vec2 drawn = keepAspect ? CorrectToTexture(size, MainTexture(), AspectCorrection::Fit) : size;
  // The widget's area extends right and down from its origin, and a picture made smaller to keep
  // its aspect sits in the middle of it. The flags count as 0 or 1: mirrorX makes u run from 1 to
  // 0, the negative width that mirrors.
  data.AddCorners(Rect::FromCenter({size.x / 2, -size.y / 2}, drawn),
                  Rect::FromMinMax(Vec2(mirrorX, mirrorY), Vec2(!mirrorX, !mirrorY)), color);
}

void Describe(TypeBuilder<UITextureQuad::TileMode>& type) {
  type.Values({{"None", UITextureQuad::TileMode::None}, {"Tile", UITextureQuad::TileMode::Tile}});
}

void UITextureQuad::Describe(TypeBuilder<UITextureQuad>& type) {
  type.Base<UIQuad>()
      .Field("material", &UITextureQuad::authoredMaterial, MayBeEmpty())
      .Field("texture", &UITextureQuad::authoredTexture, MayBeEmpty())
      .Field("tiling", &UITextureQuad::tiling)
      .Field("repeatSize", &UITextureQuad::repeatSize)
      .Field("repeatOffset", &UITextureQuad::repeatOffset);
}

std::shared_ptr<Material> UITextureQuad::GetMaterial() const {
  // Before Initialize the authored material is the answer, so SetTexture can copy it.
  return authoredMaterial ? authoredMaterial : GetRenderer().SharedMaterial();
}

void UITextureQuad::SetMaterial(std::shared_ptr<Material> material) {
  // Both are dropped, or GetMaterial would go on returning the authored material instead of the
  // new one.
  authoredMaterial = nullptr;
  authoredTexture = nullptr;
  GetRenderer().SetSharedMaterial(std::move(material));
  // With a kept aspect the corners depend on the texture's shape, so they have to be filled again.
  if (KeepAspect()) MarkAsChanged();
}

void UITextureQuad::SetTexture(std::shared_ptr<Texture> texture) {
  const std::shared_ptr<Material> current = GetMaterial();
  std::shared_ptr<Material> own = current ? current->Clone() : std::make_shared<Material>();
  own->mainTexture = std::move(texture);
  SetMaterial(std::move(own));
}

void UITextureQuad::Initialize() {
  // SetTexture starts from the authored material if there is one, so a template can give both. A
  // material alone is used as it is, without a copy.
  if (authoredTexture) return SetTexture(authoredTexture);
  GetMaterial() ? SetMaterial(GetMaterial()) : SetTexture(Texture::White());
}

void UITextureQuad::OnFill(MeshData& data) {
  // A repeat size of 0 would divide by zero below, so it draws the plain quad.
  if (tiling == TileMode::None || repeatSize.x == 0 || repeatSize.y == 0) return UIQuad::OnFill(data);
  const Vec2 size = Size();
  // One picture covers `repeatSize`: a quad of 200 by 100 with a repeat size of 50 by 50 shows 4
  // by 2 pictures. The offset counts in pictures, so 0.5 starts halfway through one.
  data.AddCorners({0, -size.y, size.x, size.y}, Rect::FromMinMax(repeatOffset, repeatOffset + size / repeatSize),
                  color);
}

void UIResourceQuad::Describe(TypeBuilder<UIResourceQuad>& type) {
  type.Base<UIQuad>()
      .Field("textureResource", &UIResourceQuad::textureResourcePath)
      .Field("shader", &UIResourceQuad::shader);
}

void UIResourceQuad::SetTextureResource(std::string path) {
  if (path == textureResourcePath) return;
  textureResourcePath = std::move(path);
  Initialize();
  MarkAsChanged();
}

void UIResourceQuad::CheckContent() const {
  // An empty path is allowed and means no picture.
  if (!textureResourcePath.empty() && !LoadTexture())
    throw KeyError("there is no texture '" + textureResourcePath + "'");
}

void UIResourceQuad::Initialize() {
  // Without a path no material is made, and GetMaterial stays null. A material that exists is
  // kept, and an empty path only takes its texture away.
  if (!material && textureResourcePath.empty()) return;
  if (!material) material = std::make_shared<Material>(shader);
  material->mainTexture = textureResourcePath.empty() ? nullptr : LoadTexture();
}

void UIResourceQuad::OnDestroy() {
  // Others may still hold the material from GetMaterial, which would keep the texture in memory.
  if (material) material->mainTexture = nullptr;
  UIQuad::OnDestroy();
}

std::shared_ptr<Texture> UIResourceQuad::LoadTexture() const {
  std::shared_ptr<Texture> texture = Resources::Load<Texture>(textureResourcePath);
  // From here on the texture lives as long as someone holds the pointer, not as long as the
  // library.
  if (texture) Resources::Library().StopKeeping(*texture);
  return texture;
}

void UIBytesQuad::Describe(TypeBuilder<UIBytesQuad>& type) {
  type.Base<UIResourceQuad>().Field("textureWrapMode", &UIBytesQuad::textureWrapMode);
}

// Each call decodes a new texture, so setting its wrap mode changes no other quad's picture. Null
// stands for a missing file and for bytes that cannot be decoded, and CheckContent reports both as
// missing.
std::shared_ptr<Texture> UIBytesQuad::LoadTexture() const {
  std::optional<std::string> bytes = Resources::Library().ReadFile(TextureResource() + ".png");
  if (!bytes) return nullptr;
  try {
    std::shared_ptr<Texture> texture = Texture::FromEncoded(*std::move(bytes));
    texture->wrapMode = textureWrapMode;
    return texture;
  } catch (const FormatError& error) {
    // Shown as a missing picture is.
    ReportWarning(fmt::format("The picture {} is no PNG or JPEG: {}", TextureResource(), error.what()));
    return nullptr;
  }
}

}  // namespace tobrin::ui
