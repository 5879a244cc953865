#include "base/diagnostics.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/atlas.h"
#include "engine/assets/template.h"
#include "engine/scene/scene.h"
#include "engine/types.h"

namespace tobrin::engine {
namespace {

// An archive's checksums would keep nearly every mutation away from the readers behind it, so the input also stands in
// for a baked file of each kind.
class SameBytes : public AssetLibrary {
 public:
  explicit SameBytes(std::string_view bytes) : bytes(bytes) {}

  const std::vector<std::string>& Files() const override {
    static const std::vector<std::string> names = {"A.atlas", "B.data", "C.template"};
    return names;
  }
  std::optional<std::string> ReadFile(const std::string& file) const override {
    return std::ranges::count(Files(), file) > 0 ? std::optional(bytes) : std::nullopt;
  }

 private:
  std::string bytes;
};

void Use(const AssetBundle& bundle) {
  for (const std::string& name : bundle.GetAllAssetNames()) {
    try {
      bundle.LoadAsset<Atlas>(name);
      bundle.LoadAsset<Asset>(name);
      if (const auto source = bundle.LoadAsset<Template>(name)) source->InstantiateInactive();
    } catch (const Error&) {
      // Refusing is the right answer to garbage.
    }
  }
  Scene::Current().Clear();
}

}  // namespace
}  // namespace tobrin::engine

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tobrin::SetPrintedSeverity(std::nullopt);
  tobrin::RegisterEngineTypes(tobrin::TypeRegistry::Global());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tobrin::engine;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto bundle = AssetBundle::LoadFromMemory(bytes)) Use(*bundle);
  Use(AssetBundle("", std::make_shared<SameBytes>(bytes)));
  return 0;
}
