#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/any.h"
#include "base/function_ref.h"
#include "base/math.h"
#include "base/ref.h"
#include "base/type_builder.h"

namespace tobrin::engine {

class Component;

// What stays the same when an object gets a new parent: where it is in the world, or its local values.
enum class Keep { World, Local };

// Whether a search goes into objects that are not active.
enum class Inactive { Skip, Include };

// A node of the scene: a place, and the components that make something of it. It owns its children and components;
// everyone else holds a Ref.
class SceneObject final : public Object {
 public:
  static constexpr int kLayerCount = 64;

  static void Describe(TypeBuilder<SceneObject>& type);

  // A child starts at its parent's origin, on its parent's layer.
  static Ref<SceneObject> Create(std::string name, const Ref<SceneObject>& parent = nullptr);
  // For a tree that is put together first: no hook runs before SetActive(true).
  static Ref<SceneObject> CreateInactive(std::string name, const Ref<SceneObject>& parent = nullptr);

  // At the end of this frame, or of the first one in which `delay` seconds have passed.
  void Destroy(float delay = 0);
  void DestroyImmediate();

  std::string name;

  // Activity. Hooks run inside SetActive, parents first.
  bool IsActiveSelf() const { return activeSelf; }
  bool IsActiveInHierarchy() const { return activeInHierarchy; }
  void SetActive(bool active);

  int Layer() const { return layer; }
  void SetLayer(int newLayer);
  void SetLayerRecursively(int newLayer);

  // Hierarchy
  SceneObject* Parent() const { return parent; }
  SceneObject& Root();
  void SetParent(const Ref<SceneObject>& newParent, Keep keep = Keep::World);
  // Only to look through: a loop that re-parents or destroys at once walks ChildRefs().
  std::span<const std::shared_ptr<SceneObject>> Children() const { return children; }
  std::vector<Ref<SceneObject>> ChildRefs() const;
  int ChildCount() const { return static_cast<int>(children.size()); }
  SceneObject& Child(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // True for the object itself too.
  bool IsChildOf(const SceneObject& ancestor) const;
  // By names separated with "/", where ".." is the parent. Empty when there is none.
  Ref<SceneObject> Find(std::string_view path);
  // "Views/ShopView/Close"
  std::string Path() const;

  // Place, relative to the parent
  Vec3 LocalPosition() const { return localPosition; }
  Quat LocalRotation() const { return localRotation; }
  Vec3 LocalEulerAngles() const { return ToEuler(localRotation); }
  Vec3 LocalScale() const { return localScale; }
  void SetLocalPosition(Vec3 position);
  void SetLocalRotation(Quat rotation);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }
  void SetLocalScale(Vec3 scale);

  // Place, in the world. Along an axis that is scaled to nothing, every point maps back to 0.
  Vec3 Position() const { return LocalToWorld()[3]; }
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);
  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld() * Vec4(local, 1); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal() * Vec4(world, 1); }
  // Changes whenever LocalToWorld does, for those who cache what they derive from it.
  uint32_t TransformVersion() const;

  // Components. On an active object, the new one is created and enabled before the call returns.
  template <std::derived_from<Component> T, class... Args>
  Ref<T> AddComponent(Args&&... args) {
    const auto component = std::make_shared<T>(std::forward<Args>(args)...);
    Attach(component, TypeOf<T>());
    return component.get();
  }
  Ref<Component> AddComponent(const Type& type);
  std::span<const std::shared_ptr<Component>> Components() const { return components; }

  // T is a component's class or one of its interfaces. Searches start at this object and go depth first.
  template <class T>
  Ref<T> GetComponent() const {
    return First<T>(Scope::Self, Inactive::Include);
  }
  template <class T>
  Ref<T> GetOrAddComponent() {
    const Ref<T> existing = GetComponent<T>();
    return existing ? existing : AddComponent<T>();
  }
  template <class T>
  Ref<T> GetComponentInChildren(Inactive inactive = Inactive::Skip) const {
    return First<T>(Scope::Children, inactive);
  }
  template <class T>
  Ref<T> GetComponentInParent(Inactive inactive = Inactive::Include) const {
    return First<T>(Scope::Parents, inactive);
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    return All<T>(Scope::Self, Inactive::Include);
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(Inactive inactive = Inactive::Skip) const {
    return All<T>(Scope::Children, inactive);
  }

  // Messages call the handlers of that name (TypeBuilder::Handler) at once, on active objects, disabled components
  // included. A handler that is a routine is started as its component's own. False when nobody had a handler.
  bool SendMessage(std::string_view message, const Any& argument = {}) { return Send(Scope::Self, message, argument); }
  bool BroadcastMessage(std::string_view message, const Any& argument = {}) {
    return Send(Scope::Children, message, argument);
  }
  bool SendMessageUpwards(std::string_view message, const Any& argument = {}) {
    return Send(Scope::Parents, message, argument);
  }

  // Only Create can call this.
  struct Key {
   private:
    friend SceneObject;
    Key() = default;
  };
  explicit SceneObject(Key);
  SceneObject(const SceneObject&) = delete;
  ~SceneObject() override;

 private:
  friend class Component;
  friend class Scene;

  enum class Scope { Self, Children, Parents };
  using ComponentList = std::vector<std::shared_ptr<Component>>;

  // Ends at the first component that `accept` accepts, and says whether there was one.
  bool Search(Scope scope, Inactive inactive, FunctionRef<bool(Component&)> accept) const;

  template <class T>
  Ref<T> First(Scope scope, Inactive inactive) const {
    T* found = nullptr;
    Search(scope, inactive, [&](auto& component) { return (found = dynamic_cast<T*>(&component)) != nullptr; });
    return found;
  }

  template <class T>
  std::vector<Ref<T>> All(Scope scope, Inactive inactive) const {
    std::vector<Ref<T>> found;
    Search(scope, inactive, [&](auto& component) {
      if (T* match = dynamic_cast<T*>(&component)) found.push_back(match);
      return false;
    });
    return found;
  }

  void Attach(const std::shared_ptr<Component>& component, const Type& type);
  bool Send(Scope scope, std::string_view message, const Any& argument);
  std::vector<std::shared_ptr<SceneObject>>& Siblings() const;
  std::shared_ptr<SceneObject> Detach();
  void RefreshActivity();
  void SpreadActivity(ComponentList& affected);
  void InvalidateTransform();
  void ForEachInTree(FunctionRef<void(SceneObject&)> visit);
  // Whether a routine, or a call that is under way, still holds any part of this tree.
  bool IsPinned() const;

  SceneObject* parent = nullptr;
  std::vector<std::shared_ptr<SceneObject>> children;
  ComponentList components;

  Vec3 localPosition{0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1};
  mutable Mat4 localToWorld{1};
  mutable uint32_t transformVersion = 0;
  mutable bool transformIsStale = true;

  int layer = 0;
  bool activeSelf = false;
  bool activeInHierarchy = false;
  bool dying = false;
};

}  // namespace tobrin::engine
