/*
 * Drives the extension manager through a print job and checks what the extension adds to the
 * commands. JobExtension registers the scripted module and then chooses the events it asks for. A
 * document start must come first, since that is when the extension is started and its later page
 * and document events become possible. Data for document events lands as text lines in the
 * command's state, while page data travels in a pass-through command beside the page command. The
 * script's log and release count show which calls reached the module.
 */
#include <gtest/gtest.h>

#include "ExtensionTestSupport.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "settings/extensions/ExtensionStatus.h"
#include "settings/extensions/GExtensionManager.h"
#include "settings/extensions/KZDrvCallbacks.h"

namespace exttest {
namespace {

using fixture::ExtensionScript;

// Turns an event flag into its index in eventData, so 0x20 gives 5. The argument must have exactly
// one bit set, or the loop finds no match.
constexpr int Bit(uint32_t event) {
  int index = 0;
  while ((1u << index) != event) ++index;
  return index;
}

class GExtensionJobTimeTest : public ExtensionTest {
 protected:
  // A registered extension with a job-time module asking for the events given.
  ExtensionScript& JobExtension(uint32_t events) {
    ExtensionScript& script = Extension("ext-one", kKZExtHasJobModule);
    EXPECT_EQ(driver_->Manager().Register(OLCString("KZEXTEND.DLL")), kExtensionOk);
    // Registration has already logged its own calls. Clearing them here lets the tests compare the
    // log with the job-time calls alone.
    script.log.Clear();
    script.eventFlags = events;
    return script;
  }
  GExtensionManager& Manager() { return driver_->Manager(); }

  // The texts a document command's state holds in the composite of that id.
  static std::vector<std::string> Lines(GCommand& command, int32_t id) {
    std::vector<std::string> lines;
    // The composite exists only once a line has been added, so a missing one is reported as no
    // lines.
    MPersistentObject* composite = command.GetState()->FindById(id);
    if (composite == nullptr) return lines;
    std::unique_ptr<MCountedPtrIterator> items(composite->NewIterator());
    while (items->Advance()) {
      const OLCString& text = static_cast<GStringAttribute*>(items->Current())->Value();
      lines.emplace_back(text.Data(), text.Length());
    }
    return lines;
  }
  static std::vector<uint16_t> Classes(GCommand* command) {
    std::vector<uint16_t> classes;
    std::unique_ptr<MCountedPtrIterator> items(command->NewIterator());
    while (items->Advance()) classes.push_back(items->Current()->ClassId());
    return classes;
  }
  // Document events store their lines in the command's state, so the document commands need one.
  // The page commands in these tests go without.
  static GCommand* WithState(GCommand* command) {
    command->SetState(new GState(0));
    return command;
  }
};

TEST_F(GExtensionJobTimeTest, DocumentEventsAddTheExtensionsLinesToTheDocumentCommands) {
  ExtensionScript& script = JobExtension(GExtensionManager::kDocumentStartPjl | GExtensionManager::kDocumentStartPdl |
                                         GExtensionManager::kDocumentEndPjl);
  script.eventData[Bit(GExtensionManager::kDocumentStartPjl)] = "@PJL SET EXT=1";
  script.eventData[Bit(GExtensionManager::kDocumentStartPdl)] = "PDL start";
  script.eventData[Bit(GExtensionManager::kDocumentEndPjl)] = "@PJL SET EXT=0";
  GCommandRef start(WithState(new GDocumentStart()));
  Manager().OnDocumentStart(start.Get());
  EXPECT_EQ(Lines(*start.Get(), attr::kExtensionPJLLines), std::vector<std::string>{"@PJL SET EXT=1"});
  EXPECT_EQ(Lines(*start.Get(), attr::kExtensionPDLLines), std::vector<std::string>{"PDL start"});

  char settings[8];
  // The extension was registered without default settings, so there is nothing to hand out under
  // its identifier.
  EXPECT_EQ(KZDrv_GetExtSettings(settings, sizeof settings, "ext-one", &Manager()), kExtensionNotFound);
  int16_t value = 0;
  EXPECT_EQ(KZDrv_GetValue(10, &value, &Manager()), kExtensionOk);
  EXPECT_EQ(value, 12) << "the printer's writer is the PCL XL writer";

  GCommandRef end(WithState(new GDocumentEnd()));
  Manager().OnDocumentEnd(end.Get());
  EXPECT_EQ(Lines(*end.Get(), attr::kExtensionPJLLines), std::vector<std::string>{"@PJL SET EXT=0"});
  EXPECT_EQ(end->GetState()->FindById(attr::kExtensionPDLLines), nullptr) << "nothing asked, nothing added";
  // Start is called once, before the first event, and end after the last. The two document start
  // events arrive as 0x20 and then 0x80, whatever order the flags were combined in.
  EXPECT_STREQ(script.log.text, "query(2);start;event(0x20);event(0x80);event(0x40);end;");
  // One release for each of the three events that delivered data.
  EXPECT_EQ(script.releases, 3);
}

TEST_F(GExtensionJobTimeTest, PageDataIsPassedThroughOnlyInTheFilterItAskedFor) {
  ExtensionScript& script = JobExtension(GExtensionManager::kPageStartFirst | GExtensionManager::kPageEndSecond);
  script.eventData[Bit(GExtensionManager::kPageStartFirst)] = "start data";
  script.eventData[Bit(GExtensionManager::kPageEndSecond)] = "end data";
  GCommandRef start(WithState(new GDocumentStart()));
  Manager().OnDocumentStart(start.Get());

  GCommandRef page(new GPageStart());
  // The same pointer comes back when nothing is added, so the page command can be offered again
  // for the other filter.
  EXPECT_EQ(Manager().OnPageStart(page.Get(), 1), page.Get()) << "second filter: nothing asked";
  GCommandRef wrapped(Manager().OnPageStart(page.Get(), 0));
  ASSERT_EQ(wrapped->ClassId(), GCommandComposite::kClassId);
  // At page start the data follows the page command, and at page end it precedes it, so in both
  // cases it falls inside the page.
  EXPECT_EQ(Classes(wrapped.Get()), (std::vector<uint16_t>{GPageStart::kClassId, GPassThroughCommand::kClassId}));

  GCommandRef pageEnd(new GPageEnd());
  EXPECT_EQ(Manager().OnPageEnd(pageEnd.Get(), 0), pageEnd.Get());
  GCommandRef endWrapped(Manager().OnPageEnd(pageEnd.Get(), 1));
  EXPECT_EQ(Classes(endWrapped.Get()), (std::vector<uint16_t>{GPassThroughCommand::kClassId, GPageEnd::kClassId}));
  std::unique_ptr<MCountedPtrIterator> items(endWrapped->NewIterator());
  ASSERT_TRUE(items->Advance());
  auto* pass = static_cast<GPassThroughCommand*>(items->Current());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pass->Data()), pass->Length()), "end data");
  EXPECT_TRUE(pass->OwnsData());
  // The same number as the writer class TestDriver takes by default.
  EXPECT_EQ(pass->Kind(), 767);
}

TEST_F(GExtensionJobTimeTest, AnExtensionWhoseStartFailsTakesPartInNoEvent) {
  ExtensionScript& script = JobExtension(0xFFFF);
  script.startResult = 3;
  // Each event is asked for and has data ready, so an event sent in spite of the failed start
  // would show in the commands or the log.
  for (const char*& data : script.eventData) data = "data";
  GCommandRef start(WithState(new GDocumentStart()));
  Manager().OnDocumentStart(start.Get());
  GCommandRef page(new GPageStart());
  EXPECT_EQ(Manager().OnPageStart(page.Get(), 0), page.Get());
  EXPECT_EQ(start->GetState()->FindById(attr::kExtensionPJLLines), nullptr);
  EXPECT_STREQ(script.log.text, "query(2);start;");
}

TEST_F(GExtensionJobTimeTest, AFailedEventAddsNothing) {
  ExtensionScript& script = JobExtension(GExtensionManager::kPageStartFirst);
  script.eventData[Bit(GExtensionManager::kPageStartFirst)] = "data";
  script.eventResult = 4;
  GCommandRef start(WithState(new GDocumentStart()));
  Manager().OnDocumentStart(start.Get());
  GCommandRef page(new GPageStart());
  EXPECT_EQ(Manager().OnPageStart(page.Get(), 0), page.Get());
  // The extension reported an error for the event, so its data counts as never handed over and
  // must not be released.
  EXPECT_EQ(script.releases, 0);
}

}  // namespace
}  // namespace exttest
