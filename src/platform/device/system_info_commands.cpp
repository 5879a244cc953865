#include "platform/device/system_info_commands.h"

#include "base/type_builder.h"
#include "platform/console/runtime_console.h"
#include "platform/device/system_info_helper.h"
#include "platform/logging/log.h"

namespace tobrin::platform {
namespace {

struct Fact {
  std::string_view name;
  std::string_view description;
  std::string (*read)();
};

using Helper = SystemInfoHelper;
constexpr Fact kFacts[] = {
    {"Signature", "Gets the signature of the game.", Helper::Signature},
    {"Model", "Gets the model of this device.", Helper::Model},
    {"Device", "Gets the device identifier of this device.", Helper::Device},
    {"Store", "Gets the store from where the app was downloaded.", Helper::GetStore},
    {"AdvertisingIdType", "Gets the advertising id type for the current platform.", Helper::AdvertisingIdType},
    {"Manufacturer", "Gets the device manufacturer.", Helper::Manufacturer},
    {"AdvertisingId", "Gets the advertising id.", Helper::AdvertisingId},
    {"DeviceId", "Gets the device id.", Helper::DeviceID},
};

template <size_t index>
void LogFact() {
  Log::Debug("SystemInfo", [] { return fmt::format("{}={}", kFacts[index].name, kFacts[index].read()); });
}

}  // namespace

void SystemInfoHelperConsoleCommands::Describe(TypeBuilder<SystemInfoHelperConsoleCommands>& type) {
  [&]<size_t... I>(std::index_sequence<I...>) {
    (type.Handler(kFacts[I].name, &LogFact<I>,
                  ConsoleCommand{"SystemInfoHelper", kFacts[I].name, kFacts[I].description}),
     ...);
  }(std::make_index_sequence<std::size(kFacts)>());
}

}  // namespace tobrin::platform
