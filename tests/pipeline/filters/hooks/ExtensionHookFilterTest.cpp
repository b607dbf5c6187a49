/*
 * Checks the two filters that let an extension act on the commands of a job. A document start
 * gives a filter the hooks of its job driver; from then on page starts and page ends go to the
 * hooks, and whatever they return is passed on. The fake hooks log their calls and can wrap a
 * command with extra data, which makes replaced commands visible. The later tests cover pages
 * spooled to disk, whose records are rewritten, and saving a filter, which does not keep its
 * hooks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/core/MCountedPtrIterator.h"
#include "model/core/MCountedRef.h"
#include "model/core/MNullIterator.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/PipelineDoubles.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "pipeline/filters/hooks/GAAFilter1.h"
#include "pipeline/filters/hooks/GAAFilter2.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/services/ExtensionHooks.h"
#include "platform/files/Files.h"
#include "support/WorldTest.h"

namespace pipeline::test {
namespace {

// Records the hook calls ("DocumentStart", "PageStart:0", ...); with `answers`, wraps page
// starts and page ends with one pass-through command, as an extension that adds data.
class FakeHooks : public ExtensionHooks {
 public:
  void OnDocumentStart(GCommand*) override { calls.emplace_back("DocumentStart"); }
  void OnDocumentEnd(GCommand*) override { calls.emplace_back("DocumentEnd"); }
  // Data is added after a page start and before a page end, so in both cases it falls inside the
  // page.
  GCommand* OnPageStart(GCommand* command, int32_t second) override { return Wrap("PageStart", command, second, false); }
  GCommand* OnPageEnd(GCommand* command, int32_t second) override { return Wrap("PageEnd", command, second, true); }
  std::vector<std::string> calls;
  bool answers = false;

 private:
  GCommand* Wrap(const char* name, GCommand* command, int32_t second, bool dataFirst) {
    calls.push_back(std::string(name) + ":" + std::to_string(second));
    // Returning the command itself means no change; the tests compare pointers to see this.
    if (!answers) return command;
    auto* composite = new GCommandComposite();
    // The command keeps a pointer to its bytes: they must outlive it.
    static const uint8_t data[] = {'x', 'y'};
    auto* passThrough = new GPassThroughCommand(data, sizeof data, 0, 0);
    if (dataFirst) composite->Add(passThrough);
    // The composite gets a copy, so it shares no ownership of the incoming command with the
    // caller.
    composite->Add(command->CreateCopy());
    if (!dataFirst) composite->Add(passThrough);
    return composite;
  }
};

class HookedJobDriver : public FakeJobDriver {
 public:
  using FakeJobDriver::FakeJobDriver;
  ExtensionHooks* GetExtensionHooks() const override { return hooks; }
  // Null unless a test sets it, and not owned by the driver.
  ExtensionHooks* hooks = nullptr;
};

class ExtensionHookFilterTest : public plat::test::WorldTest {
 protected:
  GCommandRef Put(GPeripheral& filter, GCommand* command) {
    // Holds a freshly made command during the call. The returned reference is made before this one
    // is released, so a command that the filter hands back unchanged survives.
    GCommandRef held(command);
    return GCommandRef(filter.PutCommand(command));
  }
  void StartDocument(GPeripheral& filter, JobDriver* jobDriver) {
    // The reference is dropped on return, and the start command may go with it. The driver and its
    // hooks belong to the test and live on.
    GCommandRef start = Put(filter, new GDocumentStart(u"doc", "job", u"out", jobDriver, nullptr, 0));
  }
  FakeHooks hooks;
  HookedJobDriver driver{7};
};

TEST_F(ExtensionHookFilterTest, EachFilterCallsItsHooksWithItsFlag) {
  driver.hooks = &hooks;
  GAAFilter1 first;
  StartDocument(first, &driver);
  GCommandRef page = Put(first, new GPageStart());
  GCommandRef pageEnd = Put(first, new GPageEnd());
  GCommandRef end = Put(first, new GDocumentEnd());
  // No call for the document end: the first filter opens the job and the second one closes it, so
  // neither event is reported twice when both are in use.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"DocumentStart", "PageStart:0", "PageEnd:0"}));
  hooks.calls.clear();
  GAAFilter2 second;
  StartDocument(second, &driver);
  page = Put(second, new GPageStart());
  pageEnd = Put(second, new GPageEnd());
  end = Put(second, new GDocumentEnd());
  // The flag is 1 for this filter, and its document start made no call although it still supplied
  // the hooks.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"PageStart:1", "PageEnd:1", "DocumentEnd"}));
}

TEST_F(ExtensionHookFilterTest, WithoutAnswersThePageCommandsPassAsTheSameObjects) {
  driver.hooks = &hooks;
  GAAFilter1 filter;
  StartDocument(filter, &driver);
  // Held here so that the same page start can be sent twice and its address stays comparable.
  GCommandRef page(new GPageStart());
  EXPECT_EQ(GCommandRef(filter.PutCommand(page.Get())).Get(), page.Get());
  // Switched in the middle of the document: the hooks are asked anew for each command, so the next
  // one is wrapped.
  hooks.answers = true;
  GCommandRef wrapped(filter.PutCommand(page.Get()));
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->ClassId(), GCommandComposite::kClassId);
  EXPECT_EQ(wrapped->Count(), 2);
}

// The previous job's driver may be gone: a document start without a job driver leaves
// the filter without hooks instead of keeping the earlier ones.
TEST_F(ExtensionHookFilterTest, ADocumentStartWithoutADriverCallsNoHooks) {
  driver.hooks = &hooks;
  GAAFilter1 filter;
  StartDocument(filter, &driver);
  StartDocument(filter, nullptr);
  // Drops what the first start logged, so that a call made through the old hooks would stand out.
  hooks.calls.clear();
  GCommandRef page = Put(filter, new GPageStart());
  EXPECT_TRUE(hooks.calls.empty());
  EXPECT_EQ(filter.Hooks(), nullptr);
}

// The class ids of a spooled page's records in order; a composite record is listed as
// its children's ids in brackets.
std::string Records(GCommandCompositeOnDisk& page) {
  std::string records;
  std::unique_ptr<MCountedPtrIterator> children(page.NewIterator());
  // Stored records are read through this iterator type, which gives out counted references. With
  // another type the result is an empty string, and the comparison fails.
  auto* stored = dynamic_cast<MNullIterator*>(children.get());
  while (stored != nullptr && stored->Advance()) {
    MCountedRef child;
    // The reference is local to the loop, so a record read from disk is released before the next
    // one is read.
    stored->CurrentCounted(child);
    if (!child) continue;
    if (!records.empty()) records += ' ';
    if (child->AsComposite() == nullptr) {
      records += std::to_string(child->ClassId());
      continue;
    }
    records += '[';
    // A composite's children are already in memory, so a plain iterator is enough here.
    std::unique_ptr<MCountedPtrIterator> inner(child->NewIterator());
    bool first = true;
    while (inner->Advance()) {
      records += (first ? "" : " ") + std::to_string(inner->Current()->ClassId());
      first = false;
    }
    records += ']';
  }
  return records;
}

TEST_F(ExtensionHookFilterTest, TheSecondFilterRewritesASpooledPagesRecordsInPlace) {
  // The spool directory must exist before the page file is created in it.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\spool", nullptr));
  driver.hooks = &hooks;
  hooks.answers = true;
  auto page = GCommandCompositeOnDisk::CreateUnique(OLWString(u"C:\\spool"), OLWString(u"pg"));
  ASSERT_NE(page, nullptr);
  page->StoreObject(MCountedRef(new GPageStart()));
  page->StoreObject(MCountedRef(new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0)));
  page->StoreObject(MCountedRef(new GPageEnd()));
  // Writing has to be finished before the filter reads the records back.
  page->Close();
  GAAFilter2 filter;
  StartDocument(filter, &driver);
  // Kept as a plain pointer: the unique_ptr owns the page, and a counted reference would be a
  // second owner.
  GCommand* result = filter.PutCommand(page.get());
  EXPECT_EQ(result, page.get());
  EXPECT_EQ(page->Changed(), 1);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"PageStart:1", "PageEnd:1"})) << "no document end is stored";
  // The page start 709 is followed by the added data 608, the rectangle 659 is untouched, and the
  // data comes before the page end 710.
  EXPECT_EQ(Records(*page), "[709 608] 659 [608 710]");
}

TEST_F(ExtensionHookFilterTest, AHookFilterStoresNothingAndRestoresAsADefaultFilter) {
  GAAFilter2 filter;
  driver.hooks = &hooks;
  // The filter has live hooks when it is saved, so the null pointer after the restore shows that
  // they were not carried over.
  StartDocument(filter, &driver);
  EXPECT_EQ(filter.StoredSize(), 0u);
  const std::string path = "C:\\hook.bin";
  {
    // The inner block ends the writer before the file is opened again for reading.
    OLBinaryFile file(path.c_str(), "wb+");
    OLSaveObjectToFile(file, &filter);
  }
  OLBinaryFile file(path.c_str(), "rb");
  OLCollectable* object = nullptr;
  OLRestoreObjectFromFile(file, object);
  // The restore creates a new object, which the test has to delete.
  std::unique_ptr<OLCollectable> restored(object);
  auto* hookFilter = dynamic_cast<GAAFilter2*>(restored.get());
  ASSERT_NE(hookFilter, nullptr);
  EXPECT_EQ(hookFilter->Hooks(), nullptr);
  EXPECT_TRUE(hookFilter->IsDerivedFrom(GPeripheral::kClassId));
}

}  // namespace
}  // namespace pipeline::test
