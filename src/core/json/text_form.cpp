/*
 * Gives the text that a text member reads from a JSON value: flags and fractions go through
 * ToText, the other kinds through ToString, and null throws.
 */
#include "core/json/text_form.h"

#include "base/error.h"
#include "base/text.h"

namespace tobrin::core {

std::string TextForm(const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::Null: throw InvalidCastError("Expected a value but found null");
    case JsonValue::Kind::Bool: return ToText(value.AsBool());
    case JsonValue::Kind::Float: return ToText(value.AsFloat());
    case JsonValue::Kind::Double: return ToText(value.AsDouble());
    default: return value.ToString();
  }
}

}  // namespace tobrin::core
