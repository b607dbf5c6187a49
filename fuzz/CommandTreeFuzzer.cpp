// Restore of a stored command tree from the binary-file form that page spool files and
// the driver data file use. Any registered class id may appear inside the tree.
//
// A restore that fails hands nothing back. A restored tree must save to exactly its
// stored size, restore again and save to the same bytes; it is then passed through a
// peripheral, which must finish (no cycle, no unbounded recursion) and leave it whole.

#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "pipeline/GCommand.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GDownloadHeaderCommand.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/commands/GNullCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "pipeline/graphics/GGraphicComposite.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/graphics/GPolyBezierGraphic.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace {

// Each run writes its input to a simulated file and restores a command tree from it, saves that
// tree, restores the save and saves again to compare the bytes. Only then does the first tree go
// through a peripheral. Saving and restoring share one path, so each call replaces the file of the
// call before, and the saved bytes are kept in memory for the comparisons. Seeds are small trees
// saved through the same function.
constexpr const char* kPath = "C:\\commands.bin";

fuzz::Bytes SavedCommand(const GCommand* command) {
  {
    // Mode wb empties the file, so no tail of a longer earlier save remains. The block destroys
    // the file object before the bytes are read back.
    OLBinaryFile file(kPath, "wb");
    OLSaveObjectToFile(file, command);
  }
  return fuzz::ReadSimulatedFile(kPath);
}

// Gives null when the bytes hold no command; the callers put the result straight into a
// GCommandRef.
GCommand* RestoredCommand(const fuzz::Bytes& bytes) {
  fuzz::WriteSimulatedFile(kPath, bytes.data(), bytes.size());
  OLBinaryFile file(kPath, "rb");
  return ReadPtrFromFile<GCommand>(file);
}

// A state with one value in it, so that seeds also carry states that are not empty.
GState* State(int32_t id) {
  auto* state = new GState(id);
  state->Add(new GValueAttribute(7, 12));
  return state;
}

void WriteSeeds() {
  const uint8_t data[] = {'P', 'J', 'L', 0};
  GCommandComposite page(State(256), 1);
  page.Add(new GPageStart(State(256), 0));
  page.Add(new GPassThroughCommand(data, sizeof data, 767, 0));
  page.Add(new GNullCommand(State(244), 0));
  page.Add(new GDownloadHeaderCommand(19, 0));
  // Has no state, unlike the page start above, so one seed holds both forms.
  page.Add(new GPageEnd(nullptr, 0));
  fuzz::WriteSeed(SavedCommand(&page));
  GCommandComposite nested;
  auto* inner = new GCommandComposite();
  // The error command takes another command in its constructor, so this tree nests in two ways:
  // through a composite's children and through a wrapped command.
  inner->Add(new GErrorCommand(5, new GPageStart(nullptr, 0), 0));
  inner->Add(new GNoCommand(0));
  nested.Add(inner);
  nested.Add(new GJobAbort(0));
  fuzz::WriteSeed(SavedCommand(&nested));
  GDocumentStart start(OLWString(u"report"), OLCString("job"), OLWString(u"LPT1:"), nullptr, State(246), 0);
  fuzz::WriteSeed(SavedCommand(&start));
  GDocumentEnd end(0);
  fuzz::WriteSeed(SavedCommand(&end));
  GErrorCommand error(9, new GPassThroughCommand(data, 2, 788, 0), 0);
  fuzz::WriteSeed(SavedCommand(&error));
  const GPoint points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The count must match the array. Four points also make exactly one Bézier curve, a start and
  // three more, so the polygon and the curve can share them.
  const GPointListGraphic::PointArray array{true, points, 4};
  GGraphicComposite graphics;
  graphics.Add(new GRectangleGraphic(GRect{1, 2, 3, 4}, nullptr, 0));
  graphics.Add(new GPolygonGraphic(array, nullptr, 0));
  auto* path = new GPathGraphic(nullptr, 0);
  path->SetFlag();
  path->Add(new GPolyBezierGraphic(array, nullptr, 0));
  graphics.Add(path);
  fuzz::WriteSeed(SavedCommand(&graphics));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(&WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ClearErrors();
  GCommandRef first(RestoredCommand(fuzz::Bytes(data, data + size)));
  // Input that restores to nothing is the ordinary case and ends the run.
  if (!first) return 0;
  const fuzz::Bytes saved = SavedCommand(first.Get());
  // The stated size has to cover the whole tree, since it is compared with the length of the
  // complete file.
  if (saved.size() != first->RecursiveStoredSize()) fuzz::Report("a restored command saves to another size than it states");
  GCommandRef second(RestoredCommand(saved));
  if (!second) fuzz::Report("a saved command tree does not restore");
  if (SavedCommand(second.Get()) != saved) fuzz::Report("a command tree saves differently after a round trip");
  GPeripheral peripheral;
  // The first tree is handed over only after both saves were compared, so nothing the peripheral
  // does to it can enter that comparison.
  GCommandRef result(peripheral.PutCommand(first.Get()));
  if (!result) fuzz::Report("a peripheral lost a command");
  return 0;
}
