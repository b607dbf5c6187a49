/*
 * Drives a filter with a whole job, one command at a time, and turns the document it emits into a
 * short string that tests can compare. RunJob sends each command through Put and hands back the
 * last result, which Order walks with the help of Children, whether a page is in memory or on
 * disk. The number that PageState stores in a page start is what Order later reads back, so it
 * shows how the pages were rearranged. SetUp has to run first, since it creates the spool
 * directory and registers the driver.
 */
#include "pipeline/filters/spooling/SpoolingFixture.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MCountedRef.h"
#include "model/core/MNullIterator.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/geometry/GeometryFixture.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "platform/files/Files.h"

namespace pipeline::test {

// The pairs hold the id first, while GValueAttribute takes the value first, hence the swapped
// arguments.
GState* PageState(int16_t number, const std::vector<std::pair<int32_t, int16_t>>& values) {
  auto* state = new GState(GPeripheral::kPageStateId);
  state->Add(new GValueAttribute(number, kPageNumberId));
  for (const auto& [id, value] : values) state->Add(new GValueAttribute(value, id));
  return state;
}

GState* DocumentState(const std::vector<std::pair<int32_t, int16_t>>& values) {
  auto* state = new GState(GPeripheral::kJobStateId);
  for (const auto& [id, value] : values) state->Add(new GValueAttribute(value, id));
  return state;
}

void SpoolingTest::SetUp() {
  WorldTest::SetUp();
  // CreateDirectoryW also fails when the directory exists, so each test must start without it.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\spool", nullptr));
  services.directory.drivers[driver.Handle()] = &driver;
}

GCommandRef SpoolingTest::Put(GPeripheral& filter, GCommand* command) {
  // Holding the command keeps it alive through the call. The result gets its own reference before
  // this one is dropped, so a filter may return the very command it was given.
  GCommandRef held(command);
  return GCommandRef(filter.PutCommand(command));
}

std::vector<GState*> SpoolingTest::NumberedPages(int count) {
  std::vector<GState*> pages;
  for (int i = 1; i <= count; ++i) pages.push_back(PageState(static_cast<int16_t>(i)));
  return pages;
}

GCommandRef SpoolingTest::RunJob(GPeripheral& filter, GState* state, std::vector<GState*> pages, GCommand* end,
                                 const std::function<void()>& afterStart) {
  auto expectNothing = [](const GCommandRef& result, const char* what) {
    EXPECT_TRUE(result && result->ClassId() == GNoCommand::kClassId) << what << " came back";
  };
  // Whether the filter is enabled is read once, right after the document start. A filter that is
  // off at that point may pass the pages through, so the no-command checks are skipped for the
  // whole job.
  const bool enabled = [&] {
    GCommandRef result = Put(filter, new GDocumentStart(u"doc", "job", u"out", &driver, state, 0));
    return filter.IsEnabled();
  }();
  if (afterStart) afterStart();
  for (GState* page : pages) {
    GCommandRef start = Put(filter, new GPageStart(page, 0));
    GCommandRef graphic = Put(filter, new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0));
    GCommandRef pageEnd = Put(filter, new GPageEnd());
    if (enabled) {
      expectNothing(start, "a page start");
      expectNothing(graphic, "a graphic");
      expectNothing(pageEnd, "a page end");
    }
  }
  return Put(filter, end != nullptr ? end : new GDocumentEnd());
}

void SpoolingJobDriver::SetMediaRotation(GMedia& media, int32_t rotation) {
  if (media.Rotation() != rotation) TurnMedia(media, rotation);
}

std::vector<MCountedRef> Children(GCommand* command) {
  std::vector<MCountedRef> children;
  std::unique_ptr<MCountedPtrIterator> iterator(command->NewIterator());
  // Stays null for a composite in memory, which sends the loop down the plain Current path.
  auto* stored =
      command->IsDerivedFrom(GCommandCompositeOnDisk::kClassId) ? dynamic_cast<MNullIterator*>(iterator.get()) : nullptr;
  while (iterator->Advance()) {
    MCountedRef child;
    if (stored != nullptr) {
      stored->CurrentCounted(child);
    } else {
      child = MCountedRef(iterator->Current());
    }
    // Entries that yield no child are dropped, so the size of the result can be smaller than the
    // number of steps.
    if (child) children.push_back(child);
  }
  return children;
}

namespace {

// Looks only at direct children and stops at the first page start. A start without the number
// attribute gives "0", and a page without a start gives "?".
std::string PageNumber(GCommand* page) {
  for (const MCountedRef& child : Children(page)) {
    if (child->ClassId() == GPageStart::kClassId) {
      auto* start = static_cast<GPageStart*>(child.Get());
      return std::to_string(AttributeAccess::Value(start->GetState(), kPageNumberId).value_or(0));
    }
  }
  return "?";
}

}  // namespace

// Three pages reversed read "S 3 2 1 E". A null result or a command that is no composite gives
// "(no document)".
std::string SpoolingTest::Order(const GCommandRef& document) {
  if (!document || document->AsComposite() == nullptr) return "(no document)";
  std::string order;
  for (const MCountedRef& child : Children(document.Get())) {
    if (!order.empty()) order += ' ';
    const uint16_t classId = child->ClassId();
    if (classId == GDocumentStart::kClassId) {
      order += 'S';
    } else if (classId == GDocumentEnd::kClassId) {
      order += 'E';
    } else if (classId == kFlushCommandClassId) {
      order += 'F';
    } else if (child->IsDerivedFrom(GCommandCompositeOnDisk::kClassId)) {
      order += PageNumber(static_cast<GCommand*>(child.Get()));
    } else if (child->AsComposite() != nullptr) {
      // Spooled composites were caught by the branch before, so a page in memory shows as b even
      // if its start carries a number.
      order += 'b';
    } else {
      // An unexpected command shows up with its class id, which makes a failed comparison
      // readable.
      order += "#" + std::to_string(classId);
    }
  }
  return order;
}

std::vector<std::u16string> SpoolingTest::SpoolFiles() {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"C:\\spool\\*", &found);
  // A missing directory gives the same empty list as a directory without files.
  if (search == INVALID_HANDLE_VALUE) return names;
  // The first entry is already in found, so it is handled before FindNextFileW overwrites it.
  do {
    const std::u16string name(found.cFileName);
    if (name != u"." && name != u"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace pipeline::test
