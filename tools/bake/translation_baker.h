#pragma once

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

// The texts of `L::Get("text"[, "context"])` calls in C++ source.
std::vector<SourceText> FindTextsInCode(std::string_view code, std::string_view file);
// The texts that a template's labels, buttons and titles show, unless they are marked `verbatim` or hold parameters.
std::vector<SourceText> FindTextsInTemplate(const ContentNode& root);

// Collects the texts of the game's code and templates into "Keys" (the key of each, as the game derives it) and "EN"
// (the texts themselves), and turns each translations/XX.yaml, a map from English text to translation, into "XX": the
// translations in the order of the keys, empty where there is none.
void BakeTranslations(Job& job);

}  // namespace tobrin::bake
