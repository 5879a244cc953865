/*
 * Reads a view's parameters by position and turns them into text. Text and ToString both go
 * through operator[], so an index past the end behaves like an empty value in each of them.
 */
#include "views/view/view_parameters.h"

#include "base/text.h"
#include "base/type.h"
#include "base/type_name.h"
#include "ui/common/ui_utility.h"

namespace tobrin::views {
namespace {

// Looks the number up under the type the value was stored as, so a registered enum value gives its
// name and any other number its digits.
std::string NumberOrName(int64_t number, const std::type_info& heldType) {
  const Type* type = FindRegisteredType(heldType);
  const EnumValue* named = type ? type->FindValue(number) : nullptr;
  return named ? named->name : ToText(number);
}

}  // namespace

const Any& ViewParameters::operator[](size_t index) const {
  // Static, because the result is a reference and must outlive the call. With two values, index 2
  // gives this one.
  static const Any nothing;
  return index < values.size() ? values[index] : nothing;
}

std::string ViewParameters::Text(size_t index) const {
  const Any& value = (*this)[index];
  if (!value.HasValue()) return "";
  if (const auto text = value.TryAs<std::string>()) return *text;
  if (const auto number = value.TryAs<int64_t>()) return NumberOrName(*number, value.HeldType());
  if (const auto flag = value.TryAs<bool>()) return ToText(*flag);
  if (const auto number = value.TryAs<float>()) return ToText(*number);
  if (const auto number = value.TryAs<double>()) return ToText(*number);
  // A value of none of the types above is shown by its type's name alone.
  return UnqualifiedName(value.HeldType());
}

std::string ViewParameters::ToString() const {
  std::vector<std::string> texts;
  for (size_t index = 0; index < values.size(); ++index) texts.push_back(Text(index));
  return ToConcatenatedString(texts, 0);
}

}  // namespace tobrin::views
