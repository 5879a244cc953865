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
  std::string place;  // file:line, for translators

  bool operator==(const SourceText&) const = default;
};

// The texts of `L::Get("text"[, "context"])` calls, and of `L::Source("text")` marks for a later look-up, in C++
// source.
std::vector<SourceText> FindTextsInCode(std::string_view code, std::string_view file);
// The texts that a template's labels, buttons and titles show, unless they are marked `verbatim` or hold parameters.
std::vector<SourceText> FindTextsInTemplate(const ContentNode& root);
// The texts of the game's data that it looks up by their English text: the fields named like `titleKey`.
std::vector<SourceText> FindTextsInData(const ContentNode& root);
// The English texts of the service's records that reach the player: survey texts, offer names, support's answers.
std::vector<SourceText> FindTextsInServiceRecords(const ContentNode& root);

// Every text that the game translates, once each, from its templates, data, code and the service's records (as seen
// from the content folder).
std::vector<SourceText> CollectTexts(Job& job);
// A translations/XX.yaml file: the translation of each English text.
std::map<std::string, std::string> ReadTranslations(Job& job, const std::filesystem::path& file);

// Collects the texts of the game's code, templates and data into "Keys" (the key of each, as the game derives it) and
// "EN" (the texts themselves), and turns each translations/XX.yaml, a map from English text to translation, into "XX":
// the translations in the order of the keys, empty where there is none.
void BakeTranslations(Job& job);

}  // namespace tobrin::bake
