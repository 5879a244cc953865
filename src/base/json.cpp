/*
 * Implements the JSON tree: map and list handles over shared storage, and the value node that
 * holds a scalar or one of these handles. Copying a node therefore shares its nested containers,
 * and only cloning separates them. Numeric reads pass through TryLong or TryDouble, and the
 * throwing forms add the choice of exception on top. Lookups that find nothing refer to one static
 * null, so they can be chained.
 */
#include "base/json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include <fmt/format.h>

namespace tobrin::base {
namespace {

// Lookups return references to this, so it needs static lifetime; constinit has it ready before
// any dynamic initialisation runs.
constinit const JsonValue kNull;

// The names follow the order of Kind, which in turn follows the variant's alternatives: String is
// 7 and finds "a text". All three must change together. The exception is returned, not thrown, so
// that callers can throw it inside a conditional expression.
InvalidCastError WrongKind(const JsonValue& value, std::string_view expected) {
  static constexpr std::string_view kNames[] = {"null",     "a bool",   "a number", "a number", "a number",
                                                "a number", "a number", "a text",   "a map",    "a list"};
  return InvalidCastError(fmt::format("Expected {} but found {}", expected, kNames[static_cast<int>(value.GetKind())]));
}

template <class T>
std::optional<T> Narrow(std::optional<int64_t> number) {
  // 3000000000 fits a uint32_t but not an int, so the latter gives nothing.
  if (!number || !std::in_range<T>(*number)) return std::nullopt;
  return static_cast<T>(*number);
}

template <class T>
T AsWholeNumber(const JsonValue& value) {
  if (const auto number = Narrow<T>(value.TryLong())) return *number;
  // For a value that is no number, AsDouble throws InvalidCastError before the message is built.
  // OverflowError thus remains for numbers that do not fit.
  throw OverflowError(fmt::format("The number {} is out of range", value.AsDouble()));
}

template <class T>
std::optional<T> CopyOf(const T* value) {
  return value ? std::optional<T>(*value) : std::nullopt;
}

// A negative index turned into size_t is huge, so this one comparison refuses it too.
void CheckIndex(size_t index, size_t size) {
  if (index >= size) throw IndexError(fmt::format("Index {} is outside a list of {}", index, size));
}

}  // namespace

// Each constructor allocates the entries, so the other methods can dereference them unchecked.
Hashtable::Hashtable() : entries(std::make_shared<Entries>()) {}

Hashtable::Hashtable(std::initializer_list<std::pair<std::string, JsonValue>> initial)
    : entries(std::make_shared<Entries>(initial)) {}

const JsonValue& Hashtable::operator[](std::string_view key) const {
  const JsonValue* value = Find(key);
  return value ? *value : kNull;
}

const JsonValue& Hashtable::At(std::string_view key) const { return entries->At(key); }
const JsonValue* Hashtable::Find(std::string_view key) const { return entries->Find(key); }
void Hashtable::Set(std::string key, JsonValue value) { entries->Set(std::move(key), std::move(value)); }
void Hashtable::Add(std::string key, JsonValue value) { entries->Add(std::move(key), std::move(value)); }
bool Hashtable::Remove(std::string_view key) { return entries->Remove(key); }
void Hashtable::Clear() { entries->Clear(); }
void Hashtable::Reserve(size_t count) { entries->Reserve(count); }

Hashtable Hashtable::Clone() const {
  Hashtable copy;
  *copy.entries = *entries;
  // The copied values still hold handles to the original's nested maps and lists; each is replaced
  // by its own deep copy.
  for (auto& [key, value] : *copy.entries) value = value.Clone();
  return copy;
}

bool Hashtable::operator==(const Hashtable& other) const { return *entries == *other.entries; }

// The strings are copies, so a caller may change the map while going through them.
std::vector<std::string> Hashtable::Keys() const {
  const auto keys = entries->Keys();
  return {keys.begin(), keys.end()};
}

size_t Hashtable::size() const { return entries->size(); }
// std::to_address gives a plain pointer without dereferencing, which end() and an empty map need.
const std::pair<std::string, JsonValue>* Hashtable::begin() const { return std::to_address(entries->begin()); }
const std::pair<std::string, JsonValue>* Hashtable::end() const { return std::to_address(entries->end()); }

ArrayList::ArrayList() : elements(std::make_shared<std::vector<JsonValue>>()) {}
ArrayList::ArrayList(std::initializer_list<JsonValue> initial) : ArrayList(std::vector<JsonValue>(initial)) {}
ArrayList::ArrayList(std::vector<JsonValue> initial)
    : elements(std::make_shared<std::vector<JsonValue>>(std::move(initial))) {}

// The reference points into the shared vector: adding or removing elements through any copy of the
// handle can invalidate it.
const JsonValue& ArrayList::operator[](size_t index) const {
  CheckIndex(index, size());
  return (*elements)[index];
}

// Replaces an existing element and never grows the list.
void ArrayList::Set(size_t index, JsonValue value) {
  CheckIndex(index, size());
  (*elements)[index] = std::move(value);
}

void ArrayList::RemoveAt(size_t index) {
  CheckIndex(index, size());
  elements->erase(elements->begin() + index);
}

void ArrayList::Add(JsonValue value) { elements->push_back(std::move(value)); }
void ArrayList::Clear() { elements->clear(); }
// Uses the equality of JsonValue, so an int 1 finds a double 1.0.
bool ArrayList::Contains(const JsonValue& value) const { return std::find(begin(), end(), value) != end(); }

ArrayList ArrayList::Clone() const { return From(*elements | std::views::transform(&JsonValue::Clone)); }
bool ArrayList::operator==(const ArrayList& other) const { return *elements == *other.elements; }

size_t ArrayList::size() const { return elements->size(); }
const JsonValue* ArrayList::begin() const { return elements->data(); }
const JsonValue* ArrayList::end() const { return begin() + size(); }

bool JsonValue::AsBool() const { return IsBool() ? std::get<bool>(value) : throw WrongKind(*this, "a bool"); }
int JsonValue::AsInt() const { return AsWholeNumber<int>(*this); }
uint32_t JsonValue::AsUInt() const { return AsWholeNumber<uint32_t>(*this); }
int64_t JsonValue::AsLong() const { return AsWholeNumber<int64_t>(*this); }
float JsonValue::AsFloat() const { return static_cast<float>(AsDouble()); }
double JsonValue::AsDouble() const { return IsNumber() ? *TryDouble() : throw WrongKind(*this, "a number"); }

// The reference lasts only as long as this node keeps its text, so do not hold one taken from a
// temporary.
const std::string& JsonValue::AsString() const {
  return IsString() ? std::get<std::string>(value) : throw WrongKind(*this, "a text");
}

// The handle returned shares the entries: a change made through it shows in this tree as well.
Hashtable JsonValue::AsMap() const { return IsMap() ? std::get<Hashtable>(value) : throw WrongKind(*this, "a map"); }
ArrayList JsonValue::AsList() const { return IsList() ? std::get<ArrayList>(value) : throw WrongKind(*this, "a list"); }

std::optional<bool> JsonValue::TryBool() const { return CopyOf(std::get_if<bool>(&value)); }
std::optional<int> JsonValue::TryInt() const { return Narrow<int>(TryLong()); }

std::optional<int64_t> JsonValue::TryLong() const {
  // Returned directly, since a detour through double loses digits beyond 2^53.
  if (const auto* exact = std::get_if<int64_t>(&value)) return *exact;
  if (!IsNumber()) return std::nullopt;
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(*TryDouble());
  // The upper bound is exclusive because 2^63 is one more than the largest int64_t. Written as a
  // negation, the test also refuses NaN, for which every comparison is false.
  if (!(rounded >= -0x1p63 && rounded < 0x1p63)) return std::nullopt;
  return static_cast<int64_t>(rounded);
}

// A bool is not a number here. A Long beyond 2^53 may be rounded: 9007199254740993 reads as
// 9007199254740992.
std::optional<double> JsonValue::TryDouble() const {
  switch (GetKind()) {
    case Kind::Int: return std::get<int32_t>(value);
    case Kind::UInt: return std::get<uint32_t>(value);
    case Kind::Long: return static_cast<double>(std::get<int64_t>(value));
    case Kind::Float: return std::get<float>(value);
    case Kind::Double: return std::get<double>(value);
    default: return std::nullopt;
  }
}

std::optional<std::string> JsonValue::TryString() const { return CopyOf(std::get_if<std::string>(&value)); }
std::optional<Hashtable> JsonValue::TryMap() const { return CopyOf(std::get_if<Hashtable>(&value)); }
std::optional<ArrayList> JsonValue::TryList() const { return CopyOf(std::get_if<ArrayList>(&value)); }

const JsonValue& JsonValue::operator[](std::string_view key) const {
  return IsMap() ? std::get<Hashtable>(value)[key] : kNull;
}

std::string JsonValue::ToString() const { return IsString() ? AsString() : WriteJson(*this); }

// Only maps and lists share storage; for other kinds a plain copy is already independent.
JsonValue JsonValue::Clone() const {
  if (IsMap()) return AsMap().Clone();
  if (IsList()) return AsList().Clone();
  return *this;
}

bool JsonValue::operator==(const JsonValue& other) const {
  // Each comparison covers what the other misses. 2.25 and 2 both round to the whole number 2 but
  // differ as doubles; 9007199254740993 and 9007199254740992 can be the same double but differ as
  // Longs. Where neither fits 64 bits, both TryLong results are empty and the doubles decide.
  if (IsNumber() && other.IsNumber()) return TryDouble() == other.TryDouble() && TryLong() == other.TryLong();
  // The variant compares the kind first, then the content, which for maps and lists leads back
  // here for each value.
  return value == other.value;
}

void PrintTo(const JsonValue& value, std::ostream* stream) { *stream << WriteJson(value); }

}  // namespace tobrin::base
