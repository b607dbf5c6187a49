/*
 * Implements the state and set-up shared by the page-description writers. A document start marks
 * the document open, resets the output, takes the job driver, opens the channel and only then
 * sizes the memory budget from the attribute set. At a page start a writer can call
 * ResetGraphicStateForPage, which rebuilds the graphic state from the defaults and the page's
 * transform. Scale, font-list and budget lookups go through the current states or attributes and
 * fall back to a usable value when an entry is missing. Only the document, scan-line and path
 * fields are saved.
 */
#include "pipeline/peripherals/GPageDescriptionDevice.h"

#include <array>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/core/FieldPersistence.h"
#include "model/core/MCountedRef.h"
#include "model/core/PersistablePartImp.h"
#include "model/graphics/GTransformAttribute.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/services/Services.h"

namespace {

// Version, document-open, scan-line and path-is-clip words and the 2-byte path depth.
constexpr uint32_t kOwnPartBytes = 4 * model::kWordBytes + 2;

constexpr std::array<uint16_t, 16> kRasterOps = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                                 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFC, 0xFF};

}  // namespace

GPageDescriptionDevice::GPageDescriptionDevice() : GPageDescriptionDevice(0) {}

GPageDescriptionDevice::GPageDescriptionDevice(const int32_t& id) : PersistablePart(id) {}

GPageDescriptionDevice::GPageDescriptionDevice(const OLCString& name, MPersistentObject* defaultState,
                                               MPersistentObject* attributes, const int32_t& id, int32_t addOnListId,
                                               int32_t addOnType, int32_t addOnMode)
    : PersistablePart(name, defaultState, attributes, id, addOnListId, addOnType, addOnMode) {}

// The output status and switch are copied as well, so a copy of a device whose output has failed
// carries that failure along.
GPageDescriptionDevice::GPageDescriptionDevice(const GPageDescriptionDevice& other)
    : PersistablePart(other),
      documentOpen_(other.documentOpen_),
      scanLines_(other.scanLines_),
      pathDepth_(other.pathDepth_),
      pathIsClip_(other.pathIsClip_),
      progress_(other.progress_),
      outputStatus_(other.outputStatus_),
      outputEnabled_(other.outputEnabled_) {}

uint32_t GPageDescriptionDevice::StoredSize() const { return GPeripheralComposite::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GPageDescriptionDevice::SaveOwnPart(Medium& medium) const {
  // The fields written here have to add up to kOwnPartBytes, which StoredSize adds to the base's
  // size, and RestoreOwnPart reads them in the same order.
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, documentOpen_);
  model::WriteField(medium, scanLines_);
  model::WriteField(medium, pathDepth_);
  model::WriteField(medium, pathIsClip_);
}

template <class Medium>
void GPageDescriptionDevice::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // All four fields are read into locals before any member is set, so a short or failing read
  // leaves the device's state as it was.
  int32_t documentOpen = 0;
  int32_t scanLines = 0;
  int16_t pathDepth = 0;
  int32_t pathIsClip = 0;
  if (!model::ReadField(medium, documentOpen) || !model::ReadField(medium, scanLines) ||
      !model::ReadField(medium, pathDepth) || !model::ReadField(medium, pathIsClip)) {
    return;
  }
  documentOpen_ = documentOpen;
  scanLines_ = scanLines;
  pathDepth_ = pathDepth;
  pathIsClip_ = pathIsClip;
}

bool GPageDescriptionDevice::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The cast gives null for a null argument and for an object of another type, so both compare as
  // different. Output status, font counters and budget take no part in the comparison.
  auto* device = dynamic_cast<const GPageDescriptionDevice*>(other);
  return device != nullptr && GPeripheralComposite::IsEquivalentTo(other) &&
         documentOpen_ == device->documentOpen_ && scanLines_ == device->scanLines_ &&
         pathDepth_ == device->pathDepth_ && pathIsClip_ == device->pathIsClip_ && progress_ == device->progress_;
}

uint16_t GPageDescriptionDevice::StartDocument(GDocumentStart* command) {
  // Set before anything can fail: IsDocumentOpen answers true even when this method returns an
  // error.
  documentOpen_ = 1;
  ResetOutput();
  if (pipeline::Services::SkipsFlush()) progress_ = 0;
  if (command == nullptr) return kChannelNotOpened;
  jobDriver_ = command->GetDriver();
  // A failure here returns before SizeBudget, so the budget then keeps its earlier total.
  const uint16_t status = OpenJobChannel(command);
  if (status != 0) return status;
  SizeBudget();
  return 0;
}

// The work-space setting counts steps of about 10 KB; a setting below 0 leaves no
// printer memory rather than wrapping round to a huge budget.
void GPageDescriptionDevice::SizeBudget() {
  MPersistentObject* attributes = GetAttributes();
  auto* workSpace = attributes == nullptr ? nullptr
                                          : dynamic_cast<GRangeAttribute*>(
                                                attributes->FindById(attr::kDriverWorkSpaceSetting));
  // Taken when there is no attribute set, no such setting, or a setting that is not a range
  // attribute.
  if (workSpace == nullptr) {
    (void)budget_.Reset();
    return;
  }
  const int32_t steps = workSpace->Value();
  // The sign is tested before the cast to unsigned; a setting of 20 gives 20 x 10485 = 209700
  // bytes.
  budget_.SetTotal(steps <= 0 ? 0 : static_cast<uint32_t>(steps) * kWorkSpaceStepBytes);
}

uint16_t GPageDescriptionDevice::StartPage(GPageStart*) { return 0; }

uint32_t GPageDescriptionDevice::QueryFontSupport(const GDownloadableFontProxy&) { return 1; }

uint32_t GPageDescriptionDevice::FindDeviceFont(const GDownloadableFontProxy&, int32_t, int32_t, int32_t, int32_t,
                                                DeviceFontAnswer& answer) {
  // Overwrites whatever an earlier search left in the caller's answer.
  answer = DeviceFontAnswer();
  return 1;
}

std::pair<float, float> GPageDescriptionDevice::GraphicStateScale() {
  MPersistentObject* state = FindState(kGraphicStateId);
  auto* transform = dynamic_cast<GTransformAttribute*>(
      state == nullptr ? nullptr : state->FindByClassId(GTransformAttribute::kClassId));
  GTransformAttribute::ScalePair scale{1.0F, 1.0F};
  if (transform != nullptr) transform->Scale(scale);
  // Each axis is replaced on its own, so a scale of (0, 2) becomes (1, 2) and a caller can divide
  // by either value.
  if (scale.first == 0.0F) scale.first = 1.0F;
  if (scale.second == 0.0F) scale.second = 1.0F;
  return scale;
}

uint16_t GPageDescriptionDevice::RasterOpForIndex(uint16_t n) const {
  // Adding size - 1 instead of subtracting 1 keeps the sum from going below zero for n = 0, which
  // selects the last entry (15 mod 16 = 15); n = 1 and n = 17 both select the first.
  return kRasterOps[(uint32_t{n} + kRasterOps.size() - 1) % kRasterOps.size()];
}

int32_t GPageDescriptionDevice::AcceptsPassThrough(const OLCString&) const { return 0; }

GDeviceFontListComposite* GPageDescriptionDevice::GetDeviceFontList() {
  MPersistentObject* attributes = GetAttributes();
  // Looked up anew on each call, so a list added to or removed from the attribute set is noticed.
  // The fallback list is a member, so that pointer must not outlive the device.
  fontLists_ = attributes == nullptr
                   ? nullptr
                   : dynamic_cast<GDeviceFontListComposite*>(attributes->FindById(attr::kDeviceFontLists));
  if (fontLists_ == nullptr) fontLists_ = &ownFontLists_;
  return fontLists_;
}

template class PersistablePart<GPageDescriptionDevice, GPeripheralComposite>;

void GPageDescriptionDevice::ResetGraphicStateForPage(MPersistentObject* pageState) {
  MPersistentObject* current = GetCurrentState();
  MPersistentObject* defaults = GetDefaultState();
  MPersistentObject* graphic = defaults == nullptr ? nullptr : defaults->FindById(kGraphicStateId);
  if (graphic != nullptr && current != nullptr) {
    // A deep copy, so that changes made to the state on this page do not reach the defaults the
    // next page starts from.
    current->Add(graphic->DeepCopy());
    // Done after the Add and before the FindState calls below, which should find the new graphic
    // state and not one cached from the previous page.
    ClearCachedStates();
    ChildChanged(this);
  }
  // Without a page state or a transform in it, the graphic state keeps the transform it has, and
  // that one is still marked changed at the end.
  MPersistentObject* transform = pageState == nullptr ? nullptr : pageState->FindByClassId(GTransformAttribute::kClassId);
  auto* graphicState = dynamic_cast<GAttribute*>(FindState(kGraphicStateId));
  if (graphicState == nullptr) return;
  if (transform != nullptr) {
    // Held while it is assigned: a state shares what it is given (and keeps it), a
    // composite takes a copy; either way the reference's end leaves no copy behind.
    auto* copy = static_cast<GAttribute*>(transform->DeepCopy());
    const MCountedRef held(copy);
    copy->SetChanged(1);
    graphicState->AssignFrom(copy);
  }
  // The printer starts every page from its defaults: the transform in force (kept when it
  // equals the new page's) is set again, and with it the whole graphic state.
  if (auto* current = dynamic_cast<GAttribute*>(graphicState->FindByClassId(GTransformAttribute::kClassId))) {
    current->SetChanged(1);
  }
}
