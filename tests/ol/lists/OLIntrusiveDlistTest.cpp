/*
 * Exercises a doubly linked list whose links are supplied by the caller, together with the
 * iterator that walks and edits it. The list is bounded by a head and a tail that are not
 * elements; an iterator standing on either reports a null current link.
 */
#include "ol/lists/OLIntrusiveDlist.h"

#include <gtest/gtest.h>

#include "ol/ErrorRecorder.h"
#include "ol/lists/OLIntrusiveDlistIterator.h"

namespace {

TEST(OLIntrusiveDlistTest, RemovingTheFirstLinkLeavesTheIteratorOnTheHead) {
  OLDlistLink a, b, c;
  OLIntrusiveDlist list;
  list.InsertAtIndex(0, &a);
  list.InsertAtIndex(1, &c);
  list.InsertAtIndex(1, &b);
  OLIntrusiveDlistIterator it(list);
  EXPECT_EQ(it.Advance(1), &a);
  EXPECT_TRUE(it.AtFirst());
  // Removal steps the iterator back to the link before, here the head, so the following Advance(1)
  // reaches b instead of skipping it.
  EXPECT_EQ(it.RemoveCurrent(), &a);
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_EQ(it.Advance(1), &b);
  EXPECT_EQ(list.Count(), 2u);
  // Advancing too far stops on the tail, which is why a single step back finds c.
  EXPECT_EQ(it.Advance(5), nullptr);
  EXPECT_EQ(it.Retreat(1), &c);
  EXPECT_TRUE(it.AtLast());
  EXPECT_EQ(it.Retreat(9), nullptr);
}

TEST(OLIntrusiveDlistTest, UnlinkOfNullChangesNothing) {
  OLDlistLink a;
  OLIntrusiveDlist list(&a);
  EXPECT_EQ(list.Unlink(nullptr), nullptr);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_TRUE(list.Contains(&a));
  EXPECT_FALSE(list.Contains(nullptr));
  EXPECT_EQ(list.RemoveAtIndex(0), &a);
  // In an empty list the ends meet: First gives the tail and Last gives the head, not null.
  EXPECT_EQ(list.First(), list.Tail());
  EXPECT_EQ(list.Last(), list.Head());
}

TEST(OLIntrusiveDlistTest, IndexesBeyondTheCountAreRefused) {
  ol::test::ErrorRecorder recorder;
  OLDlistLink a, b;
  OLIntrusiveDlist list(&a);
  EXPECT_EQ(list.LinkAt(1), nullptr);
  EXPECT_EQ(list.LinkAt(0xFFFFFFFFu), nullptr);
  // Inserting accepts an index up to the count, so 1 would append here and 2 is refused.
  list.InsertAtIndex(2, &b);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_EQ(ol::test::ErrorRecorder::Texts(),
            (std::vector<std::string>{"[INDEXERR] Illegal Index (1) for collection or string with 1 elements",
                                      "[NPOSINDEX] The value OL_NPOS cannot be used as an index.",
                                      "[INDEXERR] Illegal Index (2) for collection or string with 1 elements"}));
}

TEST(OLIntrusiveDlistTest, ToLastOnAnEmptyListStandsOnTheTail) {
  OLIntrusiveDlist list;
  OLIntrusiveDlistIterator it(list);
  it.ToLast();
  EXPECT_EQ(it.Current(), nullptr);
  OLDlistLink a;
  it.InsertAfterCurrent(&a);
  EXPECT_EQ(list.First(), &a);
}

}  // namespace
