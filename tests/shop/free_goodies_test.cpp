#include <gtest/gtest.h>

#include "shop/freebooster/free_goodies_view.h"

namespace tobrin::shop::FreeBooster {
namespace {

using Info = FreeGoodiesView::FreeGoodiesInfo;

TEST(FreeGoodies, TheResultReadsAsNoBoosterUnlessTheViewGaveOne) {
  const Info paid = Info::FromResult(Any(Info{.gotFreeBee = true, .paidForFreeBee = true}));
  EXPECT_TRUE(paid.gotFreeBee);
  EXPECT_TRUE(paid.paidForFreeBee);
  for (const Any& closedFromOutside : {Any(0), Any()}) {
    const Info none = Info::FromResult(closedFromOutside);
    EXPECT_FALSE(none.gotFreeBee);
    EXPECT_FALSE(none.paidForFreeBee);
  }
}

}  // namespace
}  // namespace tobrin::shop::FreeBooster
