// Arbitrary bytes as a font spool file, loaded by a job's downloaded-font database that
// already holds a font a page still uses, with the process-wide font-file pool installed
// (the first byte chooses the file or the stream form). Whatever the bytes, the load
// answers, the font held before stays held and unchanged in count, a failed load leaves no
// file taken for loaded, every font the database holds afterwards sits under its own key,
// and the reset leaves no record in the pool.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "TestFont.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "pipeline/services/JobDriver.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontDatabase.h"
#include "writers/fonts/GFontFilePool.h"

namespace {

using writers::fonts::test::SampleDescriptor;
using writers::fonts::test::TestFont;

constexpr const char* kSpoolFile = "C:\\fuzz.fnt";
constexpr uint8_t kStreamForm = 1;

class FontSpoolJobDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 0x77; }
  GFontDatabase* GetFontDatabase() const override { return database_.get(); }
  std::unique_ptr<GFontDatabase> database_ = std::make_unique<GFontDatabase>(this);
};

// The font every input meets: made first in the process, so its key is 0 in every run.
const TestFont& Template() {
  static const TestFont font(SampleDescriptor("Held"), GFontPlacement{}, 0);
  return font;
}

fuzz::Bytes SpoolFileOf(GFontDatabase& database) {
  if (database.SaveToSpoolFile(OLWString(kSpoolFile, OLWString::ascii)) != 1) fuzz::Report("a seed was not saved");
  return fuzz::ReadSimulatedFile(kSpoolFile);
}

void WriteSeeds() {
  FontSpoolJobDriver driver;
  GFontDatabase& database = *driver.database_;
  // The held font at a newer revision and a second font.
  auto* newer = new TestFont(Template());
  newer->SetRevision(3);
  database.AddEntry(*newer);
  auto* other = new TestFont(SampleDescriptor("Other"), GFontPlacement{}, 0);
  database.AddEntry(*other);
  auto markBoth = [&] {
    newer->MarkForSave();
    other->MarkForSave();
  };
  markBoth();
  OLMemoryStreamBuf sink;
  {
    OLBinaryOutStream out(sink);
    if (database.SaveToStream(out) != 1) fuzz::Report("a seed was not saved");
  }
  fuzz::Bytes stream{kStreamForm};
  stream.insert(stream.end(), sink.Bytes().begin(), sink.Bytes().end());
  fuzz::WriteSeed(stream);
  markBoth();
  fuzz::WriteSeed(SpoolFileOf(database));
  fuzz::WriteSeed(SpoolFileOf(database));  // nothing marked since: two empty sections
}

int32_t Load(GFontDatabase& database, const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == kStreamForm) {
    OLMemoryStreamBuf source(fuzz::Bytes(data + 1, data + size));
    OLBinaryInStream in(source);
    return database.RestoreFromStream(in);
  }
  fuzz::WriteSimulatedFile(kSpoolFile, data, size);
  return database.LoadFromSpoolFile(OLWString(kSpoolFile, OLWString::ascii));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::TreatSlowInputsAsFindings(argc, argv);
  (void)Template();
  GFontFilePool::InstallInstance();
  return fuzz::Initialize(&WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FontSpoolJobDriver driver;
  GFontDatabase& database = *driver.database_;
  auto* held = new TestFont(Template());
  held->SetRevision(2);
  database.AddEntry(*held);
  GDownloadableFontProxy page(held, &driver);

  const int32_t loaded = Load(database, data, size);
  if (loaded != 0 && loaded != 1) fuzz::Report("a load answered neither 0 nor 1");
  if (loaded == 0 && !database.LoadedFile().IsEmpty()) fuzz::Report("a failed load left its file taken for loaded");
  if (page.Font() != held || held->Holders() != 2) fuzz::Report("the font a page holds was lost");
  if (!database.ContainsEntry(held->Key())) fuzz::Report("the font a page holds left the database");
  for (uint32_t key = 0; key < 4; ++key) {
    if (GDownloadableFont* font = database.FindEntry(key, 0)) {
      if (font->Key() != key) fuzz::Report("a font sits under another key than its own");
      font->DropHolder();
    }
  }
  database.Reset();
  if (GFontFilePool::Instance()->Count() != 0) fuzz::Report("the reset left records of the job in the pool");
  return 0;
}
