/*
 * Holds the nodes of authored content, their checked reading and their baked form. A node is a
 * shared pointer to constant data, so copies share it and the With methods build new nodes instead
 * of changing old ones. The readers rest on Text, Items and Entries, which check the kind, and
 * mistakes end in Fail, which adds the place. Encoder and Decoder mirror each other field by
 * field, so a change to one needs the same change in the other.
 */
#include "base/content_node.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "base/player_text.h"

namespace tobrin::base {
namespace {

// The order is part of the baked form: kinds are written as numbers, and the decoder takes List
// and whatever follows it as having a count, with Map as the last valid one.
enum class Kind { Null, Plain, Quoted, List, Map };

// Succeeds only if the number uses up the whole text, so "12px" fails, as does a number too large
// for its type. The plus sign is removed first because from_chars does not accept one.
template <class Number>
bool ParseWhole(std::string_view text, Number& number, auto... base) {
  if (text.starts_with('+')) text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base...);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The fields stand in the order in which the decoder and the With methods fill them by position.
// Of text, items and entries, at most the one that suits the kind is filled.
struct ContentNode::Node {
  std::shared_ptr<const std::string> file;
  int line = 0;
  int column = 0;
  Kind kind = Kind::Null;
  std::string text;
  std::vector<ContentNode> items;
  std::vector<Entry> entries;
};

// Numbers take seven bits a byte; a text is its length and its bytes. A file's name is spelt out where it first occurs.
class ContentNode::Encoder {
 public:
  void Add(const ContentNode& value) {
    const Node& node = *value.node;
    // A new file gets the count of files so far as its number, which is how the decoder knows that
    // a name follows.
    const auto [file, isNew] = files.try_emplace(*node.file, files.size());
    Add(file->second);
    if (isNew) Add(*node.file);
    Add(node.line);
    Add(node.column);
    Add(static_cast<size_t>(node.kind));
    if (value.IsScalar()) Add(node.text);
    // One of the two is always empty, so the sum is the count of the other.
    if (value.IsList() || value.IsMap()) Add(node.items.size() + node.entries.size());
    for (const ContentNode& item : node.items) Add(item);
    for (const Entry& entry : node.entries) {
      Add(entry.key);
      Add(entry.value);
    }
  }

  std::string bytes;

 private:
  // Lowest bits first, with the top bit set on every byte but the last: 300 becomes 172 and 2,
  // read back as 44 + 2 * 128.
  void Add(size_t number) {
    for (; number >= 128; number >>= 7) bytes += static_cast<char>(number | 128);
    bytes += static_cast<char>(number);
  }

  void Add(const std::string& text) {
    Add(text.size());
    bytes += text;
  }

  // The keys point into the nodes' own file names, so the tree must outlive the encoder.
  std::map<std::string_view, size_t> files;
};

class ContentNode::Decoder {
 public:
  explicit Decoder(std::string_view bytes) : rest(bytes) {}

  ContentNode ReadNode(int depth) {
    const size_t file = ReadNumber();
    // A file number is either known already or exactly the next one. The depth limit keeps damaged
    // bytes from recursing until the stack runs out.
    Require(depth < kMaxDepth && file <= files.size());
    if (file == files.size()) files.push_back(std::make_shared<std::string>(ReadText()));
    // Braces evaluate their values from left to right, so line, column and kind are read in the
    // order they were written. The key and value below rely on this too.
    Node node{files[file], ReadNumber(), ReadNumber(), static_cast<Kind>(ReadNumber())};
    Require(node.kind <= Kind::Map);
    if (node.kind == Kind::Plain || node.kind == Kind::Quoted) node.text = ReadText();
    for (int count = node.kind >= Kind::List ? ReadNumber() : 0; count > 0; --count) {
      if (node.kind == Kind::List) {
        node.items.push_back(ReadNode(depth + 1));
      } else {
        node.entries.push_back({ReadNode(depth + 1), ReadNode(depth + 1)});
      }
    }
    return ContentNode(std::move(node));
  }

 private:
  static constexpr int kMaxDepth = 200;

  static void Require(bool sound) {
    if (!sound) {
      throw WithPlayerText<FormatError>("The baked content is damaged",
                                        {{PlayerTextSource("The game's content is damaged."), {}}});
    }
  }

  // Takes at most four bytes, 28 bits in all, so the result is never negative and the shift stays
  // within an int.
  int ReadNumber() {
    int number = 0;
    for (int shift = 0;; shift += 7) {
      Require(!rest.empty() && shift <= 21);
      const auto byte = static_cast<uint8_t>(rest.front());
      rest.remove_prefix(1);
      number |= (byte & 127) << shift;
      if (byte < 128) return number;
    }
  }

  std::string ReadText() {
    const size_t size = ReadNumber();
    Require(size <= rest.size());
    // Moves `rest` past the text and cuts the text from the view it had before.
    return std::string(std::exchange(rest, rest.substr(size)).substr(0, size));
  }

  std::string_view rest;
  std::vector<std::shared_ptr<const std::string>> files;
};

ContentNode::ContentNode(Node made) : node(std::make_shared<Node>(std::move(made))) {}

ContentNode ContentNode::NullAt(std::shared_ptr<const std::string> file, int line, int column) {
  return ContentNode({std::move(file), line, column});
}

std::string ContentNode::Encode() const {
  Encoder encoder;
  encoder.Add(*this);
  // A member is not moved on return by itself, so without the move the whole text would be copied.
  return std::move(encoder.bytes);
}

ContentNode ContentNode::Decode(std::string_view bytes) { return Decoder(bytes).ReadNode(0); }

// An absent node answers false to all five questions; absent and null are different things.
bool ContentNode::IsNull() const { return node && node->kind == Kind::Null; }
bool ContentNode::IsScalar() const { return node && (node->kind == Kind::Plain || node->kind == Kind::Quoted); }
bool ContentNode::IsQuoted() const { return node && node->kind == Kind::Quoted; }
bool ContentNode::IsList() const { return node && node->kind == Kind::List; }
bool ContentNode::IsMap() const { return node && node->kind == Kind::Map; }

// The first of two equal keys wins. Comparing the raw text lets a key that is not a single value
// simply not match, where Text would throw.
ContentNode ContentNode::Find(std::string_view key) const {
  for (const Entry& entry : Entries()) {
    if (entry.key.node->text == key) return entry.value;
  }
  return {};
}

// A key that is there with nothing after it passes: its value is a null node, not an absent one.
ContentNode ContentNode::operator[](std::string_view key) const {
  ContentNode value = Find(key);
  if (!value) Fail(fmt::format("'{}' is missing", key));
  return value;
}

void ContentNode::AllowKeys(std::initializer_list<std::string_view> keys) const {
  for (const auto& [key, value] : Entries()) {
    if (std::ranges::find(keys, key.Text()) != keys.end()) continue;
    // Fails on the key, so that the message gives the place of the misspelt word and not of the
    // map.
    key.Fail(fmt::format("unknown key '{}'; expected one of: {}", key.Text(), fmt::join(keys, ", ")));
  }
}

const std::vector<ContentNode>& ContentNode::Items() const {
  static const std::vector<ContentNode> none;
  if (!node || IsNull()) return none;
  if (!IsList()) Fail("expected a list");
  return node->items;
}

const std::vector<ContentNode::Entry>& ContentNode::Entries() const {
  static const std::vector<Entry> none;
  if (!node || IsNull()) return none;
  if (!IsMap()) Fail("expected keys with values");
  return node->entries;
}

const std::string& ContentNode::Text() const {
  // In YAML an unquoted # after a space starts a comment, so a colour without quotes arrives here
  // as null.
  if (IsNull()) Fail("expected a value (one that starts with # needs quotes)");
  if (!IsScalar()) Fail("expected a single value");
  return node->text;
}

bool ContentNode::Bool() const {
  if (Text() != "true" && Text() != "false") Fail(fmt::format("expected true or false, not '{}'", Text()));
  return Text() == "true";
}

int ContentNode::Int() const {
  int number = 0;
  if (!ParseWhole(Text(), number)) Fail(fmt::format("expected a whole number, not '{}'", Text()));
  return number;
}

float ContentNode::Float() const {
  float number = 0;
  // from_chars also accepts "inf" and "nan", which the second check refuses.
  if (!ParseWhole(Text(), number) || !std::isfinite(number)) Fail(fmt::format("expected a number, not '{}'", Text()));
  return number;
}

Vec2 ContentNode::Vector2() const {
  if (IsScalar()) return Vec2(Float());
  if (!IsList() || Items().size() != 2) Fail("expected [x, y]");
  return {Items()[0].Float(), Items()[1].Float()};
}

Color ContentNode::Colour() const {
  const std::string_view text = Text();
  uint32_t bits = 0;
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9) || !ParseWhole(text.substr(1), bits, 16)) {
    Fail(fmt::format("expected \"#RRGGBB\" or \"#RRGGBBAA\", not '{}'", text));
  }
  // With eight digits the last two are the alpha: "#FF000080" gives the colour FF0000 and an alpha
  // of 128 / 255.
  return text.size() == 7 ? Color::FromRgb(bits) : Color::FromRgb(bits >> 8, (bits & 255) / 255.f);
}

const std::string& ContentNode::File() const {
  static const std::string none;
  return node ? *node->file : none;
}

std::string ContentNode::Place() const {
  return node ? fmt::format("{}:{}:{}", *node->file, node->line, node->column) : "(absent)";
}

// The place and the message go into the error's own text and again, as details, into the sentence
// that can be translated for the player.
void ContentNode::Fail(std::string_view message) const {
  throw WithPlayerText<ContentError>(
      fmt::format("{}: {}", Place(), message),
      {{PlayerTextSource("The game's file {0} is damaged: {1}."), {Place(), std::string(message)}}});
}

ContentNode ContentNode::WithText(std::string text, bool quoted) const {
  return ContentNode({node->file, node->line, node->column, quoted ? Kind::Quoted : Kind::Plain, std::move(text)});
}

ContentNode ContentNode::WithItems(std::vector<ContentNode> items) const {
  return ContentNode({node->file, node->line, node->column, Kind::List, {}, std::move(items)});
}

ContentNode ContentNode::WithEntries(std::vector<Entry> entries) const {
  return ContentNode({node->file, node->line, node->column, Kind::Map, {}, {}, std::move(entries)});
}

}  // namespace tobrin::base
