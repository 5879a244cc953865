#include "engine/assets/atlas.h"

#include <optional>

#include <fmt/format.h>

#include "base/content_node.h"
#include "base/player_text.h"
#include "engine/assets/asset_library.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace tobrin::engine {
namespace {

// A page that nothing draws from for this long goes, so that one screen that follows another straight away, as a popup
// does, finds it still there.
constexpr double kUnusedSecondsKept = 2;

// The pages that hold a texture, but for those that are always held.
std::mutex heldLock;
std::vector<std::weak_ptr<AtlasPage>>& Held() {
  static std::vector<std::weak_ptr<AtlasPage>> held;
  return held;
}

struct PageSpan {
  int page = 0;
  PixelSize size;
};

// x, y, width, height, the left, top, right and bottom borders, the pixels per unit, the origin, whether the middle is
// opaque (which older atlases leave out), and on an atlas of several pages, the page with its width and height.
std::shared_ptr<Sprite> ReadSprite(const ContentNode& record, PixelSize firstPage, PageSpan& page) {
  std::array<float, 15> n{};
  const size_t count = record.Items().size();
  if (count != 11 && count != 12 && count != 15) record.Fail("the sprite's record is damaged");
  std::ranges::transform(record.Items(), n.begin(), [](const ContentNode& number) { return number.Float(); });
  page = count == 15 ? PageSpan{static_cast<int>(n[12]), {static_cast<int>(n[13]), static_cast<int>(n[14])}}
                     : PageSpan{0, firstPage};
  if (page.page < 0 || page.size.width <= 0 || page.size.height <= 0) record.Fail("the sprite's page is damaged");

  const Vec2 textureSize(page.size.width, page.size.height);
  auto sprite = std::make_shared<Sprite>();
  const Rect outer = sprite->outer = {n[0], n[1], n[2], n[3]};
  sprite->inner = Rect::FromMinMax(outer.Min() + Vec2(n[4], n[5]), outer.Max() - Vec2(n[6], n[7]));
  sprite->uv = {outer.x / textureSize.x, 1 - outer.YMax() / textureSize.y, outer.width / textureSize.x,
                outer.height / textureSize.y};
  sprite->pixelsPerUnit = n[8];
  sprite->origin = {n[9], n[10]};
  sprite->opaqueMiddle = n[11] == 1;
  return sprite;
}

// The middle of an opaque sprite in texture coordinates, less the texels that filtering at a small size blends with
// the border around it.
std::optional<Rect> OpaqueMiddle(const Sprite& sprite, Vec2 textureSize) {
  constexpr float kBlurredTexels = 4;
  const Rect inner = sprite.inner;
  const Vec2 low = inner.Min() + kBlurredTexels, high = inner.Max() - kBlurredTexels;
  if (!sprite.opaqueMiddle || low.x >= high.x || low.y >= high.y) return std::nullopt;
  return Rect::FromMinMax({low.x / textureSize.x, 1 - high.y / textureSize.y},
                          {high.x / textureSize.x, 1 - low.y / textureSize.y});
}

}  // namespace

AtlasPage::AtlasPage(std::weak_ptr<AssetLibrary> library, std::string path, PixelSize size)
    : library(std::move(library)), path(std::move(path)), size(size) {}

void AtlasPage::LetGoOfUnused() {
  std::vector<std::shared_ptr<Material>> going;
  {
    const std::scoped_lock held(heldLock);
    std::erase_if(Held(), [&](const std::weak_ptr<AtlasPage>& entry) {
      const std::shared_ptr<AtlasPage> page = entry.lock();
      if (!page) return true;
      const std::scoped_lock own(page->lock);
      if (!page->material) return true;
      if (page->material.use_count() > 1) {
        page->unused.Reset();
        return false;
      }
      if (!page->unused.AtLeast(kUnusedSecondsKept)) return false;
      going.push_back(std::move(page->material));
      return true;
    });
  }
  // The textures go here, outside the locks.
}

std::shared_ptr<Material> AtlasPage::GetMaterial() {
  {
    const std::scoped_lock own(lock);
    if (material) return material;
  }
  std::shared_ptr<Texture> loaded = texture.lock();
  if (!loaded) {
    const std::shared_ptr<AssetLibrary> from = library.lock();
    if (!from) return nullptr;
    loaded = from->Load<Texture>(path);
    if (!loaded) return nullptr;
    // It lasts as long as its material, not as long as the library.
    from->StopKeeping(*loaded);
    loaded->opaqueAreas = opaqueAreas;
  }
  auto made = std::make_shared<Material>(Shader::TransparentColored, loaded);
  made->name = loaded->name;
  Hold(made, false);
  const std::scoped_lock own(lock);
  return material;
}

bool AtlasPage::IsLoaded() const {
  const std::scoped_lock own(lock);
  return material != nullptr;
}

void AtlasPage::Hold(std::shared_ptr<Material> loaded, bool always) {
  {
    const std::scoped_lock own(lock);
    // Another thread may have loaded it meanwhile: the first one stays.
    if (material) return;
    texture = loaded->mainTexture;
    material = std::move(loaded);
    this->always = always;
    unused.Reset();
  }
  if (always) return;
  const std::scoped_lock held(heldLock);
  Held().push_back(weak_from_this());
}

std::shared_ptr<Material> Sprite::GetMaterial() const { return page ? page->GetMaterial() : nullptr; }

void Sprite::Describe(TypeBuilder<Sprite>& type) { type.Base<Asset>(); }

void Atlas::Describe(TypeBuilder<Atlas>& type) { type.Base<Asset>().Mark(AssetFormat{".atlas", &Atlas::Load}); }

std::shared_ptr<Sprite> Atlas::Find(std::string_view spriteName) const {
  const auto found = byName.find(spriteName);
  return found == byName.end() ? nullptr : found->second;
}

std::shared_ptr<Asset> Atlas::Load(const AssetFile& file) {
  const ContentNode records = ContentNode::Decode(file.bytes);
  auto atlas = std::make_shared<Atlas>();
  atlas->texture = file.library.Load<Texture>(file.path);
  if (!atlas->texture) {
    throw WithPlayerText<FormatError>("The atlas '" + file.path + "' has no texture.",
                                      {{PlayerTextSource("The game's file {0} is missing."), {file.path + ".png"}}});
  }
  atlas->material = std::make_shared<Material>(Shader::TransparentColored, atlas->texture);
  atlas->material->name = atlas->texture->name;
  const std::weak_ptr<AssetLibrary> library = file.library.weak_from_this();
  const auto pageAt = [&](const PageSpan& span) -> AtlasPage& {
    auto& pages = atlas->pages;
    while (std::ssize(pages) <= span.page) {
      const int number = static_cast<int>(pages.size());
      const std::string path = number == 0 ? file.path : fmt::format("{}.{}", file.path, number);
      pages.push_back(std::make_shared<AtlasPage>(library, path, number == 0 ? atlas->texture->Size() : span.size));
    }
    return *pages[span.page];
  };
  pageAt({0, atlas->texture->Size()});
  for (const auto& [key, record] : records.Entries()) {
    PageSpan span;
    const auto sprite = ReadSprite(record, atlas->texture->Size(), span);
    AtlasPage& page = pageAt(span);
    if (page.Size() != span.size) record.Fail("the sprite's page has another size");
    sprite->name = key.Text();
    sprite->page = atlas->pages[span.page];
    atlas->sprites.push_back(sprite);
    atlas->byName.emplace(sprite->name, sprite);
    if (const auto middle = OpaqueMiddle(*sprite, Vec2(span.size.width, span.size.height)))
      page.opaqueAreas.push_back(*middle);
  }
  AtlasPage& first = *atlas->pages.front();
  atlas->texture->opaqueAreas = first.opaqueAreas;
  first.Hold(atlas->material, true);
  return atlas;
}

}  // namespace tobrin::engine
