#pragma once
// The job driver's tests: a job driver over the printer model of a Z410 data file as the
// build made it, whose printer takes a recording page-description device, prints to a
// memory port and reads its settings from a tree built like the DEVMODE handler's.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/media/GMedia.h"

#include "../DriverDoubles.h"
#include "driver/job/GJobDriver.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/media/GMedia.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/peripherals/GPageDescriptionDevice.h"
#include "pipeline/services/PortOpener.h"
#include "support/WorldTest.h"
#include "writers/WriterClassIds.h"

namespace driver::test {

inline constexpr uint16_t kRecordingWriterClassId = 0x7E70;
// The PCL XL writer's class, the writer that most job driver tests load their model with.
inline constexpr uint16_t kPclXl = writers::kPclXlWriterClassId;

// A page-description device that logs each job operation with what the job reads of its
// state ("StartPage bin=7 media=Letter/Plain duplex=0 copies=1"). It passes for the
// writer class it is told (PCL XL by default). Copies share the log.
class RecordingWriter : public GPageDescriptionDevice {
 public:
  static constexpr uint16_t kClassId = kRecordingWriterClassId;
  RecordingWriter() : GPageDescriptionDevice(attr::kPDLDevice) {}
  RecordingWriter(std::shared_ptr<std::vector<std::string>> log, uint16_t writerClass)
      : GPageDescriptionDevice(attr::kPDLDevice), log_(std::move(log)), writerClass_(writerClass) {}
  RecordingWriter(const RecordingWriter& other) = default;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  RecordingWriter* CreateSameKind() const override { return new RecordingWriter(); }
  RecordingWriter* CreateCopy() const override { return new RecordingWriter(*this); }
  uint16_t ClassId() const override { return kClassId; }
  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == kClassId || classId == writerClass_ || GPageDescriptionDevice::IsDerivedFrom(classId);
  }

  // Executes what it is given itself, as a writer does, rather than passing it to children.
  [[nodiscard]] GCommand* PutCommand(GCommand* command) override { return GPeripheral::PutCommand(command); }
  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t StartPage(GPageStart* command) override;
  uint16_t EndPage(GPageEnd* command) override;
  uint16_t AbortJob(GJobAbort* command) override;
  uint16_t PassThrough(GPassThroughCommand* command) override;
  // Logs the path's graphic count and the pen and brush classes and pen width of its state.
  uint16_t DrawPath(GPathGraphic* path) override;
  // Logs "DrawText".
  uint16_t DrawText(GTextStringGraphic* text) override;
  uint16_t RemoveFont(const OLCString&) override { return 0; }
  uint16_t SetPenPaint(GPaint*) override { return 0; }
  uint16_t SetPenColor(GColorPaint*) override { return 0; }
  uint16_t SetBrushPaint(GPaint*) override { return 0; }
  uint16_t SetBrushColor(GColorPaint*) override { return 0; }
  bool CanScalePages() const override { return scales_; }
  PageScale GetPageScale(MPersistentObject*, MPersistentObject*, int32_t, int32_t*) override { return scale_; }

  void SetScaling(bool scales, PageScale scale) {
    scales_ = scales;
    scale_ = scale;
  }

  // The document mark the device held when the document start arrived.
  int32_t markAtStart = -1;
  // The page start (counted from 1 over the device's life) that fails with `failure`;
  // 0: none fails.
  int32_t failingPage = 0;
  uint16_t failure = 0;
  int32_t pagesStarted = 0;
  // The medium of each page start as it arrived (none when a page start carried none).
  std::vector<GMedia> pageMedia;

 private:
  void Log(const std::string& line) {
    if (log_) log_->push_back(line);
  }

  std::shared_ptr<std::vector<std::string>> log_;
  uint16_t writerClass_ = 0;
  bool scales_ = false;
  PageScale scale_{1.0F, 1.0F};
};

// A port whose channels keep what is written; it opens none while `opens` is false.
class MemoryPorts : public pipeline::PortOpener {
 public:
  bool opens = true;
  std::string written;
  GOutputChannel* OpenPort(pipeline::JobDriver* driver, const OLWString& outputName, int32_t capability) override;
};

// The print side's part: settings given by the test, printer data from a map.
class TestJobDriver : public GJobDriver {
 public:
  explicit TestJobDriver(DriverServices* services) : GDriver(services, nullptr) {}
  void UpdateApplicationFlags() override {}
  MPersistentObject* CreateDocumentSettings() override { return nullptr; }
  MPersistentObject* GetDefaultSettings() override { return DefaultSettings(); }
  MPersistentObject* GetDevModeSettings() override { return devModeSettings.get(); }
  uint32_t GetPrinterDword(const OLWString& name, uint32_t defaultValue) override;
  OLWString GetSpoolDirectory() const override { return spoolDirectory; }

  using GDriver::SetApplicationFlags;
  using GDriver::SetDefaultSettings;
  using GDriver::SetNames;

  std::unique_ptr<MPersistentObject> devModeSettings;
  std::map<std::u16string, uint32_t> printerDwords;
  // Where pages are spooled; none by default.
  OLWString spoolDirectory;
};

class JobDriverTest : public plat::test::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The model of the data file, with a recording writer of the class installed (none for
  // class 0); false when the build makes no data files.
  bool LoadModel(const char* model, uint16_t writerClass);
  // The settings the DEVMODE handler would hold: the model's defaults, printing and page
  // settings from the printer's default state, and the document options given.
  void UseSettings(GAttributeComposite* documentOptions);
  MPersistentObject* Settings(int32_t part);
  // The printer's page-description device (the installed copy of the recording writer).
  RecordingWriter* Writer();
  // Runs a job of `pages` pages through the driver: start, document, pages, end.
  void PrintJob(int32_t pages);

  FakeServices services_;
  MemoryPorts ports_;
  std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
  std::unique_ptr<TestJobDriver> driver_;
};

// A document-options composite (364) of values.
GAttributeComposite* Options(std::initializer_list<std::pair<int32_t, int16_t>> values);

}  // namespace driver::test
