/*
 * Drives a PostScript writer in memory, so that tests can set its attributes, send it commands and
 * look at the resulting text. SetUp creates the writer and an opened channel, and the setters then
 * change the writer's states or attribute list. StartDocument hands the channel to the writer, so
 * it has to come before the page commands. Commands go through Put, which turns the writer's
 * answer into a status. Job strings them together and returns the channel's text, which Rendered
 * passes to Ghostscript.
 */
#include "writers/postscript/PostScriptFixture.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/graphics/GTransformAttribute.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"

namespace pstest {

void PostScriptFixture::SetUp() {
  WorldTest::SetUp();
  writer = std::make_unique<GPostScript>(OLCString("PostScript"), nullptr, nullptr, attr::kPDLDevice,
                                         GPeripheral::kDefaultAddOnListId, GPeripheral::kNoAddOnType,
                                         GPeripheral::kNoAddOnProxies);
  channel = std::make_unique<pipeline::test::MemoryOutputChannel>();
  (void)channel->StartDocument(OLWString(u"Doc"));
}

void PostScriptFixture::TearDown() {
  // The writer goes before the channel, because StartDocument gave it a plain pointer to that
  // channel.
  writer.reset();
  channel.reset();
  WorldTest::TearDown();
}

namespace {

// Puts the attribute into the state, in place of one with its id.
void Put(MPersistentObject* state, MPersistentObject* attribute) {
  // Takes over the attribute and frees it on return, so a state without this id is given a deep
  // copy of its own.
  const std::unique_ptr<MPersistentObject> held(attribute);
  if (state->FindById(attribute->Id()) != nullptr) (void)state->ReplaceById(attribute->Id(), attribute);
  else state->Add(held->DeepCopy());
}

}  // namespace

void PostScriptFixture::SetJob(int32_t id, int16_t value) {
  // The namespace is needed: inside the class, a bare Put would find the member that takes a
  // command.
  pstest::Put(writer->FindState(GPeripheral::kJobStateId), new GValueAttribute(value, id));
}

void PostScriptFixture::SetPage(int32_t id, int16_t value) {
  pstest::Put(writer->FindState(GPeripheral::kPageStateId), new GValueAttribute(value, id));
}

void PostScriptFixture::SetPageMedia(const GMedia& media) {
  pstest::Put(writer->FindState(GPeripheral::kPageStateId), new GMedia(media));
}

// Adds without looking for an attribute with the same id, unlike the job and page setters.
void PostScriptFixture::AddAttribute(MPersistentObject* attribute) { writer->GetAttributes()->Add(attribute); }

void PostScriptFixture::AddNumberMap(int32_t id, std::initializer_list<std::pair<int16_t, int16_t>> entries) {
  // Keys and values are wrapped with id 0; the map alone carries the id it is found by. A repeated
  // key is not filtered out here.
  auto* map = new MAssociationList(id);
  for (const auto& [key, value] : entries) {
    map->Add(new MPersistentAssociation(new GValueAttribute(key, 0), new GValueAttribute(value, 0), 0));
  }
  AddAttribute(map);
}

void PostScriptFixture::AddTextMap(int32_t id, std::initializer_list<std::pair<int16_t, const char*>> entries) {
  auto* map = new MAssociationList(id);
  for (const auto& [key, text] : entries) {
    map->Add(new MPersistentAssociation(new GValueAttribute(key, 0), new GStringAttribute(text, 0), 0));
  }
  AddAttribute(map);
}

uint16_t PostScriptFixture::Put(GCommand* command) {
  // Holds a reference before the writer sees the command, so the command lives through the call
  // and is released afterwards.
  GCommandRef held(command);
  GCommandRef result(writer->PutCommand(command));
  // The cast gives null both for no answer and for an answer that is not an error, so both count
  // as status 0.
  auto* error = dynamic_cast<GErrorCommand*>(result.Get());
  return error == nullptr ? 0 : error->ErrorCode();
}

uint16_t PostScriptFixture::StartDocument(const char16_t* name) {
  auto* start = new GDocumentStart(name, "J1", u"out", &driver, nullptr, 0);
  start->SetChannel(channel.get());
  return Put(start);
}

uint16_t PostScriptFixture::StartPage() { return Put(new GPageStart()); }
uint16_t PostScriptFixture::EndPage() { return Put(new GPageEnd()); }
uint16_t PostScriptFixture::EndDocument() { return Put(new GDocumentEnd()); }

std::string PostScriptFixture::Job(int pages, const std::function<void()>& draw) {
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. After
  // a failure the job therefore runs on to its end.
  EXPECT_EQ(StartDocument(), 0);
  for (int page = 0; page < pages; ++page) {
    EXPECT_EQ(StartPage(), 0);
    if (draw) draw();
    EXPECT_EQ(EndPage(), 0);
  }
  EXPECT_EQ(EndDocument(), 0);
  return Text();
}

Rendering PostScriptFixture::Rendered(int dpi) const {
  Rendering rendering = Render(StripTaggedBinary(Text()), dpi);
  EXPECT_TRUE(rendering.Clean()) << rendering.messages;
  return rendering;
}

GMedia LetterMedia(const char* type) {
  // 8.5 by 11 inches at 600 dpi are 5100 by 6600 dots. The printable size is the same and its
  // offset 0.
  return GMedia("Letter", GPoint(5100, 6600), GPoint(5100, 6600), GPoint(0, 0), 0, 1, 600, 600, attr::kPageMedia, 0,
                "", type);
}

int Count(const std::string& text, const std::string& piece) {
  int count = 0;
  // Counts without overlap, so "aa" is in "aaaa" twice. The piece must not be empty, or the search
  // would stay in one place.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

}  // namespace pstest
