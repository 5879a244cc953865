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
// The records of the local service whose English texts reach the player: the surveys' intros, statements and answers,
// the offers' names, and what the support agent writes. (The one-page guide is a document in English.)
const fs::path kServiceFolder = "service";
const std::set<std::string, std::less<>> kServiceTextKeys{
    "Text",     "Label", "Header", "Subheader", "Question", "Answer", "NotificationDisplayName",
    "greeting", "body",  "again",  "missing",   "signature"};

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

void AddOnce(std::vector<SourceText> found, std::vector<SourceText>& texts, std::set<std::string>& keys) {
  for (SourceText& source : found) {
    if (keys.insert(KeyOf(source)).second) texts.push_back(std::move(source));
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
  static const std::regex call(fmt::format(R"re(\b(?:L::(?:Get|Source)|Localize)\(\s*{0}(?:,\s*{0})?\))re", kLiterals));
  // A look-up of one of two texts: `L::Get(won ? "You Won!" : "You Failed!")`.
  static const std::regex choice(fmt::format(R"re(\bL::Get\(([^;"]*?)\?\s*{0}:\s*{0}\))re", kLiterals));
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
  const auto add = [&](const std::smatch& match, const std::string& text, const std::string& context) {
    const size_t lineStart = source.rfind('\n', match.position()) + 1;  // 0 on the first line
    if (Contains(std::string_view(source).substr(lineStart, match.position() - lineStart), "//")) return;
    const auto line = 1 + std::count(source.begin(), source.begin() + match.position(), '\n');
    found.emplace_back(match.position(), SourceText{joined(text), joined(context), fmt::format("{}:{}", file, line)});
  };
  for (auto match = std::sregex_iterator(source.begin(), source.end(), call); match != std::sregex_iterator(); ++match)
    add(*match, match->str(1), match->str(2));
  for (auto match = std::sregex_iterator(source.begin(), source.end(), choice); match != std::sregex_iterator();
       ++match) {
    if (Contains(match->str(1), "L::")) continue;
    add(*match, match->str(2), "");
    add(*match, match->str(3), "");
  }
  std::ranges::stable_sort(found, {}, &std::pair<long, SourceText>::first);
  std::vector<SourceText> texts;
  for (auto& [position, text] : found) texts.push_back(std::move(text));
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

std::vector<SourceText> CollectTexts(Job& job) {
  std::vector<SourceText> texts;
  std::set<std::string> keys;
  for (const fs::path& file : job.ListTree(kTemplates, ".yaml")) {
    if (file.parent_path() == kTemplates / "Shorthands") continue;
    AddOnce(FindTextsInTemplate(LoadYaml(job, file)), texts, keys);
  }
  for (const fs::path& folder : kDataFolders) {
    for (const fs::path& file : job.ListTree(folder, ".yaml"))
      AddOnce(FindTextsInData(LoadYaml(job, file)), texts, keys);
  }
  for (const fs::path& file : job.ListTree(kServiceFolder, ".yaml"))
    AddOnce(FindTextsInServiceRecords(LoadYaml(job, file)), texts, keys);
  for (const std::string_view extension : {".h", ".cpp"}) {
    for (const fs::path& file : job.ListTree(kCode, extension)) {
      AddOnce(FindTextsInCode(job.Read(file), file.lexically_relative(kCode).string()), texts, keys);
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
