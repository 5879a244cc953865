/*
 * Answers lookups of sprites, materials and sizes for widgets, and loads baked atlases into that
 * form. Content is read from and written to the atlas at the end of the replacement chain, which
 * Effective finds, while the links themselves belong to each atlas. Changing a link calls
 * MarkAsDirty, which refreshes the scene's related sprites and then tells the listeners;
 * SetSpriteList does not, so its caller decides when to refresh.
 */
#include "ui/sprites/ui_atlas.h"

#include "base/text.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/atlas.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::ui {
namespace {

// Art is baked at twice the layout's size, unless a drawing asks for another scale.
constexpr float kBakedPixelSize = 0.5f;

}  // namespace

void UIAtlas::Describe(TypeBuilder<UIAtlas>& type) { type.Base<Asset>().Mark(AssetFormat{".atlas", &UIAtlas::Load}); }

// One event for all atlases, whose argument tells which one changed. As a local static it exists
// from its first use, whatever the order of static initialisation.
Event<const UIAtlas&>& UIAtlas::Dirtied() {
  static Event<const UIAtlas&> dirtied;
  return dirtied;
}

bool UIAtlas::CheckIfRelated(const UIAtlas* a, const UIAtlas* b) {
  return a && b && (a->References(b) || b->References(a));
}

std::shared_ptr<const UIAtlas::Sprite> UIAtlas::GetSprite(std::string_view spriteName) const {
  const auto& index = Effective().spritesByName;
  const auto found = index.find(spriteName);
  return found == index.end() ? nullptr : found->second;
}

void UIAtlas::SetSpriteList(std::vector<Sprite> list) {
  UIAtlas& atlas = Effective();
  atlas.sprites.clear();
  atlas.spritesByName.clear();
  for (Sprite& record : list) {
    const auto& sprite = atlas.sprites.emplace_back(std::make_shared<Sprite>(std::move(record)));
    // Nameless sprites stay in the list but cannot be looked up, and of equal names the first is
    // the one that is found.
    if (!sprite->name.empty()) atlas.spritesByName.emplace(sprite->name, sprite);
  }
}

// "btn red" finds "Red_btn_01", as the order of the words does not matter. An empty match has no
// words to fail, so it lists every named sprite.
std::vector<std::string> UIAtlas::GetListOfSprites(std::string_view match) const {
  const std::vector<std::string> words = Split(ToLower(match), ' ', EmptyPieces::Remove);
  std::vector<std::string> names;
  for (const auto& sprite : SpriteList()) {
    if (sprite->name.empty()) continue;
    // An exact name drops the partial matches gathered so far.
    if (EqualsIgnoreCase(sprite->name, match)) return {sprite->name};
    const std::string lowered = ToLower(sprite->name);
    if (std::ranges::all_of(words, [&](const auto& word) { return Contains(lowered, word); }))
      names.push_back(sprite->name);
  }
  return names;
}

std::shared_ptr<Material> UIAtlas::SpriteMaterial(int index) const {
  const auto& all = Effective().materials;
  return index >= 0 && index < std::ssize(all) ? all[index] : nullptr;
}

void UIAtlas::SetSpriteMaterial(std::shared_ptr<Material> material) {
  UIAtlas& atlas = Effective();
  if (atlas.materials.empty()) atlas.materials.emplace_back();
  // Refreshes only when an earlier material has been replaced, not when an empty slot is filled.
  if (std::exchange(atlas.materials.front(), std::move(material))) atlas.MarkAsDirty();
}

std::shared_ptr<Material> UIAtlas::MaterialOf(const Sprite* sprite, int index) const {
  const UIAtlas& atlas = Effective();
  // The first page, and a page number past the end, use the atlas's own materials.
  if (!sprite || sprite->page == 0 || sprite->page >= std::ssize(atlas.pages)) return SpriteMaterial(index);
  std::shared_ptr<Material> page = atlas.pages[sprite->page]->GetMaterial();
  if (index == 0 || !page) return page;
  const std::shared_ptr<Material> like = SpriteMaterial(index);
  if (!like) return nullptr;
  // The cache holds weak pointers, so it keeps neither material alive. A copy is shared while
  // someone still draws with it and the material it was cloned from is still the one at that
  // index; otherwise a new one is made.
  PageMaterial& kept = atlas.pageMaterials[{sprite->page, index}];
  if (std::shared_ptr<Material> made = kept.made.lock(); made && kept.from.lock() == like) return made;
  // The copy holds the page's own material, which keeps the page for as long as a sprite draws with the copy.
  struct OnPage {
    std::shared_ptr<Material> page, copy;
  };
  auto onPage = std::make_shared<OnPage>(OnPage{page, like->Clone()});
  onPage->copy->mainTexture = page->mainTexture;
  // Points at the copy but shares ownership of the whole pair, so the page's material is released
  // only with the last user of the copy.
  std::shared_ptr<Material> made(onPage, onPage->copy.get());
  kept = {like, made};
  return made;
}

std::optional<engine::PixelSize> UIAtlas::PageSize(int page) const {
  const auto& own = Effective().pages;
  if (page > 0 && page < std::ssize(own)) return own[page]->Size();
  const std::shared_ptr<Texture> texture = GetTexture();
  return texture ? std::optional(texture->Size()) : std::nullopt;
}

std::shared_ptr<Texture> UIAtlas::GetTexture() const {
  const std::shared_ptr<Material> material = SpriteMaterial();
  return material ? material->mainTexture : nullptr;
}

bool UIAtlas::PremultipliedAlpha() const {
  const std::shared_ptr<Material> material = SpriteMaterial();
  return material && Contains(ShaderName(material->shader), "Premultiplied");
}

void UIAtlas::SetCoordinates(Coordinates unit) {
  // Without a texture there is no size to convert by, so both the rectangles and the unit stay as
  // they are.
  if (unit == GetCoordinates() || !GetTexture()) return;
  for (const auto& sprite : SpriteList()) {
    for (Rect* rect : {&sprite->outer, &sprite->inner})
      *rect = unit == Coordinates::Pixels ? ToPixels(*rect, sprite->page) : ToTexCoords(*rect, sprite->page);
  }
  // Changed last, because ToPixels and ToTexCoords return a rectangle untouched when the atlas is
  // already in their unit.
  Effective().coordinates = unit;
}

Rect UIAtlas::ToTexCoords(Rect rect, int page) const {
  const std::optional<engine::PixelSize> size = PageSize(page);
  if (!size || GetCoordinates() == Coordinates::TexCoords) return rect;
  return UIMath::ConvertToTexCoords(rect, size->width, size->height);
}

Rect UIAtlas::ToPixels(Rect rect, int page) const {
  const std::optional<engine::PixelSize> size = PageSize(page);
  if (!size || GetCoordinates() == Coordinates::Pixels) return rect;
  return UIMath::ConvertToPixels(rect, size->width, size->height, true);
}

// Keeps the chain free of loops, in which Effective and References would never end. If B is
// replaced by A and A is now to be replaced by B, B first loses its replacement. An atlas given
// itself ends up with none.
void UIAtlas::SetReplacement(std::shared_ptr<UIAtlas> atlas) {
  if (atlas.get() == this) atlas = nullptr;
  if (atlas == replacement) return;
  if (atlas && atlas->References(this)) atlas->SetReplacement(nullptr);
  replacement = std::move(atlas);
  MarkAsDirty();
}

bool UIAtlas::References(const UIAtlas* atlas) const {
  return atlas == this || (replacement && replacement->References(atlas));
}

// The replacement goes first, so a chain raises the event once for each atlas, starting from its
// end. Inactive sprites are refreshed too.
void UIAtlas::MarkAsDirty() {
  if (replacement) replacement->MarkAsDirty();
  for (const auto& root : Scene::Current().Roots()) {
    for (const Ref<UISprite>& sprite : root->GetComponentsInChildren<UISprite>(Inactive::Include)) {
      if (CheckIfRelated(this, sprite->GetAtlas().get())) sprite->RefreshFromAtlas();
    }
  }
  Dirtied().Raise(*this);
}

std::shared_ptr<Asset> UIAtlas::Load(const AssetFile& file) {
  const std::shared_ptr<Atlas> baked = file.library.Load<Atlas>(file.path);
  std::vector<Sprite> records;
  for (const auto& sprite : baked->Sprites()) {
    const auto page = std::ranges::find(baked->Pages(), sprite->page);
    // The factor times the atlas's pixel size comes to 1 / pixelsPerUnit: for 2 pixels a unit the
    // factor is 1, for 1 it is 2. The page is stored as its position in the baked list, which
    // `pages` copies in the same order.
    records.push_back({.name = sprite->name,
                       .outer = sprite->outer,
                       .inner = sprite->inner,
                       .pixelSizeFactor = 1 / (sprite->pixelsPerUnit * kBakedPixelSize),
                       .page = static_cast<int>(page - baked->Pages().begin())});
  }
  const auto atlas = std::make_shared<UIAtlas>();
  atlas->materials = {baked->material};
  atlas->pages.assign(baked->Pages().begin(), baked->Pages().end());
  atlas->coordinates = Coordinates::Pixels;
  atlas->pixelSize = kBakedPixelSize;
  atlas->SetSpriteList(std::move(records));
  return atlas;
}

}  // namespace tobrin::ui
