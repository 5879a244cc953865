/*
 * Converts the values that have no members to describe: numbers, texts, flags, colors, times, raw
 * subtrees and enumerations. One template calls the Write and Read overloads for its type, so a
 * new type needs a Read, an entry in MakeValueEncoder and, unless JsonValue takes it directly, a
 * Write. Enumerations have their own encoder, which works through the Type because their C++ type
 * is not known here.
 */
#include "core/json/value_encoders.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "base/date_time.h"
#include "base/diagnostics.h"
#include "base/hash.h"
#include "base/math.h"
#include "base/text.h"
#include "core/json/json_serializer.h"
#include "core/json/text_form.h"

namespace tobrin::core {
namespace {

template <class T>
JsonValue Write(const T& value) {
  return value;
}

JsonValue Write(const DateTime& time) { return time.ToString(); }

JsonValue Write(const Color& color) {
  // A channel of 0.2 gives 51, written as 33. The clamp keeps a channel above 1 at FF, so that
  // each one takes exactly two digits.
  const auto byte = [](float channel) { return std::clamp(RoundToInt(channel * 255), 0, 255); };
  return fmt::format("{:02X}{:02X}{:02X}{:02X}", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
}

JsonValue Write(const RawJsonValue& raw) {
  // Throws even where the record would leave out a null member, because the exception comes before
  // that choice.
  if (raw.IncomingValue.IsNull()) throw JsonException("RawJsonValue data cannot be null");
  if (raw.IncomingValue.IsMap() || raw.IncomingValue.IsList()) return raw.IncomingValue;
  throw JsonException("RawJsonValue expects data to be either ArrayList or Hashtable");
}

void Read(const JsonValue& tree, bool& flag) { flag = tree.AsBool(); }
void Read(const JsonValue& tree, uint32_t& number) { number = tree.AsUInt(); }
void Read(const JsonValue& tree, int64_t& number) { number = tree.AsLong(); }
void Read(const JsonValue& tree, float& number) { number = tree.AsFloat(); }
void Read(const JsonValue& tree, double& number) { number = tree.AsDouble(); }
void Read(const JsonValue& tree, std::string& text) { text = TextForm(tree); }
void Read(const JsonValue& tree, Hashtable& map) { map = tree.AsMap(); }
void Read(const JsonValue& tree, ArrayList& list) { list = tree.AsList(); }
void Read(const JsonValue& tree, JsonValue& value) { value = tree; }
void Read(const JsonValue& tree, RawJsonValue& raw) { raw.IncomingValue = tree; }

void Read(const JsonValue& tree, int32_t& number) {
  // The text "12" is read as 12, and a text that is no number gives 0 instead of throwing.
  number = tree.IsString() ? TryParseInt(tree.AsString()).value_or(0) : tree.AsInt();
}

void Read(const JsonValue& tree, DateTime& time) {
  // Whatever kind the parser found is replaced, so times that were read all have the same one.
  time = DateTime::Parse(TextForm(tree)).WithKind(DateTimeKind::Unspecified);
}

void Read(const JsonValue& tree, Color& color) {
  std::string digits = Replace(Replace(TextForm(tree), "0x", ""), "#", "");
  // "#FF3300" becomes "FF3300" and then "FF3300FF", an opaque color. Digits after the eighth are
  // ignored.
  if (digits.size() == 6) digits += "FF";
  const std::string bytes = FromHex(digits.substr(0, 8)).value_or("");
  const auto channel = [&](int index) { return static_cast<uint8_t>(bytes[index]); };
  // The channels are taken only when there are exactly four bytes; a shorter or malformed text
  // gives the clear color.
  color = bytes.size() == 4 ? ToColor({channel(0), channel(1), channel(2), channel(3)}) : Color::Clear();
}

// What happens when null is read: `Read` gets it (and most throw), or the value is emptied.
enum class Null { Read, Empties };

template <class T, Null kNull>
class ValueEncoder : public IEncoder {
 public:
  using IEncoder::IEncoder;

  JsonValue Encode(const void* value, Position) const override { return Write(*static_cast<const T*>(value)); }

  bool Decode(const JsonValue& tree, void* value) const override {
    if (kNull == Null::Empties && tree.IsNull()) {
      *static_cast<T*>(value) = T();
      // Tells the caller that there was no value, so DecodeNew returns an empty Instance and not
      // an empty text or a 0.
      return false;
    }
    Read(tree, *static_cast<T*>(value));
    return true;
  }
};

class EnumEncoder : public IEncoder {
 public:
  using IEncoder::IEncoder;

  JsonValue Encode(const void* value, Position) const override { return JsonValue(type.getEnum(value)).AsInt(); }

  bool Decode(const JsonValue& tree, void* value) const override {
    // Both 3 and "3" become the text "3" and are looked up as a number; any other text is taken
    // for a name.
    const std::string text = TextForm(tree);
    const auto number = TryParseInt(text);
    const auto found = number ? FromNumber(*number) : FromName(text);
    // An unknown value is stored as 0 and reported by the result, not by an exception.
    type.setEnum(value, found.value_or(0));
    return found.has_value();
  }

 private:
  std::optional<int64_t> FromNumber(int64_t number) const {
    // Flags take any number, because a combination such as 1 + 2 = 3 need not be a described
    // value.
    if (type.isFlags || type.FindValue(number)) return number;
    ReportError(fmt::format("EnumEncoder: Could not parse enum: {} (int value: {})", type.fullName, number));
    return std::nullopt;
  }

  std::optional<int64_t> FromName(std::string_view name) const {
    if (const EnumValue* named = type.FindValue(name)) return named->value;
    // This fallback serves names only; an unknown number does not become "Unknown".
    if (const EnumValue* unknown = type.FindValue("Unknown")) {
      ReportWarning(
          fmt::format("EnumEncoder: Unknown enum received for: {} (object value: {}). Defaulting value to 'Unknown', "
                      "since enum has this defined.",
                      type.fullName, name));
      return unknown->value;
    }
    ReportError(fmt::format("EnumEncoder: Could not parse enum: {} (object value: {})", type.fullName, name));
    return std::nullopt;
  }
};

template <Null kNull, class... Values>
std::unique_ptr<IEncoder> MakeIfAmong(const Type& type) {
  std::unique_ptr<IEncoder> encoder;
  ((type.Is<Values>() && (encoder = std::make_unique<ValueEncoder<Values, kNull>>(type))) || ...);
  return encoder;
}

}  // namespace

std::unique_ptr<IEncoder> MakeValueEncoder(const Type& type) {
  if (type.kind == TypeKind::Enum) return std::make_unique<EnumEncoder>(type);
  // The list that a type is in decides how it reads null: a double becomes 0, while a uint32_t is
  // handed to AsUInt.
  if (auto encoder = MakeIfAmong<Null::Read, bool, int32_t, uint32_t, float, Color, DateTime, RawJsonValue>(type)) {
    return encoder;
  }
  // Null for a type in neither list lets the repository go on to containers and records.
  return MakeIfAmong<Null::Empties, int64_t, double, std::string, Hashtable, ArrayList, JsonValue>(type);
}

}  // namespace tobrin::core
