/*
 * Builds copies of a template from a plan that is worked out once. Planned expands the source into
 * a tree, numbers its objects and components, and turns them into steps. Plan::Build runs the
 * steps, and its `targets` list follows the same numbering, so a reference in a field comes down
 * to an index. Build leaves the root inactive, and Activate gives it its planned state at the end.
 * The plan and the prototype are made on first use, held in mutable fields, and dropped by
 * LetGoOfPlan.
 */
#include "engine/assets/template.h"

#include <fmt/format.h>

#include "base/type_name.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/content_check.h"
#include "engine/assets/template_tree.h"
#include "engine/assets/value_plan.h"

namespace tobrin::engine {
namespace {

struct ObjectStep {
  std::string name;
  size_t parent = 0;
  bool active = true;
  std::optional<int> layer;
  Vec3 position;
  Quat rotation;
  Vec3 scale{1};
};

struct ComponentStep {
  size_t object = 0;
  const Type* type = nullptr;
  ContentNode place;
  ValuePlan fields;
};

template <class T>
T Read(const ContentNode& node, AssetLibrary& library) {
  T value;
  // Planned and run at once. The list of targets is empty because a vector or rotation refers to
  // no object.
  PlanValue(TypeOf<T>(), node, {library})(&value, {});
  return value;
}

ObjectStep PlanObject(const TemplateObject& object, AssetLibrary& library) {
  // The key gives the name unless a setting does: "Coin#2" makes an object called "Coin", and the
  // part after # only tells keys apart.
  ObjectStep step{.name = std::string(NameOfKey(object.key))};
  for (const auto& [setting, value] : object.settings) {
    if (setting == "name") step.name = value.Text();
    if (setting == "active") step.active = value.Bool();
    if (setting == "position") step.position = Read<Vec3>(value, library);
    if (setting == "rotation") step.rotation = Read<Quat>(value, library);
    if (setting == "scale") {
      // [2, 3] gives a scale of (2, 3, 1); only a list of another length is read as all three
      // axes.
      const bool isFlat = !value.IsList() || value.Items().size() == 2;
      step.scale = isFlat ? Vec3(value.Vector2(), 1) : Read<Vec3>(value, library);
    }
    if (setting == "layer") {
      step.layer = value.Int();
      if (step.layer < 0 || step.layer >= SceneObject::kLayerCount) value.Fail("there is no such layer");
    }
  }
  return step;
}

// The nearest object, from this one upwards, with a component that has a handler of that name.
const TemplateObject& FindHandler(const TemplateObject& from, std::string_view handler) {
  const auto handles = [&](const TemplateObject::Part& part) { return part.type->FindMethod(handler) != nullptr; };
  for (const TemplateObject* object = &from; object; object = object->parent) {
    if (std::ranges::any_of(object->components, handles)) return *object;
  }
  from.place.Fail(fmt::format("nothing at or above '{}' describes a handler '{}'", from.key, handler));
}

// Numbers what references can point at: the objects, parents first, and then the components in that order.
class Numbering {
 public:
  explicit Numbering(TemplateObject& root) { Add(root); }

  size_t IndexOf(const TemplateObject& object) const { return numbers.at(&object).object; }

  // "Path", or "Path:Key" to choose among several components.
  size_t Find(TemplateObject& from, const ContentNode& mention, const Type& wanted) const {
    const std::string_view text = mention.Text();
    const size_t colon = text.find(':');
    const std::string_view path = text.substr(0, colon);
    const TemplateObject& object =
        path.starts_with('^') ? FindHandler(from, path.substr(1)) : from.Resolve(path, mention);
    // Without a key, a field that accepts a SceneObject gets the object itself; otherwise the
    // first component of the wanted type is taken. After a colon, the component's whole key must
    // match too, as in "Panel:Label#2".
    if (colon == text.npos && TypeOf<SceneObject>().IsA(wanted)) return IndexOf(object);
    for (size_t i = 0; i < object.components.size(); ++i) {
      const TemplateObject::Part& part = object.components[i];
      if (!part.type->IsA(wanted) || (colon != text.npos && part.key != text.substr(colon + 1))) continue;
      // Components are numbered after all objects. With 3 objects, and 2 components on the root,
      // the first component of the next object has the index 3 + 2 + 0 = 5. `objects` must be
      // complete by now, and the constructor sees to that.
      return objects.size() + numbers.at(&object).firstComponent + i;
    }
    mention.Fail(fmt::format("'{}' has no {}", text, wanted.name));
  }

  std::vector<TemplateObject*> objects;

 private:
  struct Numbers {
    size_t object, firstComponent;
  };

  void Add(TemplateObject& object) {
    // Taken before the children are added, so a parent's number is lower than theirs and Build
    // finds it already made.
    numbers[&object] = {objects.size(), componentCount};
    objects.push_back(&object);
    componentCount += object.components.size();
    for (const auto& child : object.children) Add(*child);
  }

  std::unordered_map<const TemplateObject*, Numbers> numbers;
  size_t componentCount = 0;
};

SceneObject& AsSceneObject(const std::shared_ptr<Object>& target) { return static_cast<SceneObject&>(*target); }

Ref<SceneObject> Create(const ObjectStep& step, const Ref<SceneObject>& parent) {
  const Ref<SceneObject> object = SceneObject::CreateInactive(step.name, parent);
  if (step.layer) object->SetLayer(*step.layer);
  object->SetLocalPosition(step.position);
  object->SetLocalRotation(step.rotation);
  object->SetLocalScale(step.scale);
  return object;
}

std::shared_ptr<Asset> LoadTemplate(const AssetFile& file) {
  return std::make_shared<Template>(ContentNode::Decode(file.bytes), file.library.shared_from_this());
}

}  // namespace

struct Template::Plan {
  // The objects of a new, inactive copy, and then its components.
  std::vector<std::shared_ptr<Object>> Build(const Ref<SceneObject>& parent) const {
    std::vector<std::shared_ptr<Object>> targets;
    targets.reserve(objects.size() + components.size());
    // Made outside the try block: if this fails, there is no root to destroy.
    targets.push_back(Create(objects.front(), parent).Lock());
    try {
      for (const ObjectStep& step : std::span(objects).subspan(1)) {
        targets.push_back(Create(step, AsSceneObject(targets[step.parent])).Lock());
        // Only the objects below the root get their state here; with the root inactive, no hook
        // runs yet.
        AsSceneObject(targets.back()).SetActive(step.active);
      }
      for (const ComponentStep& step : components) {
        targets.push_back(AsSceneObject(targets[step.object]).AddComponent(*step.type).Lock());
      }
      // Fields come last, since one may refer to a component that a later step adds.
      for (size_t i = 0; i < components.size(); ++i) {
        components[i].fields(dynamic_cast<void*>(targets[objects.size() + i].get()), targets);
      }
    } catch (...) {
      AsSceneObject(targets.front()).DestroyImmediate();
      throw;
    }
    return targets;
  }

  std::vector<ObjectStep> objects;
  std::vector<ComponentStep> components;
};

void Template::Describe(TypeBuilder<Template>& type) {
  type.Base<Asset>().Mark(AssetFormat{".template", &LoadTemplate});
}

Template::Template(ContentNode source, std::shared_ptr<AssetLibrary> library)
    : source(std::move(source)), library(std::move(library)) {}

Template::~Template() {
  if (prototype) prototype->Destroy();
}

Ref<SceneObject> Template::Instantiate(const Ref<SceneObject>& parent) const {
  const Ref<SceneObject> copy = InstantiateInactive(parent);
  Activate(*copy);
  return copy;
}

Ref<SceneObject> Template::InstantiateInactive(const Ref<SceneObject>& parent) const {
  return AsSceneObject(Planned().Build(parent).front());
}

const Type* Template::FindComponentType(const Type& componentType) const {
  for (const ComponentStep& step : Planned().components) {
    // Object 0 is the root; a component further down does not count.
    if (step.object == 0 && step.type->IsA(componentType)) return step.type;
  }
  return nullptr;
}

SceneObject& Template::Prototype() const {
  if (!prototype) prototype = InstantiateInactive();
  return *prototype;
}

void Template::Check() const {
  if (source.Find("abstract").Bool(false)) return;
  const Plan& steps = Planned();
  const std::vector<std::shared_ptr<Object>> targets = steps.Build(nullptr);
  std::vector<std::string> faults;
  for (size_t i = 0; i < steps.components.size(); ++i) {
    const auto component = std::static_pointer_cast<Component>(targets[steps.objects.size() + i]);
    // FindContentFaults returns exceptions as faults, so the loop gets through all components and
    // the copy is destroyed below before anything is thrown.
    for (const std::string& fault : FindContentFaults(component, *steps.components[i].type)) {
      faults.push_back(
          fmt::format("{}: {} (on {})", steps.components[i].place.Place(), fault, component->Owner().Path()));
    }
  }
  AsSceneObject(targets.front()).DestroyImmediate();
  if (!faults.empty()) throw ContentError(fmt::format("{}", fmt::join(faults, "\n")));
}

// `source` and `library` stay, and Planned can start over from them.
void Template::LetGoOfPlan() const {
  if (prototype) prototype->Destroy();
  prototype = nullptr;
  plan.reset();
  included.LetGo();
}

const Template::Plan& Template::Planned() const {
  if (plan) return *plan;
  // Must be open before the expansion, which loads the included templates; those loaded earlier
  // would not be gathered.
  AssetLibrary::Gathering gathering(TypeOf<Template>());
  const std::unique_ptr<TemplateObject> root = ExpandTemplate(source, *library);
  // The expansion leaves the root without a key. The asset's name stands in, and PlanObject still
  // lets a `name` setting override it.
  root->key = name;
  const Numbering numbering(*root);
  auto made = std::make_unique<Plan>();
  // Runs through the objects and their components in the order in which Numbering counted them;
  // another order would make references point at the wrong targets.
  for (TemplateObject* object : numbering.objects) {
    ObjectStep& step = made->objects.emplace_back(PlanObject(*object, *library));
    if (object->parent) step.parent = numbering.IndexOf(*object->parent);
    const PlanContext context{
        *library, [&](const ContentNode& path, const Type& wanted) { return numbering.Find(*object, path, wanted); }};
    for (const TemplateObject::Part& part : object->components) {
      made->components.push_back(
          {numbering.IndexOf(*object), part.type, part.place, PlanFields(*part.type, part.fields, context)});
    }
  }
  included = gathering.Take();
  // Stored last: if planning throws, `plan` stays null and the next use tries again.
  return *(plan = std::move(made));
}

void Template::Activate(SceneObject& copy) const { copy.SetActive(Planned().objects.front().active); }

void Template::Refuse(SceneObject& copy, const std::type_info& missing) const {
  // The copy must go first, because Fail does not return.
  copy.DestroyImmediate();
  source.Fail(fmt::format("the root has no {}", UnqualifiedName(missing)));
}

}  // namespace tobrin::engine
