#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/json.h"
#include "base/type_builder.h"
#include "core/json/json_marks.h"

namespace tobrin::core {

struct JsonException : Error {
  using Error::Error;
};

// Maps records, by the members that they describe with `Json(...)`, to JSON trees and text and back. Any thread may
// call it.
//
//   bool, int32_t, uint32_t, int64_t, float, double, std::string   as themselves
//   described enumerations                     numbers; names are read too
//   Color, DateTime                            "RRGGBBAA", "MM/dd/yyyy HH:mm:ss"
//   Hashtable, ArrayList, JsonValue, RawJsonValue   the subtree itself, shared and not copied
//   std::vector, maps with text keys           lists and maps
//   records, held by value or by shared_ptr    maps; only a shared_ptr can hold a derived class
//   std::optional, empty shared_ptr            null, which a record leaves out unless it stands for a list or map
//
// Unknown keys are ignored, and members without a key keep their defaults. A value of the wrong kind throws. Null read
// into a text, a container or a record that is held by value empties it. Reading takes "$type" out of the given tree.
class JsonSerializer {
 public:
  // Writes the object's real class, with "$type" when that has an id.
  template <class T>
  static std::string Encode(const T& value, bool prettyPrint = false, int indent = 0) {
    return WriteJson(ToTree(TypeOf<T>(), &value, RootId::Write), prettyPrint, indent);
  }
  static std::string Encode(const Instance& object, bool prettyPrint = false, int indent = 0);

  // Empty for empty or malformed text, for null, and for a "$type" that names no class derived from the one asked for.
  template <class T>
  static std::shared_ptr<T> Decode(std::string_view json) {
    return HashtableToObject<T>(ParseJson(json));
  }
  static Instance Decode(const Type& type, std::string_view json) { return HashtableToObject(type, ParseJson(json)); }

  // Writes the object's real class, never with "$type" at the top.
  template <class T>
  static Hashtable ObjectToHashtable(const T& value) {
    return SerializeProperty(value).AsMap();
  }
  template <class T>
  static std::optional<Hashtable> ObjectToHashtable(const std::shared_ptr<T>& object) {
    return object ? std::optional(ObjectToHashtable(*object)) : std::nullopt;
  }
  static std::optional<Hashtable> ObjectToHashtable(const Instance& object);

  template <class T>
  static std::shared_ptr<T> HashtableToObject(const JsonValue& tree) {
    return HashtableToObject(TypeOf<std::remove_const_t<T>>(), tree).template As<T>();
  }
  static Instance HashtableToObject(const Type& type, const JsonValue& tree);

  template <class T>
  static ArrayList GenericListToArrayList(const std::vector<T>& list) {
    return SerializeProperty(list).AsList();
  }

  // Null gives an empty list.
  template <class T>
  static std::vector<T> ArrayListToGenericList(const JsonValue& array) {
    const auto list = HashtableToObject<std::vector<T>>(array);
    return list ? std::move(*list) : std::vector<T>();
  }

  // Sets the members that the map names in a record that exists already. Null changes nothing.
  template <class T>
  static void ApplyHashtableToObject(T& record, const JsonValue& map) {
    Apply(TypeOf<T>(), &record, map);
  }

  // The tree of any value that the mapper knows.
  template <class T>
  static JsonValue SerializeProperty(const T& value) {
    return ToTree(TypeOf<T>(), &value, RootId::Omit);
  }

 private:
  enum class RootId { Write, Omit };

  static JsonValue ToTree(const Type& type, const void* value, RootId rootId);
  static void Apply(const Type& type, void* record, const JsonValue& map);
};

// A member that keeps a subtree as it came. Only a map or a list can be written.
struct RawJsonValue {
  // The elements of a list, or a map as the only element; nothing for any other value.
  template <class T>
  std::optional<std::vector<T>> GetValuesAsIEnumerable() const {
    if (IncomingValue.IsList()) return JsonSerializer::ArrayListToGenericList<T>(IncomingValue);
    const auto only = IncomingValue.IsMap() ? JsonSerializer::HashtableToObject<T>(IncomingValue) : nullptr;
    return only ? std::optional(std::vector<T>{*only}) : std::nullopt;
  }

  JsonValue IncomingValue;
};

inline std::string toJson(const JsonValue& tree) { return WriteJson(tree); }
// Nothing unless the text is a JSON object.
inline std::optional<Hashtable> hashtableFromJson(std::string_view text) { return ParseJson(text).TryMap(); }

}  // namespace tobrin::core
