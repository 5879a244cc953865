#pragma once

#include <string>
#include <string_view>

#include "base/json.h"

namespace tobrin::core::URLHelper {

// A setting: where the social network keeps the pages of its apps.
inline std::string socialAppsHost = "apps.social.invalid";

// Hands the address to the system, which says nothing about the outcome.
void OpenURL(std::string_view url);
void OpenFacebookApp(std::string_view facebookAppId);

// "+" is a space; a "%" that starts no escape stays.
std::string UrlDecode(std::string_view text);
// The texts of "a=1&b=2", alone or after a "?". The last value of a key wins.
Hashtable ParseQueryParams(std::string_view text);

}  // namespace tobrin::core::URLHelper
