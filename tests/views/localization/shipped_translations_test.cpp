#include <gtest/gtest.h>

#include "fixtures/engine/test_content.h"
#include "views/localization/source_info.h"
#include "views/localization/translation_loader.h"

namespace tobrin::views {
namespace {

// The bake collects the texts of the game's templates and code, in one order for every language.
TEST(ShippedTranslations, TheTextsOfTheStockViewsAreTranslated) {
  TestContent::Install();
  const TranslationLoader loader(std::make_shared<ResourceLoader>());
  const std::string notice = SourceInfoKeyGenerator::GenerateKey("Notice", "");
  for (const auto& [language, text] : {std::pair{LanguageCode::EN, "Notice"},
                                       {LanguageCode::DE, "Hinweis"},
                                       {LanguageCode::JA, "お知らせ"},
                                       {LanguageCode::PL, "Uwaga"}}) {
    const std::optional<TranslationStore> store = loader.TryLoadTranslations(language);
    ASSERT_TRUE(store) << static_cast<int>(language);
    EXPECT_EQ(store->GetTranslation(language, notice), text);
  }
  // A language that the game does not speak has none.
  EXPECT_FALSE(loader.TryLoadTranslations(LanguageCode::FR));
}

}  // namespace
}  // namespace tobrin::views
