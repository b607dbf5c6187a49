#include "model/attributes/AttributeAccess.h"
#include "pipeline/filters/spooling/GCopyPageFilter.h"
#include "pipeline/filters/spooling/GReverseFilter.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"
#include "model/core/MAssociationList.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MCountedRef.h"
#include "model/core/MNullIterator.h"
#include "model/core/MPersistentAssociation.h"
#include "model/values/GSelectionString.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/SpoolingFixture.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "platform/files/FileFaults.h"
#include "platform/system/World.h"

namespace pipeline::test {
namespace {

constexpr int16_t kLowMedia = 7;

class CopyPageFilterTest : public SpoolingTest {
 protected:
  void SetUp() override {
    SpoolingTest::SetUp();
    auto* map = new MAssociationList();
    map->SetId(attr::kTray1TempClassMap);
    map->Add(new MPersistentAssociation(new GValueAttribute(kLowMedia, 0), new GSelectionString("LOW", 0, 0), 0));
    map->Add(new MPersistentAssociation(new GValueAttribute(8, 0), new GSelectionString("HIGH", 0, 0), 0));
    configuration_.Add(map);
    driver.configuration = &configuration_;
  }
  void TearDown() override {
    driver.configuration = nullptr;
    SpoolingTest::TearDown();
  }
  // The document the filter emits for one page holding a rectangle, with the copies the
  // state asks for.
  GCommandRef SpooledRectanglePage(GCopyPageFilter& filter, GState* state) {
    GCommandRef start = Put(filter, new GDocumentStart(u"doc", "job", u"out", &driver, state, 0));
    GCommandRef page = Put(filter, new GPageStart(PageState(1), 0));
    GCommandRef graphic = Put(filter, new GRectangleGraphic(GRect{10, 20, 40, 80}, nullptr, 0));
    GCommandRef end = Put(filter, new GPageEnd());
    return Put(filter, new GDocumentEnd());
  }
  static GState* CopiesState(int16_t copies, int16_t jobCopies, int16_t media = kLowMedia) {
    return DocumentState({{attr::kTray1MediaCode, media}, {attr::kCopies, copies}, {attr::kJobCopies, jobCopies}});
  }
  GConfiguration configuration_;
};

TEST_F(CopyPageFilterTest, WhenThePrinterIsLeftTheCopies) {
  struct Case {
    GState* state;
    bool collationUnit;
    const char* order;
  };
  const Case cases[] = {
      {CopiesState(3, 1), false, "S 1 1 1 2 2 2 E"},
      {CopiesState(3, 3), true, "(no document)"},      // the printer makes them
      {CopiesState(3, 1, 8), false, "(no document)"},  // not a low-temperature medium
      {CopiesState(3, 1, 9), false, "(no document)"},  // no class for the medium
      {CopiesState(1, 1), false, "(no document)"},     // one copy wanted
      {DocumentState({{attr::kTray1MediaCode, kLowMedia}, {attr::kCopies, 3}}), false, "(no document)"},
      // Copies of the whole job on a printer that cannot collate them: whole sets.
      {CopiesState(3, 3), false, "S 1 2 1 2 1 2 E"},
      {CopiesState(3, 3, 8), false, "S 1 2 1 2 1 2 E"},
      {DocumentState({{attr::kJobCopies, 2}}), false, "S 1 2 1 2 E"},
      {DocumentState({{attr::kJobCopies, 2}}), true, "(no document)"},
      // A filter ahead makes the copies of the job.
      {DocumentState({{attr::kJobCopies, 2}, {attr::kHostCopies, 1}}), false, "(no document)"},
  };
  for (const Case& c : cases) {
    AttributeAccess::SetOrAddValue(&configuration_, attr::kMopierInstalled, c.collationUnit ? 1 : 0);
    GCopyPageFilter filter;
    EXPECT_EQ(Order(RunJob(filter, c.state, NumberedPages(2))), c.order) << c.collationUnit;
  }
}

// Whole sets: the printer is told one copy of the job and of each page, and a page's own
// count does not split the sets.
TEST_F(CopyPageFilterTest, WholeSetsLeaveThePrinterOneCopy) {
  GCopyPageFilter filter;
  GState* state = DocumentState({{attr::kCopies, 2}, {attr::kJobCopies, 2}, {attr::kPageCopies, 2}});
  const MCountedRef held(state);
  std::vector<GState*> pages = {PageState(1), PageState(2, {{attr::kPageCopies, 3}}), PageState(3)};
  EXPECT_EQ(Order(RunJob(filter, state, pages)), "S 1 2 3 1 2 3 E");
  EXPECT_EQ(AttributeAccess::Value(state, attr::kCopies), 1);
  EXPECT_EQ(AttributeAccess::Value(state, attr::kJobCopies), 1);
  EXPECT_EQ(AttributeAccess::Value(state, attr::kPageCopies), 1);
}

// On two sides a set of an odd number of pages ends on a blank back, so that the next set
// starts on a sheet of its own.
TEST_F(CopyPageFilterTest, ATwoSidedSetOfOddPagesEndsOnABlankBack) {
  GCopyPageFilter filter;
  EXPECT_EQ(Order(RunJob(filter, DocumentState({{attr::kJobCopies, 2}, {attr::kDuplex, 1}}), NumberedPages(3))),
            "S 1 2 3 b 1 2 3 b E");
  EXPECT_EQ(Order(RunJob(filter, DocumentState({{attr::kJobCopies, 2}, {attr::kDuplex, 2}}), NumberedPages(2))),
            "S 1 2 1 2 E");
}

// A set cut by a flush would not be one: the flush passes alone and the document end
// brings every set.
TEST_F(CopyPageFilterTest, AFlushHoldsTheSetsBackUntilTheEnd) {
  GCopyPageFilter filter;
  EXPECT_EQ(Order(RunJob(filter, DocumentState({{attr::kJobCopies, 2}}), NumberedPages(2), new FlushCommand())), "S F");
  GCommandRef start = Put(filter, new GPageStart(PageState(3), 0));
  GCommandRef graphic = Put(filter, new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0));
  GCommandRef end = Put(filter, new GPageEnd());
  EXPECT_EQ(Order(Put(filter, new GDocumentEnd())), "1 2 3 1 2 3 E");
}

// Without a spool directory the sets cannot be made: the printer is left the job's copies
// and the job prints.
TEST_F(CopyPageFilterTest, WithoutASpoolDirectoryThePrinterIsLeftTheJobsCopies) {
  driver.directory = u"C:\\missing";
  GCopyPageFilter filter;
  GState* state = DocumentState({{attr::kJobCopies, 2}});
  const MCountedRef held(state);
  EXPECT_EQ(Order(RunJob(filter, state, NumberedPages(2))), "(no document)");
  EXPECT_EQ(AttributeAccess::Value(state, attr::kJobCopies), 2);
}

// The sets of a document read the files of its pages: the spool holds one file a page
// however many sets there are, and every set replays every page. The files go with the
// last entry on them.
TEST_F(CopyPageFilterTest, EverySetReadsThePagesOwnFiles) {
  GCopyPageFilter filter;
  GCommandRef document = RunJob(filter, DocumentState({{attr::kJobCopies, 40}}), NumberedPages(3));
  std::string sets = "S";
  for (int set = 0; set < 40; ++set) sets += " 1 2 3";
  EXPECT_EQ(Order(document), sets + " E");
  EXPECT_EQ(SpoolFiles().size(), 3u);
  document = GCommandRef();
  EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(CopyPageFilterTest, ThePrinterIsToldToMakeOneCopy) {
  GCopyPageFilter filter;
  GState* state = CopiesState(3, 1);
  state->Add(new GValueAttribute(3, attr::kPageCopies));
  const MCountedRef held(state);
  GCommandRef document = RunJob(filter, state, NumberedPages(1));
  EXPECT_EQ(AttributeAccess::Value(state, attr::kCopies), 1);
  EXPECT_EQ(AttributeAccess::Value(state, attr::kPageCopies), 1);
}

TEST_F(CopyPageFilterTest, APagesOwnCopyCountAppliesToItAndTheLaterPages) {
  GCopyPageFilter filter;
  std::vector<GState*> pages = {PageState(1), PageState(2, {{attr::kPageCopies, 5}}), PageState(3)};
  EXPECT_EQ(Order(RunJob(filter, CopiesState(2, 1), pages)), "S 1 1 2 2 2 2 2 3 3 3 3 3 E");
}

// A flush emits the entries so far; the document end emits exactly the rest, also when
// the halves differ in size.
TEST_F(CopyPageFilterTest, AFlushAndTheEndEmitEachEntryOnce) {
  GCopyPageFilter filter;
  EXPECT_EQ(Order(RunJob(filter, CopiesState(2, 1), NumberedPages(2), new FlushCommand())), "S 1 1 2 2 F");
  GCommandRef start = Put(filter, new GPageStart(PageState(3), 0));
  GCommandRef graphic = Put(filter, new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0));
  GCommandRef end = Put(filter, new GPageEnd());
  EXPECT_EQ(Order(Put(filter, new GDocumentEnd())), "3 3 E");
}

// A filter ahead emits its document in two parts, at its flush and at the document end:
// the second part has no document start and is taken apart as well, each page copied.
TEST_F(CopyPageFilterTest, TheRestOfAnIncomingDocumentAfterItsFlushIsTakenApartAsWell) {
  GCopyPageFilter ahead;
  const GCommandRef first = RunJob(ahead, CopiesState(2, 1), NumberedPages(2), new FlushCommand());
  ASSERT_EQ(Order(first), "S 1 1 2 2 F");
  GCommandRef start = Put(ahead, new GPageStart(PageState(3), 0));
  GCommandRef graphic = Put(ahead, new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0));
  GCommandRef end = Put(ahead, new GPageEnd());
  const GCommandRef rest = Put(ahead, new GDocumentEnd());
  ASSERT_EQ(Order(rest), "3 3 E");
  // The document start asks for two copies again, for the filter that follows.
  auto* documentStart = dynamic_cast<GCommand*>(first->FindByClassId(GDocumentStart::kClassId));
  ASSERT_NE(documentStart, nullptr);
  AttributeAccess::SetOrAddValue(documentStart->GetState(), attr::kCopies, 2);
  GCopyPageFilter filter;
  EXPECT_EQ(Order(GCommandRef(filter.PutCommand(first.Get()))), "S 1 1 1 1 2 2 2 2 F");
  EXPECT_EQ(Order(GCommandRef(filter.PutCommand(rest.Get()))), "3 3 3 3 E");
  // The next document's parts are not mistaken for the rest of this one.
  EXPECT_EQ(Order(RunJob(filter, CopiesState(2, 1), NumberedPages(1))), "S 1 1 E");
}

// Halves every rectangle it draws and hands it back changed, as a scaling filter does.
class HalvingPeripheral : public RecordingPeripheral {
 public:
  GCommandRef ExecuteCommand(const GCommandRef& command) override {
    auto* rectangle = dynamic_cast<GRectangleGraphic*>(command.Get());
    if (rectangle == nullptr) return RecordingPeripheral::ExecuteCommand(command);
    const GRect box = rectangle->BoundingBox();
    GCommandRef result(new GRectangleGraphic(
        GRect{static_cast<int16_t>(box.left / 2), static_cast<int16_t>(box.top / 2),
              static_cast<int16_t>(box.right / 2), static_cast<int16_t>(box.bottom / 2)},
        nullptr, rectangle->Id()));
    result->SetChanged(1);
    return result;
  }
};

std::vector<int16_t> RectangleRights(GCommand* page) {
  std::vector<int16_t> rights;
  std::unique_ptr<MCountedPtrIterator> children(page->NewIterator());
  auto* stored = dynamic_cast<MNullIterator*>(children.get());
  while (stored != nullptr && stored->Advance()) {
    MCountedRef child;
    if (auto* rectangle = dynamic_cast<GRectangleGraphic*>(stored->CurrentCounted(child).Get())) {
      rights.push_back(rectangle->BoundingBox().right);
    }
  }
  return rights;
}

// Every copy replays the recorded page: a later filter that changes pages changes each
// copy once, and the copies stay alike. The copies read one file until the filter
// writes them; each copy written while others still read the file takes a copy of it.
TEST_F(CopyPageFilterTest, ALaterFilterChangesEveryCopyAlike) {
  GCopyPageFilter filter;
  GCommandRef document = SpooledRectanglePage(filter, CopiesState(3, 1));
  ASSERT_EQ(Order(document), "S 1 1 1 E");
  EXPECT_EQ(SpoolFiles().size(), 1u);
  HalvingPeripheral scaling;
  GCommandRef scaled(scaling.PutCommand(document.Get()));
  std::vector<GCommand*> copies;
  std::unique_ptr<MCountedPtrIterator> children(document->NewIterator());
  while (children->Advance()) {
    auto* child = dynamic_cast<GCommand*>(children->Current());
    if (child != nullptr && child->IsDerivedFrom(GCommandCompositeOnDisk::kClassId)) copies.push_back(child);
  }
  ASSERT_EQ(copies.size(), 3u);
  for (GCommand* copy : copies) EXPECT_EQ(RectangleRights(copy), std::vector<int16_t>{20});
  EXPECT_EQ(SpoolFiles().size(), 3u);
  children.reset();
  scaled = GCommandRef();
  document = GCommandRef();
  EXPECT_TRUE(SpoolFiles().empty());
}

// A copy that a later filter changes needs a file of its own: when none can be made, the
// page fails, and with it the document; nothing is written into the file the others read,
// and no file is left.
TEST_F(CopyPageFilterTest, ACopyThatCannotTakeAFileOfItsOwnFailsTheDocumentAndLeavesNoFile) {
  GCopyPageFilter filter;
  GCommandRef document = SpooledRectanglePage(filter, DocumentState({{attr::kJobCopies, 2}}));
  ASSERT_EQ(Order(document), "S 1 1 E");
  // The copy is written beside its target and renamed over it: every such rename fails.
  plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Rename, 1000);
  HalvingPeripheral scaling;
  GCommandRef result(scaling.PutCommand(document.Get()));
  plat::Current<plat::FileFaults>().Fail(plat::FileFaults::Kind::Rename, 0);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->ClassId(), GErrorCommand::kClassId) << Order(result);
  std::unique_ptr<MCountedPtrIterator> children(document->NewIterator());
  while (children->Advance()) {
    auto* child = dynamic_cast<GCommand*>(children->Current());
    if (child != nullptr && child->IsDerivedFrom(GCommandCompositeOnDisk::kClassId)) {
      EXPECT_EQ(RectangleRights(child), std::vector<int16_t>{40}) << "the shared file is left as spooled";
    }
  }
  children.reset();
  result = GCommandRef();
  document = GCommandRef();
  EXPECT_TRUE(SpoolFiles().empty());
}

}  // namespace
}  // namespace pipeline::test

namespace pipeline::test {
namespace {

TEST_F(CopyPageFilterTest, CopiesFollowedByReverseOrderReverseEveryCopy) {
  GCopyPageFilter copies;
  const GCommandRef document = RunJob(copies, CopiesState(2, 1), NumberedPages(2));
  ASSERT_EQ(Order(document), "S 1 1 2 2 E");
  // The document start still asks for the pages back to front.
  GCommand* start = dynamic_cast<GCommand*>(document->FindByClassId(GDocumentStart::kClassId));
  ASSERT_NE(start, nullptr);
  AttributeAccess::SetOrAddValue(start->GetState(), attr::kPageOrder, 1);
  GReverseFilter reverse;
  EXPECT_EQ(Order(GCommandRef(reverse.PutCommand(document.Get()))), "S 2 2 1 1 E");
}

// Reverse order ahead of page copies on low-temperature paper: the copy filter takes the
// reversed document apart and repeats each of its pages, reading the reverse filter's
// files: no file is made for the copies.
TEST_F(CopyPageFilterTest, AnIncomingDocumentsPagesAreRepeatedOnTheirOwnFiles) {
  GReverseFilter reverse;
  GState* state = CopiesState(2, 1);
  state->Add(new GValueAttribute(1, attr::kPageOrder));
  GCommandRef document = RunJob(reverse, state, NumberedPages(2));
  ASSERT_EQ(Order(document), "S 2 1 E");
  const size_t files = SpoolFiles().size();
  GCopyPageFilter copies;
  GCommandRef result(copies.PutCommand(document.Get()));
  EXPECT_EQ(Order(result), "S 2 2 1 1 E");
  EXPECT_EQ(SpoolFiles().size(), files);
  document = GCommandRef();
  result = GCommandRef();
  EXPECT_TRUE(SpoolFiles().empty());
}

}  // namespace
}  // namespace pipeline::test
