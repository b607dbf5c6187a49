/*
 * Collects what the print preview shows into one PreviewValues record and carries clicks back into
 * the settings. HasChanged asks the owned duplex, orientation, paper and watermark features and
 * then a list of setting ids; Read fills the whole record. Paper sizes come from the device's
 * media at a cached resolution, which has to be refreshed before reading when the device's
 * resolution may have changed. The watermark part follows the selected watermark, except during an
 * edit, when the record being edited is kept.
 */
#include "ui/controls/preview/GPreviewFeature.h"

#include <algorithm>
#include <memory>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GMedia.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/values/TextConversion.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/watermarks/GWatermarkEditorState.h"
#include "ui/controls/watermarks/WatermarkRecords.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

// The paper code tried when the chosen paper has no medium, and the measure for LargestExtent.
constexpr int16_t kPreviewLetter = 1;

// The settings values whose change the picture shows, besides those of the features it
// owns.
constexpr int32_t kShownIds[] = {attr::kWMFirstPageOnly,     attr::kNUpChoice,           attr::kNUpPageOrderChoice,
                                 attr::kPrintColorAsGray,    attr::kEconoMode,           attr::kStaplerChoice,
                                 attr::kBinderChoice,        attr::kScaleChoice,         attr::kBookletPrintingChoice,
                                 attr::kBookletTargetSize,   attr::kNUpBordersChoice,    attr::kFitToOtherSizeChoice,
                                 attr::kTargetSizeChoice,    attr::kResolution,          attr::kResolutionX,
                                 attr::kResolutionY,         attr::kMirrorImage,         attr::kOutputBin,
                                 attr::kNegativeImage,       attr::kScalePageChoice};

// DEVMODE paper numbers of envelopes (#9 to Personal).
constexpr uint16_t kFirstEnvelopeNumber = 19;
// Both ends count: 19 and 38 are envelopes, 18 and 39 are not.
constexpr uint16_t kLastEnvelopeNumber = 38;

// Whether the paper is an envelope: a custom size named after a standard size counts as
// that size, and the size's DEVMODE paper number (through the printer's paper mappings;
// the code itself without them) tells. The media codes of the model are not the paper
// ids of the shared paper-id set, so that set cannot tell envelopes here.
bool IsEnvelopeSize(GUIContext& context, int16_t code) {
  int16_t paper = code;
  ui::MatchCustomPaperToStandard(paper, context);
  // Stands when there are no mappings or none fits the paper.
  auto number = static_cast<uint16_t>(paper);
  if (GResourceMappingList* mappings = context.PaperMappings(); mappings != nullptr) {
    std::unique_ptr<MCountedPtrIterator> entries(mappings->NewIterator());
    while (entries != nullptr && entries->Advance()) {
      const auto* mapping = dynamic_cast<const GResourceMapping*>(entries->Current());
      // Entries without a DEVMODE number are passed over, since 0 would replace a usable code. The
      // first match wins: a paper mapped to 20 is an envelope whatever its own code is.
      if (mapping != nullptr && mapping->OsId() != 0 && mapping->PdlId() == paper) {
        number = mapping->OsId();
        break;
      }
    }
  }
  return number >= kFirstEnvelopeNumber && number <= kLastEnvelopeNumber;
}

}  // namespace

GPreviewFeature::GPreviewFeature(GUIContext* context)
    : GFeature(context),
      duplex_(std::make_unique<GDuplexFeature>(context)),
      orientation_(std::make_unique<GOrientationFeature>(context)),
      paper_(std::make_unique<GPaperSizeFeature>(context)),
      watermark_(std::make_unique<GWatermarkFeature>(context)) {
  // Gives the watermark feature a current record before the first HasChanged or Read.
  watermark_->LoadCurrent();
  (void)context->StateView().AddValue(1, kRightClickState);
  RefreshResolution();
}

// Each media lookup uses this cached value, so a new device resolution has no effect on sizes
// until this runs. The wrapper calls it on attaching, before it reads.
void GPreviewFeature::RefreshResolution() { resolution_ = Context()->GetDeviceResolution(); }

int GPreviewFeature::HasChanged() {
  if (orientation_->HasChanged() != 0 || duplex_->HasChanged() != 0 || paper_->HasChanged() != 0) return 1;
  // Selection, name, pool and state are asked separately because an edit can alter the shown
  // watermark without another one being chosen.
  if (watermark_->SelectionChanged() || watermark_->NameChanged() || watermark_->PoolChanged() ||
      watermark_->AnyStateChanged()) {
    return 1;
  }
  const GAttributeView settings = Context()->SettingsView();
  return std::any_of(std::begin(kShownIds), std::end(kShownIds),
                     [&](int32_t id) { return settings.HasChanged(id) != 0; })
             ? 1
             : 0;
}

bool GPreviewFeature::HasAutoStapler() const {
  OLCString accessory;
  // Without an accessory name in the settings there is nothing to compare.
  if (Context()->SettingsView().GetString(attr::kAccessoryOutputBins, accessory) == 0) return false;
  const bool stapler = std::any_of(std::begin(kAutoStaplerAccessories), std::end(kAutoStaplerAccessories),
                                   [&](const char* name) { return accessory == OLCString(name); });
  // The name alone is not enough: a "Stapler/Stacker" with kind 1 staples on its own, with another
  // kind it does not.
  return stapler && GetSettingValue(attr::kStaplerKind) == 1;
}

// A device that lists its papers only upright gives the upright paper turned.
bool GPreviewFeature::MediaSize(int16_t code, int16_t orientation, int32_t& width, int32_t& height) const {
  const GAttributeView device = Context()->DeviceView();
  const GMedia* media = device.GetMedia(code, orientation, resolution_);
  // Has to be worked out before the second lookup overwrites `media`. If 90 is not listed and the
  // upright paper is 5100 by 6600, the result is 6600 by 5100. At 180 the upright size is used
  // unswapped.
  const bool turned = media == nullptr && (orientation == 90 || orientation == 270);
  if (media == nullptr && orientation != 0) media = device.GetMedia(code, 0, resolution_);
  // Width and height are left untouched on failure, so callers set them to 0 beforehand.
  if (media == nullptr) return false;
  width = turned ? media->Size().y : media->Size().x;
  height = turned ? media->Size().x : media->Size().y;
  return true;
}

void GPreviewFeature::GetPaperSize(int32_t& width, int32_t& height) const {
  // Zeroed first, because both lookups can fail without writing anything.
  width = 0;
  height = 0;
  const int16_t orientation = GetSettingValue(attr::kOrientation);
  if (!MediaSize(GetSettingValue(attr::kPaperSize), orientation, width, height)) {
    (void)MediaSize(kPreviewLetter, orientation, width, height);
  }
}

int32_t GPreviewFeature::LargestExtent() const {
  int32_t width = 0;
  int32_t height = 0;
  if (!MediaSize(kPreviewLetter, 0, width, height)) return 0;
  // The larger of twice the short side and the long side: Letter at 5100 by 6600 gives max(10200,
  // 6600) = 10200. It does not depend on the chosen paper or orientation.
  return std::max(2 * std::min(width, height), std::max(width, height));
}

// The pages-per-sheet values live in their own composite; the settings as a whole are
// searched when it is missing.
int16_t GPreviewFeature::NUpValue(const int32_t& id) const {
  GAttributeView view = Context()->SettingsView();
  (void)view.EnterComposite(attr::kNUpSettings);
  // Starts at 0 so that a value GetValue does not fill in reads as 0.
  int value = 0;
  (void)view.GetValue(id, &value);
  return static_cast<int16_t>(value);
}

// Fills the record in an order that matters: the orientation is read before the target and booklet
// sizes that are looked up with it, and the booklet choice before IsBooklet is asked.
void GPreviewFeature::Read(PreviewValues& values) {
  values.pagesPerSheet = NUpValue(attr::kNUpChoice);
  values.pageOrder = NUpValue(attr::kNUpPageOrderChoice);
  values.borders = NUpValue(attr::kNUpBordersChoice) == 1;
  values.orientation = orientation_->GetValue();
  const int16_t grey = GetSettingValue(attr::kPrintColorAsGray);
  // Values 1 and 3 both show grey; others show colour.
  values.grey = grey == 1 || grey == 3;
  values.economy = GetSettingValue(attr::kEconoMode) == 1;
  values.negative = GetSettingValue(attr::kNegativeImage) == 1;
  values.mirror = GetSettingValue(attr::kMirrorImage) == 1;
  // Either the user's choice or an accessory that staples by itself puts the staple in the
  // picture.
  values.staple = GetSettingValue(attr::kStaplerChoice) == 1 || HasAutoStapler();
  values.binder = GetSettingValue(attr::kBinderChoice) == 1;
  values.envelope = IsEnvelopeSize(*Context(), GetSettingValue(attr::kPaperSize));
  values.scale = GetSettingValue(attr::kScaleChoice);
  const bool twoSided = GetSettingValue(attr::kDuplexUnit) != 0 || GetSettingValue(attr::kManualDuplex) != 0;
  // With neither a duplex unit nor manual duplex the picture is one-sided, even if the duplex
  // feature still holds a two-sided value.
  values.duplex = twoSided ? duplex_->GetValue() : int16_t{0};
  values.firstPageOnly = GetSettingValue(attr::kWMFirstPageOnly) == 1;
  values.fitToSize = GetSettingValue(attr::kFitToOtherSizeChoice) == 1;
  values.scaleToFit = GetSettingValue(attr::kScalePageChoice) == 1;
  values.bookletChoice = GetSettingValue(attr::kBookletPrintingChoice);
  // A size left over from an earlier booklet choice is ignored while booklets are off.
  values.bookletSize = values.bookletChoice != 0 ? GetSettingValue(attr::kBookletTargetSize) : int16_t{0};
  values.resolution = resolution_;
  GetPaperSize(values.paperWidth, values.paperHeight);
  // Stays 0 by 0 when fitting is off or the target size has no medium.
  values.targetWidth = values.targetHeight = 0;
  if (values.fitToSize) {
    (void)MediaSize(GetSettingValue(attr::kTargetSizeChoice), values.orientation, values.targetWidth,
                    values.targetHeight);
  }
  values.bookletWidth = values.bookletHeight = 0;
  if (values.IsBooklet() &&
      !MediaSize(values.bookletSize, values.orientation, values.bookletWidth, values.bookletHeight)) {
    values.bookletSize = 0;  // a booklet paper the device lacks is shown as the document's paper
  }
  values.largestExtent = LargestExtent();
  ReadWatermark(values.watermark);
}

// The record shown is the one Watermark Details edits; outside an edit it follows the
// watermark chosen on the Effects page.
void GPreviewFeature::ReadWatermark(PreviewWatermark& shown) {
  const int16_t edit = watermark_->EditState();
  const bool editing = edit != GWatermarkEditorState::kNothingChosen && edit != GWatermarkEditorState::kExisting;
  // Reloading during an edit would replace the record being edited, so the names are compared only
  // outside one.
  if (!editing && !(watermark_->GetCurrentName() == watermark_->GetSelectedName())) watermark_->LoadCurrent();
  const MPersistentObject* record = watermark_->Current();
  // Clears the earlier watermark, so an early return leaves no old font, angle or colour behind.
  shown = PreviewWatermark{};
  shown.text = WideFromNarrow(watermark_->GetCurrentText());
  // The unnamed record stands for "no watermark": its text is the list's "(none)",
  // which is never printed.
  shown.present = record != nullptr && shown.text.Length() != 0 && watermark_->GetCurrentName().Length() != 0;
  // Past this point the record is not null, which the style lookup below relies on.
  if (!shown.present) return;
  shown.face = WideFromNarrow(watermark_->GetFontName());
  shown.charSet = watermark_->FontCharSet();
  shown.points = watermark_->FontSize();
  // A record without a style counts as 0.
  shown.style = AttributeAccess::ValueOr(record, attr::kWMFontStyle, 0);
  shown.angleMode = watermark_->AngleMode();
  shown.angle = watermark_->CustomAngle();
  shown.shadeStringId = watermark_->ShadeStringId();
  shown.colorStringId = watermark_->ColorStringId();
}

// Portrait at 0 or 180 becomes 90, and landscape at 90 or 270 becomes 0, so two turns from 180 or
// 270 do not return to the starting value.
void GPreviewFeature::TurnOrientation() {
  const int16_t orientation = orientation_->GetValue();
  (void)orientation_->SetValue(orientation == 90 || orientation == 270 ? int16_t{0} : int16_t{90});
  // Turning the sheet exchanges its long and short edges, so the duplex choice is swapped with it
  // to keep the binding on the same side.
  orientation_->SwapDuplexEdge();
}
