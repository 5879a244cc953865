#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/template.h"

// How a module gets at its assets through interfaces, without knowing the classes behind them.

namespace tobrin::platform {

class TypeQuery {
 public:
  // The first component of a scene object that is a T. Throws InvalidCastError when there is none.
  template <class T>
  static Ref<T> FindImplementationOfTypeOnPrefab(const SceneObject& object) {
    const Ref<T> component = object.GetComponent<T>();
    if (!component) Refuse("No component on prefab implements interface ", TypeOf<T>());
    return component;
  }

  template <class T>
  static Ref<T> FindImplementationOfTypeOnAsset(const Ref<SceneObject>& object) {
    return FindImplementationOfTypeOnPrefab<T>(*object);
  }

  // The asset itself, or for a template the component of its prototype. The result keeps the asset alive.
  template <class T>
  static std::shared_ptr<T> FindImplementationOfTypeOnAsset(const std::shared_ptr<Asset>& asset) {
    if (const auto* prefab = dynamic_cast<Template*>(asset.get())) {
      return {asset, FindImplementationOfTypeOnPrefab<T>(prefab->Prototype()).Get()};
    }
    std::shared_ptr<T> itself = std::dynamic_pointer_cast<T>(asset);
    if (!itself) Refuse("Asset does not implement interface ", TypeOf<T>());
    return itself;
  }

  // A new copy of the template at a resource path, by its root's first component that is a T. Throws KeyError when
  // there is no such template, and ContentError, making nothing, when its root has no such component.
  template <class T>
  static Ref<T> Instantiate(std::string_view templatePath) {
    return RequireTemplate(templatePath)->Instantiate<T>();
  }

 private:
  [[noreturn]] static void Refuse(std::string_view reason, const Type& wanted);
  static std::shared_ptr<Template> RequireTemplate(std::string_view templatePath);
};

// Loads from a bundle by the file name of a path, whatever its folders and extension.
class AssetLoader {
 public:
  // T is an asset, or a component of a template. Throws KeyError when the bundle has none.
  template <class T>
  static std::shared_ptr<T> GetAsset(const AssetBundle& assetBundle, std::string_view subPathWithExtension) {
    if constexpr (std::derived_from<T, Component>) {
      return GetAssetImplementingType<T>(assetBundle, subPathWithExtension);
    } else {
      return std::static_pointer_cast<T>(Load(assetBundle, subPathWithExtension, TypeOf<T>()));
    }
  }

  // T is an interface of a template's component, or of the data asset `Implementation`.
  template <class T, class Implementation = Template>
  static std::shared_ptr<T> GetAssetImplementingType(const AssetBundle& assetBundle,
                                                     std::string_view subPathWithExtension) {
    return TypeQuery::FindImplementationOfTypeOnAsset<T>(
        Load(assetBundle, subPathWithExtension, TypeOf<Implementation>()));
  }

 private:
  static std::shared_ptr<Asset> Load(const AssetBundle& assetBundle, std::string_view subPath, const Type& type);
};

}  // namespace tobrin::platform
