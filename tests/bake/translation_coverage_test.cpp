// Holds the game's own texts to having every translation that it ships.
#include <regex>

#include <gmock/gmock.h>

#include "bake/bakery.h"
#include "bake/translation_baker.h"
#include "base/text.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::bake {
namespace {

// Each language that the game ships besides English.
constexpr std::string_view kLanguages[] = {"DE", "JA", "PL"};

std::multiset<std::string> PlaceholdersOf(const std::string& text) {
  static const std::regex placeholder(R"(\{\d+\})");
  std::multiset<std::string> found;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), placeholder); match != std::sregex_iterator();
       ++match) {
    found.insert(match->str());
  }
  return found;
}

// Digits, signs and placeholders read the same in every language.
bool HasWords(const std::string& text) {
  return std::ranges::any_of(std::regex_replace(text, std::regex(R"(\{\d+\})"), ""),
                             [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

TEST(Translations, EveryTextOfTheGameHasEachTranslationWithItsPlaceholders) {
  const TemporaryFolder scratch;
  const Baker& translations = *std::ranges::find(Bakers(), "translations", &Baker::folder);
  std::vector<std::string> faults;
  WithJob({.content = TOBRIN_CONTENT_FOLDER, .cache = scratch / "cache"}, translations, [&](Job& job) {
    const std::vector<SourceText> texts = CollectTexts(job);
    ASSERT_GT(texts.size(), 100u);
    for (const std::string_view language : kLanguages) {
      const auto table = ReadTranslations(job, fmt::format("translations/{}.yaml", language));
      for (const SourceText& source : texts) {
        const auto found = table.find(source.text);
        if (found == table.end() || found->second.empty()) {
          if (HasWords(source.text))
            faults.push_back(fmt::format("{} lacks \"{}\" ({})", language, source.text, source.place));
        } else if (PlaceholdersOf(found->second) != PlaceholdersOf(source.text)) {
          faults.push_back(fmt::format("{} changes the placeholders of \"{}\" ({}): \"{}\"", language, source.text,
                                       source.place, found->second));
        }
      }
    }
  });
  EXPECT_THAT(faults, testing::IsEmpty()) << Join(faults, "\n");
}

}  // namespace
}  // namespace tobrin::bake
