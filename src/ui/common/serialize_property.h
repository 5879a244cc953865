#pragma once

#include "base/json.h"

namespace tobrin::ui {

// The mark of a component's member that a template instantiator (views/instantiator) may set from its parameters,
// with the value it takes when they do not name it (null: the member's own default). It lives here so that the
// toolkit's own components can carry it.
struct SerializeProperty {
  enum class Kind { Plain, Localizable, ReadOnly };

  JsonValue DefaultValue;
  Kind kind = Kind::Plain;
};

// A text whose parameter is the English text: the member gets its translation.
inline SerializeProperty SerializeLocalizableProperty(JsonValue defaultValue = nullptr) {
  return {std::move(defaultValue), SerializeProperty::Kind::Localizable};
}
// Shown and not edited by the authoring tools; at run time a plain one.
inline SerializeProperty ReadOnlyProperty() { return {nullptr, SerializeProperty::Kind::ReadOnly}; }

}  // namespace tobrin::ui
