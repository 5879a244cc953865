#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "views/localization/translation_store.h"

namespace tobrin::engine {
class AssetBundle;
}

namespace tobrin::views {

class IResourcesLoader {
 public:
  virtual ~IResourcesLoader() = default;
  // Empty when there is none.
  virtual std::string LoadTextAssetContents(std::string_view resourcePath) const = 0;
};

class ResourceLoader : public IResourcesLoader {
 public:
  std::string LoadTextAssetContents(std::string_view resourcePath) const override;
};

class IAssetBundleReader {
 public:
  virtual ~IAssetBundleReader() = default;
  virtual bool Contains(std::string_view assetName) const = 0;
  virtual std::optional<std::string> GetTextAssetContents(std::string_view assetName) const = 0;
};

class AssetBundleReader : public IAssetBundleReader {
 public:
  explicit AssetBundleReader(std::shared_ptr<AssetBundle> assetBundle) : assetBundle(std::move(assetBundle)) {}

  bool Contains(std::string_view assetName) const override;
  std::optional<std::string> GetTextAssetContents(std::string_view assetName) const override;

 private:
  std::shared_ptr<AssetBundle> assetBundle;
};

// A language is not available, and gives nothing, when its file or the key file is missing, empty, short or malformed.
class TranslationLoader {
 public:
  explicit TranslationLoader(std::shared_ptr<IResourcesLoader> resources) : resourcesLoader(std::move(resources)) {}

  // From what ships with the game.
  std::optional<TranslationStore> TryLoadTranslations(LanguageCode languageCode) const;
  static std::optional<TranslationStore> TryLoadFromBundle(LanguageCode languageCode, const IAssetBundleReader& bundle);

 private:
  std::shared_ptr<IResourcesLoader> resourcesLoader;
};

}  // namespace tobrin::views
