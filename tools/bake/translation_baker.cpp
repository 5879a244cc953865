#include "bake/translation_baker.h"

#include <charconv>
#include <map>
#include <regex>
#include <set>

#include <fmt/format.h>

#include "bake/yaml.h"
#include "base/hash.h"
#include "base/json.h"
#include "base/text.h"

namespace tobrin::bake {
namespace {

namespace fs = std::filesystem;

const fs::path kCode = "../src";
const fs::path kTemplates = "templates";
// The game's data and levels, and their fields whose texts it shows: the achievements' and shop items' titles, the
// boosters' descriptions, the goals' texts, the tutorials' messages.
const fs::path kDataFolders[] = {"data", "levels"};
const std::set<std::string, std::less<>> kDataTextKeys{"titleKey",    "descriptionKey", "title",
                                                       "description", "textsForGoal",   "message"};
// The configuration's texts that the player reads: the store's product titles and descriptions, which the stand-in
// store shows on its sheet.
const fs::path kConfigurationFolder = "configuration";
const std::set<std::string, std::less<>> kConfigurationTextKeys{"Title", "Description"};
// The records of the local service whose English texts reach the player: the surveys' intros, statements and answers,
// the offers' names, what the support agent writes and the push that announces it. (The one-page guide is a document
// in English.)
const fs::path kServiceFolder = "service";
const std::set<std::string, std::less<>> kServiceTextKeys{
    "Text",     "Label", "Header", "Subheader", "Question",  "Answer",    "NotificationDisplayName",
    "greeting", "body",  "again",  "missing",   "signature", "pushTitle", "pushBody"};

// Appends the UTF-8 form of a C++ universal character name's digits, "2019" for \u2019.
void AppendCodePoint(std::string_view digits, std::string& text) {
  uint32_t code = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    text += digits;
    return;
  }
  text += ToUtf8(static_cast<char32_t>(code));
}

std::string Unescape(std::string_view quoted) {
  std::string text;
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] != '\\' || i + 1 == quoted.size()) {
      text += quoted[i];
      continue;
    }
    const char next = quoted[++i];
    if (next == 'u' || next == 'U') {
      const size_t digits = next == 'u' ? 4 : 8;
      AppendCodePoint(quoted.substr(i + 1, digits), text);
      i += digits;
      continue;
    }
    text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
  }
  return text;
}

// The key under which the game looks a text up: the MD5 of the context followed by the text, in upper-case hex.
std::string KeyOf(const SourceText& source) { return ToUpper(ToHex(Md5(source.context + source.text))); }

// Keys whose scalar is shown as it stands, and the shorthands whose first parameter is a text.
const std::set<std::string, std::less<>> kTextKeys{"text", "title", "message"};
const std::set<std::string, std::less<>> kTextShorthands{"label", "display", "paragraph"};

bool IsComponent(std::string_view key) { return !key.empty() && std::isupper(static_cast<unsigned char>(key[0])); }

bool IsVerbatim(const ContentNode& map) {
  return map.IsMap() && (map.Find("verbatim").Bool(false) || map.Find("dontLocalize").Bool(false));
}

void AddText(const ContentNode& value, std::vector<SourceText>& texts) {
  if (!value.IsScalar() || value.IsNull()) return;
  const std::string& text = value.Text();
  if (Trim(text).empty() || Contains(text, "$")) return;
  texts.push_back({text, "", value.Place()});
}

// Walks objects: their parameters and shorthands, and below them their children. Component fields are paths and
// numbers, except the label's own text.
void Walk(const ContentNode& object, std::vector<SourceText>& texts) {
  if (!object.IsMap() || IsVerbatim(object)) return;
  for (const ContentNode::Entry& entry : object.Entries()) {
    const std::string& key = entry.key.Text();
    const ContentNode& value = entry.value;
    if (key == "params") continue;
    if (key == "children") {
      for (const ContentNode::Entry& child : value.Entries()) Walk(child.value, texts);
    } else if (key == "UILabel") {
      if (!IsVerbatim(value)) AddText(value.Find("text"), texts);
    } else if (IsComponent(key)) {
      continue;
    } else if (kTextShorthands.contains(key)) {
      if (value.IsMap()) {
        if (!IsVerbatim(value)) AddText(value.Find("text"), texts);
      } else {
        AddText(value, texts);
      }
    } else if (kTextKeys.contains(key)) {
      AddText(value, texts);
    } else if (value.IsMap() && value.Find("template")) {
      Walk(value, texts);  // an object given in place of a parameter
    }
  }
}

void WalkData(const ContentNode& node, const std::set<std::string, std::less<>>& textKeys,
              std::vector<SourceText>& texts) {
  if (node.IsMap()) {
    for (const ContentNode::Entry& entry : node.Entries()) {
      if (textKeys.contains(entry.key.Text()) && entry.value.IsList()) {
        for (const ContentNode& item : entry.value.Items()) AddText(item, texts);
      } else if (textKeys.contains(entry.key.Text())) {
        AddText(entry.value, texts);
      } else {
        WalkData(entry.value, textKeys, texts);
      }
    }
  } else if (node.IsList()) {
    for (const ContentNode& item : node.Items()) WalkData(item, textKeys, texts);
  }
}

// A text that is also counted somewhere is counted.
void AddOnce(std::vector<SourceText> found, std::vector<SourceText>& texts, std::map<std::string, size_t>& keys) {
  for (SourceText& source : found) {
    const auto [seen, added] = keys.try_emplace(KeyOf(source), texts.size());
    if (added) {
      texts.push_back(std::move(source));
    } else {
      texts[seen->second].counted |= source.counted;
    }
  }
}

std::string JsonList(const std::vector<std::string>& items) {
  ArrayList list;
  for (const std::string& item : items) list.Add(item);
  return WriteJson(list);
}

}  // namespace

std::vector<SourceText> FindTextsInCode(std::string_view code, std::string_view file) {
  // One literal, or several that the compiler joins: "Tap to " "play".
  static constexpr std::string_view kLiterals = R"re(((?:"(?:[^"\\]|\\.)*"\s*)+))re";
  static const std::regex call(fmt::format(
      R"re(\b(?:L::(?:Get|Source)|Localize|SystemText|SystemTextSource|PlayerTextSource)\(\s*{0}(?:,\s*{0})?\))re",
      kLiterals));
  // A look-up of one of two texts: `L::Get(won ? "You Won!" : "You Failed!")`.
  static const std::regex choice(fmt::format(R"re(\bL::Get\(([^;"]*?)\?\s*{0}:\s*{0}\))re", kLiterals));
  // A text with a count: `L::GetCounted("{0} days ago", days)`.
  static const std::regex counted(fmt::format(R"re(\bL::GetCounted\(\s*{0},)re", kLiterals));
  static const std::regex piece(R"re("((?:[^"\\]|\\.)*)")re");
  const auto joined = [](const std::string& literals) {
    std::string text;
    for (auto part = std::sregex_iterator(literals.begin(), literals.end(), piece); part != std::sregex_iterator();
         ++part) {
      text += Unescape(part->str(1));
    }
    return text;
  };
  const std::string source(code);
  std::vector<std::pair<long, SourceText>> found;  // by where they are
  const auto add = [&](const std::smatch& match, const std::string& text, const std::string& context,
                       bool isCounted = false) {
    const size_t lineStart = source.rfind('\n', match.position()) + 1;  // 0 on the first line
    if (Contains(std::string_view(source).substr(lineStart, match.position() - lineStart), "//")) return;
    const auto line = 1 + std::count(source.begin(), source.begin() + match.position(), '\n');
    found.emplace_back(match.position(),
                       SourceText{joined(text), joined(context), fmt::format("{}:{}", file, line), isCounted});
  };
  for (auto match = std::sregex_iterator(source.begin(), source.end(), call); match != std::sregex_iterator(); ++match)
    add(*match, match->str(1), match->str(2));
  for (auto match = std::sregex_iterator(source.begin(), source.end(), choice); match != std::sregex_iterator();
       ++match) {
    if (Contains(match->str(1), "L::")) continue;
    add(*match, match->str(2), "");
    add(*match, match->str(3), "");
  }
  for (auto match = std::sregex_iterator(source.begin(), source.end(), counted); match != std::sregex_iterator();
       ++match) {
    add(*match, match->str(1), "", true);
  }
  std::ranges::stable_sort(found, {}, &std::pair<long, SourceText>::first);
  std::vector<SourceText> texts;
  for (auto& [position, text] : found) texts.push_back(std::move(text));
  return texts;
}

namespace {

// The code with its comments blanked out and its line breaks kept, so that places still count lines.
std::string WithoutComments(std::string_view code) {
  std::string kept(code);
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == '"' || kept[i] == '\'') {
      const char quote = kept[i];
      for (++i; i < kept.size() && kept[i] != quote && kept[i] != '\n'; ++i) {
        if (kept[i] == '\\') ++i;
      }
    } else if (kept.compare(i, 2, "//") == 0) {
      for (; i < kept.size() && kept[i] != '\n'; ++i) kept[i] = ' ';
    } else if (kept.compare(i, 2, "/*") == 0) {
      const size_t end = std::min(kept.find("*/", i + 2), kept.size() - 2) + 2;
      for (; i < end; ++i) {
        if (kept[i] != '\n') kept[i] = ' ';
      }
    }
  }
  return kept;
}

// Where the expression that starts at `from` ends: at the closing bracket that it did not open, or, with `atComma`,
// at a comma outside its brackets.
size_t ExpressionEnd(std::string_view code, size_t from, bool atComma) {
  int depth = 0;
  for (size_t i = from; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      for (++i; i < code.size() && code[i] != '"'; ++i) {
        if (code[i] == '\\') ++i;
      }
    } else if (c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if (c == ')' || c == '}' || c == ']') {
      if (depth-- == 0) return i;
    } else if ((c == ',' && atComma && depth == 0) || (c == ';' && depth <= 0)) {
      return i;
    }
  }
  return code.size();
}

// The name of the call whose parentheses hold the place `at` most closely: "Get" for `L::Get("Play")`.
std::string_view EnclosingCall(std::string_view code, size_t from, size_t at) {
  int depth = 0;
  for (size_t i = at; i-- > from;) {
    const char c = code[i];
    if (c == ')') ++depth;
    if (c != '(') continue;
    if (depth-- > 0) continue;
    size_t end = i;
    while (end > from && code[end - 1] == ' ') --end;
    size_t start = end;
    while (start > from && (std::isalnum(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_'))
      --start;
    return code.substr(start, end - start);
  }
  return {};
}

// A text that reads as words once its placeholders are gone: "Buy {0}?", not "x {0}", "{0}/{1}" or "[Username]".
bool ReadsAsWords(const std::string& text) {
  static const std::regex placeholder(R"re(\{[^}]*\}|\[[A-Za-z]+\])re"), word(R"re([A-Za-z]{2,})re");
  return std::regex_search(std::regex_replace(text, placeholder, ""), word);
}

// A literal that stands as a subscript, `entry["title"]`, is a key, not a text.
bool IsSubscript(std::string_view code, size_t at) {
  const size_t before = code.find_last_not_of(' ', at == 0 ? 0 : at - 1);
  return at > 0 && before != std::string_view::npos && code[before] == '[';
}

// Where the block whose opening brace stands just before `from` closes.
size_t BlockEnd(std::string_view code, size_t from) {
  int depth = 1;
  for (size_t i = from; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"' || c == '\'') {
      for (++i; i < code.size() && code[i] != c && code[i] != '\n'; ++i) {
        if (code[i] == '\\') ++i;
      }
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i;
    }
  }
  return code.size();
}

// What a function of this file that returns a text returns, as the expression after each of its `return`s: a label
// shows it in `label->SetText(VersionText())`.
void AddReturnedTexts(const std::string& source, std::string_view shown,
                      std::vector<std::pair<size_t, size_t>>& expressions) {
  static const std::regex call(R"re(^\s*([A-Za-z_]\w*)\s*\()re");
  static const std::regex returned(R"re(\breturn\b)re");
  const std::string expression(shown);
  std::smatch called;
  if (!std::regex_search(expression, called, call)) return;
  const std::regex definition(
      fmt::format(R"re(\bstd::string\s+(?:\w+::)*{}\s*\([^;{{}}]*\)\s*(?:const\s*)?\{{)re", called.str(1)));
  std::smatch defined;
  if (!std::regex_search(source, defined, definition)) return;
  const size_t bodyStart = defined.position() + defined.length();
  const std::string body = source.substr(bodyStart, BlockEnd(source, bodyStart) - bodyStart);
  for (auto match = std::sregex_iterator(body.begin(), body.end(), returned); match != std::sregex_iterator();
       ++match) {
    const size_t from = bodyStart + match->position() + match->length();
    expressions.emplace_back(from, ExpressionEnd(source, from, false));
  }
}

// The calls inside which a literal is looked up in the player's language.
const std::set<std::string, std::less<>> kTranslatingCalls{
    "Get", "GetOrSource", "Source", "Localize", "SystemText", "SystemTextSource", "PlayerTextSource"};

}  // namespace

std::vector<SourceText> FindUntranslatedTextsInCode(std::string_view code, std::string_view file) {
  const std::string source = WithoutComments(code);
  // A label's or a button's text, and in a file that shows a device's sheet, the sheet's texts and buttons.
  static const std::regex shown(R"re(\b(?:SetText|SetTitle|ShowLabel)\s*\()re");
  static const std::regex sheet(R"re(\.(?:title|message|standInNote|buttons)\s*=\s*|\bbuttons\s*(?=\{)|)re"
                                R"re(\bbuttons\.(?:emplace_back|push_back)\()re");
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  static const std::regex enumName(R"re(\b(?:EnumName|NameOf)\()re");
  std::vector<std::pair<size_t, size_t>> expressions;
  for (auto match = std::sregex_iterator(source.begin(), source.end(), shown); match != std::sregex_iterator();
       ++match) {
    const size_t from = match->position() + match->length();
    const size_t to = ExpressionEnd(source, from, false);
    expressions.emplace_back(from, to);
    AddReturnedTexts(source, std::string_view(source).substr(from, to - from), expressions);
  }
  if (Contains(source, "SystemOverlay::Show")) {
    for (auto match = std::sregex_iterator(source.begin(), source.end(), sheet); match != std::sregex_iterator();
         ++match) {
      const size_t from = match->position() + match->length();
      const bool call = source[from - 1] == '(';
      const bool list = !call && source[from] == '{';
      expressions.emplace_back(from,
                               list ? ExpressionEnd(source, from + 1, false) : ExpressionEnd(source, from, !call));
    }
  }
  std::vector<std::pair<size_t, SourceText>> found;  // by where they are
  const auto add = [&](size_t at, std::string text) {
    const auto line = 1 + std::count(source.begin(), source.begin() + static_cast<long>(at), '\n');
    found.emplace_back(at, SourceText{std::move(text), "", fmt::format("{}:{}", file, line)});
  };
  std::set<size_t> seen;
  for (const auto& [from, to] : expressions) {
    const std::string expression = source.substr(from, to - from);
    for (auto match = std::sregex_iterator(expression.begin(), expression.end(), literal);
         match != std::sregex_iterator(); ++match) {
      const size_t at = from + match->position();
      const std::string text = Unescape(match->str(1));
      if (!ReadsAsWords(text) || IsSubscript(source, at) || !seen.insert(at).second) continue;
      if (!kTranslatingCalls.contains(EnclosingCall(source, from, at))) add(at, text);
    }
    for (auto match = std::sregex_iterator(expression.begin(), expression.end(), enumName);
         match != std::sregex_iterator(); ++match) {
      const size_t at = from + match->position();
      if (seen.insert(at).second) add(at, "the name of an enumerator");
    }
  }
  std::ranges::sort(found, {}, &std::pair<size_t, SourceText>::first);
  std::vector<SourceText> texts;
  for (auto& [at, text] : found) texts.push_back(std::move(text));
  return texts;
}

std::vector<SourceText> FindTextsInTemplate(const ContentNode& root) {
  std::vector<SourceText> texts;
  Walk(root, texts);
  return texts;
}

std::vector<SourceText> FindTextsInData(const ContentNode& root) {
  std::vector<SourceText> texts;
  WalkData(root, kDataTextKeys, texts);
  return texts;
}

std::vector<SourceText> FindTextsInServiceRecords(const ContentNode& root) {
  std::vector<SourceText> texts;
  WalkData(root, kServiceTextKeys, texts);
  return texts;
}

std::vector<SourceText> FindTextsInConfiguration(const ContentNode& root) {
  std::vector<SourceText> texts;
  WalkData(root, kConfigurationTextKeys, texts);
  return texts;
}

std::vector<SourceText> CollectTexts(Job& job) {
  std::vector<SourceText> texts;
  std::map<std::string, size_t> keys;
  for (const fs::path& file : job.ListTree(kTemplates, ".yaml")) {
    if (file.parent_path() == kTemplates / "Shorthands") continue;
    AddOnce(FindTextsInTemplate(LoadYaml(job, file)), texts, keys);
  }
  for (const fs::path& folder : kDataFolders) {
    for (const fs::path& file : job.ListTree(folder, ".yaml"))
      AddOnce(FindTextsInData(LoadYaml(job, file)), texts, keys);
  }
  for (const fs::path& file : job.ListTree(kConfigurationFolder, ".yaml"))
    AddOnce(FindTextsInConfiguration(LoadYaml(job, file)), texts, keys);
  for (const fs::path& file : job.ListTree(kServiceFolder, ".yaml"))
    AddOnce(FindTextsInServiceRecords(LoadYaml(job, file)), texts, keys);
  for (const std::string_view extension : {".h", ".cpp"}) {
    for (const fs::path& file : job.ListTree(kCode, extension)) {
      AddOnce(FindTextsInCode(job.Read(file), file.lexically_relative(kCode).string()), texts, keys);
    }
  }
  return texts;
}

std::vector<SourceText> FindUntranslatedTexts(Job& job) {
  std::vector<SourceText> texts;
  for (const std::string_view extension : {".h", ".cpp"}) {
    for (const fs::path& file : job.ListTree(kCode, extension)) {
      for (SourceText& text : FindUntranslatedTextsInCode(job.Read(file), file.lexically_relative(kCode).string()))
        texts.push_back(std::move(text));
    }
  }
  return texts;
}

std::map<std::string, std::string> ReadTranslations(Job& job, const std::filesystem::path& file) {
  const ContentNode table = LoadYaml(job, file);
  if (!table.IsMap()) table.Fail("a translation file maps English texts to their translations");
  std::map<std::string, std::string> byText;
  for (const ContentNode::Entry& entry : table.Entries()) byText[entry.key.Text()] = entry.value.Text("");
  return byText;
}

void BakeTranslations(Job& job) {
  const std::vector<SourceText> texts = CollectTexts(job);

  std::vector<std::string> keyList, english;
  for (const SourceText& source : texts) {
    keyList.push_back(KeyOf(source));
    english.push_back(source.text);
  }
  job.Write("Keys.json", JsonList(keyList));
  job.Write("EN.json", JsonList(english));

  for (const fs::path& file : job.List(job.source, ".yaml")) {
    const std::string language = ToUpper(file.stem().string());
    if (language == "EN") continue;
    const std::map<std::string, std::string> byText = ReadTranslations(job, file);
    std::vector<std::string> translated;
    for (const SourceText& source : texts) {
      const auto found = byText.find(source.text);
      translated.push_back(found == byText.end() ? "" : found->second);
    }
    job.Write(language + ".json", JsonList(translated));
  }
}

}  // namespace tobrin::bake
