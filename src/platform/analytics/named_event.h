#pragma once

#include "base/fixed_text.h"
#include "platform/analytics/analytics.h"

namespace tobrin::platform {

// An event that adds only its name to its parameters: `using DownloadStarted = NamedEvent<"started", DownloadEvent>`.
template <FixedText name, class Parameters>
struct NamedEvent : Parameters {
  static void Describe(TypeBuilder<NamedEvent>& type) {
    type.template Base<Parameters>().Mark(EventAttribute{name.text});
  }
};

}  // namespace tobrin::platform
