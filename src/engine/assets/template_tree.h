#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/content_node.h"
#include "base/type.h"
#include "engine/scene/asset.h"

namespace tobrin::engine {

// An object of a template once its nested templates, shorthands, parameters and overrides are worked in.
struct TemplateObject {
  struct Part {
    std::string key;  // "UISprite", or "UISprite#2" for a second one
    const Type* type = nullptr;
    ContentNode place;
    ContentNode fields;
  };

  // What a path names, seen from this object. Throws a ContentError.
  TemplateObject& Resolve(std::string_view path, const ContentNode& mention);

  std::string key;  // its name, and "#2" when it shares that with a sibling
  ContentNode place;
  std::map<std::string, ContentNode, std::less<>> settings;  // name, active, layer, position, rotation, scale
  std::vector<Part> components;
  TemplateObject* parent = nullptr;
  std::vector<std::unique_ptr<TemplateObject>> children;
  std::vector<ContentNode> sources;  // of the templates whose root it is
};

std::unique_ptr<TemplateObject> ExpandTemplate(const ContentNode& source, AssetLibrary& library);

// A key without its "#2".
std::string_view NameOfKey(std::string_view key);

}  // namespace tobrin::engine
