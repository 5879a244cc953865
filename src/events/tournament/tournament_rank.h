#pragma once

#include "base/type_builder.h"

namespace tobrin::events {

// The rank of a ticket tournament, and of the ticket that pays for it. The numbers are those of the service's
// tournament types.
enum class TournamentRank { None = 0, Bronze = 1, Silver = 2, Gold = 3 };
void Describe(TypeBuilder<TournamentRank>& type);

}  // namespace tobrin::events
