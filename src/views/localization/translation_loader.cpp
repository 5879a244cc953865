/*
 * Fetches a language's texts and the key file as strings, from the game's resources or from an
 * asset bundle, and has them parsed into a TranslationStore. Both routes end in Read, which turns
 * missing or malformed files into an empty result, so that a caller can try another language.
 */
#include "views/localization/translation_loader.h"

#include "base/error.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "platform/logging/log.h"
#include "views/localization/localization_constants.h"

namespace tobrin::views {
namespace {

using LocalizationConstants::kFilenameKeys;
using LocalizationConstants::kLogCategory;

std::optional<TranslationStore> Read(std::string_view language, const std::string& texts, const std::string& keys) {
  // An empty string stands for a missing file here, since the readers below give one for an absent
  // asset. That is no error and is not logged, unlike a file of the wrong form.
  if (texts.empty() || keys.empty()) return std::nullopt;
  try {
    return TranslationStoreDeserializer::DeserializeTranslationsWithKeyMap({{std::string(language), texts}}, keys);
  } catch (const FormatError& error) {
    Log::Warning(kLogCategory, "Skipped language {}: {}", language, error.what());
    return std::nullopt;
  }
}

}  // namespace

std::string ResourceLoader::LoadTextAssetContents(std::string_view resourcePath) const {
  const std::shared_ptr<TextAsset> asset = Resources::Load<TextAsset>(resourcePath);
  return asset ? asset->text : "";
}

bool AssetBundleReader::Contains(std::string_view assetName) const { return assetBundle->Contains(assetName); }

std::optional<std::string> AssetBundleReader::GetTextAssetContents(std::string_view assetName) const {
  const std::shared_ptr<TextAsset> asset = assetBundle->LoadAsset<TextAsset>(assetName);
  return asset ? std::optional(asset->text) : std::nullopt;
}

std::optional<TranslationStore> TranslationLoader::TryLoadTranslations(LanguageCode languageCode) const {
  const std::string_view name = NameOf(languageCode);
  // Texts and keys are matched by position, so both files must come from the same source. A bundle
  // therefore brings its own key file.
  return Read(name, resourcesLoader->LoadTextAssetContents(name),
              resourcesLoader->LoadTextAssetContents(kFilenameKeys));
}

std::optional<TranslationStore> TranslationLoader::TryLoadFromBundle(LanguageCode languageCode,
                                                                     const IAssetBundleReader& bundle) {
  const std::string_view name = NameOf(languageCode);
  // Assets in a bundle are named with their extension, while resources are asked for by the bare
  // name.
  const auto fileOf = [](std::string_view asset) { return std::string(asset) + ".json"; };
  // A bundle without this language ends here, before either file is read.
  if (!bundle.Contains(fileOf(name))) return std::nullopt;
  return Read(name, bundle.GetTextAssetContents(fileOf(name)).value_or(""),
              bundle.GetTextAssetContents(fileOf(kFilenameKeys)).value_or(""));
}

}  // namespace tobrin::views
