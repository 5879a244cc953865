/*
 * Turns YAML text into a tree of ContentNodes that know their file, line and column. The parser
 * sends events to a builder, which keeps a stack of the lists and maps still open. A finished
 * value joins the innermost open collection, or becomes the root when none is open. Syntax errors
 * and repeated keys both end in `Fail` on a node, so that the message names the place.
 */
#include "bake/yaml.h"

#include <map>
#include <sstream>

#include <fmt/format.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>

namespace tobrin::bake {
namespace {

// A map's children arrive flat, keys and values in turn: `{a: 1, b: 2}` comes as a, 1, b, 2 and
// gives the pairs (a, 1) and (b, 2).
std::vector<ContentNode::Entry> Paired(const std::vector<ContentNode>& keysAndValues) {
  std::vector<ContentNode::Entry> entries;
  std::set<std::string_view> keys;
  for (size_t i = 0; i + 1 < keysAndValues.size(); i += 2) {
    const ContentNode& key = keysAndValues[i];
    if (!keys.insert(key.Text()).second) key.Fail(fmt::format("'{}' is given twice", key.Text()));
    entries.push_back({key, keysAndValues[i + 1]});
  }
  return entries;
}

// Grows the tree from the parser's events.
class TreeBuilder : public YAML::EventHandler {
 public:
  explicit TreeBuilder(const std::string& fileName) : file(std::make_shared<std::string>(fileName)), root(At({})) {}

  const ContentNode& Root() const { return root; }
  // The parser counts lines and columns from 0, people from 1.
  ContentNode At(const YAML::Mark& mark) const { return ContentNode::NullAt(file, mark.line + 1, mark.column + 1); }

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { Add(At(mark), anchor); }
  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    // A collection's anchor is recorded only once the collection is closed, so an alias within it
    // finds nothing here.
    if (!anchors.contains(anchor)) At(mark).Fail("an alias cannot be used inside its own anchor");
    Add(anchors.at(anchor), YAML::NullAnchor);
  }
  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& text) override {
    // yaml-cpp tags a quoted scalar without a tag of its own "!" and a plain one "?", which keeps
    // "5" in quotes distinct from a bare 5.
    Add(At(mark).WithText(text, tag == "!"), anchor);
  }
  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    open.push_back({At(mark), anchor});
  }
  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    open.push_back({At(mark), anchor});
  }
  void OnSequenceEnd() override {
    // Closing must come before adding, or the list would still be the innermost open collection
    // and not reach its parent.
    Collection list = Close();
    Add(list.place.WithItems(std::move(list.content)), list.anchor);
  }
  void OnMapEnd() override {
    const Collection map = Close();
    Add(map.place.WithEntries(Paired(map.content)), map.anchor);
  }

 private:
  struct Collection {
    ContentNode place;
    YAML::anchor_t anchor;
    std::vector<ContentNode> content;
  };

  Collection Close() {
    Collection closed = std::move(open.back());
    open.pop_back();
    return closed;
  }

  void Add(const ContentNode& value, YAML::anchor_t anchor) {
    if (anchor != YAML::NullAnchor) anchors[anchor] = value;
    if (open.empty()) {
      root = value;
    } else {
      open.back().content.push_back(value);
    }
  }

  // Declared before `root`, whose initial value already needs the file's name through `At`.
  std::shared_ptr<const std::string> file;
  ContentNode root;
  std::vector<Collection> open;
  std::map<YAML::anchor_t, ContentNode> anchors;
};

}  // namespace

ContentNode LoadYaml(Job& job, const std::filesystem::path& file) {
  return ParseYaml(job.Read(file), ("content" / file).string());
}

ContentNode ParseYaml(const std::string& text, const std::string& fileName) {
  TreeBuilder builder(fileName);
  try {
    std::istringstream stream(text);
    YAML::Parser(stream).HandleNextDocument(builder);
  } catch (const YAML::Exception& error) {
    builder.At(error.mark).Fail(error.msg);
  }
  return builder.Root();
}

}  // namespace tobrin::bake
