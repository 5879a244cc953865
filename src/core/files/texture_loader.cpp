/*
 * Reads a whole file, decodes it as a picture and throws IoError with the path when decoding
 * fails, so a caller never gets a half-made texture.
 */
#include "core/files/texture_loader.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/files.h"

namespace tobrin::core {

std::shared_ptr<Texture> TextureLoader::LoadTexture(const std::filesystem::path& filePath, bool mipMapsEnabled) {
  auto texture = std::make_shared<Texture>();
  texture->mipmaps = mipMapsEnabled;
  if (!texture->LoadImage(ReadFile(filePath))) {
    throw IoError(fmt::format("Cannot read {}: it is damaged or not a picture", filePath.string()));
  }
  return texture;
}

}  // namespace tobrin::core
