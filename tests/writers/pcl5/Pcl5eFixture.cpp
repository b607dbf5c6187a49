/*
 * Runs a PCL 5 writer by itself, without a printer around it, and gives back the bytes it sends.
 * Tests first fill the writer's attributes and its job and page states, then put the document and
 * page commands, which carry no state of their own. StartDocument ties the writer to the memory
 * channel and the job driver double. Output passes through the writer's buffered stream, so it is
 * read through Bytes or BytesOf, which flush first. TearDown parses whatever was sent, so each
 * test also checks the syntax of its stream.
 */
#include "writers/pcl5/Pcl5eFixture.h"

#include <cstdio>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"
#include "model/values/GCapabilities.h"
#include "model/values/GSelectionString.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "writers/pcl5/PclStream.h"
#include "writers/pcl5/reader/Pcl5Reader.h"

namespace pcl5test {

// Each tilde is replaced, so expected text cannot contain a literal one.
std::string Esc(std::string_view text) {
  std::string bytes(text);
  for (char& c : bytes) {
    if (c == '~') c = '\x1B';
  }
  return bytes;
}

std::string Show(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would print
    // with extra leading digits and overrun the two-digit form.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1B) {
      text += '~';
    } else if (byte < 0x20 || byte >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", byte);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

// Records the request, then rebuilds the media with the new rotation and its other properties
// carried over. The new object is complete before the assignment replaces the one its name and
// type are read from.
void Pcl5eJobDriver::SetMediaRotation(GMedia& media, int32_t rotation) {
  rotations.push_back(rotation);
  media = GMedia(media.Name().Data(), media.Size(), media.PrintableExtent(), media.PrintableOrigin(), rotation,
                 media.MediaCode(), media.XResolution(), media.YResolution(), media.Id(), 0, nullptr,
                 media.MediaType().Data());
}

void Pcl5eFixture::SetUp() {
  WorldTest::SetUp();
  writer = std::make_unique<GPcl5e>(OLCString("PCL5"), nullptr, nullptr, attr::kPDLDevice,
                                    GPeripheral::kDefaultAddOnListId, GPeripheral::kNoAddOnType,
                                    GPeripheral::kNoAddOnProxies);
  channel = std::make_unique<pipeline::test::MemoryOutputChannel>();
  (void)channel->StartDocument(OLWString(u"Doc"));
}

// Whatever a test made the writer send is a well-formed stream to the end.
void Pcl5eFixture::TearDown() {
  if (writer != nullptr) {
    // Read while the writer and the channel both exist, since Bytes flushes the one into the
    // other.
    const std::string& bytes = Bytes();
    const Parsed parsed = Parse(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(parsed.ok()) << parsed.error << " at " << parsed.errorOffset << " in " << Show(bytes);
  }
  // The writer goes first because it was given a plain pointer to the channel.
  writer.reset();
  channel.reset();
  WorldTest::TearDown();
}

void Pcl5eFixture::SetJob(int32_t id, int16_t value) {
  // The value comes before the id. Both are integers, so swapping them would still compile.
  writer->FindState(GPeripheral::kJobStateId)->Add(new GValueAttribute(value, id));
}

void Pcl5eFixture::SetPage(int32_t id, int16_t value) {
  writer->FindState(GPeripheral::kPageStateId)->Add(new GValueAttribute(value, id));
}

void Pcl5eFixture::SetPageMedia(const GMedia& media) {
  writer->FindState(GPeripheral::kPageStateId)->Add(new GMedia(media));
}

void Pcl5eFixture::AddAttribute(MPersistentObject* attribute) { writer->GetAttributes()->Add(attribute); }

void Pcl5eFixture::SetCapabilities(std::initializer_list<uint16_t> bits) {
  auto* group = new MPersistentComposite(attr::kCapabilityGroup);
  auto* capabilities = new GCapabilities(attr::kPCLCapabilities, 32);
  for (const uint16_t bit : bits) capabilities->Set(bit);
  group->Add(capabilities);
  AddAttribute(group);
  // The writer works from what it last read, so the bits count only after this call, which has to
  // follow the Add.
  writer->ReadCapabilities();
}

void Pcl5eFixture::AddNumberMap(int32_t id, std::initializer_list<std::pair<int16_t, int16_t>> entries) {
  auto* map = new MAssociationList(id);
  for (const auto& [key, value] : entries) {
    map->Add(new MPersistentAssociation(new GValueAttribute(key, 0), new GValueAttribute(value, 0), 0));
  }
  AddAttribute(map);
}

void Pcl5eFixture::AddPaperNames(std::initializer_list<std::pair<int16_t, const char*>> entries) {
  auto* map = new MAssociationList(attr::kPJLPaperNames);
  for (const auto& [code, command] : entries) {
    // The code serves twice, as the key of the entry and inside the selection string.
    map->Add(new MPersistentAssociation(new GValueAttribute(code, 0), new GSelectionString(command, code, 0), 0));
  }
  AddAttribute(map);
}

uint16_t Pcl5eFixture::Put(GCommand* command) {
  GCommandRef held(command);
  GCommandRef result(writer->PutCommand(command));
  // The cast gives null for any result that is not an error command, and for no result at all, so
  // both count as 0.
  auto* error = dynamic_cast<GErrorCommand*>(result.Get());
  return error == nullptr ? 0 : error->ErrorCode();
}

uint16_t Pcl5eFixture::StartDocument() {
  auto* start = new GDocumentStart(u"Doc", "J1", u"out", &driver, nullptr, 0);
  // The channel must be set before the command is put; the fixture keeps ownership of it.
  start->SetChannel(channel.get());
  return Put(start);
}

uint16_t Pcl5eFixture::StartPage() { return Put(new GPageStart()); }
uint16_t Pcl5eFixture::EndPage() { return Put(new GPageEnd()); }
uint16_t Pcl5eFixture::EndDocument() { return Put(new GDocumentEnd()); }

std::string Pcl5eFixture::Bytes() {
  PclStreamFlush(writer->Stream());
  return channel->bytes;
}

std::string Pcl5eFixture::BytesOf(const std::function<void()>& action) {
  // Flushing here first keeps earlier output out of the result: with 10 bytes before and 14 after
  // the action, the last 4 are returned.
  const size_t before = Bytes().size();
  action();
  return Bytes().substr(before);
}

GMedia PaperMedia(int16_t code, const char* mediaType, int32_t rotation) {
  return GMedia("Paper", GPoint{5100, 6600}, GPoint{4800, 6400}, GPoint{150, 100}, rotation, code, 600, 600,
                attr::kPageMedia, 0, nullptr, mediaType);
}

}  // namespace pcl5test
