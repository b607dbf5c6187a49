/*
 * Runs whole print jobs for the job driver tests and records what comes out. LoadModel puts a data
 * file on the simulated drive, loads it into the driver and can install a RecordingWriter;
 * UseSettings builds the settings from what was loaded, so it comes second; PrintJob then sends
 * the commands. RecordingWriter logs the calls that reach it and passes most of them on to
 * GPageDescriptionDevice, while MemoryPorts collects the written bytes in a string instead of a
 * port.
 */
#include "JobDriverFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/ModelFile.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GPen.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GMedia.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/peripherals/GPrinter.h"
#include "pipeline/services/Services.h"
#include "platform/files/CRuntimeFiles.h"
#include "support/BuildPaths.h"
#include "support/TestClassIds.h"

namespace driver::test {
namespace {

static_assert(plat::test::IsTestClassId(kRecordingWriterClassId));

// Models share this one path: opening it with "wb" replaces the file of the model loaded before.
constexpr const char* kDataFile = "C:\\Z410.GPD";

std::string Number(MPersistentObject* state, int32_t id) {
  const std::optional<int16_t> value = AttributeAccess::Value(state, id);
  return value ? std::to_string(*value) : "-";
}

std::string MediaText(MPersistentObject* state) {
  const auto* media = state == nullptr ? nullptr : dynamic_cast<const GMedia*>(state->FindById(attr::kPageMedia));
  if (media == nullptr) return "-";
  return std::string(media->Name().Data()) + "/" + media->MediaType().Data();
}

// Takes every write in full and reports success. The sink is not owned, so the string must outlive
// the channel.
class MemoryChannel : public GOutputChannel {
 public:
  explicit MemoryChannel(std::string* sink) : GOutputChannel(OLCString("memory")), sink_(sink) {}
  uint16_t Write(const void* bytes, uint32_t count, uint32_t& written) override {
    sink_->append(static_cast<const char*>(bytes), count);
    AddBytesWritten(count);
    written = count;
    return 0;
  }
  bool IsOpen() override { return true; }

 private:
  std::string* sink_;
};

// The data file the build made (a Z410 model, or one of the tests' own), put on the
// simulated drive.
bool PlaceDataFile(const char* model) {
  const std::string name = std::string(model) + ".gpd";
  std::ifstream in(std::filesystem::path(::test::ModelDir()) / name, std::ios::binary);
  // A name missing from the first directory is looked for among the tests' own models.
  if (!in) in.open(std::filesystem::path(::test::TestModelDir()) / name, std::ios::binary);
  if (!in) return false;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  FILE* out = plat::fopen(kDataFile, "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose stands first so that the file is closed even after a short write, and a failure while
  // closing counts as a failure too.
  return std::fclose(out) == 0 && written;
}

}  // namespace

uint16_t RecordingWriter::StartDocument(GDocumentStart* command) {
  const uint16_t status = GPageDescriptionDevice::StartDocument(command);
  // Read after the base class has started the document, so it shows the mark as that call left it.
  markAtStart = DocumentMark();
  MPersistentObject* state = command->GetState();
  Log("StartDocument jobCopies=" + Number(state, attr::kJobCopies) + " port=" + Number(state, attr::kPDLItem1012));
  return status;
}

uint16_t RecordingWriter::EndDocument(GDocumentEnd* command) {
  Log("EndDocument");
  SetDocumentOpen(false);
  return GPageDescriptionDevice::EndDocument(command);
}

uint16_t RecordingWriter::StartPage(GPageStart* command) {
  MPersistentObject* state = command->GetState();
  Log("StartPage bin=" + Number(state, attr::kInputBin) + " media=" + MediaText(state) +
      " duplex=" + Number(state, attr::kDuplex));
  if (const auto* media = state == nullptr ? nullptr : dynamic_cast<const GMedia*>(state->FindById(attr::kPageMedia))) {
    // Stored as a copy, so tests can look at the media after the command and its state are gone.
    pageMedia.push_back(*media);
  }
  // Counting from 0 with failingPage 2, the first page goes on to the base class and the second
  // returns failure without reaching it. The log line and the media are recorded for the failing
  // page as well.
  if (++pagesStarted == failingPage) return failure;
  return GPageDescriptionDevice::StartPage(command);
}

uint16_t RecordingWriter::DrawText(GTextStringGraphic*) {
  Log("DrawText");
  return 0;
}

uint16_t RecordingWriter::EndPage(GPageEnd* command) {
  Log("EndPage pageCopies=" + Number(command->GetState(), attr::kPageCopies));
  return GPageDescriptionDevice::EndPage(command);
}

uint16_t RecordingWriter::AbortJob(GJobAbort* command) {
  Log("AbortJob");
  SetDocumentOpen(false);
  return GPageDescriptionDevice::AbortJob(command);
}

uint16_t RecordingWriter::DrawPath(GPathGraphic* path) {
  auto* state = dynamic_cast<GGraphicBundle*>(path->GetState());
  // A missing state, or a pen that is not a GPen, is logged as "-".
  const auto* pen = state == nullptr ? nullptr : dynamic_cast<const GPen*>(state->Pen());
  const GAttribute* brush = state == nullptr ? nullptr : state->Brush();
  Log("DrawPath graphics=" + std::to_string(path->Children().Count()) +
      " pen=" + (pen == nullptr ? "-" : std::to_string(pen->ClassId()) + "/" + std::to_string(pen->Width())) +
      " brush=" + (brush == nullptr ? "-" : std::to_string(brush->ClassId())));
  return 0;
}

uint16_t RecordingWriter::PassThrough(GPassThroughCommand* command) {
  // Built from pointer and length, so zero bytes in the data do not cut the text short.
  Log("PassThrough '" + std::string(reinterpret_cast<const char*>(command->Data()), command->Length()) +
      "' mark=" + Number(command->GetState(), attr::kPSItem601));
  return GPageDescriptionDevice::PassThrough(command);
}

GOutputChannel* MemoryPorts::OpenPort(pipeline::JobDriver*, const OLWString&, int32_t) {
  // Channels opened here append to the same string; clearing opens makes the port fail to open.
  return opens ? new MemoryChannel(&written) : nullptr;
}

uint32_t TestJobDriver::GetPrinterDword(const OLWString& name, uint32_t defaultValue) {
  const auto found = printerDwords.find(std::u16string(name.Data(), name.Length()));
  return found == printerDwords.end() ? defaultValue : found->second;
}

GAttributeComposite* Options(std::initializer_list<std::pair<int32_t, int16_t>> values) {
  auto* options = new GAttributeComposite(attr::kDocumentOptions);
  // The pairs hold the id first, but GValueAttribute takes the value first.
  for (const auto& [id, value] : values) options->Add(new GValueAttribute(value, id));
  return options;
}

void JobDriverTest::SetUp() {
  WorldTest::SetUp();
  pipeline::Services::InstallPortOpener(&ports_);
  driver_ = std::make_unique<TestJobDriver>(&services_);
  driver_->SetNames(u"Office", u"Z410c", u"LPT1:");
}

void JobDriverTest::TearDown() {
  // The driver goes first, while the port opener and the world it was built on still stand. The
  // opener is then cleared, because ports_ dies with the fixture.
  driver_.reset();
  pipeline::Services::InstallPortOpener(nullptr);
  WorldTest::TearDown();
}

bool JobDriverTest::LoadModel(const char* model, uint16_t writerClass) {
  if (!PlaceDataFile(model)) return false;
  ModelParts parts;
  std::string why;
  EXPECT_TRUE(ModelFile::Load(kDataFile, parts, why)) << why;
  driver_->SetModel(static_cast<GPeripheral*>(parts.model.release()));
  driver_->SetPaperMappings(parts.paperMappings.release());
  driver_->SetSourceMappings(parts.sourceMappings.release());
  driver_->SetOptionMappings(parts.optionMappings.release());
  driver_->SetDefaultSettings(Z410DefaultSettings(*driver_).release());
  auto* printer = dynamic_cast<GPrinter*>(driver_->GetPrinter());
  EXPECT_NE(printer, nullptr);
  // A writerClass of 0 leaves the printer's writer as loaded. The local writer ends with this
  // block, so tests reach the one in use through Writer().
  if (printer != nullptr && writerClass != 0) {
    RecordingWriter writer(log_, writerClass);
    (void)printer->SetPCLXLWriter(&writer);
  }
  return printer != nullptr;
}

namespace {

// The test's document options take the place of the model's values of the same ids; the
// model's other document options stay.
void AddDocumentOptions(MPersistentObject& settings, std::unique_ptr<GAttributeComposite> options) {
  if (!options) return;
  MPersistentObject* existing = settings.FindById(attr::kDocumentOptions);
  if (existing == nullptr) {
    settings.Add(options.release());
    return;
  }
  std::unique_ptr<MCountedPtrIterator> values(options->NewIterator());
  while (values->Advance()) {
    // Removing the old value first keeps one value per id; deleting null is harmless when the
    // model had none. The copy is needed because options still owns its values and frees them on
    // return.
    delete existing->RemoveById(values->Current()->Id());
    existing->Add(values->Current()->DeepCopy());
  }
}

}  // namespace

// Takes ownership of documentOptions, which may be null. Parts the driver or printer cannot supply
// are left out. The options are merged last so that they win over the defaults, and ReloadSettings
// runs only once devModeSettings is in place.
void JobDriverTest::UseSettings(GAttributeComposite* documentOptions) {
  std::unique_ptr<GAttributeComposite> options(documentOptions);
  auto settings = std::make_unique<GAttributeComposite>(attr::kDocumentSettings);
  if (MPersistentObject* defaults = driver_->GetDefaultSettings()) {
    std::unique_ptr<MCountedPtrIterator> parts(defaults->NewIterator());
    while (parts->Advance()) settings->Add(parts->Current()->DeepCopy());
  }
  const auto* printer = dynamic_cast<const GPeripheral*>(driver_->GetPrinter());
  MPersistentObject* state = printer == nullptr ? nullptr : printer->GetDefaultState();
  if (MPersistentObject* job = state == nullptr ? nullptr : state->FindById(attr::kJobState)) {
    MPersistentObject* printing = job->DeepCopy();
    // The new id goes on the copy, so the printer's default state keeps its own.
    printing->SetId(attr::kPrintingSettings);
    printing->Add(new GValueAttribute(1, attr::kPaperSize));
    settings->Add(printing);
  }
  if (MPersistentObject* page = state == nullptr ? nullptr : state->FindById(attr::kPageState)) {
    MPersistentObject* pageSettings = page->DeepCopy();
    pageSettings->SetId(attr::kPageSettings);
    settings->Add(pageSettings);
  }
  AddDocumentOptions(*settings, std::move(options));
  driver_->devModeSettings = std::move(settings);
  driver_->ReloadSettings();
}

MPersistentObject* JobDriverTest::Settings(int32_t part) {
  MPersistentObject* settings = driver_->Settings();
  return settings == nullptr ? nullptr : settings->FindById(part);
}

// Null when the driver's device is not a RecordingWriter, as after LoadModel with a writerClass of
// 0 on a model with an ordinary writer.
RecordingWriter* JobDriverTest::Writer() {
  return dynamic_cast<RecordingWriter*>(driver_->GetPageDescriptionDevice());
}

// Each step is expected to return 0, so this suits jobs that should succeed. A failed expectation
// does not stop the run, and later commands are still sent. Two pages make 2 * 2 + 1 = 5 Put
// calls; zero pages send just the document end.
void JobDriverTest::PrintJob(int32_t pages) {
  EXPECT_EQ(driver_->StartJob(), 0);
  driver_->SetDocumentNames(u"Report", u"LPT1:");
  EXPECT_EQ(driver_->BeginDocument(0), 0);
  for (int32_t page = 0; page < pages; ++page) {
    EXPECT_EQ(driver_->Put(driver_->CreatePageStart()), 0);
    EXPECT_EQ(driver_->Put(driver_->CreatePageEnd()), 0);
  }
  EXPECT_EQ(driver_->Put(driver_->CreateDocumentEnd()), 0);
}

}  // namespace driver::test
