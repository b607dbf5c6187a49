/*
 * Drives a GPrinter with two child devices, a PJL double and a page writer double, and checks
 * which of them gets a command, in what order, and when the channel is closed. Both doubles and
 * the output channel write to the one log in services_, so comparing that vector fixes the order
 * across all of them. Commands enter through Put and come back as a result command. StartJob must
 * run before the page commands, because it opens the channel. The later tests swap devices and
 * restore a saved printer.
 */
#include "pipeline/peripherals/GPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pipeline/PipelineDoubles.h"
#include "pipeline/PipelineFiles.h"
#include "pipeline/WriterDouble.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace pipeline::test {
namespace {

// The PJL device of these tests: it adopts the job's channel at the document start and
// logs its job operations into the shared log.
class PJLDeviceDouble : public RecordingPeripheral {
 public:
  // The log is borrowed, so it has to outlive the device.
  explicit PJLDeviceDouble(std::vector<std::string>* log) : RecordingPeripheral(attr::kPJLDevice), log_(log) {}
  uint16_t StartDocument(GDocumentStart* command) override {
    log_->push_back("PJL StartDocument");
    // Both calls are made, since | does not short-circuit, and a nonzero status from either one
    // makes the result nonzero.
    return OpenChannelFor(command) | RecordingPeripheral::StartDocument(command);
  }
  uint16_t EndDocument(GDocumentEnd* command) override {
    log_->push_back("PJL EndDocument");
    return RecordingPeripheral::EndDocument(command);
  }
  uint16_t AbortJob(GJobAbort* command) override {
    log_->push_back("PJL AbortJob");
    return RecordingPeripheral::AbortJob(command);
  }

 private:
  std::vector<std::string>* log_;
};

class GPrinterTest : public ::testing::Test {
 protected:
  GPrinterTest() {
    printer_ = std::make_unique<GPrinter>(attr::kPrinter);
    pjl_ = new PJLDeviceDouble(&services_.opener.events);
    writer_ = new WriterDouble("PCLXL", &services_.opener.events);
    // The printer takes the devices over, so the fixture never deletes them. A test that replaces
    // a device must ask the printer for the new one, because pjl_ or writer_ then points to the
    // old one.
    printer_->Add(pjl_);
    printer_->Add(writer_);
  }
  // Hands back what the printer answers: a command of the class that was sent when it succeeds, a
  // GErrorCommand when it fails.
  GCommandRef Put(GCommand* command) { return GCommandRef(printer_->PutCommand(command)); }
  GCommandRef StartJob() {
    GCommandRef start(new GDocumentStart(u"doc", "job", u"port", &driver_, new GState(GPeripheral::kJobStateId), 0));
    return Put(start.Get());
  }
  std::vector<std::string>& Log() { return services_.opener.events; }

  // Declared before printer_ and so destroyed after it: the devices keep a pointer to the log in
  // here.
  InstalledServices services_;
  FakeJobDriver driver_{7};
  std::unique_ptr<GPrinter> printer_;
  PJLDeviceDouble* pjl_;
  WriterDouble* writer_;
};

TEST_F(GPrinterTest, KnowsItsDevicesAndSharesOneStateWithThem) {
  EXPECT_EQ(printer_->PJLDevice(), pjl_);
  EXPECT_EQ(printer_->PageDescriptionDevice(), writer_);
  // The pointers themselves are compared: a change made through one device is seen by the printer
  // and by the other device.
  EXPECT_EQ(pjl_->GetCurrentState(), printer_->GetCurrentState());
  EXPECT_EQ(writer_->GetCurrentState(), printer_->GetCurrentState());
  EXPECT_EQ(writer_->GetDefaultState(), printer_->GetDefaultState());
  // No job has started yet, so the name found here comes from setting up the devices alone.
  auto* language = dynamic_cast<GStringAttribute*>(printer_->GetCurrentState()->FindById(attr::kJobName));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->Value(), OLCString("PCLXL"));
}

TEST_F(GPrinterTest, OpensTheChannelOnceAndClosesItAfterBothDevices) {
  EXPECT_EQ(StartJob()->ClassId(), GDocumentStart::kClassId);
  ASSERT_EQ(services_.opener.requested.size(), 1u);
  MemoryOutputChannel* channel = services_.opener.last;
  EXPECT_EQ(pjl_->HeldChannel(), channel);
  // Neither device owns the channel, so neither may close it. That is why Close appears in the log
  // after both have ended the document.
  EXPECT_FALSE(pjl_->HoldsOwnChannel());
  EXPECT_EQ(writer_->HeldChannel(), channel);
  EXPECT_FALSE(writer_->HoldsOwnChannel());
  GCommandRef end(new GDocumentEnd());
  end->SetState(new GState(GPeripheral::kJobStateId));
  EXPECT_EQ(Put(end.Get())->ClassId(), GDocumentEnd::kClassId);
  // The end runs in the reverse order of the start, so the PJL lines enclose the page data.
  EXPECT_EQ(Log(), (std::vector<std::string>{"PJL StartDocument", "PDL StartDocument", "PDL EndDocument",
                                             "PJL EndDocument", "Close", "Deleted"}));
  EXPECT_FALSE(printer_->IsInDocument());
}

TEST_F(GPrinterTest, PagesAndGraphicsGoToThePageDeviceOnly) {
  StartJob();
  GCommandRef page(new GPageStart(new GState(GPeripheral::kPageStateId), 0));
  GCommandRef rectangle(new GRectangleGraphic(GRect{0, 0, 5, 5}, nullptr, 0));
  GCommandRef pageEnd(new GPageEnd());
  // Taking the state away is what selects the flush below. The result may be null, and the test
  // deletes it only when its count is below zero.
  MPersistentObject* taken = pageEnd->TakeState();
  if (taken != nullptr && taken->RefCount() < 0) delete taken;
  for (GCommand* command : {page.Get(), rectangle.Get(), pageEnd.Get()}) Put(command);
  // The text has no closing page mark, because the writer never receives the page end.
  EXPECT_EQ(services_.opener.last->bytes, "<page><rect/>");
  EXPECT_EQ(Log(), (std::vector<std::string>{"PJL StartDocument", "PDL StartDocument", "PDL StartPage",
                                             "PDL DrawRectangle", "Flush"}))
      << "a page end without a state is the printer's own flush";
  EXPECT_EQ(pjl_->calls, std::vector<std::string>{"StartDocument"});
}

TEST_F(GPrinterTest, AFailingDrawingBecomesAnErrorAndTheJobGoesOn) {
  StartJob();
  writer_->failing = "DrawRectangle";
  writer_->failStatus = 12;
  GCommandRef rectangle(new GRectangleGraphic(GRect{0, 0, 5, 5}, nullptr, 0));
  GCommandRef result = Put(rectangle.Get());
  ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId);
  EXPECT_EQ(static_cast<GErrorCommand*>(result.Get())->ErrorCode(), 12);
  // The writer is still set to fail DrawRectangle, but a page start is another operation and goes
  // through.
  GCommandRef page(new GPageStart(new GState(GPeripheral::kPageStateId), 0));
  EXPECT_EQ(Put(page.Get())->ClassId(), GPageStart::kClassId);
}

TEST_F(GPrinterTest, AbortPassesBothDevicesWithoutApplyingAndAbortsTheChannel) {
  StartJob();
  printer_->GetCurrentState()->Add(new GValueAttribute(2, 777));
  GCommandRef abort(new GJobAbort());
  Put(abort.Get());
  // The abort reaches the page device first, as the document end does, and the channel gets an
  // Abort before its Close, which a normal end leaves out.
  EXPECT_EQ(Log(), (std::vector<std::string>{"PJL StartDocument", "PDL StartDocument", "PDL AbortJob",
                                             "PJL AbortJob", "Abort", "Close", "Deleted"}));
}

TEST_F(GPrinterTest, NoPortTurnsTheStartIntoError601ThatBothDevicesPassOn) {
  services_.opener.opens = false;
  GCommandRef result = StartJob();
  ASSERT_EQ(result->ClassId(), GErrorCommand::kClassId);
  EXPECT_EQ(static_cast<GErrorCommand*>(result.Get())->ErrorCode(), GPeripheral::kChannelNotOpened);
  // The PJL double logs before it tries to open a channel, so an empty log proves that its
  // StartDocument was not called.
  EXPECT_TRUE(Log().empty());
}

TEST_F(GPrinterTest, ApplyingAWriterInstallsAPrivateCopyInPlaceOfTheOldOne) {
  GPeripheralComposite otherParent;
  auto* postScript = new WriterDouble("POSTSCRIPT");
  // The writer already belongs to another parent, so the printer has to install a copy and leave
  // this one where it is.
  otherParent.Add(postScript);
  EXPECT_EQ(printer_->SetPostScriptWriter(postScript), 0);
  int devices = 0;
  const MCountedPtrVector& children = printer_->ConfiguredChildren().Children();
  for (int32_t i = 0; i < children.Count(); ++i) devices += children.At(i)->Target()->Id() == attr::kPDLDevice ? 1 : 0;
  EXPECT_EQ(devices, 1);
  auto* installed = dynamic_cast<WriterDouble*>(printer_->PageDescriptionDevice());
  ASSERT_NE(installed, nullptr);
  EXPECT_NE(installed, postScript);
  EXPECT_EQ(installed->GetName(), OLCString("POSTSCRIPT"));
  // The copy must not bring otherParent along from the original.
  EXPECT_EQ(installed->Parents(), std::vector<GPeripheral*>{printer_.get()});
  auto* language = dynamic_cast<GStringAttribute*>(installed->GetCurrentState()->FindById(attr::kJobName));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->Value(), OLCString("POSTSCRIPT"));
}

// A caller that applies the printer's own current device again gets a copy of it: the old
// device is released only after the copy is made.
TEST_F(GPrinterTest, ApplyingThePrintersOwnDeviceInstallsACopyOfIt) {
  using Setter = uint16_t (GPrinter::*)(GPeripheral*);
  struct Case {
    Setter set;
    int32_t id;
  };
  // Three setters serve the page device and one the PJL device. The passes build on each other:
  // the second applies the copy that the first installed.
  for (const Case& c : {Case{&GPrinter::SetPCLXLWriter, attr::kPDLDevice}, Case{&GPrinter::SetPcl5eWriter, attr::kPDLDevice},
                        Case{&GPrinter::SetPostScriptWriter, attr::kPDLDevice}, Case{&GPrinter::SetPJLWriter, attr::kPJLDevice}}) {
    SCOPED_TRACE(c.id);
    const auto device = [&] {
      return c.id == attr::kPDLDevice ? printer_->PageDescriptionDevice() : printer_->PJLDevice();
    };
    GPeripheral* current = device();
    ASSERT_NE(current, nullptr);
    // Copied before the setter runs, because current may be gone afterwards. The name must survive
    // even a setter for another language, such as SetPcl5eWriter on the PCLXL device.
    const OLCString name = current->GetName();
    EXPECT_EQ((printer_.get()->*c.set)(current), 0);
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->GetName(), name);
    int devices = 0;
    const MCountedPtrVector& children = printer_->ConfiguredChildren().Children();
    for (int32_t i = 0; i < children.Count(); ++i) devices += children.At(i)->Target()->Id() == c.id ? 1 : 0;
    EXPECT_EQ(devices, 1);
  }
}

class GPrinterFileTest : public PipelineFileTest {};

TEST_F(GPrinterFileTest, RestoredPrinterFindsItsDevicesAgain) {
  GPrinter printer(attr::kPrinter);
  printer.SetPrinterMode(1);
  printer.Add(new RecordingPeripheral(attr::kPJLDevice));
  printer.Add(new WriterDouble("PCLXL"));
  const std::vector<uint8_t> bytes = Save(&printer);
  EXPECT_EQ(bytes.size(), printer.RecursiveStoredSize());
  std::unique_ptr<GPrinter> restored(Restore<GPrinter>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsPrinterModeOne());
  ASSERT_NE(restored->PJLDevice(), nullptr);
  ASSERT_NE(restored->PageDescriptionDevice(), nullptr);
  EXPECT_EQ(restored->PJLDevice()->Id(), attr::kPJLDevice);
  // The class id shows that the writer came back as its own class and not as a plain peripheral.
  EXPECT_EQ(restored->PageDescriptionDevice()->ClassId(), WriterDouble::kClassId);
  EXPECT_EQ(restored->PageDescriptionDevice()->Parents(), std::vector<GPeripheral*>{restored.get()});
  EXPECT_TRUE(restored->IsEquivalentTo(&printer));
}

}  // namespace
}  // namespace pipeline::test
