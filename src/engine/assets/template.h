#pragma once

#include <memory>
#include <string>

#include "base/content_node.h"
#include "engine/assets/asset_library.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace tobrin::engine {

// A tree of scene objects to make copies of: a file of content/templates/. A mistake in it is a ContentError when it is
// first used.
class Template : public Asset {
 public:
  static void Describe(TypeBuilder<Template>& type);

  // The assets and templates that it names come from `library`.
  Template(ContentNode source, std::shared_ptr<AssetLibrary> library);
  ~Template() override;

  // The copy has the template's name and local place, and its parent's layer where the template gives none. Its hooks
  // run inside the call, parents first, once all of it is wired.
  Ref<SceneObject> Instantiate(const Ref<SceneObject>& parent = nullptr) const;
  // No hook runs before SetActive(true).
  Ref<SceneObject> InstantiateInactive(const Ref<SceneObject>& parent = nullptr) const;

  // The component of that class or interface on the copy's root. Throws, and makes nothing, when there is none.
  template <class T>
  Ref<T> Instantiate(const Ref<SceneObject>& parent = nullptr) const {
    const Ref<SceneObject> copy = InstantiateInactive(parent);
    const Ref<T> component = copy->GetComponent<T>();
    if (!component) Refuse(*copy, typeid(T));
    Activate(*copy);
    return component;
  }

  // Whether the root has such a component, without making anything.
  bool Has(const Type& componentType) const { return FindComponentType(componentType) != nullptr; }
  // The class of the first of them, or null.
  const Type* FindComponentType(const Type& componentType) const;

  // A copy that is never activated, for reading what the template says. Not to be changed or kept.
  SceneObject& Prototype() const;
  template <class T>
  Ref<T> GetComponent() const {
    return Prototype().GetComponent<T>();
  }

  // Throws a ContentError for a field that is left empty and for whatever its components find wrong.
  void Check() const;

  // Forgets the plan, its prototype and the templates that only the plan brought in, until the next copy plans it
  // anew: for a template that is copied in one part of the game only, such as a piece on the board.
  void LetGoOfPlan() const;

  const ContentNode& Source() const { return source; }

 private:
  struct Plan;

  const Plan& Planned() const;
  void Activate(SceneObject& copy) const;
  [[noreturn]] void Refuse(SceneObject& copy, const std::type_info& missing) const;

  ContentNode source;
  std::shared_ptr<AssetLibrary> library;
  // The templates that its plan brought in, kept for as long as it lasts: what it includes is read only as it is
  // planned, and a copy of it makes what it names from the plan.
  mutable AssetLibrary::Gathered included;
  mutable std::unique_ptr<const Plan> plan;
  mutable Ref<SceneObject> prototype;
};

}  // namespace tobrin::engine
