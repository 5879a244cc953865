/*
 * Compares pairs of JSON trees and checks the flat path lists that say what to set and what to
 * remove, then checks that a callback can stop the walk early.
 */
#include "core/collections/hashtable_difference.h"

#include <gtest/gtest.h>

namespace tobrin {
namespace {

using namespace HashtableDifference;

TEST(HashtableDifference, ListsWhatToSetAndWhatToRemove) {
  // Plain values compare as text, so 1 equals "1", but inside lists they do not, and a changed
  // list is replaced whole. A null in the next tree is a value to set, not a removal. A changed
  // map with a dotted key is also set whole, since r.a.x.y could not be told from nested keys.
  const struct {
    const char *current, *next, *toChange, *toRemove;
  } cases[] = {
      {R"({"a":1,"n":null,"l":[1,"x"]})", R"({"a":"1","n":null,"l":[1,"x"]})", "{}", "{}"},
      {R"({"a":{"b":1,"c":2},"d":1})", R"({"a":{"b":3}})", R"({"r.a.b":3})", R"({"r.a.c":true,"r.d":true})"},
      {R"({"a":1,"b":{"x":1}})", R"({"a":{"x":1},"b":5,"c":{"x":1}})", R"({"r.a":{"x":1},"r.b":5,"r.c":{"x":1}})",
       "{}"},
      {R"({"a":1})", R"({"a":null,"b":null})", R"({"r.a":null,"r.b":null})", "{}"},
      {R"({"a":[1],"b":[1],"c":[{"x":[1]}],"d":[{"x":1}]})", R"({"a":[1,2],"b":["1"],"c":[{"x":[1]}],"d":[{"x":2}]})",
       R"({"r.a":[1,2],"r.b":["1"],"r.d":[{"x":2}]})", "{}"},
      {R"({"a":{"x.y":1,"z":1},"b":{"x.y":1},"c":{"k":{"p.q":1}}})",
       R"({"a":{"x.y":2,"z":1},"b":{},"c":{"k":{"p.q":1}}})", R"({"r.a":{"x.y":2,"z":1},"r.b":{}})", "{}"},
  };
  for (const auto& [current, next, toChange, toRemove] : cases) {
    Hashtable changes, removals;
    CollectDiffPaths(ParseJson(current).AsMap(), ParseJson(next).AsMap(), "r.", changes, removals);
    EXPECT_EQ(WriteJson(changes), toChange);
    EXPECT_EQ(WriteJson(removals), toRemove);
    EXPECT_EQ(AnyDifference(ParseJson(current).AsMap(), ParseJson(next).AsMap()), !changes.empty());
  }
}

TEST(HashtableDifference, ABreakEndsTheWalkAtEveryDepth) {
  int reports = 0;
  // One report means that neither the rest of the inner map nor the remaining outer keys were
  // reported.
  EXPECT_FALSE(EnumerateDifferences({{"a", Hashtable()}, {"gone", 1}}, {{"a", Hashtable{{"x", 1}, {"y", 2}}}, {"b", 1}},
                                    "", [&](auto&&...) { return ++reports, CallbackResult::Break; }));
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace tobrin
