/*
 * Sends whole jobs through a GPrinter that holds a PJL device and a writer, and checks the bytes
 * and events that arrive at the opener of the fixture's services. A document start brings out the
 * header, the page commands the page text, and the document end the end-of-job lines. The last
 * case makes the header write fail and follows the job through its abort.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/PipelineDoubles.h"
#include "pipeline/WriterDouble.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/peripherals/GPrinter.h"
#include "pipeline/pjl/GPJL.h"
#include "pipeline/pjl/PJLJobFixture.h"

namespace pipeline::test {
namespace {

// A printer with a PJL device and a writer, on the fixture's fixed machine.
class PrinterJobTest : public PJLJobFixture {
 protected:
  void SetUp() override {
    PJLJobFixture::SetUp();
    // The printer gets a GPJL of its own; the fixture's pjl member takes no part in these jobs.
    auto* pjlDevice = new GPJL();
    pjlDevice->SetId(attr::kPJLDevice);
    printer.Add(pjlDevice);
    printer.Add(new WriterDouble("PCLXL"));
  }
  void TearDown() override {
    // The printer is a member and outlives TearDown, so its devices are taken out before the
    // fixture's own clean-up runs.
    printer.RemoveAll();
    PJLJobFixture::TearDown();
  }
  GCommandRef Put(GCommand* command) { return GCommandRef(printer.PutCommand(command)); }
  GCommandRef Start() {
    // No channel is set on the command, unlike in the fixture's Header, so the output goes through
    // the installed services.
    GCommandRef start(new GDocumentStart(u"Doc", "J1", u"port", &driver, new GState(GPeripheral::kJobStateId), 0));
    return Put(start.Get());
  }

  GPrinter printer{attr::kPrinter};
};

TEST_F(PrinterJobTest, AJobComesOutAsHeaderPageAndEndOfJob) {
  GCommandRef result = Start();
  EXPECT_EQ(result->ClassId(), GDocumentStart::kClassId);
  GCommandRef page(new GPageStart(new GState(GPeripheral::kPageStateId), 0));
  GCommandRef rectangle(new GRectangleGraphic(GRect{0, 0, 10, 10}, nullptr, 0));
  GCommandRef pageEnd(new GPageEnd(new GState(GPeripheral::kPageStateId), 0));
  GCommandRef end(new GDocumentEnd());
  for (GCommand* command : {page.Get(), rectangle.Get(), pageEnd.Get(), end.Get()}) {
    // A command that succeeds comes back as the same object; a failure would come back as a
    // GErrorCommand.
    EXPECT_EQ(Put(command).Get(), command);
  }
  // The fixture's values show up here: build 2195 as "0.2195" and the clock's 2026-03-04 05:06:07
  // as 20260304050607.
  const std::string header = kUel + PJLCommand("JOB NAME=\"Doc\"") +
                             PJLCommand("COMMENT \"OS Info:Win2k;5.0;0.2195;\"") +
                             PJLCommand("SET JOBATTR=\"JobAcct4=20260304050607\"") + PJLCommand("SET RESOLUTION=600") +
                             PJLCommand("ENTER LANGUAGE=PCLXL");
  EXPECT_EQ(services.opener.written, header + "<page><rect/></page>" + kUel + PJLCommand("EOJ NAME=\"Doc\"") + kUel);
  // The header and the end of the job are read back separately, because the page text between them
  // is not PJL and the reader would stop at its "<".
  Read(header);
  Read(kUel + PJLCommand("EOJ NAME=\"Doc\"") + kUel);
  EXPECT_EQ(services.opener.events, (std::vector<std::string>{"Flush", "Flush", "Close", "Deleted"}));
}

TEST_F(PrinterJobTest, TheJobStateOfTheDocumentStartReachesTheHeader) {
  auto* state = new GState(GPeripheral::kJobStateId);
  state->Add(new GValueAttribute(3, attr::kJobCopies));
  GCommandRef start(new GDocumentStart(u"Doc", "J1", u"port", &driver, state, 0));
  Put(start.Get());
  // Searches for the one line that the setting adds, so the rest of the header may change without
  // touching this case.
  EXPECT_NE(services.opener.written.find(PJLCommand("SET QTY=3")), std::string::npos) << services.opener.written;
}

TEST_F(PrinterJobTest, AFailedHeaderWriteLeavesNoChannelOnceTheJobIsAborted) {
  services.opener.writeStatus = 9;
  GCommandRef result = Start();
  ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId);
  // The status 9 of the failed write comes back unchanged as the error code.
  EXPECT_EQ(static_cast<GErrorCommand*>(result.Get())->ErrorCode(), 9);
  GCommandRef abort(new GJobAbort());
  Put(abort.Get());
  // There is no "Flush" here: an aborted channel is closed and deleted without one.
  EXPECT_EQ(services.opener.events, (std::vector<std::string>{"Abort", "Close", "Deleted"}));
  EXPECT_FALSE(printer.IsInDocument());
}

}  // namespace
}  // namespace pipeline::test
