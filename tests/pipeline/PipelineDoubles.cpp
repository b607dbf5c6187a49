/*
 * Stands in for the pipeline's outside world so that a test can steer and observe a job. While an
 * InstalledServices object lives, the pipeline's services point at its directory, opener and
 * version source. The opener hands out channels that keep bytes in memory or write them to a file,
 * and copies the memory channels' bytes and events into itself, where they survive the channel.
 * The recording peripheral logs calls by name and looks up the same text to choose the status it
 * answers.
 */
#include "PipelineDoubles.h"

#include <algorithm>

#include "model/attributes/GAttribute.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/strings/OLWString.h"
#include "pipeline/services/Services.h"
#include "platform/files/CRuntimeFiles.h"
#include "support/TestClassIds.h"

namespace pipeline::test {
namespace {

static_assert(plat::test::IsTestClassId(kRecordingPeripheralClassId));
static_assert(plat::test::IsTestClassId(kStatusCommandClassId));

// Registration happens as a side effect of constructing these two objects during static
// initialisation; nothing else refers to them.
const OLClassRegistration recording(&OLClassRegistration::Create<RecordingPeripheral>, kRecordingPeripheralClassId,
                                    "RecordingPeripheral");
const OLClassRegistration status(&OLClassRegistration::Create<StatusCommand>, kStatusCommandClassId,
                                 "StatusCommand");

}  // namespace

// Logging here means the event list must outlive the channel.
MemoryOutputChannel::~MemoryOutputChannel() { Log("Deleted"); }

uint16_t MemoryOutputChannel::Flush() {
  Log("Flush");
  return GOutputChannel::Flush();
}

uint16_t MemoryOutputChannel::Close() {
  Log("Close");
  return GOutputChannel::Close();
}

uint16_t MemoryOutputChannel::Abort() {
  Log("Abort");
  return GOutputChannel::Abort();
}

uint16_t MemoryOutputChannel::Write(const void* data, uint32_t count, uint32_t& written) {
  written = 0;
  if (writeStatus != 0) return writeStatus;
  // A write is all or nothing: with capacity 10 and 8 bytes held, 3 bytes fail and store nothing,
  // while 2 fit. The min keeps the unsigned subtraction from wrapping when a test lowers capacity
  // below what is already held.
  if (count > capacity - std::min<size_t>(bytes.size(), capacity)) return kFullStatus;
  bytes.append(static_cast<const char*>(data), count);
  if (alsoTo != nullptr) alsoTo->append(static_cast<const char*>(data), count);
  AddBytesWritten(count);
  written = count;
  return 0;
}

FileOutputChannel::FileOutputChannel(const std::string& windowsPath)
    : GOutputChannel(OLCString(windowsPath.c_str())), file_(plat::fopen(windowsPath.c_str(), "wb")) {}

FileOutputChannel::~FileOutputChannel() {
  if (file_ != nullptr) std::fclose(file_);
}

uint16_t FileOutputChannel::Write(const void* data, uint32_t count, uint32_t& written) {
  // An element size of 1 makes fwrite return bytes, so a short write reports its true count along
  // with status 1.
  written = file_ == nullptr ? 0 : static_cast<uint32_t>(std::fwrite(data, 1, count, file_));
  AddBytesWritten(written);
  return written == count ? 0 : 1;
}

GOutputChannel* MemoryPortOpener::OpenPort(JobDriver*, const OLWString& outputName, int32_t) {
  // The name is recorded first, so refused requests show up too.
  requested.emplace_back(outputName.Data(), outputName.Length());
  if (!opens) return nullptr;
  if (!filePath.empty()) return new FileOutputChannel(filePath);
  last = new MemoryOutputChannel(channelsOpen, &events);
  // The status is copied at opening; changing the opener's value later affects only channels
  // opened afterwards.
  last->writeStatus = writeStatus;
  last->alsoTo = &written;
  return last;
}

InstalledServices::InstalledServices() {
  Services::InstallJobDriverDirectory(&directory);
  Services::InstallPortOpener(&opener);
  Services::InstallSystemVersionSource(&system);
}

// Clears the services before the members they point to are destroyed. It sets null instead of
// restoring earlier services, so these objects must not be nested.
InstalledServices::~InstalledServices() {
  Services::InstallJobDriverDirectory(nullptr);
  Services::InstallPortOpener(nullptr);
  Services::InstallSystemVersionSource(nullptr);
}

// The call is logged before the lookup, so a failing call is recorded too.
uint16_t RecordingPeripheral::Record(const std::string& call) {
  calls.push_back(call);
  auto found = failWith.find(call);
  return found == failWith.end() ? 0 : found->second;
}

// The id is part of the failWith key, for example "SetPen:12". The changed flag is cleared even
// when the answer is a failure.
uint16_t RecordingPeripheral::RecordSetter(const std::string& name, GAttribute* attribute) {
  attribute->SetChanged(0);
  return Record(name + ":" + std::to_string(attribute->Id()));
}

// The base class does its work first, but its status is dropped: only failWith decides the answer,
// here and in the next three methods.
uint16_t RecordingPeripheral::StartDocument(GDocumentStart* command) {
  (void)GPeripheral::StartDocument(command);
  return Record("StartDocument");
}
uint16_t RecordingPeripheral::EndDocument(GDocumentEnd* command) {
  (void)GPeripheral::EndDocument(command);
  return Record("EndDocument");
}
uint16_t RecordingPeripheral::StartPage(GPageStart* command) {
  (void)GPeripheral::StartPage(command);
  return Record("StartPage");
}
uint16_t RecordingPeripheral::EndPage(GPageEnd* command) {
  (void)GPeripheral::EndPage(command);
  return Record("EndPage");
}
uint16_t RecordingPeripheral::AbortJob(GJobAbort* command) {
  uint16_t status = GPeripheral::AbortJob(command);
  uint16_t recorded = Record("AbortJob");
  // Unlike the framing calls above, a base class failure gets through unless failWith supplies a
  // non-zero status.
  return recorded != 0 ? recorded : status;
}
uint16_t RecordingPeripheral::HandleError(GErrorCommand*) { return Record("HandleError"); }
uint16_t RecordingPeripheral::PassThrough(GPassThroughCommand*) { return Record("PassThrough"); }
uint16_t RecordingPeripheral::DownloadHeader(GDownloadHeaderCommand*) { return Record("DownloadHeader"); }
uint16_t RecordingPeripheral::DrawRaster(GRasterGraphic*) { return Record("DrawRaster"); }
uint16_t RecordingPeripheral::SetValueAttribute(GValueAttribute* attribute) {
  return RecordSetter("SetValueAttribute", attribute);
}
uint16_t RecordingPeripheral::SetTransform(GTransformAttribute* attribute) {
  return RecordSetter("SetTransform", attribute);
}
uint16_t RecordingPeripheral::SetPen(GPen* attribute) {
  return RecordSetter("SetPen", attribute);
}
uint16_t RecordingPeripheral::DrawPath(GPathGraphic*) { return Record("DrawPath"); }
uint16_t RecordingPeripheral::DrawPolyBezier(GPolyBezierGraphic*) { return Record("DrawPolyBezier"); }
uint16_t RecordingPeripheral::DrawPolygon(GPolygonGraphic*) { return Record("DrawPolygon"); }
uint16_t RecordingPeripheral::DrawRectangle(GRectangleGraphic*) { return Record("DrawRectangle"); }

}  // namespace pipeline::test
