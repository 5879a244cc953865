#include "views/instantiator/instantiator.h"

#include <map>

#include "base/text.h"
#include "base/type_builder.h"
#include "core/json/encoder.h"
#include "core/json/encoder_repository.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "views/localization/l.h"

namespace tobrin::views {
namespace {

// Neither the given value nor the default may be wrong without the template's author hearing of it.
void Decode(const Member& member, Component& component, const JsonValue& value) {
  const IEncoder& encoder = EncoderRepository::Get(member.ValueType());
  component.GetType().Write(dynamic_cast<void*>(&component), member, [&](void* field) {
    if (!encoder.Decode(value, field)) {
      throw FormatError(fmt::format("{}.{} cannot be {}", component.GetType().name, member.name, WriteJson(value)));
    }
  });
}

// What the member holds in a component of that class that nobody has changed.
JsonValue FieldDefault(const Member& member, const Component& component) {
  const Type& owner = component.GetType();
  if (!owner.create) return nullptr;
  const std::shared_ptr<void> fresh = owner.create();
  JsonValue value = nullptr;
  owner.Read(fresh.get(), member,
             [&](void* field) { value = EncoderRepository::Get(member.ValueType()).Encode(field, Position::Root()); });
  return value;
}

bool IsComponentReference(const Type& type) {
  return type.kind == TypeKind::Reference &&
         (type.element().IsA(TypeOf<Component>()) || type.element().IsA(TypeOf<SceneObject>()));
}

}  // namespace

void InstantiatorColor::Describe(TypeBuilder<InstantiatorColor>& type) {
  type.Json("R", &InstantiatorColor::R)
      .Json("G", &InstantiatorColor::G)
      .Json("B", &InstantiatorColor::B)
      .Json("A", &InstantiatorColor::A);
}

void InstantiatorTraits::Describe(TypeBuilder<InstantiatorTraits>& type) {
  type.Base<Component>().Field("instantiator", &InstantiatorTraits::instantiator, MayBeEmpty());
}

void InstantiatorBase::Describe(TypeBuilder<InstantiatorBase>& type) {
  type.Base<Component>()
      .Field("references", &InstantiatorBase::references)
      .Field("referenceNames", &InstantiatorBase::referenceNames)
      .Field("jsonString", &InstantiatorBase::jsonString)
      .Field("doNotLocalizeProperties", &InstantiatorBase::doNotLocalizeProperties);
}

void InstantiatorBase::OnCreate() {
  if (!instance) CreateInstance();
}

void InstantiatorBase::CreateInstance() {
  DestroyInstance();
  const std::shared_ptr<Template> prefab = GetPrefab();
  if (!prefab) return;
  instance = prefab->InstantiateInactive(Owner());
  instance->name = prefab->name + "_instance";
  instanceTraits = instance->GetComponent<InstantiatorTraits>();
  if (instanceTraits) instanceTraits->instantiator = this;
  instance->SetLayerRecursively(Owner().Layer());
  instance->SetLocalScale(Vec3(1));
  instance->SetLocalPosition(Vec3(0));
  instance->SetLocalRotation(Quat(1, 0, 0, 0));
  ApplyParameters(false);
  instance->SetActive(true);
}

void InstantiatorBase::DestroyInstance() {
  if (instance) instance->Destroy();
  instance = nullptr;
  instanceTraits = nullptr;
}

Ref<SceneObject> InstantiatorBase::GetReference(std::string_view name) const {
  for (size_t i = 0; i < referenceNames.size() && i < references.size(); ++i) {
    if (referenceNames[i] == name) return references[i];
  }
  return nullptr;
}

void InstantiatorBase::ApplyParameters(bool useCachedPropertyInfos) {
  JsonValue parameters = nullptr;
  if (!jsonString.empty()) {
    try {
      parameters = ParseJson(jsonString);
    } catch (const std::exception&) {
      parameters = nullptr;
    }
  }
  ApplyParametersAsHashtable(parameters.IsMap() ? parameters : JsonValue(nullptr), useCachedPropertyInfos);
}

void InstantiatorBase::ApplyParametersAsHashtable(const JsonValue& parameters, bool useCachedPropertyInfos) {
  if (!instance) return;
  const auto properties =
      useCachedPropertyInfos ? GetCachedSerializedProperties(*instance) : GetSerializedProperties(*instance);
  for (const ComponentPropertyInfo& property : properties) {
    const JsonValue* given = nullptr;
    if (parameters.IsMap()) {
      if (const JsonValue* value = parameters.AsMap().Find(property.propertyInfo->name); value && !value->IsNull()) {
        given = value;
      }
    }
    Apply(property, given);
  }
}

void InstantiatorBase::Apply(const ComponentPropertyInfo& property, const JsonValue* given) {
  const Member& member = *property.propertyInfo;
  Component& component = *property.component;
  const Type& type = member.ValueType();
  const Ref<SceneObject> reference = GetReference(member.name);

  if (type.IsA(TypeOf<MethodReference>())) {
    const JsonValue& message = given ? *given : property.attribute->DefaultValue;
    MethodReference target{.receiver = reference, .message = message.IsString() ? message.AsString() : ""};
    return component.GetType().Write(dynamic_cast<void*>(&component), member,
                                     [&](void* field) { *static_cast<MethodReference*>(field) = std::move(target); });
  }
  if (IsComponentReference(type)) {
    Instance target;
    if (reference && type.element().IsA(TypeOf<SceneObject>())) {
      target = Instance::Of(SharedFrom(*reference));
    } else if (reference) {
      for (const std::shared_ptr<Component>& candidate : reference->Components()) {
        if (candidate->GetType().IsA(type.element())) target = Instance::Of(candidate);
        if (target) break;
      }
    }
    return component.GetType().Write(dynamic_cast<void*>(&component), member,
                                     [&](void* field) { type.store(field, target); });
  }
  if (given && property.attribute->kind == SerializeProperty::Kind::Localizable && type.kind == TypeKind::Text) {
    return Decode(member, component, L::Get(given->IsString() ? given->AsString() : given->ToString()));
  }
  if (given && given->IsString() && (type.kind == TypeKind::Float || type.kind == TypeKind::Double)) {
    return Decode(member, component, ParseJson(Replace(given->AsString(), ",", ".")));
  }
  if (given) return Decode(member, component, *given);
  const JsonValue& fallback = property.attribute->DefaultValue;
  Decode(member, component, fallback.IsNull() ? FieldDefault(member, component) : fallback);
}

std::vector<InstantiatorBase::ComponentPropertyInfo> InstantiatorBase::GetSerializedPropertiesFromComponent(
    Component& component) {
  std::vector<ComponentPropertyInfo> found;
  for (const Member* member : component.GetType().allMembers) {
    if (const auto* mark = member->marks.Find<SerializeProperty>()) found.push_back({member, &component, mark});
  }
  return found;
}

std::vector<InstantiatorBase::ComponentPropertyInfo> InstantiatorBase::GetSerializedProperties(SceneObject& instance) {
  std::vector<ComponentPropertyInfo> found;
  for (const std::shared_ptr<Component>& component : instance.Components()) {
    std::ranges::move(GetSerializedPropertiesFromComponent(*component), std::back_inserter(found));
  }
  return found;
}

const std::vector<InstantiatorBase::ComponentPropertyInfo>& InstantiatorBase::GetCachedSerializedProperties(
    SceneObject& instance) {
  // By address, and so checked against a newer object at the place of one that has gone.
  struct Entry {
    Ref<SceneObject> object;
    std::vector<ComponentPropertyInfo> properties;
  };
  static std::map<const SceneObject*, Entry> cache;
  Entry& entry = cache[&instance];
  if (entry.object.Get() != &instance) entry = {&instance, GetSerializedProperties(instance)};
  return entry.properties;
}

void Instantiator::Describe(TypeBuilder<Instantiator>& type) {
  type.Base<InstantiatorBase>()
      .Field("prefab", &Instantiator::prefab, MayBeEmpty())
      .Field("otherPrefab", &Instantiator::otherPrefab, MayBeEmpty());
}

void UIInstantiator::Describe(TypeBuilder<UIInstantiator>& type) {
  type.Base<Instantiator>().Field("shouldStartDisabled", &UIInstantiator::shouldStartDisabled);
}

void UIInstantiator::CreateInstance() {
  Instantiator::CreateInstance();
  if (!instance) return;
  instance->SetActive(!shouldStartDisabled);
  const Ref<UIElement> element = GetInstance<UIElement>();
  if (!element) return;
  element->autoSizing = UIAutoSizing::AllCorners;
  const Ref<UIElement> own = GetComponent<UIElement>();
  if (!own) return;
  if (own->SizeIsValid()) {
    element->SetSizeAndDoLayout(own->Size());
  } else {
    own->SetSize(element->Size());
  }
}

Vec2 UIInstantiator::Size() const {
  const Ref<UIElement> own = GetComponent<UIElement>();
  return own ? own->Size() : Vec2(0);
}

void UIInstantiator::SetSize(Vec2 size) {
  if (const Ref<UIElement> own = GetComponent<UIElement>()) own->SetSize(size);
}

}  // namespace tobrin::views
