#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/skeleton/skeleton_data.h"

namespace tobrin::engine {

// Finds the picture of an attachment by its path; none when there is no such picture.
using AttachmentLoader = std::function<std::optional<AttachmentImage>(const std::string& path)>;

struct SkeletonVersion {
  int major = 0, minor = 0, revision = 0;

  friend bool operator==(SkeletonVersion, SkeletonVersion) = default;
};

// "3.3.10"; a part that is missing or no number counts as 0.
SkeletonVersion GetVersion(std::string_view version);

// Reads a binary rig file of the layout 3.0 to 3.3, with every length multiplied by `scale`. The bytes may come from
// anywhere: whatever is wrong with them throws an Error, and every index in the result is valid.
SkeletonData ReadSkeleton(std::string_view bytes, const AttachmentLoader& attachmentLoader, float scale = 1);

}  // namespace tobrin::engine
