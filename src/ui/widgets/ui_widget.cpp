/*
 * Keeps a widget's mesh in step with its size, colour and content. Setters raise changeFlags and
 * put the widget in a shared late queue; its turn there runs UpdateGeometry, which either
 * recolours the mesh or refills it through OnFill and the OnPostFill listeners. Creation also
 * fills at once. A disabled widget keeps its marks and is queued when it is enabled again.
 */
#include "ui/widgets/ui_widget.h"

#include "engine/render/mesh_renderer.h"
#include "ui/common/late_queue.h"

namespace tobrin::ui {
namespace {

constexpr int kMaxRebuildPasses = 9999;

}  // namespace

void UIWidget::Describe(TypeBuilder<UIWidget>& type) {
  type.Base<Component>()
      .Field("color", &UIWidget::color)
      .Field("pivot", &UIWidget::pivot)
      .Handler("UIElementNeedDefaultSize", &UIWidget::TakeNaturalSize);
}

void UIWidget::SetColor(Color newColor) {
  if (std::exchange(color, newColor) != newColor) Mark(UIChangeFlags::Colors);
}

// Alignment values count in halves of the size: a horizontal value of 1 gives -0.5, half the width
// to the left.
Vec2 UIWidget::PivotOffset() const {
  return Vec2(-static_cast<int>(GetAlignment(pivot)), static_cast<int>(GetVAlignment(pivot))) / 2.f;
}

Vec2 UIWidget::Size() const {
  const Ref<UIElement> element = Element();
  return element ? element->Size() : Vec2(1);
}

void UIWidget::SetSize(Vec2 size) {
  const Ref<UIElement> element = Element();
  if (!element) return;
  element->SetSize(size);
  RestoreScaleZ();
  MarkAsChanged();
}

MeshRenderer& UIWidget::GetRenderer() const {
  if (!renderer.Lock()) renderer = Owner().GetOrAddComponent<MeshRenderer>();
  return *renderer;
}

std::shared_ptr<Texture> UIWidget::MainTexture() const {
  const std::shared_ptr<Material> material = GetMaterial();
  return material ? material->mainTexture : nullptr;
}

bool UIWidget::UpdateGeometry() {
  if (!hasMesh || !IsMarkedForChange()) return false;
  const MeshData::Scratch scratch;
  const bool colorsOnly = changeFlags == UIChangeFlags::Colors && !OnPostFill.HasListeners();
  if (!colorsOnly || !UpdateGeometryColorsOnly(GetRenderer().mesh, scratch.data.colors)) Fill(scratch.data);
  changeFlags = UIChangeFlags::None;
  return true;
}

// Sets a flag of its own, because the end of a fill clears changeFlags and would lose a mark made
// during it.
void UIWidget::MarkAsChangedInLateUpdate(UIWidget& widget) {
  widget.markInLateUpdate = true;
  widget.QueueRebuild();
}

bool UIWidget::RemoveFromMarkAsChangedInLateUpdate(UIWidget& widget) {
  return std::exchange(widget.markInLateUpdate, false);
}

void UIWidget::OnCreate() {
  // UpdateGeometry refuses to work until this is set.
  hasMesh = true;
  Initialize();
  if (const Ref<UIElement> element = Element()) {
    RestoreScaleZ();
    // The size has to be settled before the first fill, which reads it.
    if (!element->SizeIsValid()) element->SetSize(NaturalSize());
  }
  MarkAsChanged();
  UpdateGeometry();
}

void UIWidget::OnDestroy() {
  hasMesh = false;
  if (renderer) renderer->mesh.Clear();
}

Vec2 UIWidget::NaturalSize() const { return GetRenderer().WorldBounds().size; }

void UIWidget::Mark(UIChangeFlags flags) {
  // The larger flag wins: a colour change (2) after a full one (255) leaves 255, so the full fill
  // is not lost.
  changeFlags = std::max(changeFlags, flags);
  QueueRebuild();
}

void UIWidget::QueueRebuild() {
  // Allocated and never deleted, so it outlasts the destruction of statics at exit.
  static auto& queue = *new LateQueue(FramePhase::Meshes, kMaxRebuildPasses, &UIWidget::RunQueuedRebuild);
  const bool isDue = IsMarkedForChange() || markInLateUpdate;
  // The queued flag is tested last, so it is set only when the widget really goes into the queue.
  if (isDue && IsActiveAndEnabled() && !std::exchange(queued, true)) queue.Add(*this);
}

void UIWidget::RunQueuedRebuild() {
  // It counts as queued until the end, so that what its own fill marks does not bring it back.
  if (IsActiveAndEnabled()) {
    Guarded([this] {
      if (std::exchange(markInLateUpdate, false)) MarkAsChanged();
      UpdateGeometry();
    });
    // An UpdateGeometry call that is refused, as after OnDestroy, leaves the flags set; without
    // this line the widget would queue itself again and again.
    changeFlags = UIChangeFlags::None;
  }
  queued = false;
  QueueRebuild();
}

void UIWidget::Fill(MeshData& data) {
  // While the flag is All, ElementSizeChanged marks nothing, so a size change during the fill does
  // not ask for another.
  changeFlags = UIChangeFlags::All;
  data.Clear();
  OnFill(data);
  OnPostFill.Raise(data);
  data.ApplyToMesh(GetRenderer().mesh, Vec3(Size() * Vec2(-0.5f, 0.5f), 0));
  if (!data.IsEmpty() && data.numSubmeshes != prevAmountOfMaterials) RefreshMaterials(data.numSubmeshes);
}

void UIWidget::RefreshMaterials(int count) {
  std::vector<std::shared_ptr<Material>> materials;
  while (std::ssize(materials) < count) {
    std::shared_ptr<Material> material = GetMaterials(static_cast<int>(materials.size()));
    if (!material) break;
    materials.push_back(std::move(material));
  }
  // Counts the materials found, not those asked for: with 2 found for 3 submeshes, the next fill
  // asks again.
  prevAmountOfMaterials = static_cast<int>(materials.size());
  GetRenderer().materials = std::move(materials);
}

void UIWidget::RestoreScaleZ() {
  const Vec3 scale = Owner().LocalScale();
  if (scale.z != kDefaultScaleZ) Owner().SetLocalScale({scale.x, scale.y, kDefaultScaleZ});
}

}  // namespace tobrin::ui
