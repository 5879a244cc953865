/*
 * Parses SVG text into a tree of elements, indexes it by id, and writes one drawing out again as a
 * document that needs no other file. GLib's callbacks build the tree on a stack of open elements.
 * Extraction then walks the drawing: Write copies elements and fills in {parameters}, and for each
 * link it calls Define, which finds the target through Locate and calls Write again for a new
 * copy. Finished copies gather in `definitions`, which Document puts ahead of the drawing.
 */
#include "bake/art/svg.h"

#include <memory>

#include <fmt/format.h>
#include <glib.h>

namespace tobrin::bake {
namespace {

using Parameters = std::map<std::string, std::string, std::less<>>;

constexpr std::string_view kParameterPrefix = "data-";
// Bounds how deep definitions may lead to further ones, which is what ends a cycle such as a, b,
// a.
constexpr int kMaxNesting = 64;

// The state that GLib hands to the callbacks as `data`.
struct Parsing {
  ContentNode Here(GMarkupParseContext* context) const {
    int line = 0, column = 0;
    g_markup_parse_context_get_position(context, &line, &column);
    // The parser is a character ahead, which is a line ahead after a tag that ends its line.
    return ContentNode::NullAt(file, column <= 1 ? std::max(line - 1, 1) : line, 1);
  }

  std::shared_ptr<const std::string> file;
  // The first entry is a nameless holder for the root element; the rest are the elements not yet
  // closed, innermost last.
  std::vector<SvgElement> open = std::vector<SvgElement>(1);
};

void OnStart(GMarkupParseContext* context, const char* tag, const char** names, const char** values, void* data,
             GError**) {
  auto& parsing = *static_cast<Parsing*>(data);
  SvgElement element{.tag = tag, .place = parsing.Here(context)};
  // Both arrays run in step, and a null name ends them.
  for (; *names; ++names, ++values) element.attributes.emplace_back(*names, *values);
  parsing.open.push_back(std::move(element));
}

void OnEnd(GMarkupParseContext*, const char*, void* data, GError**) {
  auto& open = static_cast<Parsing*>(data)->open;
  // An element joins its parent once it is complete. The holder at the bottom has no end tag, so
  // there are two entries here at least.
  open[open.size() - 2].children.push_back(std::move(open.back()));
  open.pop_back();
}

void OnText(GMarkupParseContext*, const char* characters, gsize length, void* data, GError**) {
  SvgElement& parent = static_cast<Parsing*>(data)->open.back();
  // Text elsewhere is dropped, such as the line breaks between shapes or the contents of a
  // <style>.
  if (parent.tag != "text" && parent.tag != "tspan" && parent.tag != "textPath") return;
  parent.children.push_back({.text = std::string(characters, length), .place = parent.place});
}

SvgElement Parse(std::string_view text, const std::string& fileName) {
  static constexpr GMarkupParser kParser{OnStart, OnEnd, OnText};
  Parsing parsing{std::make_shared<std::string>(fileName)};
  const std::unique_ptr<GMarkupParseContext, decltype(&g_markup_parse_context_free)> context(
      g_markup_parse_context_new(&kParser, GMarkupParseFlags{}, &parsing, nullptr), g_markup_parse_context_free);
  g_autoptr(GError) error = nullptr;
  // The second call is needed to notice text that stops before its elements are closed.
  if (!g_markup_parse_context_parse(context.get(), text.data(), text.size(), &error) ||
      !g_markup_parse_context_end_parse(context.get(), &error)) {
    parsing.Here(context.get()).Fail(error->message);
  }
  if (parsing.open.front().children.size() != 1) parsing.Here(context.get()).Fail("expected one <svg> element");
  return std::move(parsing.open.front().children.front());
}

std::string Escaped(const std::string& text) {
  g_autofree char* escaped = g_markup_escape_text(text.data(), text.size());
  return escaped;
}

// A parameter's value, or a sum such as "h*.9-3", which is worked from left to right.
std::string Evaluate(std::string_view expression, const Parameters& parameters, const ContentNode& place) {
  // The whole expression is tried as a name first, so a name with a hyphen works, and a value that
  // is no number, such as a colour, passes through unchanged.
  if (const auto found = parameters.find(expression); found != parameters.end()) return found->second;
  double result = 0;
  // Starting from 0 with '+' makes the first term the initial result. With h = 20, "h*.9-3" goes
  // 20, 18, 15; without precedence, "2+3*4" is 20.
  for (char operation = '+';;) {
    const size_t end = expression.find_first_of("+-*/");
    const std::string term(expression.substr(0, end));
    if (std::isalpha(term[0]) && !parameters.contains(term)) {
      place.Fail(fmt::format("nothing gives the parameter '{}' (data-{}=\"...\")", term, term));
    }
    // An empty term counts as 0, so "-h" works as 0 - h.
    const double value = term.empty() ? 0 : place.WithText(std::isalpha(term[0]) ? parameters.at(term) : term).Float();
    if (operation == '+') result += value;
    if (operation == '-') result -= value;
    if (operation == '*') result *= value;
    if (operation == '/') result /= value;
    if (end == expression.npos) return fmt::format("{:.6g}", result);
    operation = expression[end];
    expression.remove_prefix(end + 1);
  }
}

// Rewrites whatever stands between each `opening` and the `closing` after it.
std::string Replace(std::string_view text, std::string_view opening, char closing, const auto& replacement) {
  // The replacements are not searched again, and an `opening` that has no `closing` after it stays
  // as written.
  std::string result;
  for (size_t start, end;
       (start = text.find(opening)) != text.npos && (end = text.find(closing, start)) != text.npos;) {
    result += text.substr(0, start);
    result += replacement(text.substr(start + opening.size(), end - start - opening.size()));
    text.remove_prefix(end + 1);
  }
  return result += text;
}

// Compares addresses, not ids, since two files may use the same id.
bool Holds(const SvgElement& element, const SvgElement* inner) {
  return &element == inner ||
         std::ranges::any_of(element.children, [&](const SvgElement& child) { return Holds(child, inner); });
}

// Copies a drawing and, once for each set of parameters, every definition that it leads to. Ids get a prefix for each
// copy, so that files and copies cannot clash.
class Extraction {
 public:
  explicit Extraction(std::span<const SvgFile* const> files) : files(files) {}

  std::string Document(const SvgElement& drawing) {
    std::string body;
    // This must come before the document is put together, because writing the body is what fills
    // `definitions`.
    Write(drawing, {files.front(), &drawing, {}, "d"}, body);
    std::string inherited;
    // The drawing leaves its root behind, so the root's text and paint attributes move to the
    // group around it, where they override the defaults on the new <svg>.
    for (const auto& [name, value] : files.front()->Root().attributes) {
      if (name.starts_with("font") || name.starts_with("stroke") || name.starts_with("fill")) {
        inherited += fmt::format(" {}=\"{}\"", name, Escaped(value));
      }
    }
    return fmt::format(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}" stroke-linejoin="round" )svg"
        R"svg(stroke-linecap="round" font-family="'M PLUS 2'" font-weight="800"><defs>{2}</defs>)svg"
        R"svg(<g transform="translate({1} {1})"{3}>{4}</g></svg>)svg",
        kSvgCanvas, kSvgCanvas / 2, definitions, inherited, body);
  }

 private:
  // One copy in the making: the element at its top, the file where its ids are looked up first,
  // and the prefix that its ids get. `user` is the copy that mentions it; it stays valid because
  // the user's Write is still running.
  struct Copy {
    const SvgFile* file;
    const SvgElement* top;
    Parameters parameters;
    std::string prefix;
    const Copy* user = nullptr;
    int depth = 0;
  };

  void Write(const SvgElement& element, const Copy& copy, std::string& out) {
    const auto filled = [&](const std::string& text) {
      return Replace(text, "{", '}', [&](auto inside) { return Evaluate(inside, copy.parameters, element.place); });
    };
    if (element.tag.empty()) {
      out += Escaped(filled(element.text));
      return;
    }
    // Gathered ahead of the other attributes, since a link may stand before the parameters meant
    // for it.
    Parameters given;
    for (const auto& [name, value] : element.attributes) {
      if (name.starts_with(kParameterPrefix)) given[name.substr(kParameterPrefix.size())] = filled(value);
    }
    out += '<' + element.tag;
    for (const auto& [name, written] : element.attributes) {
      if (name.starts_with(kParameterPrefix)) continue;
      // Parameters are filled in first, so that "url(#{paint})" has its real id by the time it is
      // looked up. A paint named this way gets no parameters from the element.
      std::string value = Replace(filled(written), "url(#", ')', [&](auto id) {
        return fmt::format("url(#{})", Define(std::string(id), {}, copy, element));
      });
      if (name == "id") value = copy.prefix + value;
      if (name.ends_with("href")) {
        if (!value.starts_with('#')) element.place.Fail("a link must start with #; shared drawings go in art/_defs/");
        value = '#' + Define(value.substr(1), given, copy, element);
      }
      // Takes xlink:href as well and writes both as href. The parser has decoded the entities, so
      // values are escaped again.
      out += fmt::format(" {}=\"{}\"", name.ends_with("href") ? "href" : name, Escaped(value));
    }
    out += '>';
    for (const SvgElement& child : element.children) Write(child, copy, out);
    out += "</" + element.tag + '>';
  }

  // The id under which the document holds that definition.
  std::string Define(const std::string& id, Parameters given, const Copy& user, const SvgElement& mention) {
    const auto [file, definition] = Locate(id, user, mention);
    // The target lies inside the copy being written and asks for nothing special, so that copy's
    // own element serves: in the drawing, "glow" becomes "dglow".
    if (given.empty() && definition != user.top && Holds(*user.top, definition)) return user.prefix + id;
    if (user.depth > kMaxNesting || definition == user.top) mention.place.Fail(fmt::format("#{} uses itself", id));
    for (const auto& [name, value] : definition->attributes) {
      // The definition's own data- attributes are defaults; a value from the mention wins. They
      // join before the lookup, so that giving a default explicitly finds the same copy as leaving
      // it out.
      if (name.starts_with(kParameterPrefix)) given.try_emplace(name.substr(kParameterPrefix.size()), value);
    }
    if (const auto known = prefixes.find({definition, given}); known != prefixes.end()) return known->second + id;

    // The number is taken before writing, because nested definitions take numbers too.
    const std::string prefix = fmt::format("d{}-", copies++);
    std::string text;
    Write(*definition, {file, definition, given, prefix, &user, user.depth + 1}, text);
    // Each copy is written to a text of its own, as nested ones are appended to `definitions`
    // meanwhile.
    definitions += text;
    // Recorded only once written, so a cycle does not find its unfinished self here but runs into
    // the nesting limit.
    prefixes[{definition, given}] = prefix;
    return prefix + id;
  }

  std::pair<const SvgFile*, const SvgElement*> Locate(const std::string& id, const Copy& user,
                                                      const SvgElement& mention) const {
    // An id that came as a parameter means what it meant to whoever gave it.
    const bool wasGiven = std::ranges::any_of(user.parameters, [&](const auto& given) { return given.second == id; });
    // Goes up the chain of users until one is reached whose parameters do not hold this id.
    if (wasGiven && user.user) return Locate(id, *user.user, mention);
    if (const SvgElement* found = user.file->Find(id)) return {user.file, found};
    // The first file is left out: a definition in a shared file cannot reach into the drawing's
    // file unless the id was handed to it.
    for (const SvgFile* file : files.subspan(1)) {
      if (const SvgElement* found = file->Find(id)) return {file, found};
    }
    mention.place.Fail(fmt::format("nothing has the id '{}'", id));
  }

  std::span<const SvgFile* const> files;
  std::map<std::pair<const SvgElement*, Parameters>, std::string> prefixes;
  std::string definitions;
  int copies = 0;
};

}  // namespace

const std::string* SvgElement::Find(std::string_view attribute) const {
  for (const auto& [name, value] : attributes) {
    if (name == attribute) return &value;
  }
  return nullptr;
}

// The index points into `root`, so it is built after `root` is in its final place; the class
// forbids copies for the same reason.
SvgFile::SvgFile(std::string_view text, const std::string& fileName) : root(Parse(text, fileName)) { Index(root); }

const SvgElement* SvgFile::Find(const std::string& id) const {
  const auto found = byId.find(id);
  return found == byId.end() ? nullptr : found->second;
}

void SvgFile::Index(const SvgElement& element) {
  if (const std::string* id = element.Find("id"); id && !byId.emplace(*id, &element).second) {
    element.place.Fail(fmt::format("the id '{}' is given twice", *id));
  }
  for (const SvgElement& child : element.children) Index(child);
}

std::string StandaloneSvg(const SvgElement& drawing, std::span<const SvgFile* const> files) {
  // A new Extraction starts its numbering at d0 again, so equal input gives an equal document.
  return Extraction(files).Document(drawing);
}

}  // namespace tobrin::bake
