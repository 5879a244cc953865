#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bake/baker.h"

namespace tobrin::bake {

// A text that the game translates, and the context that tells it apart from the same words elsewhere.
struct SourceText {
  std::string text;
  std::string context;
  std::string place;     // file:line, for translators
  bool counted = false;  // looked up with `L::GetCounted`: its translations give their language's forms, split by "|"

  bool operator==(const SourceText&) const = default;
};

// The texts of `L::Get("text"[, "context"])` and `L::GetCounted("text", count)` calls, of `L::Source("text")` marks
// for a later look-up, and of the device's sheets (`SystemText`), in C++ source.
std::vector<SourceText> FindTextsInCode(std::string_view code, std::string_view file);
// The words in C++ source that reach a label, a button or a device's sheet without being looked up: a literal given to
// `SetText`, `SetTitle` or `ShowLabel`, or to a sheet's title, message, note or buttons, outside `L::Get` and its
// kin, and an enumerator's name (`EnumName`, `NameOf`) shown there. Each is placed at its line.
std::vector<SourceText> FindUntranslatedTextsInCode(std::string_view code, std::string_view file);
// The texts that a template's labels, buttons and titles show, unless they are marked `verbatim` or hold parameters.
std::vector<SourceText> FindTextsInTemplate(const ContentNode& root);
// The texts of the game's data that it looks up by their English text: the fields named like `titleKey`.
std::vector<SourceText> FindTextsInData(const ContentNode& root);
// The texts of the game's configuration that the player reads: the store's product titles and descriptions.
std::vector<SourceText> FindTextsInConfiguration(const ContentNode& root);
// The English texts of the service's records that reach the player: survey texts, offer names, support's answers.
std::vector<SourceText> FindTextsInServiceRecords(const ContentNode& root);

// Every text that the game translates, once each, from its templates, data, configuration, code and the service's
// records (as seen from the content folder).
std::vector<SourceText> CollectTexts(Job& job);
// What `FindUntranslatedTextsInCode` finds in the whole of the game's code.
std::vector<SourceText> FindUntranslatedTexts(Job& job);
// A translations/XX.yaml file: the translation of each English text.
std::map<std::string, std::string> ReadTranslations(Job& job, const std::filesystem::path& file);

// Collects the texts of the game's code, templates and data into "Keys" (the key of each, as the game derives it) and
// "EN" (the texts themselves), and turns each translations/XX.yaml, a map from English text to translation, into "XX":
// the translations in the order of the keys, empty where there is none.
void BakeTranslations(Job& job);

}  // namespace tobrin::bake
