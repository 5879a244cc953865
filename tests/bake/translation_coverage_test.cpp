// Holds the game's own texts to having every translation that it ships.
#include <map>
#include <regex>
#include <set>

#include <gmock/gmock.h>

#include "bake/bakery.h"
#include "bake/translation_baker.h"
#include "bake/yaml.h"
#include "base/text.h"
#include "engine/text/font_face.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::bake {
namespace {

// Each language that the game ships besides English, and the forms that it gives a counted text (`L::GetCounted`):
// one and other, one for every count, or one, few and many.
constexpr struct {
  std::string_view code;
  size_t forms;
} kLanguages[] = {{"DE", 2}, {"JA", 1}, {"PL", 3}};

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
    for (const auto& [language, forms] : kLanguages) {
      const auto table = ReadTranslations(job, fmt::format("translations/{}.yaml", language));
      for (const SourceText& source : texts) {
        const auto found = table.find(source.text);
        if (found == table.end() || found->second.empty()) {
          if (HasWords(source.text))
            faults.push_back(fmt::format("{} lacks \"{}\" ({})", language, source.text, source.place));
          continue;
        }
        const std::vector<std::string> given = source.counted ? Split(found->second, '|') : std::vector{found->second};
        if (given.size() != forms && source.counted) {
          faults.push_back(fmt::format("{} gives {} forms of the counted \"{}\" ({}), not {}: \"{}\"", language,
                                       given.size(), source.text, source.place, forms, found->second));
        }
        for (const std::string& form : given) {
          if (PlaceholdersOf(form) != PlaceholdersOf(source.text)) {
            faults.push_back(fmt::format("{} changes the placeholders of \"{}\" ({}): \"{}\"", language, source.text,
                                         source.place, found->second));
          }
        }
      }
    }
  });
  EXPECT_THAT(faults, testing::IsEmpty()) << Join(faults, "\n");
}

// A text that the code shows without looking it up stays English in every language, however complete the tables are.
TEST(Translations, NoTextOfTheCodeReachesALabelOrASheetWithoutALookUp) {
  const TemporaryFolder scratch;
  const Baker& translations = *std::ranges::find(Bakers(), "translations", &Baker::folder);
  std::vector<std::string> faults;
  WithJob({.content = TOBRIN_CONTENT_FOLDER, .cache = scratch / "cache"}, translations, [&](Job& job) {
    for (const SourceText& text : FindUntranslatedTexts(job))
      faults.push_back(fmt::format("{} shows \"{}\" as it stands", text.place, text.text));
  });
  EXPECT_THAT(faults, testing::IsEmpty()) << Join(faults, "\n");
}

// A character that the game's font lacks is drawn as nothing, as a Japanese full-width plus once dropped out of the
// middle of a sentence.
TEST(Translations, EveryCharacterOfEveryLanguageIsInTheGamesFont) {
  const TemporaryFolder scratch;
  const Baker& translations = *std::ranges::find(Bakers(), "translations", &Baker::folder);
  std::vector<std::string> faults;
  WithJob({.content = TOBRIN_CONTENT_FOLDER, .cache = scratch / "cache"}, translations, [&](Job& job) {
    const std::string face = LoadYaml(job, "data/Fonts/Main.yaml").Find("engineFont").Find("face").Text();
    const auto file = engine::FindInstalledFont(face);
    ASSERT_TRUE(file) << face;
    const std::shared_ptr<engine::FontFace> font = engine::FontFace::Open(*file);
    std::map<std::string, std::set<char32_t>> shown{{"EN", {}}};
    for (const SourceText& source : CollectTexts(job)) {
      for (const char32_t character : ToCodePoints(source.text)) shown["EN"].insert(character);
    }
    for (const auto& language : kLanguages) {
      for (const auto& [english, translated] :
           ReadTranslations(job, fmt::format("translations/{}.yaml", language.code))) {
        for (const char32_t character : ToCodePoints(translated)) shown[std::string(language.code)].insert(character);
      }
    }
    for (const auto& [language, characters] : shown) {
      for (const char32_t character : characters) {
        if (character >= U' ' && !font->Render(character, 32)) {
          faults.push_back(fmt::format("{} shows U+{:04X} ({}), which {} lacks", language,
                                       static_cast<uint32_t>(character), ToUtf8(character), face));
        }
      }
    }
  });
  EXPECT_THAT(faults, testing::IsEmpty()) << Join(faults, "\n");
}

}  // namespace
}  // namespace tobrin::bake
