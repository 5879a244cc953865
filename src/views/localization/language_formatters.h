#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "views/localization/language_code.h"

namespace tobrin::views {

// A last step for every text of some languages.
class ILanguageFormatter {
 public:
  virtual ~ILanguageFormatter() = default;
  virtual bool DoesApplyToLanguage(LanguageCode languageCode) const = 0;
  virtual std::string ApplyFormatting(std::string_view value) const = 0;
};

using LanguageFormatters = std::vector<std::shared_ptr<ILanguageFormatter>>;

// These two languages have no spaces, so a carriage return marks the places where a line may break.
class ChineseWordWrappingFormatter : public ILanguageFormatter {
 public:
  bool DoesApplyToLanguage(LanguageCode languageCode) const override;
  std::string ApplyFormatting(std::string_view value) const override;
};

class JapaneseWordWrappingFormatter : public ILanguageFormatter {
 public:
  bool DoesApplyToLanguage(LanguageCode languageCode) const override { return languageCode == LanguageCode::JA; }
  std::string ApplyFormatting(std::string_view value) const override;
};

// Polish keeps a word of one letter on the line of the word that it leads ("z graczami", "i odbierz"), as its
// typesetting does: the space after it becomes a no-break space.
class PolishWordWrappingFormatter : public ILanguageFormatter {
 public:
  bool DoesApplyToLanguage(LanguageCode languageCode) const override { return languageCode == LanguageCode::PL; }
  std::string ApplyFormatting(std::string_view value) const override;
};

class LanguageFormatterPicker {
 public:
  void AddFormatter(std::shared_ptr<ILanguageFormatter> formatter) {
    languageFormatters.push_back(std::move(formatter));
  }
  // In the order they were added.
  LanguageFormatters GetFormattersForLanguage(LanguageCode languageCode) const;

 private:
  LanguageFormatters languageFormatters;
};

}  // namespace tobrin::views
