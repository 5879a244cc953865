#include "service/database.h"

#include <chrono>
#include <thread>

#include "fixtures/base/fixtures.h"

namespace tobrin::service {
namespace {

TEST(ServiceDatabase, FoldsItsLogInWhileNoCommitWaitsForIt) {
  const TemporaryFolder folder;
  Database database(folder / "service.db");
  database.Run("CREATE TABLE rows (text TEXT)");
  const std::string row(3000, 'x');
  for (int count = 0; count < 1500; ++count) database.Run("INSERT INTO rows VALUES (?)", {row});

  // Past SQLite's mark, the log is folded into the file beside the commits, which no longer do it themselves.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::filesystem::file_size(folder / "service.db") < 1500 * row.size() &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(std::filesystem::file_size(folder / "service.db"), 1500 * row.size());
  EXPECT_EQ(database.FindOne("SELECT COUNT(*) AS count FROM rows")->At("count"), 1500);

  // And the statements kept prepared see the table change under them.
  database.Run("ALTER TABLE rows ADD COLUMN more INTEGER DEFAULT 7");
  EXPECT_EQ(database.FindOne("SELECT COUNT(*) AS count FROM rows")->At("count"), 1500);
  EXPECT_EQ(database.FindOne("SELECT more FROM rows")->At("more"), 7);
}

}  // namespace
}  // namespace tobrin::service
