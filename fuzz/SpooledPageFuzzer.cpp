// Opens a damaged spool file as a spooled page and replays it through a peripheral, as a
// reordering filter does when it passes a page on; the peripheral rewrites some graphics,
// so that changed children are stored back into the damaged file.
//
// What must hold:
// - the replay ends, whatever the file holds, and reaches the peripheral with commands
//   only;
// - a page whose file was whole and met no error replays the same commands again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DiskFileShape.h"
#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "model/core/MCountedRef.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace {

using fuzz::Bytes;

constexpr const char* kPageFile = "C:\\fuzz-page.cpg";

// Records the operations it runs and hands back every other rectangle changed.
class ReplayPeripheral : public GPeripheral {
 public:
  uint16_t StartPage(GPageStart*) override { return Note('S'); }
  uint16_t EndPage(GPageEnd*) override { return Note('E'); }
  uint16_t DrawRectangle(GRectangleGraphic*) override { return Note('R'); }
  uint16_t DrawPolygon(GPolygonGraphic*) override { return Note('P'); }
  GCommandRef ExecuteCommand(const GCommandRef& command) override {
    GCommandRef result = GPeripheral::ExecuteCommand(command);
    if (result && result->ClassId() == 659 && (++rectangles % 2) == 0) {
      result = new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, result->Id());
      result->SetChanged(1);
    }
    return result;
  }
  std::string calls;
  int rectangles = 0;

 private:
  uint16_t Note(char call) {
    calls.push_back(call);
    return 0;
  }
};

std::unique_ptr<GCommandCompositeOnDisk> OpenPage() {
  return std::make_unique<GCommandCompositeOnDisk>(OLWString(kPageFile, OLWString::ascii), 0, 0);
}

void WriteSeeds() {
  for (const int graphics : {0, 3, 20}) {
    plat::remove(kPageFile);
    {
      auto page = OpenPage();
      page->StoreObject(MCountedRef(new GPageStart()));
      for (int i = 0; i < graphics; ++i) {
        const auto at = static_cast<int16_t>(i);
        if (i % 3 == 2) {
          const GPoint points[] = {{at, 0}, {9, at}, {at, 9}};
          page->StoreObject(MCountedRef(new GPolygonGraphic({true, points, 3}, nullptr, i)));
        } else {
          page->StoreObject(MCountedRef(new GRectangleGraphic(GRect{at, at, 50, 50}, nullptr, i)));
        }
      }
      page->StoreObject(MCountedRef(new GPageEnd()));
      page->Close();
      if (page->HadError() != 0) fuzz::Report("a seed page does not close");
    }
    fuzz::WriteSeed(fuzz::ReadSimulatedFile(kPageFile));
  }
}

// The calls a replay makes; `erred` tells whether the file had an error.
// The page is held by counting: a replay that fails hands back an error command that
// holds the page it failed.
std::string Replay(bool& erred) {
  const GCommandRef held(OpenPage().release());
  auto* page = static_cast<GCommandCompositeOnDisk*>(held.Get());
  ReplayPeripheral device;
  if (GCommand* result = device.PutCommand(page); result != page) {
    const GCommandRef failed(result);
  }
  erred = page->HadError() != 0;
  page->Close();
  erred = erred || page->HadError() != 0;
  return device.calls;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::remove(kPageFile);
  fuzz::WriteSimulatedFile(kPageFile, data, size);
  bool erred = false;
  const std::string first = Replay(erred);
  if (erred || !fuzz::IsWholeDiskFile(Bytes(data, data + size))) return 0;
  bool erredAgain = false;
  const std::string second = Replay(erredAgain);
  if (!erredAgain && second != first) fuzz::Report("a whole page replays other commands the second time");
  return 0;
}
