#pragma once

#include <string>
#include <vector>

#include "base/json.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "ui/common/serialize_property.h"

namespace tobrin::views {

class InstantiatorBase;

using ui::ReadOnlyProperty;
using ui::SerializeLocalizableProperty;
using ui::SerializeProperty;

// A colour as the instantiators' parameters write it: {"R": 1, "G": 0.5, "B": 0, "A": 1}.
struct InstantiatorColor {
  static void Describe(TypeBuilder<InstantiatorColor>& type);

  static InstantiatorColor From(Color color) { return {color.r, color.g, color.b, color.a}; }
  Color ToColor() const { return {R, G, B, A}; }

  float R = 0, G = 0, B = 0, A = 0;
};

// On a template's root: the instantiator that made this copy of it.
class InstantiatorTraits : public Component {
 public:
  static void Describe(TypeBuilder<InstantiatorTraits>& type);

  Ref<InstantiatorBase> instantiator;
};

// Makes a private copy of a template as its child when it comes to life, and sets the members that the copy's root
// components mark with SerializeProperty: from `jsonString`, a JSON object by member name, and from `references`,
// the objects named by `referenceNames`.
class InstantiatorBase : public Component {
 public:
  struct ComponentPropertyInfo {
    const Member* propertyInfo = nullptr;
    Ref<Component> component;
    const SerializeProperty* attribute = nullptr;
  };

  static void Describe(TypeBuilder<InstantiatorBase>& type);

  virtual void CreateInstance();
  virtual void DestroyInstance();
  virtual std::shared_ptr<Template> GetPrefab() const = 0;

  Ref<SceneObject> GetInstance() const { return instance; }
  template <class T>
  Ref<T> GetInstance() const {
    return instance ? instance->GetComponent<T>() : nullptr;
  }
  const Ref<InstantiatorTraits>& InstanceTraits() const { return instanceTraits; }

  // Anything but a JSON object is no data.
  void ApplyParameters(bool useCachedPropertyInfos);
  void ApplyParametersAsHashtable(const JsonValue& parameters, bool useCachedPropertyInfos);
  Ref<SceneObject> GetReference(std::string_view name) const;

  // The marked members of the components on the object itself, in component order.
  static std::vector<ComponentPropertyInfo> GetSerializedProperties(SceneObject& instance);
  static std::vector<ComponentPropertyInfo> GetSerializedPropertiesFromComponent(Component& component);
  // Looked at once for each object.
  static const std::vector<ComponentPropertyInfo>& GetCachedSerializedProperties(SceneObject& instance);

  // Sets a member of a plain type (text, number, flag, date, colour, enumeration) from its text. A number or date that
  // does not parse leaves the member as it was; an unknown enumeration name is an error. False for other types.
  static bool SetPropertyFromString(Component& target, const Member& property, std::string_view text);
  static bool IsPropertyADecimalNumber(const Member& property);
  // A decimal comma becomes a point, whatever the culture of whoever wrote it.
  static std::string SanitizeDecimalNumber(std::string_view text);
  // "#RRGGBB", "0xRRGGBBAA" and the like; anything shorter or not hexadecimal is transparent black.
  static Color StringToColor(std::string_view text);
  static std::string CleanupHexFormat(std::string_view text);
  static std::string ColorToString(Color color);

  std::vector<Ref<SceneObject>> references;
  std::vector<std::string> referenceNames;  // for each reference, the member it is for
  std::string jsonString;
  std::vector<std::string> doNotLocalizeProperties;

 protected:
  void OnCreate() override;
  void OnDestroy() override { DestroyInstance(); }

  Ref<SceneObject> instance;
  Ref<InstantiatorTraits> instanceTraits;

 private:
  void Apply(const ComponentPropertyInfo& property, const JsonValue* given);
};

// The plain one, with its template in a field.
class Instantiator : public InstantiatorBase {
 public:
  static void Describe(TypeBuilder<Instantiator>& type);

  std::shared_ptr<Template> GetPrefab() const override { return prefab; }

  std::shared_ptr<Template> prefab;
  std::shared_ptr<Template> otherPrefab;
};

// For UI templates: the copy fills the instantiator's rectangle, or gives it its own size.
class UIInstantiator : public Instantiator {
 public:
  static void Describe(TypeBuilder<UIInstantiator>& type);

  void CreateInstance() override;
  Vec2 Size() const;
  void SetSize(Vec2 size);

  bool shouldStartDisabled = false;
};

}  // namespace tobrin::views
