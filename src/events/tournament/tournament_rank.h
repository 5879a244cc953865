#pragma once

#include "economy/inventory/inventory_item.h"

namespace tobrin::events {

using economy::TournamentRank;

}  // namespace tobrin::events
