#pragma once

#include <filesystem>
#include <memory>

#include "engine/render/texture.h"

namespace tobrin::core {

class ITextureLoader {
 public:
  virtual ~ITextureLoader() = default;
  // Throws IoError for a file that cannot be read or is no whole PNG or JPEG picture.
  virtual std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& filePath, bool mipMapsEnabled = false) = 0;
};

class TextureLoader : public ITextureLoader {
 public:
  std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& filePath, bool mipMapsEnabled = false) override;
};

}  // namespace tobrin::core
