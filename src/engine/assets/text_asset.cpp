/*
 * Registers the text asset as an Asset, with a ".txt" loader that takes a file's bytes as its
 * text.
 */
#include "engine/assets/text_asset.h"

#include "base/type_builder.h"

namespace tobrin::engine {

void TextAsset::Describe(TypeBuilder<TextAsset>& type) {
  type.Base<Asset>().Mark(AssetFormat{
      ".txt", [](const AssetFile& file) -> std::shared_ptr<Asset> { return std::make_shared<TextAsset>(file.bytes); }});
}

}  // namespace tobrin::engine
