/*
 * Keeps the tree of scene objects, with their activity, transforms, components and destruction. A
 * parent owns its children through shared pointers and a child points back with a raw one; the
 * scene owns the roots. Changes of activity, parent or life first update the state of the whole
 * subtree and only then run hooks, from a list gathered beforehand, because a hook may change the
 * tree again. World matrices are cached and rebuilt when read, and changes to the structure raise
 * the scene's hierarchyVersion.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <ranges>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace tobrin::engine {
namespace {

// 1 / scale, but 0 along an axis that has collapsed.
Vec3 Reciprocal(Vec3 scale) {
  const auto invert = [](float value) { return std::abs(value) > 1e-12f ? 1 / value : 0.f; };
  return {invert(scale.x), invert(scale.y), invert(scale.z)};
}

Mat4 Compose(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 matrix = glm::mat4_cast(rotation);
  // Scaling the columns of the rotation means that a point is scaled first, then turned, then
  // moved.
  for (int axis = 0; axis < 3; ++axis) matrix[axis] *= scale[axis];
  matrix[3] = Vec4(position, 1);
  return matrix;
}

// Undoes Compose in the opposite order: move back, turn back, unscale. The conjugate is the
// inverse only of a unit quaternion.
Mat4 ComposeInverse(Vec3 position, Quat rotation, Vec3 scale) {
  const Vec4 reciprocal(Reciprocal(scale), 1);
  Mat4 matrix = glm::mat4_cast(glm::conjugate(rotation));
  for (int column = 0; column < 3; ++column) matrix[column] *= reciprocal;
  // Runs the negated position through the part built so far. With position 4, scale 2 and no
  // rotation this gives -2, so that 4 maps to 0.5 * 4 - 2 = 0.
  matrix[3] = matrix * Vec4(-position, 1);
  return matrix;
}

}  // namespace

void SceneObject::Describe(TypeBuilder<SceneObject>& type) { type.Field("name", &SceneObject::name); }

SceneObject::SceneObject(Key) { ++Scene::Current().objectCount; }

SceneObject::~SceneObject() {
  // Components and children are released here, in this order, while the object's other members
  // still exist.
  components.clear();
  children.clear();
  --Scene::Current().objectCount;
}

Ref<SceneObject> SceneObject::Create(std::string name, const Ref<SceneObject>& parent) {
  const Ref<SceneObject> object = CreateInactive(std::move(name), parent);
  // Comes last, so OnCreate hooks set off later find the name, layer and parent in place.
  object->SetActive(true);
  return object;
}

Ref<SceneObject> SceneObject::CreateInactive(std::string name, const Ref<SceneObject>& parent) {
  const auto object = std::make_shared<SceneObject>(Key());
  object->name = std::move(name);
  // The object starts among the roots, since SetParent takes it out of the list it is in.
  object->Siblings().push_back(object);
  // Compared with an empty handle instead of tested for truth, so that a destroyed parent still
  // reaches SetParent, which then destroys the new object too.
  if (parent != Ref<SceneObject>()) {
    object->layer = parent.Lock() ? parent->layer : 0;
    object->SetParent(parent, Keep::Local);
  }
  return object.get();
}

void SceneObject::Destroy(float delay) { Scene::Current().DestroyLater(this, delay); }

void SceneObject::DestroyImmediate() {
  if (dying) return;
  const auto self = SharedFrom(*this);
  ComponentList doomed;
  // The whole tree is marked before any hook runs. From then on its objects refuse to be moved,
  // reordered or destroyed a second time.
  ForEachInTree([&](SceneObject& object) {
    object.dying = true;
    doomed.insert(doomed.end(), object.components.begin(), object.components.end());
  });
  // An active tree turns inactive here, so its OnDisable hooks run before the first OnDestroy
  // below.
  RefreshActivity();
  for (const auto& component : doomed) component->NotifyDestroyed();

  // Only now do handles turn false, so that those hooks could still reach the rest of the tree.
  ForEachInTree([](SceneObject& object) {
    object.MarkDestroyed();
    for (const auto& component : object.components) component->MarkDestroyed();
  });
  // The scene keeps the detached tree in memory until nothing outside pins it.
  Scene::Current().Bury(Detach());
}

void SceneObject::SetActive(bool active) {
  if (std::exchange(activeSelf, active) != active) RefreshActivity();
}

// The whole tree learns its new state before any hook runs, since a hook may look at it or change it again.
void SceneObject::RefreshActivity() {
  ComponentList affected;
  SpreadActivity(affected);
  for (const auto& component : affected) component->Refresh();
}

void SceneObject::SpreadActivity(ComponentList& affected) {
  const bool active = activeSelf && !dying && (!parent || parent->activeInHierarchy);
  // Children depend on this object only through activeInHierarchy, so where that stays the same
  // the subtree needs no visit.
  if (std::exchange(activeInHierarchy, active) == active) return;
  ++Scene::Current().hierarchyVersion;
  affected.insert(affected.end(), components.begin(), components.end());
  for (const auto& child : children) child->SpreadActivity(affected);
}

void SceneObject::SetLayer(int newLayer) {
  if (newLayer < 0 || newLayer >= kLayerCount) throw IndexError(fmt::format("There is no layer {}.", newLayer));
  layer = newLayer;
}

void SceneObject::SetLayerRecursively(int newLayer) {
  // A bad layer throws at the first object, before anything has changed.
  ForEachInTree([&](SceneObject& object) { object.SetLayer(newLayer); });
}

SceneObject& SceneObject::Root() { return parent ? parent->Root() : *this; }

void SceneObject::SetParent(const Ref<SceneObject>& newParent, Keep keep) {
  if (dying) return;
  // What is put under a destroyed object shares its fate, rather than linger at the top of the scene.
  if (newParent != Ref<SceneObject>() && (!newParent || newParent->dying)) return Destroy();
  SceneObject* const target = newParent.Get();
  if (target == parent) return;
  // IsChildOf also accepts the object itself. A cycle would make the walks up through parent
  // endless.
  if (target && target->IsChildOf(*this)) throw ArgumentError(fmt::format("{} cannot be put under itself.", Path()));

  // World values must be read while the old parent is still set. The new local ones divide out the
  // target's: a world scale of 6 under a target of 3 becomes 2. Writing the fields directly is
  // enough, as Detach marks the matrices stale.
  if (keep == Keep::World) {
    const Vec3 position = Position();
    localRotation = target ? glm::conjugate(target->Rotation()) * Rotation() : Rotation();
    localScale = target ? LossyScale() * Reciprocal(target->LossyScale()) : LossyScale();
    localPosition = target ? target->InverseTransformPoint(position) : position;
  }
  // Detach drops the owning pointer from the old list, so self keeps the object alive. Siblings
  // goes by parent, which therefore has to be set before the push.
  const auto self = Detach();
  parent = target;
  Siblings().push_back(self);
  RefreshActivity();
}

std::vector<std::shared_ptr<SceneObject>>& SceneObject::Siblings() const {
  return parent ? parent->children : Scene::Current().roots;
}

std::shared_ptr<SceneObject> SceneObject::Detach() {
  auto self = SharedFrom(*this);
  std::erase(Siblings(), self);
  // Cleared only after the erase, which finds its list through parent.
  parent = nullptr;
  InvalidateTransform();
  ++Scene::Current().hierarchyVersion;
  return self;
}

std::vector<Ref<SceneObject>> SceneObject::ChildRefs() const {
  std::vector<Ref<SceneObject>> refs;
  for (const auto& child : children) refs.push_back(child.get());
  return refs;
}

SceneObject& SceneObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) throw IndexError(fmt::format("{} has no child {}.", Path(), index));
  return *children[index];
}

int SceneObject::SiblingIndex() const {
  return std::ranges::find(Siblings(), this, &std::shared_ptr<SceneObject>::get) - Siblings().begin();
}

void SceneObject::SetSiblingIndex(int index) {
  if (dying) return;
  auto& siblings = Siblings();
  const auto self = SharedFrom(*this);
  std::erase(siblings, self);
  // The index counts without the object itself: moving A to 1 in A, B, C gives B, A, C. Values
  // outside the range go to the nearest end.
  siblings.insert(siblings.begin() + std::clamp<int>(index, 0, siblings.size()), self);
  ++Scene::Current().hierarchyVersion;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  return this == &ancestor || (parent && parent->IsChildOf(ancestor));
}

// Takes one step of the path and hands on the rest; "../door" looks for a sibling. Among children
// of the same name the first one wins, with no return to the others if the rest fails there.
Ref<SceneObject> SceneObject::Find(std::string_view path) {
  if (path.empty()) return this;
  const std::string_view step = path.substr(0, path.find('/'));
  const std::string_view rest = path.substr(std::min(path.size(), step.size() + 1));
  if (step == "..") return parent ? parent->Find(rest) : nullptr;
  const auto child = std::ranges::find(children, step, &SceneObject::name);
  return child == children.end() ? nullptr : (*child)->Find(rest);
}

std::string SceneObject::Path() const { return parent ? parent->Path() + "/" + name : name; }

void SceneObject::SetLocalPosition(Vec3 position) {
  // Setting an equal value leaves the cache and so the transform version alone.
  if (std::exchange(localPosition, position) != position) InvalidateTransform();
}

void SceneObject::SetLocalRotation(Quat rotation) {
  if (std::exchange(localRotation, rotation) != rotation) InvalidateTransform();
}

void SceneObject::SetLocalScale(Vec3 scale) {
  if (std::exchange(localScale, scale) != scale) InvalidateTransform();
}

Quat SceneObject::Rotation() const { return parent ? parent->Rotation() * localRotation : localRotation; }

// Multiplies axis by axis and ignores rotation. Under a parent scaled (2, 1, 1), a child turned 90
// degrees about z reports (2, 1, 1), though it is stretched along its own y.
Vec3 SceneObject::LossyScale() const { return parent ? parent->LossyScale() * localScale : localScale; }

void SceneObject::SetPosition(Vec3 position) {
  SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void SceneObject::SetRotation(Quat rotation) {
  SetLocalRotation(parent ? glm::conjugate(parent->Rotation()) * rotation : rotation);
}

const Mat4& SceneObject::LocalToWorld() const {
  if (transformIsStale) {
    const Mat4 local = Compose(localPosition, localRotation, localScale);
    // Reading the parent's matrix refreshes the stale ancestors too, so a fresh object never sits
    // below a stale one. InvalidateTransform relies on this when it stops early.
    localToWorld = parent ? parent->LocalToWorld() * local : local;
    transformIsStale = false;
    ++transformVersion;
  }
  return localToWorld;
}

Mat4 SceneObject::WorldToLocal() const {
  const Mat4 inverse = ComposeInverse(localPosition, localRotation, localScale);
  // Not cached: each call climbs to the root. The parent's inverse applies first, the reverse of
  // LocalToWorld.
  return parent ? inverse * parent->WorldToLocal() : inverse;
}

uint32_t SceneObject::TransformVersion() const {
  // Brings the matrix up to date, so that a pending change is counted. Several changes with no
  // read in between count as one.
  LocalToWorld();
  return transformVersion;
}

// Below a stale object everything is stale already.
void SceneObject::InvalidateTransform() {
  if (std::exchange(transformIsStale, true)) return;
  for (const auto& child : children) child->InvalidateTransform();
}

Ref<Component> SceneObject::AddComponent(const Type& type) {
  const auto component = std::dynamic_pointer_cast<Component>(type.Create().As<Object>());
  if (!component) throw InvalidCastError(fmt::format("{} is not a component.", type.name));
  Attach(component, type);
  return component.get();
}

void SceneObject::Attach(const std::shared_ptr<Component>& component, const Type& type) {
  component->owner = this;
  component->type = &type;
  components.push_back(component);
  ++Scene::Current().hierarchyVersion;
  // On a destroyed object the component is attached, but its handles are false at once and no hook
  // runs.
  if (IsDestroyed()) return component->MarkDestroyed();
  component->Refresh();
}

// Offers the object's own components first and stops at the first that accept takes. accept must
// not change the lists being walked. The starting object itself is searched even when inactive.
bool SceneObject::Search(Scope scope, Inactive inactive, FunctionRef<bool(Component&)> accept) const {
  const auto isOpen = [&](const SceneObject& object) { return inactive == Inactive::Include || object.activeSelf; };
  if (std::ranges::any_of(components, [&](const auto& component) { return accept(*component); })) return true;
  if (scope == Scope::Children) {
    // A skipped child hides its whole subtree, whereas the climb through parents passes over an
    // inactive one and goes on above it.
    return std::ranges::any_of(
        children, [&](const auto& child) { return isOpen(*child) && child->Search(scope, inactive, accept); });
  }
  if (scope == Scope::Parents) {
    for (const SceneObject* above = parent; above; above = above->parent) {
      if (isOpen(*above) && above->Search(Scope::Self, inactive, accept)) return true;
    }
  }
  return false;
}

bool SceneObject::Send(Scope scope, std::string_view message, const Any& argument) {
  std::vector<std::pair<std::shared_ptr<Component>, const Method*>> receivers;
  Search(scope, Inactive::Skip, [&](Component& component) {
    // Only the object's activity counts, so a disabled component still receives messages.
    const Method* handler = component.owner->activeInHierarchy ? component.type->FindMethod(message) : nullptr;
    if (handler) receivers.emplace_back(SharedFrom(component), handler);
    // Refusing each component makes Search go through the whole scope.
    return false;
  });
  for (const auto& [component, handler] : receivers) {
    // An earlier handler may have destroyed this component. The pointer in receivers keeps its
    // memory, so the question can still be asked.
    if (!component->IsDestroyed()) Guarded([&] { component->Receive(*handler, argument); });
  }
  // True once a handler was found, even if it threw or was skipped.
  return !receivers.empty();
}

// Visits parents before their children; visit must not add or remove children.
void SceneObject::ForEachInTree(FunctionRef<void(SceneObject&)> visit) {
  visit(*this);
  for (const auto& child : children) child->ForEachInTree(visit);
}

bool SceneObject::IsPinned() const {
  // The one expected owner is the parent's list or, at the top, the scene's buried list; a higher
  // count means someone else holds on. One such holder keeps the whole tree, whose parts refer to
  // each other by raw pointers.
  return weak_from_this().use_count() > 1 ||
         std::ranges::any_of(components, [](const auto& component) { return component.use_count() > 1; }) ||
         std::ranges::any_of(children, &SceneObject::IsPinned);
}

}  // namespace tobrin::engine
