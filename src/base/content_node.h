#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/math.h"

namespace tobrin::base {

// A mistake in content. Its message starts with the place: "content/rigs/Tobrin.yaml:12:5: ...".
struct ContentError : Error {
  using Error::Error;
};

// A node of an authored YAML file that knows its place, in the bake and after it. A single value stays text until
// someone says what it should be. Whatever is asked, the node answers or throws a ContentError. Copies are cheap.
class ContentNode {
 public:
  struct Entry;

  ContentNode() = default;  // absent

  static ContentNode NullAt(std::shared_ptr<const std::string> file, int line, int column);

  // The baked form, places included. Decoding throws a FormatError for anything but what encoding gave.
  std::string Encode() const;
  static ContentNode Decode(std::string_view bytes);

  explicit operator bool() const { return node != nullptr; }
  bool IsNull() const;  // a key with nothing after it, `~` or `null`
  bool IsScalar() const;
  bool IsQuoted() const;
  bool IsList() const;
  bool IsMap() const;

  // The value of a key that may be left out, and of one that may not.
  ContentNode Find(std::string_view key) const;
  ContentNode operator[](std::string_view key) const;
  // Refuses any other key, so that a misspelt one is never ignored.
  void AllowKeys(std::initializer_list<std::string_view> keys) const;

  // In the file's order. An absent or null node has none.
  const std::vector<ContentNode>& Items() const;
  const std::vector<Entry>& Entries() const;

  const std::string& Text() const;
  bool Bool() const;
  int Int() const;
  float Float() const;
  Vec2 Vector2() const;  // [x, y], or one number for both
  Color Colour() const;  // "#RRGGBB" or "#RRGGBBAA"

  // The same, with the value of an absent node: `bone.Find("length").Float(0)`.
  std::string Text(std::string_view fallback) const { return *this ? Text() : std::string(fallback); }
  bool Bool(bool fallback) const { return *this ? Bool() : fallback; }
  int Int(int fallback) const { return *this ? Int() : fallback; }
  float Float(float fallback) const { return *this ? Float() : fallback; }
  Vec2 Vector2(Vec2 fallback) const { return *this ? Vector2() : fallback; }
  Color Colour(Color fallback) const { return *this ? Colour() : fallback; }

  const std::string& File() const;
  std::string Place() const;
  [[noreturn]] void Fail(std::string_view message) const;

  // New nodes at this one's place.
  ContentNode WithText(std::string text, bool quoted = false) const;
  ContentNode WithItems(std::vector<ContentNode> items) const;
  ContentNode WithEntries(std::vector<Entry> entries) const;

 private:
  struct Node;
  class Encoder;
  class Decoder;
  explicit ContentNode(Node made);

  std::shared_ptr<const Node> node;
};

struct ContentNode::Entry {
  ContentNode key;
  ContentNode value;
};

}  // namespace tobrin::base
