#include <fmt/format.h>

#include "drive/extensions.h"
#include "platform/storage/player_prefs.h"
#include "service/server.h"
#include "support/review/review_manager.h"

// Player support as the service keeps it.
namespace tobrin::drive {

// The dump key `support`: the messages of every conversation, oldest first, as "user review More levels" (the
// sender, the context when there is one, and the text). Empty offline.
void AddSupportDumpKey(Driver& driver, std::shared_ptr<service::Server> server) {
  driver.AddDumpKey("support", [server]() -> JsonValue {
    ArrayList dump;
    if (!server) return JsonValue(dump);
    for (const Hashtable& row :
         server->service.Inspect("SELECT sender, context, body FROM support_messages ORDER BY created, id")) {
      const std::string context = row["context"].TryString().value_or("");
      dump.Add(fmt::format("{} {}{}", row["sender"].TryString().value_or(""), context.empty() ? "" : context + " ",
                           row["body"].TryString().value_or("")));
    }
    return JsonValue(dump);
  });
  // The dump key `review`: the marked runs since the last question, and whether it may come again.
  driver.AddDumpKey("review", [] {
    using support::ReviewManagerBase;
    return JsonValue(ArrayList{
        fmt::format("runs {}", QuorvelPlayerPrefs::GetInt(std::string(ReviewManagerBase::PREFS_PERSISTED_RUNS_COUNT))),
        QuorvelPlayerPrefs::GetBool(std::string(ReviewManagerBase::PREFS_SHOULD_ASK_AGAIN), true) ? "asks again"
                                                                                                  : "silenced"});
  });
}

}  // namespace tobrin::drive
