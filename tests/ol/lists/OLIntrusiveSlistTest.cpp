/*
 * Exercises a singly linked list whose links sit inside the caller's items, bounded by a head and
 * an end that are not elements. Operations by index report a bad index to the error handler and,
 * if it returns, leave the list as it was. Operations by link answer null for a link they cannot
 * remove and report nothing. With the recorder installed the refusals can be inspected; the last
 * test runs under the default handler, where a bad index ends the process.
 */
#include "ol/lists/OLIntrusiveSlist.h"

#include <gtest/gtest.h>

#include <vector>

#include "ol/ErrorRecorder.h"
#include "ol/errors/OLRaise.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"

namespace {

struct Item {
  // Must stay the first member: Values casts a link's address straight to an Item.
  OLSlistLink link;
  int value;
};

std::vector<int> Values(const OLIntrusiveSlist& list) {
  std::vector<int> values;
  // The walk ends at the list's own end link, not at null, so the loop compares with End().
  for (const OLSlistLink* link = list.First(); link != list.End(); link = link->next) {
    values.push_back(reinterpret_cast<const Item*>(link)->value);
  }
  return values;
}

class OLIntrusiveSlistTest : public ::testing::Test {
 protected:
  Item a{{}, 1}, b{{}, 2}, c{{}, 3}, stranger{{}, 9};
  ol::test::ErrorRecorder recorder;
};

TEST_F(OLIntrusiveSlistTest, EmptyListRefusesIndexZeroButInsertsThere) {
  OLIntrusiveSlist list;
  // Lookup needs an index below the count, while insertion also takes the count itself. Index 0 of
  // an empty list is therefore refused here and accepted below.
  EXPECT_EQ(list.LinkAt(0), nullptr);
  EXPECT_EQ(ol::test::ErrorRecorder::Texts(),
            std::vector<std::string>{"[INDEXERR] Illegal Index (0) for collection or string with 0 elements"});
  EXPECT_EQ(list.Last(), list.Head());

  list.InsertAtIndex(0, &a.link);
  EXPECT_EQ(list.First(), &a.link);
  EXPECT_EQ(list.Last(), &a.link);
  EXPECT_EQ(a.link.next, list.End());
  EXPECT_EQ(list.Count(), 1u);
}

TEST_F(OLIntrusiveSlistTest, InsertsAtEveryPositionAndRefusesIndicesBeyondTheCount) {
  OLIntrusiveSlist list(&b.link);
  list.InsertAtIndex(1, &c.link);  // append
  list.InsertAtIndex(0, &a.link);  // front
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.LinkAt(2), &c.link);
  EXPECT_EQ(list.Last(), &c.link);
  EXPECT_TRUE(list.Contains(&b.link));
  EXPECT_FALSE(list.Contains(&stranger.link));
  EXPECT_FALSE(list.Contains(nullptr));

  // With three elements, 3 would still append; 4 is the first index refused for insertion, whereas
  // removal already refuses 3.
  list.InsertAtIndex(4, &stranger.link);
  list.InsertAtIndex(OL_NPOS, &stranger.link);
  EXPECT_EQ(list.RemoveAtIndex(3), nullptr);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ol::test::ErrorRecorder::Texts(),
            (std::vector<std::string>{
                "[INDEXERR] Illegal Index (4) for collection or string with 3 elements",
                "[NPOSINDEX] The value OL_NPOS cannot be used as an index.",
                "[INDEXERR] Illegal Index (3) for collection or string with 3 elements"}));
}

TEST_F(OLIntrusiveSlistTest, UnlinkOfAStrangerChangesNothing) {
  OLIntrusiveSlist list(&a.link);
  list.LinkAfter(&a.link, &b.link);
  EXPECT_EQ(list.Unlink(&stranger.link), nullptr);
  EXPECT_EQ(list.Unlink(nullptr), nullptr);
  // Head and end are not elements, so neither can be unlinked. The end must go on pointing to
  // itself afterwards, as checked below.
  EXPECT_EQ(list.Unlink(list.Head()), nullptr);
  EXPECT_EQ(list.Unlink(const_cast<OLSlistLink*>(list.End())), nullptr);
  EXPECT_EQ(list.End()->next, list.End());
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Last(), &b.link);
}

TEST_F(OLIntrusiveSlistTest, RemovingTheLastLinkMovesLastBack) {
  OLIntrusiveSlist list;
  list.InsertAtIndex(0, &a.link);
  list.InsertAtIndex(1, &b.link);
  list.InsertAtIndex(2, &c.link);
  // The head counts as the predecessor of the first link, so removing the first link needs no
  // special case for callers.
  EXPECT_EQ(list.FindPredecessor(&a.link), list.Head());
  EXPECT_EQ(list.FindPredecessor(&c.link), &b.link);
  EXPECT_EQ(list.FindPredecessor(&stranger.link), nullptr);

  // Removing the last link has to move Last back to its predecessor, or a later append would hang
  // on a link no longer in the list.
  EXPECT_EQ(list.Unlink(&c.link), &c.link);
  // A removed link gets a null next, unlike the last link in a list, which points to the end.
  EXPECT_EQ(c.link.next, nullptr);
  EXPECT_EQ(list.Last(), &b.link);
  EXPECT_EQ(list.RemoveAtIndex(0), &a.link);
  EXPECT_EQ(list.RemoveAtIndex(0), &b.link);
  EXPECT_EQ(list.Last(), list.Head());
  EXPECT_EQ(list.First(), list.End());
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.UnlinkAfter(list.Head()), nullptr);  // nothing after the head of an empty list
  EXPECT_EQ(list.UnlinkAfter(nullptr), nullptr);

  list.LinkAfter(list.Head(), &c.link);  // the list object stands before the first link
  EXPECT_EQ(Values(list), (std::vector<int>{3}));
  // None of the null results above went through the error handler.
  EXPECT_TRUE(ol::test::ErrorRecorder::Errors().empty());
}

TEST(OLIntrusiveSlistDeathTest, IndexBeyondTheCountIsFatalWithTheDefaultHandler) {
  // The pattern ^$ demands an empty stderr, so the child must exit inside LinkAt(7), before the
  // message after it is printed. The responder answers the box without writing anything for the
  // same reason.
  EXPECT_EXIT(
      {
        plat::Current<plat::MessageBoxLog>().SetResponder([](const plat::MessageBoxRecord&) {
          return IDOK;
        });
        Item items[3] = {};
        OLIntrusiveSlist list;
        for (Item& item : items) list.InsertAtIndex(list.Count(), &item.link);
        list.LinkAt(7);
        std::fprintf(stderr, "still running\n");
      },
      ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
