/*
 * Makes copies of templates under their instantiators and fills the marked members of each copy
 * from JSON text and named object references. CreateInstance drops the old copy, makes an inactive
 * one, runs ApplyParameters on it and only then activates it. The values pass through
 * ApplyParametersAsHashtable to Apply, which picks a way to write each member by its type: method
 * reference, object reference, localized text, plain text form or JSON object, and a default when
 * nothing was given. UIInstantiator then matches the sizes of the copy and its own element.
 */
#include "views/instantiator/instantiator.h"

#include <charconv>
#include <cmath>
#include <map>

#include "base/date_time.h"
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
  // The cast to void* yields the address of the complete object, which may differ from that of its
  // Component part.
  component.GetType().Write(dynamic_cast<void*>(&component), member, [&](void* field) {
    if (!encoder.Decode(value, field)) {
      throw FormatError(fmt::format("{}.{} cannot be {}", component.GetType().name, member.name, WriteJson(value)));
    }
  });
}

// What the member holds in a component of that class that nobody has changed.
JsonValue FieldDefault(const Member& member, const Component& component) {
  const Type& owner = component.GetType();
  // A type without a create function has no fresh object to read, so its default is JSON null.
  if (!owner.create) return nullptr;
  const std::shared_ptr<void> fresh = owner.create();
  JsonValue value = nullptr;
  owner.Read(fresh.get(), member,
             [&](void* field) { value = EncoderRepository::Get(member.ValueType()).Encode(field, Position::Root()); });
  return value;
}

// Any number style: spaces, a sign before or after, parentheses for a negative, group separators, a currency sign and
// an exponent, read the same in every culture.
std::optional<double> ParseAnyNumber(std::string_view text) {
  std::string cleaned;
  bool negative = false;
  for (const char c : text) {
    // Parentheses only set the sign and are dropped: "(1,234.50)" leaves "1234.50" and returns
    // -1234.5.
    if (c == '(' || c == ')') {
      negative = negative || c == '(';
    } else if (c == '-') {
      negative = !negative;
    } else if (c == ',' || c == '$' || c == ' ' || c == '\t' || c == '+') {
      // A comma is dropped wherever it stands, so "1,5" would read as 15. Apply therefore runs
      // SanitizeDecimalNumber first for decimal members.
      continue;
    } else {
      cleaned += c;
    }
  }
  if (cleaned.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), value);
  // The whole text has to be used up: "12px" stops at the p and gives no value. The words "inf"
  // and "nan", which from_chars accepts, are turned away as well.
  if (error != std::errc() || end != cleaned.data() + cleaned.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

// The JSON value that a member of a plain type takes from its text; none when the text does not parse.
std::optional<JsonValue> PlainValue(const Type& type, std::string_view text) {
  switch (type.kind) {
    case TypeKind::Text: return JsonValue(std::string(text));
    case TypeKind::Bool:
      if (EqualsIgnoreCase(Trim(text), "true")) return JsonValue(true);
      if (EqualsIgnoreCase(Trim(text), "false")) return JsonValue(false);
      return std::nullopt;
    case TypeKind::Int:
    case TypeKind::UInt:
    case TypeKind::Long: {
      const auto number = ParseAnyNumber(text);
      // A fraction is refused and not rounded: "7.0" gives 7, "7.5" gives nothing.
      if (!number || *number != std::floor(*number)) return std::nullopt;
      return JsonValue(static_cast<int64_t>(*number));
    }
    case TypeKind::Float:
    case TypeKind::Double: {
      const auto number = ParseAnyNumber(text);
      return number ? std::optional<JsonValue>(JsonValue(*number)) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

bool IsPlain(const Type& type) {
  switch (type.kind) {
    case TypeKind::Text:
    case TypeKind::Bool:
    case TypeKind::Int:
    case TypeKind::UInt:
    case TypeKind::Long:
    case TypeKind::Float:
    case TypeKind::Double: return true;
    default: return false;
  }
}

// A string comes back bare, without JSON quotes, so that a number written as "12" can still be
// parsed.
std::string TextForm(const JsonValue& value) { return value.IsString() ? value.AsString() : value.ToString(); }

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
  // Another instantiator's Apply may already have made the copy, when one of its members refers to
  // this one. A second CreateInstance would destroy that copy and leave the reference pointing at
  // the old one.
  if (!instance) CreateInstance();
}

void InstantiatorBase::CreateInstance() {
  DestroyInstance();
  const std::shared_ptr<Template> prefab = GetPrefab();
  // Without a template the old copy is still gone, and `instance` stays null.
  if (!prefab) return;
  instance = prefab->InstantiateInactive(Owner());
  instance->name = prefab->name + "_instance";
  instanceTraits = instance->GetComponent<InstantiatorTraits>();
  if (instanceTraits) instanceTraits->instantiator = this;
  instance->SetLayerRecursively(Owner().Layer());
  instance->SetLocalScale(Vec3(1));
  instance->SetLocalPosition(Vec3(0));
  instance->SetLocalRotation(Quat(1, 0, 0, 0));
  // The parameters go in while the copy is inactive, so its members are set before SetActive
  // below. The copy is new, so a cached member list would save nothing.
  ApplyParameters(false);
  instance->SetActive(true);
}

void InstantiatorBase::DestroyInstance() {
  // Works without a copy too, as on the first CreateInstance. Both references are cleared
  // together, because the traits belong to the copy.
  if (instance) instance->Destroy();
  instance = nullptr;
  instanceTraits = nullptr;
}

Ref<SceneObject> InstantiatorBase::GetReference(std::string_view name) const {
  // The two lists run in parallel but may differ in length; entries beyond the shorter one are
  // ignored. The first match wins when a name occurs twice.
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
  // Text that fails to parse, and JSON that is not an object, count as no parameters. The members
  // are still visited and get their defaults.
  ApplyParametersAsHashtable(parameters.IsMap() ? parameters : JsonValue(nullptr), useCachedPropertyInfos);
}

void InstantiatorBase::ApplyParametersAsHashtable(const JsonValue& parameters, bool useCachedPropertyInfos) {
  if (!instance) return;
  // `auto` makes this a copy even of the cached list, so the loop does not depend on the cache
  // while Apply creates other instances.
  const auto properties =
      useCachedPropertyInfos ? GetCachedSerializedProperties(*instance) : GetSerializedProperties(*instance);
  for (const ComponentPropertyInfo& property : properties) {
    const JsonValue* given = nullptr;
    if (parameters.IsMap()) {
      // A JSON null counts as not given.
      if (const JsonValue* value = parameters.AsMap().Find(property.propertyInfo->name); value && !value->IsNull()) {
        given = value;
      }
    }
    // Runs for members without a parameter too. Applying a new set therefore resets what an
    // earlier set changed and the new one leaves out.
    Apply(property, given);
  }
}

void InstantiatorBase::Apply(const ComponentPropertyInfo& property, const JsonValue* given) {
  const Member& member = *property.propertyInfo;
  Component& component = *property.component;
  const Type& type = member.ValueType();
  const Ref<SceneObject> reference = GetReference(member.name);

  // The two halves come from different places: the receiver from the named references, the message
  // from the JSON or the attribute's default. A message that is not a string becomes empty.
  if (type.IsA(TypeOf<MethodReference>())) {
    const JsonValue& message = given ? *given : property.attribute->DefaultValue;
    MethodReference target{.receiver = reference, .message = message.IsString() ? message.AsString() : ""};
    return component.GetType().Write(dynamic_cast<void*>(&component), member,
                                     [&](void* field) { *static_cast<MethodReference*>(field) = std::move(target); });
  }
  if (IsComponentReference(type)) {
    // Stays empty when no reference has the member's name or the object lacks a fitting component,
    // and is stored all the same, which clears the member. JSON given for such a member is not
    // used.
    Instance target;
    if (type.element().IsA(TypeOf<InstantiatorTraits>())) {
      // The copy of another instantiator, made first when it has none yet.
      const Ref<InstantiatorBase> other = reference ? reference->GetComponent<InstantiatorBase>() : nullptr;
      if (other && !other->GetInstance()) other->CreateInstance();
      if (const Ref<InstantiatorTraits> traits = other ? other->GetInstance<InstantiatorTraits>() : nullptr) {
        target = Instance::Of(SharedFrom(*traits));
      }
    } else if (reference && type.element().IsA(TypeOf<SceneObject>())) {
      target = Instance::Of(SharedFrom(*reference));
    } else if (reference) {
      for (const std::shared_ptr<Component>& candidate : reference->Components()) {
        // The first component of the wanted type or one derived from it is taken, in component
        // order.
        if (candidate->GetType().IsA(type.element())) target = Instance::Of(candidate);
        if (target) break;
      }
    }
    return component.GetType().Write(dynamic_cast<void*>(&component), member,
                                     [&](void* field) { type.store(field, target); });
  }
  // Only a given value is looked up through L; a default goes in as it stands.
  if (given && property.attribute->kind == SerializeProperty::Kind::Localizable && type.kind == TypeKind::Text) {
    return Decode(member, component, L::Get(TextForm(*given)));
  }
  if (given) {
    std::string text = TextForm(*given);
    if (IsPropertyADecimalNumber(member)) text = SanitizeDecimalNumber(text);
    // True means that the type was handled, not that the member changed: an unparsable number also
    // ends here and leaves the member as it was.
    if (SetPropertyFromString(component, member, text)) return;
    // What is left are types without a text form, and for these only a JSON object is accepted.
    if (!given->IsMap()) {
      throw FormatError(
          fmt::format("{}.{} takes an object, not {}", component.GetType().name, member.name, WriteJson(*given)));
    }
    return Decode(member, component, *given);
  }
  const JsonValue& fallback = property.attribute->DefaultValue;
  // The attribute's default comes first; without one, the member gets what a newly created
  // component of the same class holds.
  Decode(member, component, fallback.IsNull() ? FieldDefault(member, component) : fallback);
}

bool InstantiatorBase::SetPropertyFromString(Component& target, const Member& property, std::string_view text) {
  const Type& type = property.ValueType();
  // An optional is judged by the type inside it, so an optional number parses like a plain one.
  // Optional colours and dates have no text form here and return false.
  const Type& plain = type.kind == TypeKind::Optional ? type.element() : type;
  void* const object = dynamic_cast<void*>(&target);
  if (plain.IsA(TypeOf<Color>()) && type.kind != TypeKind::Optional) {
    const Color color = StringToColor(text);
    target.GetType().Write(object, property, [&](void* field) { *static_cast<Color*>(field) = color; });
    return true;
  }
  if (plain.IsA(TypeOf<DateTime>()) && type.kind != TypeKind::Optional) {
    if (const std::optional<DateTime> date = DateTime::TryParse(text)) {
      target.GetType().Write(object, property, [&](void* field) { *static_cast<DateTime*>(field) = *date; });
    }
    return true;
  }
  if (plain.kind == TypeKind::Enum) {
    // Decode throws on a name that the encoder refuses, unlike the numbers below.
    Decode(property, target, JsonValue(std::string(text)));
    return true;
  }
  if (!IsPlain(plain)) return false;
  if (const std::optional<JsonValue> value = PlainValue(plain, text)) {
    // The encoder is that of the whole type, not of `plain`, so that an optional member is written
    // as an optional.
    const IEncoder& encoder = EncoderRepository::Get(type);
    target.GetType().Write(object, property, [&](void* field) { encoder.Decode(*value, field); });
  }
  return true;
}

bool InstantiatorBase::IsPropertyADecimalNumber(const Member& property) {
  const Type& type = property.ValueType();
  const Type& plain = type.kind == TypeKind::Optional ? type.element() : type;
  return plain.kind == TypeKind::Float || plain.kind == TypeKind::Double;
}

// For "1,5" this gives "1.5", which ParseAnyNumber reads as 1.5.
std::string InstantiatorBase::SanitizeDecimalNumber(std::string_view text) { return Replace(text, ",", "."); }

std::string InstantiatorBase::CleanupHexFormat(std::string_view text) {
  return Replace(Replace(text, "0x", ""), "#", "");
}

Color InstantiatorBase::StringToColor(std::string_view text) {
  std::string hex = CleanupHexFormat(text);
  // Six digits carry no alpha and become opaque: "#FF8000" turns into "FF8000FF", that is 1,
  // 0.502, 0, 1.
  if (hex.size() == 6) hex += "FF";
  // Three or seven digits end here too; digits after the eighth are ignored.
  if (hex.size() < 8) return {0, 0, 0, 0};
  float parts[4];
  for (int i = 0; i < 4; ++i) {
    unsigned byte = 0;
    const char* from = hex.data() + 2 * i;
    const auto [end, error] = std::from_chars(from, from + 2, byte, 16);
    // Both characters of a pair must be hexadecimal: "F" followed by "G" stops after one and makes
    // the whole colour transparent black.
    if (error != std::errc() || end != from + 2) return {0, 0, 0, 0};
    parts[i] = static_cast<float>(byte) / 255.f;
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}

std::string InstantiatorBase::ColorToString(Color color) {
  // Clamping keeps each channel to two digits. A channel of 0.5 gives 127.5, rounds to 128 and
  // prints as "80".
  const auto byte = [](float channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.f, 1.f) * 255)); };
  return fmt::format("{:02X}{:02X}{:02X}{:02X}", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
}

std::vector<InstantiatorBase::ComponentPropertyInfo> InstantiatorBase::GetSerializedPropertiesFromComponent(
    Component& component) {
  std::vector<ComponentPropertyInfo> found;
  for (const Member* member : component.GetType().allMembers) {
    // The entry points at the type's own member and mark and does not copy them.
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
  // A new entry holds no object and so is filled here as well. Components added to the object
  // after that are not noticed.
  if (entry.object.Get() != &instance) entry = {&instance, GetSerializedProperties(instance)};
  return entry.properties;
}

void Instantiator::Describe(TypeBuilder<Instantiator>& type) {
  // Either may be empty; without `prefab`, CreateInstance makes no copy.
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
  // The base has already activated the copy, so a disabled start is applied afterwards.
  instance->SetActive(!shouldStartDisabled);
  const Ref<UIElement> element = GetInstance<UIElement>();
  if (!element) return;
  element->autoSizing = UIAutoSizing::AllCorners;
  const Ref<UIElement> own = GetComponent<UIElement>();
  if (!own) return;
  // A valid size of the instantiator's own element is imposed on the copy; otherwise the copy's
  // size is taken over. Without an element on both sides, neither is resized.
  if (own->SizeIsValid()) {
    element->SetSizeAndDoLayout(own->Size());
  } else {
    own->SetSize(element->Size());
  }
}

Vec2 UIInstantiator::Size() const {
  const Ref<UIElement> own = GetComponent<UIElement>();
  // Zero stands for having no element; SetSize then does nothing.
  return own ? own->Size() : Vec2(0);
}

void UIInstantiator::SetSize(Vec2 size) {
  if (const Ref<UIElement> own = GetComponent<UIElement>()) own->SetSize(size);
}

}  // namespace tobrin::views
