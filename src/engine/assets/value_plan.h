#pragma once

#include <functional>
#include <memory>
#include <span>

#include "base/content_node.h"
#include "base/type.h"
#include "engine/scene/asset.h"

// Content is parsed, checked and resolved once, into plans that then only assign.
namespace tobrin::engine {

// The mark of a type that reads itself from content, in place of having its members set: a board drawn in characters.
struct ContentReader {
  void (*read)(void* value, const ContentNode& node) = nullptr;
};

// The objects and components of the copy that is being made, which its references point at.
using Targets = std::span<const std::shared_ptr<Object>>;
using ValuePlan = std::function<void(void* value, Targets targets)>;

struct PlanContext {
  AssetLibrary& library;
  // The index among the targets of what a path names. Only templates have any.
  std::function<size_t(const ContentNode& path, const Type& wanted)> findTarget;
};

// All of these throw a ContentError.
ValuePlan PlanValue(const Type& type, const ContentNode& node, const PlanContext& context);
// Sets the members that the map names and leaves the others; the key `class` is none of them.
ValuePlan PlanFields(const Type& type, const ContentNode& fields, const PlanContext& context);
// The registered type of that name, which can be made without arguments.
const Type& FindContentType(const ContentNode& name);

}  // namespace tobrin::engine
