#pragma once

#include <string>

#include "base/type.h"
#include "engine/scene/asset.h"

namespace tobrin::engine {

// A .txt, .json or .csv file of content/text/.
class TextAsset : public Asset {
 public:
  static void Describe(TypeBuilder<TextAsset>& type);

  explicit TextAsset(std::string text = "") : text(std::move(text)) {}

  std::string text;
};

}  // namespace tobrin::engine
