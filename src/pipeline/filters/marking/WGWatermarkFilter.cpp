/*
 * Adds a watermark command in front of the page end on the pages that qualify. StartDocument lets
 * Setup choose the mode and fill description_; page starts advance pageCounter_ and copy the
 * page's medium; page ends have the driver build the watermark and return it in a composite with
 * the page end. The driver, mode, counter and medium are shared between these steps, so they
 * depend on commands arriving in document order. EndJob lets go of the watermark and the media at
 * the end or on an abort.
 */
#include "pipeline/filters/marking/WGWatermarkFilter.h"

#include <algorithm>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/colour/GRGBColor.h"
#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/media/GMedia.h"
#include "model/values/TextConversion.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GDocumentCommand.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/services/JobDriver.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<WGWatermarkFilter>, WGWatermarkFilter::kClassId,
                                       "WGWatermarkFilter");

// A page start of another kind that the filter counts as one.
constexpr uint16_t kOtherPageStartClassId = 711;
constexpr int16_t kFullShade = 255;
constexpr int16_t kFullShadeUsed = 232;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kBold = 700;
constexpr int32_t kNormalWeight = 400;
enum StyleBits : int16_t { kBoldBit = 1, kItalicBit = 2, kUnderlineBit = 4, kStrikeoutBit = 8 };

OLWString WideText(MPersistentObject* record, int32_t id) {
  OLWString wide;
  // A record without the attribute gives an empty string.
  if (const GStringAttribute* text = AttributeAccess::Find<GStringAttribute>(record, id))
    (void)NarrowToWide(text->Value(), wide);
  return wide;
}

int32_t Flag(int16_t style, int16_t bit) { return (style & bit) != 0 ? 1 : 0; }

}  // namespace

WGWatermarkFilter::~WGWatermarkFilter() = default;

uint32_t WGWatermarkFilter::StoredSize() const { return GPeripheral::StoredSize() + model::kWordBytes; }

template <class Medium>
void WGWatermarkFilter::SaveOwnPart(Medium& medium) const {
  // The version word is the whole stored part, which is why StoredSize adds a single word.
  model::WriteVersionWord(medium, kVersion);
}

// Nothing of a job survives a restore.
template <class Medium>
void WGWatermarkFilter::RestoreOwnPart(Medium& medium) {
  // On a failed version read the fields below stay as they are.
  if (!model::ReadVersion(medium, kVersion)) return;
  pageCounter_ = 0;
  mode_ = kNoWatermark;
  loaded_ = 0;
  watermark_ = nullptr;
  handle_ = 0;
}

GCommandRef WGWatermarkFilter::ExecuteCommand(const GCommandRef& command) {
  if (!command) return command;
  switch (command->ClassId()) {
    case GDocumentStart::kClassId:
      (void)StartDocument(static_cast<GDocumentStart*>(command.Get()));
      return command;
    case GDocumentEnd::kClassId:
      (void)EndDocument(nullptr);
      return command;
    case GDocumentCommand::kFlushClassId:
      (void)FlushDocument(command.Get());
      return command;
    case GPageStart::kClassId:
    case kOtherPageStartClassId:
      // Counted before PageQualifies is asked, so the first page start already sees 1, and the end
      // of that page sees the same number.
      ++pageCounter_;
      if (PageQualifies() && command->GetState() != nullptr) TakePageMedia(command->GetState());
      return command;
    case GPageEnd::kClassId:
      return PageQualifies() ? EndPageWithWatermark(command) : command;
    default:
      return command;
  }
}

bool WGWatermarkFilter::PageQualifies() const {
  // In first-page mode this holds from the first page start until the second one raises the
  // counter to 2.
  return mode_ == kEveryPage || (mode_ == kFirstPageOnly && pageCounter_ == 1);
}

void WGWatermarkFilter::TakePageMedia(MPersistentObject* pageState) {
  const GMedia* media = AttributeAccess::Find<GMedia>(pageState, attr::kPageMedia);
  // Takes a copy, so the medium is still there at the page end whatever becomes of the page
  // start's state. A page without a medium clears the one left by the page before.
  nextMedia_.reset(media == nullptr ? nullptr : new GMedia(*media));
  if (!currentMedia_ && media != nullptr) currentMedia_ = std::make_unique<GMedia>(*media);
}

GCommandRef WGWatermarkFilter::EndPageWithWatermark(const GCommandRef& pageEnd) {
  // From here BuildWatermark works with the medium of the page now ending; after the move
  // nextMedia_ is empty until another qualifying page start.
  currentMedia_ = std::move(nextMedia_);
  if (!watermark_) BuildWatermark();
  // With no watermark built, the page end goes on alone and the page is still completed.
  if (!watermark_) return pageEnd;
  auto* composite = new GCommandComposite();
  // The reference takes hold of the composite before anything is added to it.
  GCommandRef held(composite);
  // The order of the two Add calls puts the drawing before the page is closed.
  composite->Add(watermark_.Get());
  composite->Add(pageEnd.Get());
  // Dropped so that the next page end builds a new command for its own medium; if it were kept,
  // the test above would reuse this one.
  watermark_ = nullptr;
  return held;
}

uint16_t WGWatermarkFilter::StartDocument(GDocumentStart* command) {
  pageCounter_ = 0;
  // The driver must be set before Setup, which leaves the mode at kNoWatermark when there is none.
  driver_ = command == nullptr ? nullptr : command->GetDriver();
  MPersistentObject* state = command == nullptr ? nullptr : command->GetState();
  (void)Setup(state == nullptr ? nullptr : state->FindById(attr::kSelectedWatermark));
  if (mode_ == kNoWatermark) Disable();
  return 0;
}

uint16_t WGWatermarkFilter::EndDocument(GDocumentEnd*) { return static_cast<uint16_t>(EndJob()); }
// Unlike EndDocument and AbortJob, a flush leaves the job's state alone, so pages after it can
// still get the watermark.
uint16_t WGWatermarkFilter::FlushDocument(GCommand*) { return 0; }
uint16_t WGWatermarkFilter::AbortJob(GJobAbort*) { return static_cast<uint16_t>(EndJob()); }

int32_t WGWatermarkFilter::Setup(MPersistentObject* watermark) {
  mode_ = kNoWatermark;
  loaded_ = 0;
  watermark_ = nullptr;
  if (driver_ == nullptr) return 0;
  // The stored values do not match the Mode numbers: 0 means every page (mode 2) and 1 the first
  // page only (mode 1). A missing value becomes -1 and, like other numbers, ends with no
  // watermark.
  switch (AttributeAccess::Value(watermark, attr::kWMFirstPageOnly).value_or(-1)) {
    case 0: mode_ = kEveryPage; break;
    case 1: mode_ = kFirstPageOnly; break;
    default: return 0;
  }
  // The flag has to be present and 0; a missing one becomes -1 and turns the watermark off again.
  if (AttributeAccess::Value(watermark, attr::kSelectedWatermarkFlag).value_or(-1) != 0) {
    mode_ = kNoWatermark;
    return 0;
  }
  // BuildWatermark does nothing while this is 0.
  loaded_ = 1;
  return LoadWatermark(watermark);
}

int32_t WGWatermarkFilter::LoadWatermark(MPersistentObject* watermark) {
  // Starts from a fresh description so that nothing of the previous document's watermark remains.
  description_ = pipeline::WatermarkDescription();
  description_.text = WideText(watermark, attr::kWatermarkText);
  description_.textLength = static_cast<int32_t>(description_.text.Length());
  description_.fontName = WideText(watermark, attr::kWMFont);
  description_.charSet = AttributeAccess::ValueOr(watermark, attr::kWMFontCharSet, 0);
  const auto style = static_cast<int16_t>(AttributeAccess::ValueOr(watermark, attr::kWMFontStyle, 0));
  // The style is a bit set: 5 is bold plus underline, giving weight 700, underline 1, italic 0 and
  // strikeout 0.
  description_.weight = Flag(style, kBoldBit) != 0 ? kBold : kNormalWeight;
  description_.italic = Flag(style, kItalicBit);
  description_.underline = Flag(style, kUnderlineBit);
  description_.strikeout = Flag(style, kStrikeoutBit);
  description_.width = AttributeAccess::ValueOr(watermark, attr::kWMFontWidth, 0);
  description_.pointSize = static_cast<int16_t>(AttributeAccess::ValueOr(watermark, attr::kWMFontSize, 0));
  description_.angleMode = AttributeAccess::ValueOr(watermark, attr::kWMFontEscapement, 0);
  description_.customAngle = AttributeAccess::ValueOr(watermark, attr::kWMCustomAngle, 0);
  description_.offsetX = AttributeAccess::ValueOr(watermark, attr::kWMOffsetX, 0);
  description_.offsetY = AttributeAccess::ValueOr(watermark, attr::kWMOffsetY, 0);
  description_.shade = static_cast<int16_t>(AttributeAccess::ValueOr(watermark, attr::kWMShadeLevel, 0));
  // Stays 0 until BuildWatermark knows the resolution of the medium.
  description_.height = 0;
  // A component counts as on or off: a stored 1 and a stored 200 both become 0xFF.
  uint8_t red = AttributeAccess::ValueOr(watermark, attr::kWMColorRed, 0) != 0 ? 0xFF : 0;
  uint8_t green = AttributeAccess::ValueOr(watermark, attr::kWMColorGreen, 0) != 0 ? 0xFF : 0;
  uint8_t blue = AttributeAccess::ValueOr(watermark, attr::kWMColorBlue, 0) != 0 ? 0xFF : 0;
  (void)MapColour(description_.shade, red, green, blue);
  // Built after MapColour, which changes the three components in place.
  description_.color = GRGBColor(red, green, blue, GRGBColor::kOpaque);
  return 1;
}

int32_t WGWatermarkFilter::MapColour(int16_t shade, uint8_t& red, uint8_t& green, uint8_t& blue) {
  // Shade 255 becomes 232, 254 stays 254 and -5 becomes 0. With shade 128, red alone gives (255,
  // 128, 128), while white, or no component at all, gives (128, 128, 128).
  const auto s = static_cast<uint8_t>(shade == kFullShade ? kFullShadeUsed : std::clamp<int16_t>(shade, 0, 0xFF));
  const int32_t textAsBlack = driver_ == nullptr ? 0 : driver_->IsTextAsBlack();
  const bool allOn = red != 0 && green != 0 && blue != 0;
  if (textAsBlack != 0 || allOn) {
    red = green = blue = s;
    // Returns the driver's answer, so it is 0 when the grey comes only from all three components
    // being on.
    return textAsBlack;
  }
  red = red != 0 ? 0xFF : s;
  green = green != 0 ? 0xFF : s;
  blue = blue != 0 ? 0xFF : s;
  return textAsBlack;
}

// The handle is asked for only when none is held, and let go right after the build.
void WGWatermarkFilter::BuildWatermark() {
  watermark_ = nullptr;
  if (loaded_ == 0 || driver_ == nullptr) return;
  if (handle_ == 0) {
    // Without a medium there is no resolution or size to work from, so the page goes without a
    // watermark.
    if (!currentMedia_) return;
    // Converts points to dots: 48 points at a resolution of 600 give 48 * 600 / 72 = 400, stored
    // as -400. The product is formed in 64 bits to avoid overflow, and the division drops the
    // fraction.
    description_.height = -static_cast<int32_t>(int64_t{description_.pointSize} * currentMedia_->XResolution() /
                                                kPointsPerInch);
    pageSize_ = currentMedia_->Size();
    handle_ = driver_->CreateWatermarkHandle(description_, pageSize_);
  }
  if (handle_ == 0) return;
  watermark_ = driver_->BuildWatermark(description_.text, handle_, pageSize_, description_.color,
                                       currentMedia_.get(), description_.charSet);
  driver_->ReleaseWatermarkHandle(handle_);
}

void WGWatermarkFilter::ReleaseWatermark() {
  watermark_ = nullptr;
  if (loaded_ != 0 && driver_ != nullptr && handle_ != 0) driver_->ReleaseWatermarkHandle(handle_);
}

int32_t WGWatermarkFilter::EndJob() {
  // The command goes before the media, since it was built with a raw pointer to currentMedia_.
  // Mode and description stay until the next Setup.
  ReleaseWatermark();
  currentMedia_.reset();
  nextMedia_.reset();
  return 0;
}

template class PersistablePart<WGWatermarkFilter, GPeripheral>;
