/*
 * Holds the fallback language and the fixed names that the localization code shares.
 */
#pragma once

#include <string_view>

#include "views/localization/language_code.h"

namespace tobrin::views::LocalizationConstants {

// `CreatePriorityList` puts this last, so its translations are tried when no closer language has
// any.
inline constexpr LanguageCode kDefaultLanguage = LanguageCode::EN;
inline constexpr std::string_view kAssetBundleId = "LocalizedTranslations";
inline constexpr std::string_view kFilenameKeys = "Keys";
inline constexpr std::string_view kLogCategory = "Localization";
inline constexpr std::string_view kEditorPrefKeyLanguage = "Quorvel_Editor_Localization_Language";

}  // namespace tobrin::views::LocalizationConstants
