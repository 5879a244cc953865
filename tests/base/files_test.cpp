/*
 * Checks that a failed write leaves the old file whole, and how unreadable paths are reported.
 */
#include "base/files.h"

#include <csignal>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "fixtures/base/fixtures.h"

namespace tobrin {
namespace {

TEST(Files, AWriteThatRunsOutOfSpaceLeavesTheOldFileAndNoLitter) {
  const TemporaryFolder folder;
  const auto file = folder / "saves/game";
  WriteFile(file, "old");

  rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  const rlimit tight{1000, before.rlim_max};
  // Passing the size limit raises a signal that ends the process by default; ignored, it lets the
  // write fail with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tight);
  EXPECT_THROW(WriteFile(file, std::string(2000, 'x')), IoError);
  setrlimit(RLIMIT_FSIZE, &before);

  EXPECT_EQ(ReadFile(file), "old");
  // A single entry means that no half-written temporary file stayed behind.
  EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder / "saves")), 1);
}

TEST(Files, WhatIsNoFileCannotBeRead) {
  const TemporaryFolder folder;
  EXPECT_THROW(ReadFile(folder / "missing"), IoError);
  EXPECT_FALSE(TryReadFile(folder.path));
}

}  // namespace
}  // namespace tobrin
