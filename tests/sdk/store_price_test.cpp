/*
 * Gives StorePrice a price as text, a currency code and a language, row by row, and compares the
 * whole returned text with the expected one. Text that is no amount, and a negative amount, must
 * come back unchanged and without a currency.
 */
#include "sdk/billing/store_price.h"

#include <gtest/gtest.h>

namespace tobrin::sdk {
namespace {

using engine::SystemLanguage;

// A store writes its prices as the device's language does: the decimal mark, the grouping and the sign's place.
TEST(StorePrice, IsWrittenAsTheDevicesLanguageWritesAnAmount) {
  // The currency decides the decimals: 24.9 euros are written with two, as 24,90, and 120 yen with
  // none.
  const struct {
    const char* price;
    const char* currency;
    SystemLanguage language;
    // The gaps in these texts are no-break spaces (U+00A0), which do not compare equal to plain
    // ones.
    const char* written;
  } cases[] = {
      {"0.99", "EUR", SystemLanguage::English, "€0.99"},
      {"0.99", "EUR", SystemLanguage::German, "0,99\u00A0€"},
      {"0.99", "EUR", SystemLanguage::Polish, "0,99\u00A0€"},
      {"0.99", "EUR", SystemLanguage::Japanese, "€0.99"},
      {"24.9", "EUR", SystemLanguage::German, "24,90\u00A0€"},
      {"1234.5", "EUR", SystemLanguage::English, "€1,234.50"},
      {"1234.5", "EUR", SystemLanguage::German, "1.234,50\u00A0€"},
      {"1234.5", "PLN", SystemLanguage::Polish, "1234,50\u00A0zł"},  // four digits stay together in Polish
      {"12345", "PLN", SystemLanguage::Polish, "12\u00A0345,00\u00A0zł"},
      {"120", "JPY", SystemLanguage::Japanese, "¥120"},
      {"0.99", "CHF", SystemLanguage::English, "CHF\u00A00.99"},
      {"0.99", "CHF", SystemLanguage::German, "0,99\u00A0CHF"},
      {"0.99", "EUR", SystemLanguage::Unknown, "€0.99"},
      {"free", "EUR", SystemLanguage::German, "free"},
      {"-1", "EUR", SystemLanguage::German, "-1"},
  };
  for (const auto& [price, currency, language, written] : cases) {
    EXPECT_EQ(StorePrice(price, currency, language), written) << price << " " << currency;
  }
}

}  // namespace
}  // namespace tobrin::sdk
