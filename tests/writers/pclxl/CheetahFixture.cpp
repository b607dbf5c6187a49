/*
 * Drives a GCheetah writer through document and page commands and captures what it writes in a
 * memory channel, so that tests can inspect the bytes or a readable dump. Job and page states and
 * the writer's attributes are filled by helpers, then StartDocument hands over the channel and the
 * page commands follow. Commands go through Put, which turns the writer's answer into an error
 * code. The stream is buffered, so drawing is measured between two flushes.
 */
#include "writers/pclxl/CheetahFixture.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/attributes/GStringAttribute.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"

namespace xltest {

void CheetahFixture::SetUp() {
  WorldTest::SetUp();
  writer = std::make_unique<GCheetah>(OLCString("PCLXL"), nullptr, nullptr, attr::kPDLDevice,
                                      GPeripheral::kDefaultAddOnListId, GPeripheral::kNoAddOnType,
                                      GPeripheral::kNoAddOnProxies);
  channel = std::make_unique<pipeline::test::MemoryOutputChannel>();
  (void)channel->StartDocument(OLWString(u"Doc"));
}

// The writer goes before the channel, whose raw pointer StartDocument put into the start command.
void CheetahFixture::TearDown() {
  writer.reset();
  channel.reset();
  WorldTest::TearDown();
}

void CheetahFixture::SetJob(int32_t id, int16_t value) {
  writer->FindState(GPeripheral::kJobStateId)->Add(new GValueAttribute(value, id));
}

void CheetahFixture::SetPage(int32_t id, int16_t value) {
  writer->FindState(GPeripheral::kPageStateId)->Add(new GValueAttribute(value, id));
}

void CheetahFixture::SetPageMedia(const GMedia& media) {
  writer->FindState(GPeripheral::kPageStateId)->Add(new GMedia(media));
}

void CheetahFixture::AddAttribute(MPersistentObject* attribute) { writer->GetAttributes()->Add(attribute); }

void CheetahFixture::AddNumberMap(int32_t id, std::initializer_list<std::pair<int16_t, int16_t>> entries) {
  auto* map = new MAssociationList(id);
  for (const auto& [key, value] : entries) {
    // The entries carry id 0; the map itself holds the id it is looked up by.
    map->Add(new MPersistentAssociation(new GValueAttribute(key, 0), new GValueAttribute(value, 0), 0));
  }
  AddAttribute(map);
}

void CheetahFixture::AddTextMap(int32_t id, std::initializer_list<std::pair<int16_t, const char*>> entries) {
  auto* map = new MAssociationList(id);
  for (const auto& [key, text] : entries) {
    map->Add(new MPersistentAssociation(new GValueAttribute(key, 0), new GStringAttribute(text, 0), 0));
  }
  AddAttribute(map);
}

// Returns 0 unless the answer is a GErrorCommand; an empty answer also counts as success, since
// dynamic_cast of null gives null.
uint16_t CheetahFixture::Put(GCommand* command) {
  GCommandRef held(command);
  GCommandRef result(writer->PutCommand(command));
  auto* error = dynamic_cast<GErrorCommand*>(result.Get());
  return error == nullptr ? 0 : error->ErrorCode();
}

uint16_t CheetahFixture::StartDocument() {
  auto* start = new GDocumentStart(u"Doc", "J1", u"out", &driver, nullptr, 0);
  start->SetChannel(channel.get());
  return Put(start);
}

uint16_t CheetahFixture::StartPage() { return Put(new GPageStart()); }
uint16_t CheetahFixture::EndPage() { return Put(new GPageEnd()); }
uint16_t CheetahFixture::EndDocument() { return Put(new GDocumentEnd()); }

std::vector<uint8_t> CheetahFixture::Bytes() const {
  return std::vector<uint8_t>(channel->bytes.begin(), channel->bytes.end());
}

Parsed CheetahFixture::Read() const { return Parse(Bytes()); }

std::string CheetahFixture::DumpFrom(size_t offset) const {
  return Dump(std::vector<uint8_t>(channel->bytes.begin() + static_cast<ptrdiff_t>(offset), channel->bytes.end()),
              false);
}

std::string CheetahFixture::DumpOf(const std::function<void()>& draw) {
  // Pushes out bytes left from earlier calls, which would otherwise land after the mark and be
  // counted as this drawing's output.
  XLFlushStream(writer->Stream());
  const size_t before = channel->bytes.size();
  draw();
  XLFlushStream(writer->Stream());
  return DumpFrom(before);
}

// Cuts out the lines between the first BeginPage line and the first "EndPage":
// "BeginPage\nA\nEndPage" gives "A\n". Without an EndPage the body runs to the end of the dump.
std::string PageBody(const std::string& dump) {
  const size_t begin = dump.find("BeginPage");
  const size_t bodyStart = dump.find('\n', begin) + 1;
  const size_t end = dump.find("EndPage");
  return dump.substr(bodyStart, end - bodyStart);
}

}  // namespace xltest
