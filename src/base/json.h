#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/ordered_map.h"

namespace tobrin::base {

class JsonValue;

// A JSON object. It is a handle that is never null: copies share their entries, `Clone` does not.
//   Hashtable score{{"level", 12}, {"stars", ArrayList{1, 2}}, {"user", Hashtable{{"id", id}}}};
//   int level = score["level"].AsInt();
class Hashtable {
 public:
  using Entries = OrderedMap<std::string, JsonValue>;

  Hashtable();
  Hashtable(std::initializer_list<std::pair<std::string, JsonValue>> initial);
  Hashtable(const Hashtable&) = default;  // no moves: they would leave a null handle behind
  Hashtable& operator=(const Hashtable&) = default;

  // A missing key reads as null.
  const JsonValue& operator[](std::string_view key) const;
  // Throws KeyError when the key is missing.
  const JsonValue& At(std::string_view key) const;
  const JsonValue* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  void Set(std::string key, JsonValue value);
  // Throws ArgumentError when the key is there already.
  void Add(std::string key, JsonValue value);
  bool Remove(std::string_view key);
  void Clear();
  void Reserve(size_t count);

  // A deep copy.
  Hashtable Clone() const;
  bool IsSameAs(const Hashtable& other) const { return entries == other.entries; }
  bool operator==(const Hashtable& other) const;

  std::vector<std::string> Keys() const;
  size_t size() const;
  bool empty() const { return size() == 0; }
  const std::pair<std::string, JsonValue>* begin() const;
  const std::pair<std::string, JsonValue>* end() const;

 private:
  std::shared_ptr<Entries> entries;
};

// A JSON array: a handle like `Hashtable`. Braces always list elements, so `ArrayList{other}` nests `other`.
class ArrayList {
 public:
  ArrayList();
  ArrayList(std::initializer_list<JsonValue> initial);
  explicit ArrayList(std::vector<JsonValue> initial);
  ArrayList(const ArrayList&) = default;
  ArrayList& operator=(const ArrayList&) = default;

  template <class Range>
  static ArrayList From(Range&& range) {
    ArrayList list;
    for (auto&& element : range) list.Add(element);
    return list;
  }

  // All three throw IndexError.
  const JsonValue& operator[](size_t index) const;
  void Set(size_t index, JsonValue value);
  void RemoveAt(size_t index);

  void Add(JsonValue value);
  void Clear();
  bool Contains(const JsonValue& value) const;

  // A deep copy.
  ArrayList Clone() const;
  bool IsSameAs(const ArrayList& other) const { return elements == other.elements; }
  bool operator==(const ArrayList& other) const;

  size_t size() const;
  bool empty() const { return size() == 0; }
  const JsonValue* begin() const;
  const JsonValue* end() const;

 private:
  std::shared_ptr<std::vector<JsonValue>> elements;
};

// One node of a JSON tree. Parsed text holds its numbers as doubles, but for whole numbers that only 64 bits keep.
class JsonValue {
 public:
  enum class Kind { Null, Bool, Int, UInt, Long, Float, Double, String, Map, List };

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(std::nullopt_t) {}
  JsonValue(std::same_as<bool> auto flag) : value(flag) {}
  JsonValue(int32_t number) : value(number) {}
  JsonValue(uint32_t number) : value(number) {}
  JsonValue(int64_t number) : value(number) {}
  JsonValue(long long number) : value(static_cast<int64_t>(number)) {}
  JsonValue(size_t count) : value(static_cast<int64_t>(count)) {}
  JsonValue(float number) : value(number) {}
  JsonValue(double number) : value(number) {}
  JsonValue(std::string text) : value(std::move(text)) {}
  JsonValue(std::string_view text) : value(std::string(text)) {}
  JsonValue(const char* text) : value(std::string(text)) {}
  JsonValue(const Hashtable& map) : value(map) {}
  JsonValue(const ArrayList& list) : value(list) {}
  template <class T>
    requires std::convertible_to<T, JsonValue>
  JsonValue(const std::optional<T>& maybe) : JsonValue(maybe ? JsonValue(*maybe) : JsonValue()) {}

  Kind GetKind() const { return static_cast<Kind>(value.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBool() const { return GetKind() == Kind::Bool; }
  bool IsNumber() const { return GetKind() >= Kind::Int && GetKind() <= Kind::Double; }
  bool IsString() const { return GetKind() == Kind::String; }
  bool IsMap() const { return GetKind() == Kind::Map; }
  bool IsList() const { return GetKind() == Kind::List; }

  // These throw InvalidCastError for another kind of value. Every kind of number converts: fractions round to the
  // nearest (halves to even), and what does not fit throws OverflowError.
  bool AsBool() const;
  int AsInt() const;
  uint32_t AsUInt() const;
  int64_t AsLong() const;
  float AsFloat() const;
  double AsDouble() const;
  const std::string& AsString() const;
  Hashtable AsMap() const;
  ArrayList AsList() const;

  // The same, with nothing in place of an error.
  std::optional<bool> TryBool() const;
  std::optional<int> TryInt() const;
  std::optional<int64_t> TryLong() const;
  std::optional<double> TryDouble() const;
  std::optional<std::string> TryString() const;
  std::optional<Hashtable> TryMap() const;
  std::optional<ArrayList> TryList() const;

  // A member of a map; null when it is missing or this is no map, so that lookups chain.
  const JsonValue& operator[](std::string_view key) const;

  // A text as it is, and anything else as JSON.
  std::string ToString() const;
  // A deep copy.
  JsonValue Clone() const;
  // Deep; numbers compare by value whatever their kind, and the order of a map's keys does not matter.
  bool operator==(const JsonValue& other) const;

 private:
  std::variant<std::monostate, bool, int32_t, uint32_t, int64_t, float, double, std::string, Hashtable, ArrayList>
      value;
};

// Deeper trees are refused, so that no input and no cycle can exhaust the stack.
inline constexpr int kMaxJsonDepth = 128;

// Null for malformed or too deeply nested text. Whatever follows the first complete value is ignored. With a number of
// characters, every text of the tree (not the keys) that is longer is cut to them as it is read (`CutText`): an answer
// from outside that carries a text of megabytes then never holds it.
JsonValue ParseJson(std::string_view text, size_t mostCharacters = 0);

// Pure ASCII. A number that is not finite is written as 0 and reported. Throws FormatError for too deep a tree.
std::string WriteJson(const JsonValue& value, bool prettyPrint = false, int indent = 0);

// For the messages of failed tests.
void PrintTo(const JsonValue& value, std::ostream* stream);

}  // namespace tobrin::base
