/*
 * Copies a live tree of scene objects in two passes. CopyTree makes the objects and components and
 * notes in `copies` which one stands for which original; CopyFields then copies the fields and
 * looks up each reference in that map. A field can point at any part of the tree, so the first
 * pass must be over before the second starts. The root of the copy stays inactive through both.
 */
#include "engine/assets/clone.h"

namespace tobrin::engine {
namespace {

class Cloning {
 public:
  void CopyTree(SceneObject& original, SceneObject& copy) {
    copies[&original] = copy.shared_from_this();
    copy.SetLayer(original.Layer());
    copy.SetLocalPosition(original.LocalPosition());
    copy.SetLocalRotation(original.LocalRotation());
    copy.SetLocalScale(original.LocalScale());
    for (const auto& component : original.Components()) {
      copies[component.get()] = copy.AddComponent(component->GetType()).Lock();
      components.push_back(component);
    }
    for (const auto& child : original.Children()) {
      const Ref<SceneObject> childCopy = SceneObject::CreateInactive(child->name, copy);
      CopyTree(*child, *childCopy);
      // Comes after the child's own subtree is made. The copy's root is still inactive, so no part
      // of it comes alive here.
      childCopy->SetActive(child->IsActiveSelf());
    }
  }

  void CopyFields() {
    for (const auto& original : components) {
      CopyMembers(original->GetType(), dynamic_cast<void*>(copies[original.get()].get()),
                  dynamic_cast<void*>(original.get()));
    }
  }

 private:
  void CopyMembers(const Type& type, void* to, void* from) {
    for (const Member* member : type.allMembers) {
      if (member->IsStatic()) continue;
      type.Read(from, *member, [&](void* source) {
        type.Write(to, *member, [&](void* target) { CopyValue(member->ValueType(), target, source); });
      });
    }
  }

  void CopyValue(const Type& type, void* to, void* from) {
    if (type.forEach) return CopyElements(type, to, from);
    // After this, `to` holds the same pointers as `from`, which is why Repoint needs only `to`. A
    // record goes on to CopyMembers, so that pointers within it are repointed too.
    if (type.copy) type.copy(to, from);
    if (type.load) return Repoint(type, to);
    CopyMembers(type, to, from);
  }

  void CopyElements(const Type& type, void* to, void* from) {
    type.clear(to);
    type.forEach(from, [&](void* sourceKey, void* source) {
      type.insert(to, [&](void* key, void* element) {
        if (key) CopyValue(type.key(), key, sourceKey);
        CopyValue(type.element(), element, source);
      });
    });
  }

  void Repoint(const Type& type, void* pointer) {
    const Instance target = type.load(pointer);
    if (!target) return;
    if (type.kind == TypeKind::Reference) {
      const auto inside = copies.find(target.As<Object>().get());
      // A target outside the tree is not in the map, and the pointer keeps the value that was
      // copied.
      if (inside != copies.end()) type.store(pointer, {inside->second, &TypeOf<Object>()});
    } else if (target.type->create && !target.type->IsA(TypeOf<Object>())) {
      // A pointer to a plain record gets a new record of its own, or a change in one component
      // would show in the other.
      const Instance record = target.type->Create();
      CopyValue(*target.type, record.object.get(), target.object.get());
      type.store(pointer, record);
    }
  }

  std::unordered_map<const Object*, std::shared_ptr<Object>> copies;
  std::vector<std::shared_ptr<Component>> components;
};

}  // namespace

Ref<SceneObject> Clone(SceneObject& original, const Ref<SceneObject>& parent) {
  const Ref<SceneObject> copy = CloneInactive(original, parent);
  copy->SetActive(original.IsActiveSelf());
  return copy;
}

Ref<SceneObject> CloneInactive(SceneObject& original, const Ref<SceneObject>& parent) {
  // It gets its parent last, since that may lie inside the original.
  const Ref<SceneObject> copy = SceneObject::CreateInactive(original.name);
  try {
    Cloning cloning;
    cloning.CopyTree(original, *copy);
    cloning.CopyFields();
  } catch (...) {
    copy->DestroyImmediate();
    throw;
  }
  if (parent) copy->SetParent(parent, Keep::Local);
  return copy;
}

}  // namespace tobrin::engine
