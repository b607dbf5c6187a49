#include "pipeline/filters/spooling/PageSpool.h"

#include <gtest/gtest.h>

#include "model/core/MCountedRef.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/SpoolingFixture.h"

namespace pipeline::test {
namespace {

class PageSpoolTest : public SpoolingTest {
 protected:
  GCommandRef SpooledPage(PageSpool& spool, int16_t number) {
    GCommandRef start(new GPageStart(PageState(number), 0));
    EXPECT_TRUE(spool.BeginPage(static_cast<GPageStart*>(start.Get())));
    GCommandRef end(new GPageEnd());
    return spool.FinishPage(static_cast<GPageEnd*>(end.Get()));
  }
};

// A sheet side a filter ahead put together from two of its spooled pages (a booklet's):
// its repeat holds a repeat of each piece, reading the piece's file, which goes with the
// last entry on it.
TEST_F(PageSpoolTest, ARepeatOfAGroupOfSpooledPiecesRepeatsEveryPiece) {
  PageSpool spool(u"tst", u".tfn");
  GCommandRef start(new GDocumentStart(u"doc", "job", u"out", &driver, DocumentState({}), 0));
  spool.StartDocument(static_cast<GDocumentStart*>(start.Get()));
  GCommandRef side(new GCommandComposite());
  {
    GCommandRef left = SpooledPage(spool, 8);
    GCommandRef right = SpooledPage(spool, 1);
    ASSERT_TRUE(left && right);
    side->Add(left.Get());
    side->Add(right.Get());
  }
  ASSERT_EQ(SpoolFiles().size(), 2u);
  GCommandRef repeat = spool.Repeat(side);
  ASSERT_TRUE(repeat);
  EXPECT_NE(repeat.Get(), side.Get());
  EXPECT_EQ(Order(repeat), "8 1");
  EXPECT_EQ(SpoolFiles().size(), 2u) << "the pieces' repeats read their files";
  side = GCommandRef();
  EXPECT_EQ(Order(repeat), "8 1") << "the repeat stands without the group it was made from";
  spool.Clear();
  repeat = GCommandRef();
  EXPECT_TRUE(SpoolFiles().empty());
}

}  // namespace
}  // namespace pipeline::test
