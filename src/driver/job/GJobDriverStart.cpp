// The job driver's per-job set-up: how the job is rendered and what the writers may do.

#include <memory>

#include "driver/job/GJobDriver.h"
#include "driver/job/JobSettingsEdit.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/values/GCapabilities.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/peripherals/GPeripheralComposite.h"
#include "writers/WriterClassIds.h"

namespace {

// Application-flag bits the job start reads.
constexpr uint32_t kRasterFlag = 0x200000;
constexpr uint32_t kGrayRasterFlag = 0x400000;
constexpr uint32_t kNoTrueTypeRasterFlag = 0x800000;
constexpr uint32_t kRasterUnlessPclBit1Flag = 0x04000000;
constexpr uint32_t kRasterUnlessPclBit2Flag = 0x08000000;
constexpr uint32_t kPclXlPlainFlag = 0x08;
constexpr uint32_t kDeviceLayoutFlag = 0x20000;

// The highest PDL mode that pass-through keeps.
constexpr int16_t kPassThroughPdlMode = 3;
constexpr int16_t kPlainPdlMode = 2;

// The capability set of the id in the configuration's CapabilityGroup, or null.
const GCapabilities* Capability(MPersistentObject* configuration, int32_t id) {
  // A null configuration, a missing group, a missing id and an object of another type all end as
  // null, so callers handle one case.
  MPersistentObject* group = configuration == nullptr ? nullptr : configuration->FindById(attr::kCapabilityGroup);
  return group == nullptr ? nullptr : dynamic_cast<const GCapabilities*>(group->FindById(id));
}

bool HasCapabilityGroup(MPersistentObject* configuration) {
  return configuration != nullptr && configuration->FindById(attr::kCapabilityGroup) != nullptr;
}

// A missing set reads as a clear bit, so an absent capability never counts as set.
bool IsBitSet(const GCapabilities* set, uint16_t bit) { return set != nullptr && set->IsSet(bit); }

}  // namespace

// The order matters: postScript_ must be known before the font modes and the device layout are
// decided, and renderingMode_ before scaling support, which picks its capability bit by it.
int32_t GJobDriver::StartJob() {
  ResetJob();
  ResetPageFilters();
  MPersistentObject* options = Settings() == nullptr ? nullptr : Settings()->FindById(attr::kDocumentOptions);
  trueTypeAsBitmap_ = AttributeAccess::ValueOr(options, attr::kTTAsBitmapSetting, 0) == 1 ? 1 : 0;
  textAsBlack_ = AttributeAccess::ValueOr(options, attr::kTextAsBlack, 0) == 1 ? 1 : 0;

  GPeripheral* device = GetPageDescriptionDevice();
  // Without a device the class id is 0 and both writer tests fail, so the job takes the branches
  // for other writers.
  pageDescriptionClassId_ = device == nullptr ? 0 : device->ClassId();
  const bool pclXl = device != nullptr && device->IsDerivedFrom(writers::kPclXlWriterClassId);
  postScript_ = device != nullptr && device->IsDerivedFrom(writers::kPostScriptWriterClassId) ? 1 : 0;

  DecidePassThrough(pclXl);
  DecideFontModes();
  DecideRenderingMode();
  DecideScalingSupport();
  const int16_t gray = AttributeAccess::ValueOr(Settings(), attr::kPrintColorAsGray, -1);
  // Setting 0 gives method 1 and setting 3 gives method 2; every other value, and a missing
  // setting read as -1, gives 0.
  grayMethod_ = gray == 0 ? 1 : gray == 3 ? 2 : 0;
  DecideCapabilityFlags(pclXl);
  DecideDeviceLayout();
  return 0;
}

// Every job starts on page filters reset to their configuration, so that a filter that
// switched itself off for the last document decides again. The printer is left as it is:
// a reset would rebuild the attribute sets the driver has written its configuration into.
void GJobDriver::ResetPageFilters() {
  const auto* model = dynamic_cast<const GPeripheralComposite*>(GetModel());
  if (model == nullptr) return;
  const MPersistentObject* printer = GetPrinter();
  const MCountedPtrVector& children = model->ConfiguredChildren().Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    auto* filter = dynamic_cast<GPeripheral*>(children.At(i)->Target());
    if (filter != nullptr && filter != printer) filter->Reset();
  }
}

// PCL XL: the configuration's PassThroughAllowed and the printer-data switch decide, and
// the configuration's PDL mode follows; a mode or flag the configuration lacks is added, so
// the writer always finds the mode decided here. Other writers pass data through unless
// the configuration's capability says no.
void GJobDriver::DecidePassThrough(bool pclXl) {
  MPersistentObject* configuration = GetConfiguration();
  if (!pclXl) {
    // Bit 0 set means no pass-through; a configuration without this set leaves it on.
    passThrough_ = IsBitSet(Capability(configuration, attr::kCapabilitySet565), 0) ? 0 : 1;
    return;
  }
  passThrough_ = 0;
  const std::optional<int16_t> allowed = AttributeAccess::Value(configuration, attr::kPassThroughAllowed);
  // Without PassThroughAllowed, pass-through stays off and the configuration's PDL mode is left
  // untouched.
  if (!allowed) return;
  const uint32_t setting = GetPrinterDword(u"PassThrough", kPassThroughUnset);
  // An allowed value of 0 needs the switch at exactly 1, while a value of 1 yields only to a
  // switch of 0; any other allowed value turns pass-through off.
  passThrough_ = (*allowed == 0 && setting == 1) || (*allowed == 1 && setting != 0) ? 1 : 0;
  // A missing mode reads as 0, so anything up to 3 is written as 3. A mode of 4 takes the other
  // branch even with pass-through on, and ends as mode 2 with flag 1.
  if (passThrough_ != 0 && AttributeAccess::ValueOr(configuration, attr::kPDLMode, 0) <= kPassThroughPdlMode) {
    AttributeAccess::SetOrAddValue(configuration, attr::kPDLMode, kPassThroughPdlMode);
    AttributeAccess::SetOrAddValue(configuration, attr::kPDLModeFlag, 0);
    driver::job::PutInPlace(*configuration, new GStringAttribute("PCL XL", attr::kPDLName));
  } else {
    AttributeAccess::SetOrAddValue(configuration, attr::kPDLMode, kPlainPdlMode);
    AttributeAccess::SetOrAddValue(configuration, attr::kPDLModeFlag, 1);
  }
}

void GJobDriver::DecideFontModes() {
  // These two values stand for every writer that is not PostScript, as the method returns before
  // reading any option.
  psDownloadMode_ = -1;
  psFontMode_ = 0;
  if (postScript_ == 0) return;
  MPersistentObject* settings = Settings();
  if (const std::optional<int16_t> option = AttributeAccess::Value(settings, attr::kPSFontOption1)) {
    // A present option overrides the bitmap choice StartJob read from the document options: only
    // option 1 turns it on again. Without the option that choice stays and the download mode
    // remains -1.
    trueTypeAsBitmap_ = 0;
    // Mode 2 holds for any option other than 0 and 1.
    psDownloadMode_ = 2;
    if (*option == 0) {
      psDownloadMode_ = GetFarEastCodePage() != 0 ? 1 : 0;
    } else if (*option == 1) {
      trueTypeAsBitmap_ = 1;
      psDownloadMode_ = 1;
    }
  }
  const int16_t second = AttributeAccess::ValueOr(settings, attr::kPSFontOption2, 0);
  // A value outside 0 to 2 is ignored and the font mode stays 0.
  if (second >= 0 && second <= 2) psFontMode_ = second;
}

void GJobDriver::DecideRenderingMode() {
  const uint32_t flags = GetApplicationFlags();
  // The job's own choice of 1, 2 or 3 wins; the application flags count only for other values, and
  // there the raster flag beats the gray one.
  switch (AttributeAccess::ValueOr(Settings(), attr::kRasterizationChoice, 0)) {
    case 3: renderingMode_ = kRaster; break;
    case 2: renderingMode_ = kGrayRaster; break;
    case 1: renderingMode_ = kNormal; break;
    default:
      renderingMode_ = (flags & kRasterFlag) != 0 ? kRaster : (flags & kGrayRasterFlag) != 0 ? kGrayRaster : kNormal;
  }
  // The check below can only force kRaster, so a job already in that mode needs no capabilities.
  if (renderingMode_ == kRaster) return;
  const GCapabilities* pcl = Capability(GetConfiguration(), attr::kPCLCapabilities);
  if (pcl == nullptr) return;
  // Each flag demands its own PCL bit, and one unmet demand is enough. With flag 0x04000000 set
  // and bit 1 clear, even an explicit choice of 1 ends as kRaster.
  if (((flags & kRasterUnlessPclBit1Flag) != 0 && !pcl->IsSet(1)) ||
      ((flags & kRasterUnlessPclBit2Flag) != 0 && !pcl->IsSet(2))) {
    renderingMode_ = kRaster;
  }
}

void GJobDriver::DecideScalingSupport() {
  const GCapabilities* layout = Capability(GetConfiguration(), attr::kLayoutCapabilities);
  if (layout == nullptr) return;
  // Bit 1 answers for normal rendering and bit 4 for the raster modes; the model's own scaling is
  // used only where the device lacks it.
  const bool deviceScales = renderingMode_ == kNormal ? layout->IsSet(1) : layout->IsSet(4);
  GPeripheral* model = GetModel();
  scalingSupport_ = !deviceScales && model != nullptr && model->CanScalePages() ? 1 : 0;
}

void GJobDriver::DecideCapabilityFlags(bool pclXl) {
  capabilityFlags_[0] = 0;
  capabilityFlags_[1] = 0;
  MPersistentObject* configuration = GetConfiguration();
  if (!HasCapabilityGroup(configuration)) return;
  const uint32_t flags = GetApplicationFlags();
  capabilityFlags_[0] = IsBitSet(Capability(configuration, attr::kCapabilitySet113), 1) ? 1 : 0;
  // This reads the raw capability bit, so it must come before the line that clears entry 0 again.
  const bool blocked = (flags & kNoTrueTypeRasterFlag) != 0 && capabilityFlags_[0] == 0;
  capabilityFlags_[1] =
      IsBitSet(Capability(configuration, attr::kCapabilitySet120), 9) && IsRasterMode(0) == 0 && !blocked ? 1 : 0;
  // Entry 0 never stays set without entry 1. With bit 9 of set 120 on, no raster mode, and bit 1
  // of set 113 off, the result is 0 and 1, but flag 0x800000 turns it into 0 and 0.
  if (capabilityFlags_[1] == 0) capabilityFlags_[0] = 0;
  if (pclXl && (flags & kPclXlPlainFlag) != 0) {
    capabilityFlags_[0] = 0;
    capabilityFlags_[1] = 0;
  }
}

void GJobDriver::DecideDeviceLayout() {
  deviceLayout_ = 0;
  // Only PostScript jobs with the application flag go on; then either a booklet or an N-up choice
  // other than 0 is enough, and missing settings count as 0.
  if (postScript_ == 0 || (GetApplicationFlags() & kDeviceLayoutFlag) == 0) return;
  MPersistentObject* settings = Settings();
  MPersistentObject* nUp = settings == nullptr ? nullptr : settings->FindById(attr::kNUpSettings);
  deviceLayout_ = AttributeAccess::ValueOr(settings, attr::kBookletPrintingChoice, 0) != 0 ||
                          AttributeAccess::ValueOr(nUp, attr::kNUpChoice, 0) != 0
                      ? 1
                      : 0;
}

void GJobDriver::ClearJobFlags() {
  trueTypeAsBitmap_ = 0;
  textAsBlack_ = 0;
  // The mode goes back to kNotStarted, not kNormal, so a cleared driver differs from one whose job
  // start chose normal rendering.
  renderingMode_ = kNotStarted;
  psDownloadMode_ = -1;
  psFontMode_ = 0;
  scalingSupport_ = 0;
  deviceLayout_ = 0;
  pageDescriptionClassId_ = 0;
  passThrough_ = 0;
  postScript_ = 0;
  capabilityFlags_[0] = 0;
  capabilityFlags_[1] = 0;
  grayMethod_ = 0;
}
