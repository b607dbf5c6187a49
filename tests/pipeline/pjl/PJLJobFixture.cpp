/*
 * Drives a GPJL on a machine with a fixed clock and OS version: a test fills its job settings,
 * then sends it a document start and a document end. Header and End share one in-memory channel,
 * so End needs a Header before it in the same test. Both keep the answer's error code in
 * lastStatus and pass the bytes to Read, which fails the test when the reader refuses them.
 */
#include "pipeline/pjl/PJLJobFixture.h"

#include <chrono>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/values/GSelectionString.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "platform/system/Clock.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"

namespace pipeline::test {

void PJLJobFixture::SetUp() {
  WorldTest::SetUp();
  using namespace std::chrono;
  plat::Current<plat::Clock>().SetManual(sys_days{year{2026} / 3 / 4} + hours{5} + minutes{6} + seconds{7});
  plat::OsProfile::VersionInfo version;
  version.major = 5;
  version.minor = 0;
  version.build = 2195;
  plat::Current<plat::OsProfile>().SetVersion(version);
  pjl = std::make_unique<GPJL>();
  pjl->GetCurrentState()->Add(new GStringAttribute("PCLXL", attr::kJobName));
}

void PJLJobFixture::TearDown() {
  // The channel reaches the writer as a bare pointer, so the writer is destroyed first and cannot
  // outlive it.
  pjl.reset();
  channel.reset();
  WorldTest::TearDown();
}

GState* PJLJobFixture::JobState() { return static_cast<GState*>(pjl->FindState(GPeripheral::kJobStateId)); }

void PJLJobFixture::Set(int32_t id, int16_t value) { JobState()->Add(new GValueAttribute(value, id)); }

void PJLJobFixture::SetText(int32_t id, const char* text) { JobState()->Add(new GStringAttribute(text, id)); }

void PJLJobFixture::SetDeviceMap(int32_t id, std::initializer_list<std::pair<int16_t, const char*>> entries) {
  auto* map = new MAssociationList(id);
  for (const auto& [key, text] : entries) {
    map->Add(new MPersistentAssociation(new GValueAttribute(key, 0), new GSelectionString(text, key, 0), 0));
  }
  // Maps go into the device's own attributes, while Set and SetText write to the job state.
  pjl->GetAttributes()->Add(map);
}

PJLReading PJLJobFixture::Read(const std::string& text) {
  PJLReading reading = ReadPJL(text);
  EXPECT_TRUE(reading.ok) << reading.error << " in\n" << text;
  return reading;
}

std::string PJLJobFixture::Header(const char16_t* documentName, const char* jobName) {
  channel = std::make_unique<MemoryOutputChannel>();
  (void)channel->StartDocument(OLWString(documentName));
  GCommandRef start(new GDocumentStart(documentName, jobName, u"out", &driver, nullptr, 0));
  // The channel must be on the command before PutCommand runs.
  static_cast<GDocumentStart*>(start.Get())->SetChannel(channel.get());
  GCommandRef result(pjl->PutCommand(start.Get()));
  auto* error = dynamic_cast<GErrorCommand*>(result.Get());
  // The cast gives null for an answer of another type and for a null answer, so both count as
  // status 0.
  lastStatus = error == nullptr ? 0 : error->ErrorCode();
  Read(channel->bytes);
  return channel->bytes;
}

std::string PJLJobFixture::End() {
  // The channel still holds the header. If that is 200 bytes long, substr(200) returns just what
  // the end command added.
  const size_t before = channel->bytes.size();
  GCommandRef end(new GDocumentEnd());
  GCommandRef result(pjl->PutCommand(end.Get()));
  auto* error = dynamic_cast<GErrorCommand*>(result.Get());
  lastStatus = error == nullptr ? 0 : error->ErrorCode();
  std::string text = channel->bytes.substr(before);
  Read(text);
  return text;
}

}  // namespace pipeline::test
