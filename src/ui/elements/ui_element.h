#pragma once

#include <optional>

#include "base/event.h"
#include "engine/scene/component.h"
#include "ui/common/ui_math.h"

namespace tobrin::engine {
class Camera;
}

namespace tobrin::ui {

// How an element follows its parent's resizes. An anchor keeps the margin on its side; on a flexible axis the other
// margins scale with the parent. With no flag, the element keeps its size and its offset from the centre.
enum class UIAutoSizing {
  None = 0,
  FlexibleWidth = 1,
  FlexibleHeight = 2,
  LeftAnchor = 4,
  RightAnchor = 8,
  TopAnchor = 16,
  BottomAnchor = 32,
  AllCorners = 60,
};
void Describe(TypeBuilder<UIAutoSizing>& type);

constexpr UIAutoSizing operator|(UIAutoSizing a, UIAutoSizing b) {
  return static_cast<UIAutoSizing>(static_cast<int>(a) | static_cast<int>(b));
}

// Gives its object a rectangle, centred on the object's position, and lays out the children's when that changes.
// The object's collider and widget follow the rectangle. A subclass that overrides a hook calls this class's too.
class UIElement : public Component {
 public:
  static void Describe(TypeBuilder<UIElement>& type);

  explicit UIElement(Vec2 size = {}, UIAutoSizing autoSizing = {}) : autoSizing(autoSizing), size(size) {}

  // Size. The children follow late in the frame, or at once with SetSizeAndDoLayout.
  Vec2 Size() const { return size; }
  void SetSize(Vec2 newSize) { SetNewSize(newSize, true); }
  virtual void SetNewSize(Vec2 newSize, bool markForLayout);
  void SetSizeAndDoLayout(Vec2 newSize);
  bool SizeIsValid() const { return !IsZero(size); }
  // Lets the object's widget choose a size, and falls back on 1 by 1.
  void GetDefaultSize();
  // Tells the object's components ("UIElementSizeChanged"), the listeners, the collider and the widget.
  void SizeChanged();
  static void ForceSizeChangedOnAllChildren(SceneObject& tree);

  // Place. Setting a position keeps its z.
  Vec2 LocalPosition() const { return Owner().LocalPosition(); }
  void SetLocalPosition(Vec2 position);
  Rect GetRectInLocalPos() const { return Rect::FromCenter(LocalPosition(), size); }
  Rect GetRectInWorldPos() const { return Rect::FromCenter(Owner().Position(), size); }
  // Notifies nobody.
  void SetRectInLocalPos(Rect rect);
  Vec2 ScreenToContainerCoords(Vec2 screenPos, const Camera& camera) const;

  // These set the angle or the size while the pivot, or the one given, stays where it is.
  void RotateAroundPivot(float degrees, std::optional<Vec2> customPivot = {});
  void ScaleAroundPivot(Vec2 newSize, std::optional<Vec2> customPivot = {});

  // Layout
  void DoLayout();
  void MarkNeedsLayout();
  void MarkParentNeedsLayout();
  bool AnyParentsNeedLayout() const;

  bool HasSizeFlag(UIAutoSizing flag) const { return static_cast<int>(autoSizing) & static_cast<int>(flag); }
  void SetSizeFlag(UIAutoSizing flag, bool value);

  UIAutoSizing autoSizing;
  Vec2 pivot{0.5f, 0.5f};  // a fraction of the rectangle, from its bottom-left corner
  bool layoutChildren = true;
  Event<> SizeHasChanged;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnDisable() override;

 private:
  void QueueLayout();
  void RunQueuedLayout();
  void FollowParent(Vec2 oldParentSize, Vec2 newParentSize);
  void FitCollider();
  Vec2 CenterToPivot(Vec2 fraction) const;

  Vec2 size;
  Vec2 lastSize;  // what the children were last laid out for
  bool needsLayout = false;
  bool queued = false;
};

inline Ref<UIElement> GetElement(const SceneObject& object) { return object.GetComponent<UIElement>(); }
inline Ref<UIElement> GetElement(const Component& component) { return GetElement(component.Owner()); }
// Zero without an element.
Vec2 GetElementSize(const SceneObject& object);
inline Vec2 GetElementSize(const Component& component) { return GetElementSize(component.Owner()); }

}  // namespace tobrin::ui
