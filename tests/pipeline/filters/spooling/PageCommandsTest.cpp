#include "model/attributes/AttributeAccess.h"
#include "pipeline/filters/spooling/PageCommands.h"

#include <gtest/gtest.h>

#include "model/attributes/AttributeIds.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/GReverseFilter.h"
#include "pipeline/filters/spooling/SpoolingFixture.h"

namespace pipeline::test {
namespace {

using PageCommandsTest = SpoolingTest;

// A page gathered in memory from pieces, one of them a spooled page: its page start is
// found inside the spooled piece, and a change is written back into that piece's file.
TEST_F(PageCommandsTest, FindsAndWritesBackThePageStartOfASpooledPieceOfAnInMemoryPage) {
  GReverseFilter filter;
  const GCommandRef document = RunJob(filter, DocumentState({{attr::kPageOrder, 1}}), NumberedPages(1));
  ASSERT_EQ(Order(document), "S 1 E");
  GCommandRef spooled(dynamic_cast<GCommand*>(Children(document.Get())[1].Get()));
  ASSERT_TRUE(spooled && spooled->IsDerivedFrom(GCommandCompositeOnDisk::kClassId));
  GCommandRef gathered(new GCommandComposite());
  gathered->Add(spooled.Get());
  {
    PageCommands commands(gathered);
    ASSERT_NE(commands.Start(), nullptr);
    ASSERT_NE(commands.End(), nullptr);
    EXPECT_EQ(AttributeAccess::Value(commands.Start()->GetState(), kPageNumberId), 1);
    AttributeAccess::SetOrAddValue(commands.Start()->GetState(), attr::kInputBin, 5);
    commands.StartChanged();
  }
  const PageCommands reread(spooled);
  ASSERT_NE(reread.Start(), nullptr);
  EXPECT_EQ(AttributeAccess::Value(reread.Start()->GetState(), attr::kInputBin), 5);
}

}  // namespace
}  // namespace pipeline::test
