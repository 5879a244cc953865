#pragma once

#include <cstdint>
#include <string_view>

#include "base/namespaces.h"

// The numbers of the binary rig layout, shared by the bake that writes it and the reader.
namespace tobrin::engine {

inline constexpr std::string_view kSkeletonFormatVersion = "3.3";

enum class TimelineKind : uint8_t { Scale, Rotate, Translate, Attachment, Color, FlipX, FlipY };
enum class AttachmentKind : uint8_t { Region, BoundingBox, Mesh, WeightedMesh };
enum class SlotBlend : uint8_t { Normal, Additive, Multiply, Screen };

}  // namespace tobrin::engine
