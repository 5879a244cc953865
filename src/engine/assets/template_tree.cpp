/*
 * Expands a template's content into a tree of TemplateObjects. Include fills a source's parameters
 * and hands the body to Apply. Apply first includes the template that the body names and then lays
 * the body's own entries over it, which leads back to Apply for children and to Include for
 * shorthands. Each object keeps in `sources` the files worked into it; this tells a first include
 * from a repeat and marks where the paths of a file have their root. The work spent, the depth and
 * the list of open files are shared by the whole expansion and bound it.
 */
#include "engine/assets/template_tree.h"

#include <cctype>

#include <fmt/format.h>

#include "base/text.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/template.h"
#include "engine/assets/value_plan.h"

namespace tobrin::engine {
namespace {

using Entries = std::vector<ContentNode::Entry>;

constexpr std::string_view kShorthandFolder = "Shorthands/";
constexpr std::array<std::string_view, 6> kSettings{"name", "active", "layer", "position", "rotation", "scale"};
// Templates also arrive in downloads.
constexpr int kMaxDepth = 64;
// One Apply costs 100, so 20,000 of them use up the budget even when no parameter is filled;
// filling costs extra for each node.
constexpr int kMaxWork = 2'000'000;

bool IsMap(const ContentNode& node) { return node.IsMap() || node.IsNull(); }

// Records are overridden field by field, anything else as a whole.
ContentNode Merged(const ContentNode& base, const ContentNode& changes) {
  // Changes of {b: 3, c: 4} over {a: 1, b: 2} give {a: 1, b: 3, c: 4}. A change that names a class
  // is taken whole, since the old fields may belong to a different one.
  if (!base.IsMap() || !changes.IsMap() || changes.Find("class")) return changes;
  Entries entries = base.Entries();
  for (const auto& change : changes.Entries()) {
    const auto same = std::ranges::find(entries, change.key.Text(), [](const auto& entry) { return entry.key.Text(); });
    if (same == entries.end()) {
      entries.push_back(change);
    } else {
      *same = {change.key, Merged(same->value, change.value)};
    }
  }
  return changes.WithEntries(std::move(entries));
}

TemplateObject* FindChild(const TemplateObject& object, std::string_view key) {
  const auto found = std::ranges::find(object.children, key, &TemplateObject::key);
  return found == object.children.end() ? nullptr : found->get();
}

bool IsRootOf(const TemplateObject& object, const ContentNode& mention) {
  // For a file, the root is the object that it was included into, not the top of the tree. So a
  // "/" written in a nested template stops at that template's own root.
  return !object.parent || std::ranges::count(object.sources, mention.File(), &ContentNode::File) > 0;
}

void CollectNamed(const TemplateObject& object, std::string_view key, std::vector<TemplateObject*>& found) {
  for (const auto& child : object.children) {
    if (child->key == key) found.push_back(child.get());
    CollectNamed(*child, key, found);
  }
}

// A child, or else the only descendant of that name; those of the mentioning file come before those of nested ones.
TemplateObject* FindBelow(const TemplateObject& object, std::string_view key, const ContentNode& mention) {
  if (TemplateObject* child = FindChild(object, key)) return child;
  std::vector<TemplateObject*> found;
  CollectNamed(object, key, found);
  const auto isForeign = [&](const TemplateObject* other) { return other->place.File() != mention.File(); };
  // Of two `Title` objects, one from this file and one from a nested template, the first is chosen
  // without an error; two from nested templates are ambiguous and fail below.
  if (!std::ranges::all_of(found, isForeign)) std::erase_if(found, isForeign);
  if (found.size() > 1) mention.Fail(fmt::format("several objects are named '{}'; give more of the path", key));
  return found.empty() ? nullptr : found.front();
}

TemplateObject* FindNearest(TemplateObject& from, std::string_view key, const ContentNode& mention) {
  for (TemplateObject* object = &from;; object = object->parent) {
    if (TemplateObject* found = FindBelow(*object, key, mention)) return found;
    if (IsRootOf(*object, mention)) return nullptr;
  }
}

class Expansion {
 public:
  explicit Expansion(AssetLibrary& library) : library(library) {}

  // Works a template into an object. The second time, only what the given parameters touch is changed.
  void Include(TemplateObject& object, const ContentNode& source, const Entries& given) {
    const bool isRepeat = std::ranges::count(object.sources, source.File(), &ContentNode::File) > 0;
    // Noted before Apply runs, because paths in the body and ChangeArguments ask IsRootOf about
    // this file.
    if (!isRepeat) object.sources.push_back(source);

    Arguments arguments;
    const ContentNode parameters = source.Find("params");
    for (const auto& [name, fallback] : parameters.Entries()) {
      // A repeat does not bring the defaults back: they would overwrite what the first include or
      // an override has set. Parameters without a new value are absent, and Fill leaves out what
      // needs them.
      arguments[name.Text()] = isRepeat || fallback.IsNull() ? ContentNode() : fallback;
    }
    for (const auto& [name, value] : given) {
      if (!arguments.contains(name.Text())) FailParameter(name, parameters);
      arguments[name.Text()] = value;
    }
    const ContentNode body = arguments.empty() ? source : Fill(source, arguments, isRepeat);
    if (body && (!isRepeat || !arguments.empty())) Apply(object, body);
  }

 private:
  using Arguments = std::map<std::string, ContentNode, std::less<>>;  // absent for one without a value

  [[noreturn]] static void FailParameter(const ContentNode& name, const ContentNode& parameters) {
    std::vector<std::string_view> names;
    for (const auto& parameter : parameters.Entries()) names.push_back(parameter.key.Text());
    name.Fail(fmt::format("unknown parameter '{}'; expected one of: {}", name.Text(), fmt::join(names, ", ")));
  }

  void Spend(size_t work, const ContentNode& place) {
    if ((spent += work) > kMaxWork) place.Fail("the template is too large");
  }

  // The node with its $parameters filled in; absent when it needs one that has no value. With `onlyChanges`, a map
  // keeps just the entries that use a parameter.
  ContentNode Fill(const ContentNode& node, const Arguments& arguments, bool onlyChanges) {
    Spend(1, node);
    if (node.IsScalar()) return FillText(node, arguments);
    if (node.IsList()) {
      std::vector<ContentNode> items;
      for (const ContentNode& item : node.Items()) {
        // A list is replaced as a whole, never item by item, so its items are filled without
        // `onlyChanges`, and one item without a value drops the list.
        if (!items.emplace_back(Fill(item, arguments, false))) return {};
      }
      return node.WithItems(std::move(items));
    }
    Entries entries;
    for (const auto& [key, value] : node.Entries()) {
      const int usesBefore = uses;
      const ContentNode filled = Fill(value, arguments, onlyChanges);
      const bool namesReceiver = key.Text() == "template";
      // In a repeat the `template` entry stays although it uses no parameter: Apply needs it to
      // pass new values on to the inner template. An entry with a missing value is left out, so it
      // overrides nothing.
      if (filled && (!onlyChanges || namesReceiver || uses != usesBefore)) entries.push_back({key, filled});
    }
    return node.IsNull() ? node : node.WithEntries(std::move(entries));
  }

  ContentNode FillText(const ContentNode& node, const Arguments& arguments) {
    std::string text = node.Text();
    for (size_t start = 0; (start = text.find('$', start)) != text.npos;) {
      size_t end = start + 1;
      while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
      // The longest run of letters and digits is the name, so "$titleBar" does not use `title`. An
      // unknown name stays in the text as written.
      const auto argument = arguments.find(std::string_view(text).substr(start + 1, end - start - 1));
      if (argument == arguments.end()) {
        start = end;
        continue;
      }
      if (!argument->second) return {};
      ++uses;
      if (end - start == node.Text().size()) return Counted(argument->second);
      Spend(argument->second.Text().size(), node);
      text.replace(start, end - start, argument->second.Text());
      // Goes on behind the inserted text, so a $ in an argument is not filled again.
      start += argument->second.Text().size();
    }
    return text == node.Text() ? node : node.WithText(text, node.IsQuoted());
  }

  // Charges for each node of an inserted argument. One that is used twice at each of 21 nested
  // levels would grow to 2,097,152 copies, and the budget ends that early.
  const ContentNode& Counted(const ContentNode& node) {
    Spend(1, node);
    if (node.IsList()) std::ranges::for_each(node.Items(), [&](const auto& item) { Counted(item); });
    if (node.IsMap()) std::ranges::for_each(node.Entries(), [&](const auto& entry) { Counted(entry.value); });
    return node;
  }

  ContentNode FindSource(std::string_view path) const {
    const auto found = std::static_pointer_cast<Template>(library.LoadDependency(path, TypeOf<Template>()));
    return found ? found->Source() : ContentNode();
  }

  void Apply(TemplateObject& object, const ContentNode& body) {
    if (++depth > kMaxDepth) body.Fail("the template nests too deeply");
    Spend(100, body);
    Entries rest = body.Entries();
    if (const ContentNode path = body.Find("template")) {
      const ContentNode source = FindSource(path.Text());
      if (!source) path.Fail(fmt::format("there is no template '{}'", path.Text()));
      if (std::ranges::count(open, source.File()) > 0) path.Fail("the template contains itself");
      open.push_back(source.File());
      // TakeArguments moves the parameters out of `rest`, or the loop below would treat them as
      // keys of the object.
      Include(object, source, TakeArguments(source, rest));
      open.pop_back();
    } else {
      ChangeArguments(object, body, rest);
    }
    for (const auto& [key, value] : rest) ApplyEntry(object, key, value);
    --depth;
  }

  static Entries TakeArguments(const ContentNode& source, Entries& entries) {
    const ContentNode parameters = source.Find("params");
    Entries arguments;
    for (const ContentNode::Entry& entry : std::exchange(entries, {})) {
      (parameters.Find(entry.key.Text()) ? arguments : entries).push_back(entry);
    }
    return arguments;
  }

  // An override may give new values to the parameters of the template that its object was made from.
  void ChangeArguments(TemplateObject& object, const ContentNode& body, Entries& entries) {
    // A body from a file that is already worked into the object is that template's own text, and
    // its keys are not new values for it.
    if (object.sources.empty() || IsRootOf(object, body)) return;
    const ContentNode source = object.sources.front();
    if (Contains(source.File(), kShorthandFolder)) return;
    // Say a view makes `Buy` from a template Button with a title, and an outer file gives `Buy`
    // only `title: Sell`. Then Button is included again with that one value, and just the parts
    // that use $title change.
    if (const Entries arguments = TakeArguments(source, entries); !arguments.empty())
      Include(object, source, arguments);
  }

  void ApplyEntry(TemplateObject& object, const ContentNode& key, const ContentNode& value) {
    const std::string& word = key.Text();
    if (word == "template" || word == "params" || word == "abstract") return;
    if (std::ranges::count(kSettings, word) > 0) {
      object.settings[word] = value;
    } else if (word == "children") {
      for (const auto& [path, child] : value.Entries()) Apply(ChildFor(object, path), child);
    } else if (word == "remove") {
      for (const ContentNode& name : value.IsList() ? value.Items() : std::vector{value}) Remove(object, name);
    } else if (std::isupper(static_cast<unsigned char>(word[0])) || Contains(word, ".")) {
      ApplyComponent(object, key, value);
    } else {
      ApplyShorthand(object, key, value);
    }
  }

  // The last part of a path is made when it is not there yet.
  static TemplateObject& ChildFor(TemplateObject& object, const ContentNode& path) {
    const std::string_view text = path.Text();
    const size_t slash = text.rfind('/');
    // Only the part before the last slash is searched for. The last part must be a direct child,
    // or "Panel/Title" could change a `Title` deeper down instead of making one.
    TemplateObject& parent = slash == text.npos ? object : object.Resolve(text.substr(0, slash), path);
    const std::string_view key = text.substr(slash + 1);
    if (TemplateObject* existing = FindChild(parent, key)) return *existing;
    parent.children.push_back(
        std::make_unique<TemplateObject>(TemplateObject{.key = std::string(key), .place = path, .parent = &parent}));
    return *parent.children.back();
  }

  static void Remove(TemplateObject& object, const ContentNode& name) {
    if (std::erase_if(object.components, [&](const auto& part) { return part.key == name.Text(); }) > 0) return;
    const TemplateObject* doomed = &object.Resolve(name.Text(), name);
    // Starts at the parent, so the object itself does not pass as being below itself.
    const TemplateObject* above = doomed->parent;
    while (above && above != &object) above = above->parent;
    if (!above) name.Fail("only a component of this object, or an object below it, can be removed");
    std::erase_if(doomed->parent->children, [doomed](const auto& child) { return child.get() == doomed; });
  }

  static void ApplyComponent(TemplateObject& object, const ContentNode& key, const ContentNode& fields) {
    if (!IsMap(fields)) fields.Fail("expected the component's fields, as keys with values");
    const auto same = std::ranges::find(object.components, key.Text(), &TemplateObject::Part::key);
    if (same != object.components.end()) {
      if (!fields.IsNull()) same->fields = Merged(same->fields, fields);
      return;
    }
    // The part after # is cut off for the lookup but stays in the key, so "Label" and "Label#2"
    // are two components of one class.
    const Type& type = FindContentType(key.WithText(std::string(NameOfKey(key.Text()))));
    if (!type.IsA(TypeOf<Component>())) key.Fail(type.name + " is not described as being a Component");
    object.components.push_back({key.Text(), &type, key, fields});
  }

  // A value that is no map is the shorthand's first parameter.
  void ApplyShorthand(TemplateObject& object, const ContentNode& key, const ContentNode& value) {
    const ContentNode source = FindSource(std::string(kShorthandFolder) + key.Text());
    if (!source) key.Fail(fmt::format("'{}' is neither a key of objects, a parameter nor a shorthand", key.Text()));
    const Entries& parameters = source.Find("params").Entries();
    if (!IsMap(value) && parameters.empty()) value.Fail("this shorthand takes no value");
    Entries arguments = IsMap(value) ? value.Entries() : Entries{{parameters.front().key, value}};
    // A default of "/" means the root of the file that uses the shorthand, so it counts as written there.
    for (const auto& [name, fallback] : parameters) {
      const bool isGiven =
          std::ranges::count(arguments, name.Text(), [](const auto& given) { return given.key.Text(); });
      // Include adds the shorthand's file to this object's sources, so a "/" from that file would
      // stop at this very object.
      if (!isGiven && fallback.IsScalar() && fallback.Text() == "/") arguments.push_back({name, key.WithText("/")});
    }
    Include(object, source, arguments);
  }

  AssetLibrary& library;
  std::vector<std::string> open;  // the files that are being included
  size_t spent = 0;
  int uses = 0;
  int depth = 0;
};

}  // namespace

TemplateObject& TemplateObject::Resolve(std::string_view path, const ContentNode& mention) {
  TemplateObject* object = this;
  // Only the first step searches; later ones name direct children. In "Panel/Title", `Panel` is
  // looked for below this object and then further up, and `Title` directly in it. A leading "/" or
  // "." turns the search off.
  bool searches = !path.starts_with('/');
  while (!searches && !IsRootOf(*object, mention)) object = object->parent;
  for (const std::string& step : Split(path, '/', EmptyPieces::Remove)) {
    if (step == "..") {
      object = object->parent;
    } else if (step != ".") {
      object = searches ? FindNearest(*object, step, mention) : FindChild(*object, step);
    }
    // Also reached by ".." at the top of the tree, where the parent is null.
    if (!object) mention.Fail(fmt::format("there is no object '{}'", path));
    searches = false;
  }
  return *object;
}

std::unique_ptr<TemplateObject> ExpandTemplate(const ContentNode& source, AssetLibrary& library) {
  auto root = std::make_unique<TemplateObject>(TemplateObject{.place = source});
  Expansion(library).Include(*root, source, {});
  return root;
}

// Without a #, find gives npos and substr returns the whole key.
std::string_view NameOfKey(std::string_view key) { return key.substr(0, key.find('#')); }

}  // namespace tobrin::engine
