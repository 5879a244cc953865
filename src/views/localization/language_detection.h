#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/system_language.h"
#include "views/localization/language_code.h"

namespace tobrin::views {

// The languages that the operating system can name, and the locale's language.
using engine::SystemLanguage;
using engine::SystemLanguageOfLocale;

// Each gives N for what it does not know.
namespace LanguageCodeParser {

// "pt_br", in any case.
LanguageCode ParseLanguageCodeString(std::string_view languageCode);
LanguageCode ParseSystemLanguage(SystemLanguage systemLanguage);
// "English", exactly.
LanguageCode ParseLanguageNameString(std::string_view languageName);

}  // namespace LanguageCodeParser

namespace LanguagePrioritiser {

// The language, the one that it is a variant of, and English, each once.
std::vector<LanguageCode> CreatePriorityList(LanguageCode desiredLanguageCode);

}  // namespace LanguagePrioritiser

// What the detectors ask of the device. Tests override the answers.
class ApplicationQuery {
 public:
  virtual ~ApplicationQuery() = default;
  virtual SystemLanguage GetSystemLanguage() const;
};

class SystemInfoQuery {
 public:
  virtual ~SystemInfoQuery() = default;
  // "BR", or empty.
  virtual std::string GetLocaleCountryCode() const;
};

// The preferences of an authoring tool. The game has none.
class EditorPreferencesQuery {
 public:
  virtual ~EditorPreferencesQuery() = default;
  virtual int GetInt(std::string_view, int fallback) const { return fallback; }
  virtual void SetInt(std::string_view, int) {}
};

class ILanguageDetector {
 public:
  virtual ~ILanguageDetector() = default;
  virtual LanguageCode DetectLanguage() const = 0;
};

// The system's language, in its regional form where there is a code for that.
class LanguageDetector : public ILanguageDetector {
 public:
  LanguageDetector(std::shared_ptr<ApplicationQuery> applicationQuery, std::shared_ptr<SystemInfoQuery> systemInfoQuery)
      : applicationQuery(std::move(applicationQuery)), systemInfoQuery(std::move(systemInfoQuery)) {}

  LanguageCode DetectLanguage() const override;

 private:
  std::shared_ptr<ApplicationQuery> applicationQuery;
  std::shared_ptr<SystemInfoQuery> systemInfoQuery;
};

// The language that was chosen in an authoring tool.
class EditorLanguageDetector : public ILanguageDetector {
 public:
  LanguageCode DetectLanguage() const override;

  std::shared_ptr<EditorPreferencesQuery> preferences = std::make_shared<EditorPreferencesQuery>();
};

}  // namespace tobrin::views
