/*
 * Turns JSON text into a tree and a tree into text. For reading, nlohmann's event parser drives a
 * builder that collects finished values on a stack and folds them into a container when it closes.
 * For writing, a recursive writer appends to a single string and passes the depth down. Both sides
 * apply the same nesting limit, so a tree that was parsed is never too deep to be written.
 */
#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/diagnostics.h"
#include "base/json.h"
#include "base/text.h"

namespace tobrin::base {
namespace {

// The largest double, cut rather than rounded to 15 significant digits.
constexpr double kLargestWritten = 1.79769313486231e308;

// Receives the parser's events, whose names the parser dictates. Finished values wait on one stack until their map or
// list closes, so that each container is allocated once, at its final size.
class TreeBuilder {
 public:
  // Zero means that texts are not cut.
  explicit TreeBuilder(size_t mostCharacters = 0) : mostCharacters(mostCharacters) {}
  // Moves the root out, so it may be called once, and only after a successful parse, when the root
  // is the one value left.
  JsonValue Result() { return std::move(values.back()); }

  bool null() { return Push({}); }
  bool boolean(bool flag) { return Push(flag); }
  bool number_float(double number, const std::string&) { return Push(number); }
  // The double is kept only if it converts back to the same number. 9007199254740992 does;
  // 9007199254740993 would come back as ...992 and is stored as a Long.
  bool number_integer(int64_t number) {
    const JsonValue approximate = static_cast<double>(number);
    return Push(approximate.TryLong() == number ? approximate : JsonValue(number));
  }
  // The parser reports whole numbers without a minus sign here. Those beyond int64_t become the
  // nearest double.
  bool number_unsigned(uint64_t number) {
    return std::in_range<int64_t>(number) ? number_integer(number) : Push(static_cast<double>(number));
  }
  bool string(const std::string& text) {
    // A text can hold no more characters than it has bytes.
    return Push(mostCharacters > 0 && text.size() > mostCharacters ? CutText(text, mostCharacters) : text);
  }
  bool binary(const nlohmann::json::binary_t&) { return false; }

  bool start_object(size_t) { return Open(); }
  // A nested object's names lie above those of the objects around it and are removed when it
  // closes, so the topmost names always belong to the innermost open object.
  bool key(const std::string& name) {
    keys.push_back(name);
    return true;
  }
  bool end_object() {
    // Every name has its value by now, so one count serves both stacks. In {"a":1,"b":{"c":2}} the
    // inner object closes with a count of 1 and takes "c"; its map is then pushed beside the 1,
    // and the outer object closes with 2.
    const size_t count = Close();
    Hashtable map;
    map.Reserve(count);
    // Goes from the oldest entry to the newest, keeping the order of the text. Add would throw for
    // a name that the text repeats.
    for (size_t back = count; back > 0; --back)
      map.Set(std::move(*(keys.end() - back)), std::move(*(values.end() - back)));
    keys.resize(keys.size() - count);
    values.resize(values.size() - count);
    return Push(map);
  }

  bool start_array(size_t) { return Open(); }
  bool end_array() {
    const size_t count = Close();
    // The parentheses matter: braces would make a vector of two iterators.
    const ArrayList list(std::vector(std::move_iterator(values.end() - count), std::move_iterator(values.end())));
    values.resize(values.size() - count);
    return Push(list);
  }

  // Returning false ends the parse without an exception.
  bool parse_error(size_t, const std::string&, const std::exception&) { return false; }

 private:
  bool Push(JsonValue value) {
    values.push_back(std::move(value));
    return true;
  }

  bool Open() {
    starts.push_back(values.size());
    // 128 open containers are accepted; the 129th returns false, which stops the parser.
    return starts.size() <= kMaxJsonDepth;
  }

  // How many values the innermost open container holds.
  size_t Close() {
    const size_t count = values.size() - starts.back();
    starts.pop_back();
    return count;
  }

  size_t mostCharacters;
  std::vector<JsonValue> values;
  std::vector<std::string> keys;
  // For each open container, the size of `values` when it began.
  std::vector<size_t> starts;
};

// The depth passed along is the number of containers around the current value, 0 for the root.
class Writer {
 public:
  Writer(bool prettyPrint, int indent) : prettyPrint(prettyPrint), indent(std::max(indent, 0)) {}

  void Write(const JsonValue& value, int depth) {
    switch (value.GetKind()) {
      case JsonValue::Kind::Null: text += "null"; break;
      case JsonValue::Kind::Bool: text += value.AsBool() ? "true" : "false"; break;
      case JsonValue::Kind::Int:
      case JsonValue::Kind::UInt:
      case JsonValue::Kind::Long: WriteWholeNumber(value.AsLong()); break;
      case JsonValue::Kind::Float:
      case JsonValue::Kind::Double: WriteNumber(value.AsDouble()); break;
      case JsonValue::Kind::String: WriteString(value.AsString()); break;
      case JsonValue::Kind::Map: WriteMap(value.AsMap(), depth); break;
      case JsonValue::Kind::List: WriteList(value.AsList(), depth); break;
    }
  }

  // The output so far, which WriteJson moves out at the end.
  std::string text;

 private:
  void WriteWholeNumber(int64_t number) {
    const fmt::format_int digits(number);
    text.append(digits.data(), digits.size());
  }

  void WriteNumber(double number) {
    if (std::isfinite(number)) {
      // The very largest would round up to a number that no double holds.
      text += ToText(std::clamp(number, -kLargestWritten, kLargestWritten));
      return;
    }
    // No reader accepts these, and one of them must not cost the whole document.
    ReportError(fmt::format("JSON cannot hold the number {}; writing 0", ToText(number)));
    text += '0';
  }

  void WriteString(std::string_view rest) {
    const auto isPlain = [](char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; };
    text += '"';
    while (!rest.empty()) {
      const size_t plain = std::ranges::find_if_not(rest, isPlain) - rest.begin();
      text += rest.substr(0, plain);
      rest.remove_prefix(plain);
      if (!rest.empty()) WriteEscape(TakeCodePoint(rest));
    }
    text += '"';
  }

  void WriteEscape(char32_t codePoint) {
    // The two literals run in parallel: a line feed is at index 4 in the first, and index 4 of the
    // second is 'n'. Their order must stay matched.
    if (const size_t index = std::u32string_view(U"\"\\\b\f\n\r\t").find(codePoint); index != std::string::npos) {
      text += {'\\', "\"\\bfnrt"[index]};
      return;
    }
    for (const uint16_t unit : ToUtf16(ToUtf8(codePoint))) text += fmt::format("\\u{:04x}", unit);
  }

  void WriteMap(const Hashtable& map, int depth) {
    Open('{', depth);
    for (bool first = true; const auto& [key, value] : map) {
      if (!std::exchange(first, false)) text += ',';
      BreakLine(depth + 1);
      WriteString(key);
      text += ':';
      if (prettyPrint) text += ' ';
      Write(value, depth + 1);
    }
    // Unlike in a list, this break is also written for an empty map when pretty-printing.
    BreakLine(depth);
    text += '}';
  }

  void WriteList(const ArrayList& list, int depth) {
    Open('[', depth);
    for (bool first = true; const JsonValue& element : list) {
      if (!std::exchange(first, false)) text += ',';
      BreakLine(depth + 1);
      Write(element, depth + 1);
    }
    if (!list.empty()) BreakLine(depth);
    text += ']';
  }

  void Open(char bracket, int depth) {
    // Checked before any child is visited, so a container that holds itself ends in this exception
    // instead of endless recursion.
    if (depth >= kMaxJsonDepth) throw FormatError("The JSON tree is nested too deeply");
    text += bracket;
  }

  void BreakLine(size_t depth) {
    // Depth 2 with an indent of 4 gives 8 spaces. With an indent of 0 the lines still break.
    if (prettyPrint) text.append(1, '\n').append(depth * indent, ' ');
  }

  const bool prettyPrint;
  const size_t indent;
};

}  // namespace

JsonValue ParseJson(std::string_view text, size_t mostCharacters) {
  TreeBuilder builder(mostCharacters);
  const bool parsed = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/false);
  // A failed parse and the valid text "null" both give null, so callers cannot tell them apart by
  // the result.
  return parsed ? builder.Result() : JsonValue();
}

std::string WriteJson(const JsonValue& value, bool prettyPrint, int indent) {
  Writer writer(prettyPrint, indent);
  writer.Write(value, 0);
  // A member of a local is not moved implicitly; without std::move the whole text would be copied.
  return std::move(writer.text);
}

}  // namespace tobrin::base
