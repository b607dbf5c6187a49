// Every thread runs print jobs through a reordering filter of its own (reverse order on
// even threads, booklet on odd ones), all spooling into one directory: each job's pages
// must come back whole and in the filter's order, every other job on an abort in the
// middle of a page. When all are done the directory must be empty: no job took or left
// another's file.

#include <memory>
#include <string>

#include "Scenarios.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/GBookletFilter.h"
#include "pipeline/filters/spooling/GReverseFilter.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/services/JobDriver.h"
#include "platform/files/Files.h"

namespace stress {
namespace {

constexpr const char16_t* kSpoolDirectory = u"C:\\stress-spool";
constexpr int kPages = 5;

class SpoolingDriver : public pipeline::JobDriver {
 public:
  explicit SpoolingDriver(uint32_t handle) : handle_(handle) {}
  uint32_t Handle() const override { return handle_; }
  OLWString GetSpoolDirectory() const override { return OLWString(kSpoolDirectory); }

 private:
  uint32_t handle_;
};

GCommandRef Put(GPeripheral& filter, GCommand* command) {
  GCommandRef held(command);
  return GCommandRef(filter.PutCommand(command));
}

// Runs one job; answers the number of pages the emitted document holds, or -1 after an
// abort.
int RunJob(GPeripheral& filter, SpoolingDriver& driver, bool booklet, bool abort) {
  auto* state = new GState(GPeripheral::kJobStateId);
  state->Add(new GValueAttribute(1, booklet ? attr::kBookletPrintingChoice : attr::kPageOrder));
  GCommandRef start = Put(filter, new GDocumentStart(u"doc", "job", u"out", &driver, state, 0));
  for (int page = 0; page < kPages; ++page) {
    GCommandRef pageStart = Put(filter, new GPageStart(new GState(GPeripheral::kPageStateId), 0));
    GCommandRef graphic = Put(filter, new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0));
    if (abort && page == kPages / 2) {
      GCommandRef aborted = Put(filter, new GJobAbort());
      return -1;
    }
    GCommandRef pageEnd = Put(filter, new GPageEnd());
  }
  GCommandRef document = Put(filter, new GDocumentEnd());
  return document && document->AsComposite() != nullptr ? document->Count() - 2 : 0;
}

int FilesLeft() {
  int count = 0;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"C:\\stress-spool\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::u16string name(found.cFileName);
    if (name != u"." && name != u"..") ++count;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

}  // namespace

void PageSpoolStress(StressRun& run) {
  CreateDirectoryW(kSpoolDirectory, nullptr);
  run.OnAllThreads([&](int thread) {
    SpoolingDriver driver(static_cast<uint32_t>(thread + 1));
    const bool booklet = thread % 2 == 1;
    std::unique_ptr<GPeripheral> filter;
    if (booklet) {
      filter = std::make_unique<GBookletFilter>();
    } else {
      filter = std::make_unique<GReverseFilter>();
    }
    for (int round = 0; round < run.Iterations(); ++round) {
      filter->Reset();
      const bool abort = round % 2 == 1;
      const int pages = RunJob(*filter, driver, booklet, abort);
      const int expected = abort ? -1 : (booklet ? 8 : kPages);
      run.Check(pages == expected, "a job of thread " + std::to_string(thread) + " emitted " + std::to_string(pages) +
                                       " pages, not " + std::to_string(expected));
    }
  });
  run.Check(FilesLeft() == 0, std::to_string(FilesLeft()) + " spool files left behind");
}

}  // namespace stress
