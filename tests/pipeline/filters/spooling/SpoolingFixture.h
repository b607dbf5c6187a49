#pragma once
// What the spooling filters' tests share: a job driver that spools into C:\spool and
// records the font spool files it saves, a flush command, a job put through a filter
// page by page, and the order of the pages in the document the filter emits.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/attributes/GState.h"
#include "model/core/MCountedRef.h"
#include "pipeline/GCommand.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/PipelineDoubles.h"
#include "support/WorldTest.h"

namespace pipeline::test {

// The id of the test attribute that numbers the pages of a job (in the page starts).
inline constexpr int32_t kPageNumberId = 0x7E01;
inline constexpr uint16_t kFlushCommandClassId = 718;

class SpoolingJobDriver : public FakeJobDriver {
 public:
  using FakeJobDriver::FakeJobDriver;
  OLWString GetSpoolDirectory() const override { return OLWString(directory.c_str()); }
  int32_t SaveFontDatabase(const OLWString& spoolFile) override {
    savedFonts.emplace_back(spoolFile.Data(), spoolFile.Length());
    return saves ? 1 : 0;
  }
  // Turns media as the printer does.
  void SetMediaRotation(GMedia& media, int32_t rotation) override;
  std::u16string directory = u"C:\\spool";
  std::vector<std::u16string> savedFonts;
  bool saves = true;
};

// The flush command: emits what a filter spooled so far.
class FlushCommand : public GCommand {
 public:
  FlushCommand* CreateSameKind() const override { return new FlushCommand(); }
  FlushCommand* CreateCopy() const override { return new FlushCommand(*this); }
  uint16_t ClassId() const override { return kFlushCommandClassId; }
  uint16_t Execute(GPeripheral* peripheral) override { return peripheral->FlushDocument(this); }
};

// The child commands of an emitted command, whether in memory or spooled.
std::vector<MCountedRef> Children(GCommand* command);

// A page-start state numbered `number`, with the extra values given.
GState* PageState(int16_t number, const std::vector<std::pair<int32_t, int16_t>>& values = {});
// A document-start state with the values given.
GState* DocumentState(const std::vector<std::pair<int32_t, int16_t>>& values);

class SpoolingTest : public plat::test::WorldTest {
 protected:
  void SetUp() override;

  // Puts the command through the filter and answers what came back, held.
  static GCommandRef Put(GPeripheral& filter, GCommand* command);
  // Puts a document start (on `state`), `pages` page starts (on the states given, or on
  // numbered ones) each with a rectangle and a page end, and then `end` (a document end
  // when null) through the filter; answers what the last command brought back. Every
  // command before the end must come back as a no-command. `afterStart` runs after the
  // document start, where a job driver asks for the page scale.
  GCommandRef RunJob(GPeripheral& filter, GState* state, std::vector<GState*> pages, GCommand* end = nullptr,
                     const std::function<void()>& afterStart = {});
  static std::vector<GState*> NumberedPages(int count);

  // The page numbers of an emitted document's spooled pages, in order; "b" stands for a
  // page made in memory (a blank one). "S" and "E" stand for the document start and end, "F" for the flush.
  static std::string Order(const GCommandRef& document);
  // The files in the spool directory.
  static std::vector<std::u16string> SpoolFiles();

  SpoolingJobDriver driver{0x2A};
  InstalledServices services;
};

}  // namespace pipeline::test
