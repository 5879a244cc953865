/*
 * Follows a text from the device's language to the string a player sees, with the language files
 * held in a map. Started puts a runtime together and loads its translations, after which Get looks
 * a text up by its key. A language file is a plain list that lines up by position with the list in
 * Keys, so the two must have the same length and order. The remaining tests take the parts singly:
 * detecting the language, ordering the fallbacks, making keys and collecting source texts.
 */
#include <map>

#include <gtest/gtest.h>

#include "fixtures/views/language_device.h"
#include "views/localization/language_detection.h"
#include "views/localization/language_formatters.h"
#include "views/localization/localization_runtime.h"
#include "views/localization/source_info.h"

namespace tobrin::views {
namespace {

// Maps a resource path to its contents. An unknown path gives an empty text and no error, which is
// how the tests present a language without a file.
class ShippedFiles : public IResourcesLoader {
 public:
  explicit ShippedFiles(std::map<std::string, std::string> files) : files(std::move(files)) {}
  std::string LoadTextAssetContents(std::string_view resourcePath) const override {
    const auto found = files.find(std::string(resourcePath));
    return found == files.end() ? "" : found->second;
  }

 private:
  std::map<std::string, std::string> files;
};

// Writes the JSON list for the Keys file. A size above 1 means that something follows the bracket,
// so the first key gets no comma before it: two texts give ["K1","K2"]. The context is empty, so
// the keys match only lookups that pass an empty context as well.
std::string KeysOf(std::initializer_list<std::string_view> texts) {
  std::string keys = "[";
  for (const std::string_view text : texts) {
    keys += (keys.size() > 1 ? ",\"" : "\"") + SourceInfoKeyGenerator::GenerateKey(text, "") + "\"";
  }
  return keys + "]";
}

// The formatter has to be added first, since the picker is moved into the runtime. Loading here
// means that a test gets a runtime which has already settled on its language.
LocalizationRuntime Started(LanguageCode device, std::map<std::string, std::string> files) {
  LanguageFormatterPicker picker;
  picker.AddFormatter(std::make_shared<JapaneseWordWrappingFormatter>());
  LocalizationRuntime runtime(TranslationLoader(std::make_shared<ShippedFiles>(std::move(files))),
                              std::make_shared<LanguageDevice>(device), StringFormatter(), std::move(picker));
  runtime.LoadBestFittingTranslations();
  return runtime;
}

// The device's language first, then the one it is a dialect of, then English; a text without its own translation
// stays in the source language.
TEST(LocalizationRuntime, TheBestLanguageWinsAndAnUntranslatedTextStaysInTheSource) {
  const std::string keys = KeysOf({"Play", "Shop", "Lives"});
  // There is no PT_BR file, so the plain PT one is taken before EN. Its second entry is only
  // spaces and counts as untranslated, which leaves "Shop" as it is; "Boosters" has no key at all
  // and comes back the same way.
  LocalizationRuntime runtime =
      Started(LanguageCode::PT_BR,
              {{"Keys", keys}, {"PT", R"(["Jogar", "  ", "Vidas"])"}, {"EN", R"(["Play", "Shop", "Lives"])"}});
  EXPECT_EQ(runtime.CurrentLanguageCode(), LanguageCode::PT);
  EXPECT_EQ(runtime.Get("Play", ""), "Jogar");
  EXPECT_EQ(runtime.Get("Shop", ""), "Shop");
  EXPECT_EQ(runtime.Get("Boosters", ""), "Boosters");
  EXPECT_EQ(runtime.Get("Play", "a button"), "Play");  // another context is another text
  // The device's PT_BR would give pt-BR, but with the PT texts loaded the culture is en-US.
  EXPECT_EQ(runtime.GetStringFormatter().Culture().name, "en-US");
}

TEST(LocalizationRuntime, AShortOrBrokenLanguageFileIsPassedOver) {
  const std::string keys = KeysOf({"Play", "Shop"});
  // One entry for two keys, a text that is not JSON, and nothing at all: each makes the loader
  // reject the whole file, so no text is taken from it and English is next.
  for (const std::string broken : {R"(["Spielen"])", "not a list", ""}) {
    SCOPED_TRACE(broken);
    LocalizationRuntime runtime =
        Started(LanguageCode::DE, {{"Keys", keys}, {"DE", broken}, {"EN", R"(["Play", "Shop"])"}});
    EXPECT_EQ(runtime.CurrentLanguageCode(), LanguageCode::EN);
    EXPECT_EQ(runtime.Get("Play", ""), "Play");
  }
  // The German list is complete, but without Keys its entries belong to no text. With no English
  // file either, the language ends as N and Get returns the source text.
  LocalizationRuntime none = Started(LanguageCode::DE, {{"DE", R"(["Spielen", "Laden"])"}});
  EXPECT_EQ(none.CurrentLanguageCode(), LanguageCode::N);
  EXPECT_EQ(none.Get("Play", ""), "Play");
}

TEST(LocalizationRuntime, JapaneseTextsGetTheirBreakMarksTranslatedOrNot) {
  LocalizationRuntime runtime = Started(LanguageCode::JA, {{"Keys", KeysOf({"Play"})}, {"JA", R"(["プレイする"])"}});
  ASSERT_EQ(runtime.CurrentLanguageCode(), LanguageCode::JA);
  EXPECT_NE(runtime.Get("Play", "").find('\r'), std::string::npos);
  // This text is in no list, so the source text itself is returned, and it is still formatted for
  // Japanese. "Play again" below has only Latin letters, where no mark is put.
  EXPECT_NE(runtime.Get("ハートを集めよう", "").find('\r'), std::string::npos);
  EXPECT_EQ(runtime.Get("Play again", ""), "Play again");
}

// Answers both queries that the detector makes, so one object can be passed to it twice.
class System : public ApplicationQuery, public SystemInfoQuery {
 public:
  System(SystemLanguage language, std::string country) : language(language), country(std::move(country)) {}
  SystemLanguage GetSystemLanguage() const override { return language; }
  std::string GetLocaleCountryCode() const override { return country; }

 private:
  SystemLanguage language;
  std::string country;
};

// A regional code only where there is one, and then the language it belongs to and English.
TEST(LanguageDetection, TheDeviceGivesTheRegionalCodeWhereThereIsOne) {
  using enum LanguageCode;
  // The country counts only where it forms a known code with the language: Portuguese in BR is
  // PT_BR, but Spanish in US stays ES. An unknown language is N even with the country DE. The
  // priorities end in EN, which is not repeated when the language is EN itself.
  const struct {
    SystemLanguage system;
    std::string country;
    LanguageCode detected;
    std::vector<LanguageCode> priorities;
  } cases[] = {
      {SystemLanguage::Portuguese, "BR", PT_BR, {PT_BR, PT, EN}},
      {SystemLanguage::Spanish, "US", ES, {ES, EN}},
      {SystemLanguage::ChineseSimplified, "CN", ZH_HANS, {ZH_HANS, ZH, EN}},
      {SystemLanguage::Unknown, "DE", N, {N, EN}},
      {SystemLanguage::English, "", EN, {EN}},
      {SystemLanguage::English, "GB", EN_GB, {EN_GB, EN}},
  };
  for (const auto& [system, country, detected, priorities] : cases) {
    const auto device = std::make_shared<System>(system, country);
    const LanguageCode language = LanguageDetector(device, device).DetectLanguage();
    EXPECT_EQ(language, detected) << country;
    EXPECT_EQ(LanguagePrioritiser::CreatePriorityList(language), priorities) << country;
  }
  // Both "_" and "-" separate the parts of a locale. For Chinese the language alone does not
  // decide: "TW" leads to the traditional script and "Hans" to the simplified one.
  for (const auto& [locale, system] : {std::pair{"de_AT", SystemLanguage::German},
                                       {"pt-BR", SystemLanguage::Portuguese},
                                       {"zh-TW", SystemLanguage::ChineseTraditional},
                                       {"zh_Hans_CN", SystemLanguage::ChineseSimplified},
                                       {"nb_NO", SystemLanguage::Norwegian},
                                       {"ja", SystemLanguage::Japanese},
                                       {"xx_YY", SystemLanguage::Unknown}}) {
    EXPECT_EQ(SystemLanguageOfLocale(locale), system) << locale;
  }
}

TEST(SourceTexts, KeysAreTheDigestOfContextAndTextAndTheSameTextIsCollectedOnce) {
  // A digest is written as 32 hexadecimal digits in upper case.
  EXPECT_EQ(SourceInfoKeyGenerator::GetTextHash(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(SourceInfoKeyGenerator::GetTextHash("é"), "66DDCD97CFDEABB2F6FB8A999B4BC76F");  // its UTF-8 bytes
  // Context and text are joined with nothing between them, the context first, so "menu" with
  // "Play" has the same key as "menuPlay" without a context.
  EXPECT_EQ(SourceInfoKeyGenerator::GenerateKey("Play", "menu"), SourceInfoKeyGenerator::GenerateKey("menuPlay", ""));
  EXPECT_EQ(SourceInfoKeyGenerator::GenerateKey("Play", "menu"), "BD466688E97C002A9D09C3B3EC20706C");

  SourceInfoStore store;
  const std::string key = store.AddSourceInfo({.Text = "Play",
                                               .Context = "menu",
                                               .Sources = {"MapView.yaml"},
                                               .Tags = {{"screen", "map"}, {"kind", "button"}}});
  // Same text and context, so this is merged into the entry above and gives the same key back.
  EXPECT_EQ(store.AddSourceInfo({.Text = "Play",
                                 .Context = "menu",
                                 .SortingValue = "later",
                                 .Sources = {"MapView.yaml", "IntroView.yaml"},
                                 .Tags = {{"screen", "title"}}}),
            key);
  const SourceInfo& kept = store.GetSourceInfo(key);
  // Sources are appended without dropping repeats, so MapView.yaml is there twice. A tag given
  // again takes the later value, "screen" going from "map" to "title", while "kind" stays. The
  // sorting value is kept from the first entry, so "later" is ignored.
  EXPECT_EQ(kept.Sources, (std::vector<std::string>{"MapView.yaml", "MapView.yaml", "IntroView.yaml"}));
  EXPECT_EQ(kept.Tags, (std::map<std::string, std::string>{{"kind", "button"}, {"screen", "title"}}));
  EXPECT_EQ(kept.SortingValue, "");
  EXPECT_EQ(store.GetAllKeys(), std::vector<std::string>{key});
  // Removing a key that the store does not hold does nothing.
  store.RemoveEntry("none");
  store.RemoveEntry(key);
  EXPECT_FALSE(store.HasSourceInfo(key));
  // Asking for a removed entry throws, so a caller that is unsure of a key has to ask
  // HasSourceInfo first.
  EXPECT_THROW(store.GetSourceInfo(key), KeyError);
}

}  // namespace
}  // namespace tobrin::views
