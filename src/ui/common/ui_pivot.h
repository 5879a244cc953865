#pragma once

#include "base/type.h"

namespace tobrin::ui {

// Where content sits inside its rectangle, row by row.
enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
void Describe(TypeBuilder<UIPivot>& type);

enum class Alignment { Left, Center, Right };
void Describe(TypeBuilder<Alignment>& type);

enum class VAlignment { Top, Center, Bottom };
void Describe(TypeBuilder<VAlignment>& type);

// Whether a size shrinks or grows to reach an aspect ratio.
enum class AspectCorrection { Fit, Fill };
void Describe(TypeBuilder<AspectCorrection>& type);

constexpr Alignment GetAlignment(UIPivot pivot) { return static_cast<Alignment>(static_cast<int>(pivot) % 3); }
constexpr VAlignment GetVAlignment(UIPivot pivot) { return static_cast<VAlignment>(static_cast<int>(pivot) / 3); }

}  // namespace tobrin::ui
