// Puts a job whose media, choices and transforms come from the input through one of the
// geometric page filters (n-up, emulated margins, fit to size, symmetrical duplex, page
// scaling), as the job driver does: a document start, page starts with their media and
// orientation, graphics with transforms and page clips, page ends, flushes, page-scale
// questions, document ends and resets, in the order the input gives.
//
// What must hold:
// - nothing crashes and no arithmetic is undefined, whatever the sizes, margins, counts
//   and orders (0, negative, beyond the sheet);
// - every transform a filter hands on, and every page scale it reports, is finite.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/geometry/GEmulateMarginsFilter.h"
#include "pipeline/filters/geometry/GFitToSizeFilter.h"
#include "pipeline/filters/geometry/GNupFilter.h"
#include "pipeline/filters/geometry/GScalePageFilter.h"
#include "pipeline/filters/geometry/GSymetricalDuplexFilter.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "pipeline/services/JobDriver.h"

namespace {

using fuzz::Bytes;

// Reads the input front to back; past its end every value is 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  // Running out of input is no error: flags read as 0, so optional parts are left out, and a step
  // begun near the end still completes with zero sizes and choices.
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t Short() { return static_cast<int16_t>(Byte() | Byte() << 8); }
  float Float() {
    uint32_t bits = 0;
    // The first byte becomes the lowest, so an input means the same float on any host. All 32-bit
    // patterns are let through, infinities and NaN among them.
    for (int shift = 0; shift < 32; shift += 8) bits |= static_cast<uint32_t>(Byte()) << shift;
    float value = 0.0f;
    static_assert(sizeof(value) == sizeof(bits));
    __builtin_memcpy(&value, &bits, sizeof(value));
    return value;
  }
  // A small signed value most of the time, any 16-bit one sometimes.
  // Input floats as they come (any bits) or from a 16-bit value in 1/256 steps.
  float Scale() { return rawFloats ? Float() : static_cast<float>(Short()) / 256.0f; }
  // One byte covers 0 to 127 and -128 to -17. The bytes 0xF0 to 0xFF, which would be -16 to -1,
  // announce a 16-bit value instead, so -1 has to come through Short.
  int16_t Choice() {
    const uint8_t kind = Byte();
    return kind < 0xF0 ? static_cast<int16_t>(static_cast<int8_t>(kind)) : Short();
  }

 // Chosen by RunJob before the first step. It changes how many bytes a transform takes: 10 with
 // 16-bit scales, 14 with raw floats.
 bool rawFloats = false;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

class GeometryJobDriver : public pipeline::JobDriver {
 public:
  uint32_t Handle() const override { return 1; }
  MPersistentObject* GetConfiguration() const override { return configuration; }
  int32_t GetDeviceLayoutFlag() const override { return deviceLayout; }
  // Turns the medium by replacing it with a rebuilt one. Width and height change places when the
  // two rotations differ by an odd number of quarter turns: 0 to 90 makes 4960 x 7016 into 7016 x
  // 4960, while 90 to 270 gives -180 % 180 == 0 and keeps the points as they are.
  void SetMediaRotation(GMedia& media, int32_t rotation) override {
    if (media.Rotation() == rotation) return;
    const bool quarter = (media.Rotation() - rotation) % 180 != 0;
    auto turned = [quarter](GPoint p) { return quarter ? GPoint(p.y, p.x) : p; };
    media = GMedia(media.Name().Data(), turned(media.Size()), turned(media.PrintableExtent()),
                   turned(media.PrintableOrigin()), rotation, media.MediaCode(), media.XResolution(),
                   media.YResolution(), media.Id(), media.AuxCode(), media.AuxName().Data(),
                   media.MediaType().Data());
  }
  // Borrowed: RunJob owns the configuration and must keep it alive as long as a filter may ask for
  // it.
  MPersistentObject* configuration = nullptr;
  int32_t deviceLayout = 0;
};

// Takes 16 bytes, which Script::Media must match. Nothing is clamped, so sizes and extents can be
// zero, negative or larger than the sheet. The origin comes before the extent in the input, but
// the GMedia constructor takes the extent first.
GMedia ReadMedia(Input& input, int32_t id) {
  const GPoint size(input.Short(), input.Short());
  const GPoint origin(input.Short(), input.Short());
  const GPoint extent(input.Short(), input.Short());
  const int32_t rotation = 90 * (input.Byte() % 4);
  const int16_t code = input.Short();
  return GMedia("fuzz", size, extent, origin, rotation, code, 600, 600, id, 0, nullptr, input.Byte() & 1 ? "Bond" : "");
}

// The scales are 16-bit steps of 1/256 unless rawFloats is set: 256 gives 1.0, and -128 gives
// -0.5.
GTransformAttribute ReadTransform(Input& input) {
  const int16_t angle = input.Short();
  const GPoint translation(input.Short(), input.Short());
  const float scaleX = input.Scale();
  return GTransformAttribute(angle, translation, {scaleX, input.Scale()});
}

// An even flag byte leaves the attribute out and reads nothing more, so a filter meets both a
// missing attribute and one that is present with value 0.
void AddValue(MPersistentObject& state, int32_t id, Input& input) {
  if (input.Byte() & 1) state.Add(new GValueAttribute(input.Choice(), id));
}

// The order of the reads is the seed format: a change here has to be made in WriteSeeds too, or
// the seeds decode into other jobs. The caller owns the result.
GState* DocumentSettings(Input& input) {
  auto* settings = new GState(GPeripheral::kJobStateId);
  if (input.Byte() & 1) {
    auto* nup = new GState(attr::kNUpSettings);
    for (int32_t id : {attr::kNUpChoice, attr::kNUpPageOrderChoice, attr::kNUpBordersChoice}) AddValue(*nup, id, input);
    settings->Add(nup);
  }
  // These eight ids stand in the same order as Job::values in WriteSeeds.
  for (int32_t id : {attr::kOrientation, attr::kDuplex, attr::kScaleChoice, attr::kFitToOtherSizeChoice,
                     attr::kScalePageChoice, attr::kKZEmulateVXMargins, attr::kKZSymmetricalMargins,
                     attr::kKZAutoDuplexScaling}) {
    AddValue(*settings, id, input);
  }
  if (input.Byte() & 1) settings->Add(new GMedia(ReadMedia(input, attr::kPageMedia)));
  if (input.Byte() & 1) settings->Add(new GMedia(ReadMedia(input, attr::kFitTargetMedia)));
  return settings;
}

// Serves both the page starts and the page-scale questions, so a question can carry settings that
// no page of the job had.
GState* PageSettings(Input& input) {
  auto* state = new GState(GPeripheral::kPageStateId);
  AddValue(*state, attr::kOrientation, input);
  AddValue(*state, attr::kDuplex, input);
  if (input.Byte() & 1) state->Add(new GMedia(ReadMedia(input, attr::kPageMedia)));
  if (input.Byte() & 1) state->Add(new GTransformAttribute(ReadTransform(input)));
  return state;
}

// The rectangle is the same each time; what varies is whether its bundle carries a transform and a
// page clip.
GCommand* NewGraphic(Input& input) {
  auto* bundle = new GGraphicBundle();
  if (input.Byte() & 1) bundle->Add(new GTransformAttribute(ReadTransform(input)));
  if (input.Byte() & 1) bundle->SetClip(new GClipToPage());
  return new GRectangleGraphic(GRect{0, 0, 10, 10}, bundle, 0);
}

void CheckFinite(float x, float y, const char* what) {
  if (!std::isfinite(x) || !std::isfinite(y)) fuzz::Report(what);
}

// With finite input every transform handed on is finite; raw input floats may carry
// infinities into the compositions, which are only required not to crash.
void CheckTransforms(GCommand* command, bool inputFinite) {
  // Null is an ordinary answer here: PutCommand's result may be empty, and a child that is not a
  // GCommand becomes null in the cast below.
  if (command == nullptr) return;
  // A composite is judged through its children, at any depth.
  if (command->AsComposite() != nullptr) {
    std::unique_ptr<MCountedPtrIterator> children(command->NewIterator());
    while (children->Advance()) CheckTransforms(dynamic_cast<GCommand*>(children->Current()), inputFinite);
    return;
  }
  MPersistentObject* state = command->GetState();
  auto* transform = state == nullptr ? nullptr
                                     : dynamic_cast<GTransformAttribute*>(
                                           state->FindByClassId(GTransformAttribute::kClassId));
  // Raw-float jobs stop here, after the walk and the lookup, so the structure a filter hands on is
  // still traversed for them.
  if (transform == nullptr || !inputFinite) return;
  GTransformAttribute::ScalePair scale;
  transform->Scale(scale);
  CheckFinite(scale.first, scale.second, "a filter handed on a transform that is not finite");
}

// The remainder makes any byte a valid choice: 0 to 4 name the five filters and 5 is n-up again.
// The n-up filter is the one given the driver at construction.
std::unique_ptr<GPeripheral> NewFilter(uint8_t kind, pipeline::JobDriver* driver) {
  switch (kind % 5) {
    case 0: return std::make_unique<GNupFilter>(OLCString("nup"), nullptr, nullptr, GNupFilter::kClassId, driver);
    case 1: return std::make_unique<GEmulateMarginsFilter>();
    case 2: return std::make_unique<GFitToSizeFilter>();
    case 3: return std::make_unique<GSymetricalDuplexFilter>();
    default: return std::make_unique<GScalePageFilter>();
  }
}

GConfiguration* NewConfiguration(Input& input) {
  auto* configuration = new GConfiguration();
  AddValue(*configuration, attr::kDuplexUnitInstalled, input);
  auto* pool = new GMediaPool(attr::kMediaPool);
  // The count is read once, giving a pool of 0 to 3 media; an empty pool is still added to the
  // configuration.
  for (uint8_t n = input.Byte() % 4; n > 0; --n) {
    GMedia entry = ReadMedia(input, 0);
    // A random 16-bit code would hit this one value about once in 65536 tries, so a flag sets it
    // directly.
    if (input.Byte() & 1) entry.SetMediaCode(GEmulateMarginsFilter::kCustomReferenceCode);
    pool->Add(new GMedia(entry));
  }
  configuration->Add(pool);
  return configuration;
}

void RunJob(Input& input) {
  // Declared first so that it is destroyed last: the filter goes before the configuration and the
  // driver it may point to.
  GeometryJobDriver driver;
  const std::unique_ptr<GConfiguration> configuration(NewConfiguration(input));
  driver.configuration = configuration.get();
  driver.deviceLayout = input.Byte() & 1;
  const std::unique_ptr<GPeripheral> filter = NewFilter(input.Byte(), &driver);
  const std::unique_ptr<GState> jobSettings(DocumentSettings(input));
  input.rawFloats = (input.Byte() & 1) != 0;
  const bool inputFinite = !input.rawFloats;
  // A step uses at least one byte, so the loop ends with the input; the cap bounds the work for
  // long ones. No order is imposed: a page end may come before any page start, and a document may
  // start twice.
  for (int step = 0; step < 256 && !input.AtEnd(); ++step) {
    GCommandRef command;
    switch (input.Byte() % 9) {
      // The command gets a copy of the settings because jobSettings is used again by later
      // document starts and by the page-scale questions.
      case 0: command = new GDocumentStart(OLWString(u"d"), OLCString("j"), OLWString(u"o"), &driver,
                                           jobSettings->DeepCopy(), 0);
        break;
      case 1: command = new GPageStart(PageSettings(input), 0); break;
      case 2:
      case 3: command = NewGraphic(input); break;
      case 4: command = new GPageEnd(0); break;
      case 5: command = new GDocumentEnd(0); break;
      case 6: {
        // Passed by address, so the filter may write to it; what it leaves there is not looked at.
        int32_t mode = input.Byte() % 4;
        const std::unique_ptr<GState> page(PageSettings(input));
        const GPeripheral::PageScale scale =
            filter->GetPageScale(jobSettings.get(), page.get(), input.Choice(), &mode);
        // Unlike the transform check, this one applies to raw-float jobs as well.
        CheckFinite(scale.x, scale.y, "a filter reported a page scale that is not finite");
        // Questions and resets make no command, so they must skip the PutCommand below.
        continue;
      }
      case 7: filter->Reset(); continue;
      default: (void)filter->GetPageFlags(); continue;
    }
    GCommandRef result(filter->PutCommand(command.Get()));
    CheckTransforms(result.Get(), inputFinite);
  }
}

// Seeds follow the order in which RunJob reads its input.
class Script {
 public:
  Script& Byte(uint8_t value) {
    bytes.push_back(value);
    return *this;
  }
  Script& Short(int16_t value) { return Byte(static_cast<uint8_t>(value)).Byte(static_cast<uint8_t>(value >> 8)); }
  // Writes what AddValue reads for a present attribute. It suits values that Choice takes in one
  // byte; -16 to -1 would be read as the start of a 16-bit value.
  Script& Value(int8_t value) { return Byte(1).Byte(static_cast<uint8_t>(value)); }
  Script& None() { return Byte(0); }
  // A medium with equal margins, at rotation 0.
  Script& Media(int16_t width, int16_t height, int16_t margin, int16_t code) {
    // For 4960 x 7016 with margin 100 this writes the size, the origin 100, 100 and the extent
    // 4760 x 6816.
    Short(width).Short(height).Short(margin).Short(margin);
    return Short(static_cast<int16_t>(width - 2 * margin)).Short(static_cast<int16_t>(height - 2 * margin))
        .Byte(0).Short(code).Byte(0);
  }
  Bytes bytes;
};

void WriteSeeds() {
  struct Job {
    uint8_t filter;
    // 0 leaves the whole n-up group out of the document settings, rather than adding it with a
    // choice of 0.
    int8_t nupPages;
    int8_t values[8];  // orientation, duplex, scale, fit, scale to fit, emulate, symmetrical, auto scaling
  };
  const Job jobs[] = {
      {0, 4, {0, 1, 0, 0, 0, 0, 0, 0}}, {0, 2, {0, 2, 0, 0, 0, 0, 0, 0}}, {1, 0, {0, 0, 0, 0, 0, 1, 0, 0}},
      {2, 0, {0, 0, 0, 1, 1, 0, 0, 0}}, {3, 0, {0, 2, 0, 0, 0, 0, 0, 0}}, {4, 0, {0, 0, 50, 0, 0, 0, 0, 0}},
  };
  for (const Job& job : jobs) {
    Script script;
    // In reading order: the duplex unit value 1, a pool of one medium without the custom code,
    // device layout 0, and the filter.
    script.Value(1).Byte(1).Media(4960, 7016, 100, 23).Byte(0).Byte(0).Byte(job.filter);
    if (job.nupPages != 0) {
      script.Byte(1).Value(job.nupPages).Value(0).Value(1);
    } else {
      script.Byte(0);
    }
    for (int8_t value : job.values) script.Value(value);
    // The page medium and the fit target, both present, then 0 to select 16-bit scales.
    script.Byte(1).Media(5100, 6600, 100, 1).Byte(1).Media(4960, 7016, 100, 23).Byte(0);
    // Step 0, the document start. With four steps for each of five pages and the document end, a
    // seed makes 22 steps, well under the cap of 256.
    script.Byte(0);
    for (int page = 0; page < 5; ++page) {
      // The duplex value runs 0, 1, 2, 0, 1 over the pages, so it changes within the document.
      script.Byte(1).None().Value(static_cast<int8_t>(page % 3)).Byte(1).Media(5100, 6600, 50, 1).Byte(0);
      // A graphic turned by 0, moved by 10, 20, at scale 256 / 256 = 1.0, and clipped to the page.
      script.Byte(2).Byte(1).Short(0).Short(10).Short(20).Short(256).Short(256).Byte(1);
      // A page-scale question between the graphic and the page end, with empty page settings and
      // the page number as its choice.
      script.Byte(6).Byte(0).None().None().Byte(0).Byte(0).Byte(static_cast<uint8_t>(page));
      script.Byte(4);
    }
    script.Byte(5);
    fuzz::WriteSeed(script.bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

// The driver, settings and filter are built anew in RunJob, so a filter's page state does not
// carry over from one input to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  RunJob(input);
  return 0;
}
