/*
 * Turns a language code into its upper-case name by using the enum value as an index into a table.
 * The names must therefore stand in the order of the enum: the static assertion compares only the
 * count and would not notice two swapped entries.
 */
#include "views/localization/language_code.h"

#include <iterator>

namespace tobrin::views {
namespace {

// clang-format off
constexpr std::string_view kNames[] = {
    "N", "AA", "AB", "AF", "AM", "AR", "AS", "AY", "AZ", "BA", "BE", "BG", "BH", "BI", "BN", "BO", "BR", "CA", "CO",
    "CS", "CY", "DA", "DE", "DZ", "EL", "EN", "EO", "ES", "ET", "EU", "FA", "FI", "FJ", "FO", "FR", "FY", "GA", "GD",
    "GL", "GN", "GU", "HA", "HI", "HE", "HR", "HU", "HY", "IA", "ID", "IE", "IK", "IN", "IS", "IT", "IU", "IW", "JA",
    "JI", "JW", "KA", "KK", "KL", "KM", "KN", "KO", "KS", "KU", "KY", "LA", "LN", "LO", "LT", "LV", "MG", "MI", "MK",
    "ML", "MN", "MO", "MR", "MS", "MT", "MY", "NA", "NE", "NL", "NO", "OC", "OM", "OR", "PA", "PL", "PS", "PT", "QU",
    "RM", "RN", "RO", "RU", "RW", "SA", "SD", "SG", "SH", "SI", "SK", "SL", "SM", "SN", "SO", "SQ", "SR", "SS", "ST",
    "SU", "SV", "SW", "TA", "TE", "TG", "TH", "TI", "TK", "TL", "TN", "TO", "TR", "TS", "TT", "TW", "UG", "UK", "UR",
    "UZ", "VI", "VO", "WO", "XH", "YI", "YO", "ZA", "ZH", "ZU", "PT_BR", "PT_PT", "EN_US", "EN_GB", "EN_AU", "FR_CA",
    "ZH_HANS", "ZH_HANT",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<size_t>(LanguageCode::ZH_HANT) + 1);

}  // namespace

std::string_view NameOf(LanguageCode code) {
  // A negative value turns into a huge index here, so it too fails the bound check below and gives
  // "N".
  const auto index = static_cast<size_t>(code);
  return kNames[index < std::size(kNames) ? index : 0];
}

}  // namespace tobrin::views
