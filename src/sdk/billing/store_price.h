#pragma once

#include <string>
#include <string_view>

#include "engine/system/system_language.h"

namespace tobrin::sdk {

// A price as a store writes it for the device's language, from the price in plain digits ("0.99") and its currency's
// code: "€0.99" in English and Japanese, "0,99 €" in German and Polish, each with its own grouping of thousands. A
// currency without a sign of its own is written with its code, "CHF 0.99"; a yen has no cents. A price that is no
// number stands as it is.
std::string StorePrice(std::string_view price, std::string_view currencyCode, engine::SystemLanguage language);

}  // namespace tobrin::sdk
