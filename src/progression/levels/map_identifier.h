#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tobrin::progression {

// Names a map, and with it the level database that holds the map's levels.
struct MapIdentifier {
  MapIdentifier() = default;
  MapIdentifier(std::string id) : ID(std::move(id)) {}    // NOLINT(google-explicit-constructor): names convert freely
  MapIdentifier(const char* id) : ID(std::string(id)) {}  // NOLINT(google-explicit-constructor)

  static const MapIdentifier Main;
  static const MapIdentifier Daily;
  static const MapIdentifier Tournament;
  static const MapIdentifier OneLifeChallenge;
  static const MapIdentifier TreasureHunt;
  static const MapIdentifier Empty;  // its ID is null, and it names no database

  // Ordinal equality; two null IDs are equal, and null never equals a text.
  bool operator==(const MapIdentifier& other) const = default;
  std::string ToString() const { return ID.value_or(std::string()); }

  std::optional<std::string> ID;
};

inline const MapIdentifier MapIdentifier::Main{"Main"};
inline const MapIdentifier MapIdentifier::Daily{"Daily"};
inline const MapIdentifier MapIdentifier::Tournament{"Tournament"};
inline const MapIdentifier MapIdentifier::OneLifeChallenge{"OneLifeChallenge"};
inline const MapIdentifier MapIdentifier::TreasureHunt{"TreasureHunt"};
inline const MapIdentifier MapIdentifier::Empty{};

}  // namespace tobrin::progression
