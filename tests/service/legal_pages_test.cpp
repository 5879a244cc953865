#include <gtest/gtest.h>

#include "fixtures/base/fixtures.h"
#include "service/service.h"

namespace tobrin::service {
namespace {

TEST(LegalPages, SayThatNothingLeavesTheMachine) {
  TemporaryFolder folder;
  Service service{{folder / "data", folder / "assets", [](std::string_view) { return "game"; }}};
  const Response terms = service.Handle({.method = "GET", .path = "/legal/tos.html"});
  EXPECT_EQ(terms.status, 200);
  EXPECT_EQ(terms.contentType, "text/html; charset=utf-8");
  EXPECT_NE(terms.body.find("Terms of Service"), std::string::npos);
  const Response privacy = service.Handle({.method = "GET", .path = "/legal/privacy.html"});
  EXPECT_NE(privacy.body.find("sends nothing to anybody"), std::string::npos);
  EXPECT_NE(privacy.body.find("127.0.0.1"), std::string::npos);
}

}  // namespace
}  // namespace tobrin::service
