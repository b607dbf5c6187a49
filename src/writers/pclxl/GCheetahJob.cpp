// The job, session and page protocol of the PCL XL writer.

#include <algorithm>
#include <optional>
#include <string>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentComposite.h"
#include "model/media/GMedia.h"
#include "pipeline/commands/CopyCounts.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "pipeline/pjl/PJLJobContext.h"
#include "pipeline/services/JobDriver.h"
#include "writers/pclxl/GCheetah.h"
#include "writers/pclxl/XLOperators.h"
#include "writers/pclxl/XLTables.h"
#include "writers/pclxl/XLVendorUnique.h"
#include "writers/pclxl/fonts/GXLDownloadedFontList.h"
#include "writers/raster/GDitherMatrix.h"

namespace {

// The same unit code goes with the session resolution and with a custom media size, so the width
// and height that WriteMediaSize writes have to be in inches.
constexpr uint8_t kInch = 0;
constexpr uint8_t kErrorsToBackChannelAndPage = 3;
constexpr uint8_t kDefaultDataSource = 0;
constexpr uint8_t kLowByteFirst = 1;
// The Comment operator that FlushDocument writes: 120 letters H as its data, the array
// length given as a ubyte.
constexpr uint32_t kFillerLetters = 120;

// A setting that must fit an unsigned field of the stream, or nothing: a value out of
// range is refused rather than cut.
std::optional<int32_t> InRange(std::optional<int32_t> value, int32_t low, int32_t high) {
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

const uint8_t* Bytes(const OLCString& text) { return reinterpret_cast<const uint8_t*>(text.Data()); }

}  // namespace

// Copies the job's settings into members and has to run before XLBeginSession, which takes the
// resolution from them. Settings the job lacks are handled in two ways: colour, edge to edge and
// compression keep the value they had, while resolution, pattern scaling and duplex fall back to a
// default.
void GCheetah::ReadJobSettings(MPersistentObject* job, MPersistentObject* configuration) {
  if (const auto gray = AttributeAccess::Number(job, attr::kPrintColorAsGray)) colourOutput_ = *gray == 0 ? 1 : 0;
  if (const auto edge = AttributeAccess::Number(job, attr::kEdgeToEdge)) edgeToEdge_ = *edge == 1 ? 1 : 0;
  const auto resolution = AttributeAccess::Number(job, attr::kResolution);
  const auto x = AttributeAccess::Number(job, attr::kResolutionX);
  const auto y = AttributeAccess::Number(job, attr::kResolutionY);
  // Both axes are taken or neither: the resolution attribute must be present and each axis must
  // lie in 1 to 65535. With 600 for x and 0 for y, both axes get the default.
  const bool haveResolution = resolution && InRange(x, 1, 0xFFFF) && InRange(y, 1, 0xFFFF);
  xResolution_ = haveResolution ? static_cast<uint16_t>(*x) : GMedia::kDefaultResolution;
  yResolution_ = haveResolution ? static_cast<uint16_t>(*y) : GMedia::kDefaultResolution;
  patternScaling_ = AttributeAccess::Number(job, attr::kPatternScalingChoice) == 1 ? 1 : 0;
  if (AttributeAccess::Number(job, attr::kBitsPerPixel) == 2) twoBitMode_ = 1;
  // This is only a starting value, which the switch below may replace. It stands when the job has
  // no raster compression choice, when the choice is not 0, 1 or 2, or when choice 0 comes with an
  // item value outside 1 to 3.
  if (const auto debug = AttributeAccess::Number(job, attr::kDebugCompression))
    imageCompression_ = static_cast<uint16_t>(*debug);
  currentDuplex_ = static_cast<int16_t>(AttributeAccess::Number(job, attr::kDuplex).value_or(0));
  // The search uses xResolution_ and yResolution_, so it has to follow their assignment above.
  ChooseDitherMatrix(job);
  const auto choice = AttributeAccess::Number(job, attr::kRasterCompression);
  if (!choice) return;
  rasterCompression_ = static_cast<uint16_t>(*choice);
  // A missing item counts as 3, so choice 0 on its own leads to delta row images.
  const int32_t item1012 = AttributeAccess::Number(job, attr::kPDLItem1012).value_or(3);
  switch (*choice) {
    case 0:
      if (item1012 == 1 || item1012 == 2) imageCompression_ = kJpegPhotographs;
      else if (item1012 == 3) imageCompression_ = kDeltaRowImages;
      break;
    case 1:
      imageCompression_ = configuration != nullptr && configuration->FindById(attr::kPDLItem1023) != nullptr
                              ? kUncompressedImages
                              : kDeltaRowImages;
      break;
    case 2:
      imageCompression_ = kJpegPhotographs;
      break;
    default:
      break;
  }
}

// The matrix of the attribute set's halftone data for the job's resolution, depth,
// quality and resolution level (the economy level when toner saving is on), or none.
void GCheetah::ChooseDitherMatrix(MPersistentObject* job) {
  // Cleared first, so that every early return leaves no matrix behind from the job before.
  ditherMatrix_ = nullptr;
  MPersistentObject* attributes = GetAttributes();
  auto* matrices =
      attributes == nullptr ? nullptr : dynamic_cast<MPersistentComposite*>(attributes->FindById(attr::kPDLHalftoneData));
  // An empty composite is turned away here because At(0) is used below as the start of the span.
  if (matrices == nullptr || matrices->Children().Count() == 0) return;
  const MCountedPtrVector& children = matrices->Children();
  const std::span<const GCountedPtr> list(children.At(0), static_cast<size_t>(children.Count()));
  const bool economy =
      AttributeAccess::Number(job, attr::kPDLItem1005) == 1 && AttributeAccess::Number(job, attr::kEconoMode) == 1;
  ditherMatrix_ = FindDitherMatrix(
      xResolution_, yResolution_, static_cast<uint8_t>(AttributeAccess::Number(job, attr::kBitsPerPixel).value_or(0)),
      static_cast<uint8_t>(AttributeAccess::Number(job, attr::kQualityPresetChoice).value_or(0)),
      static_cast<int16_t>(AttributeAccess::Number(job, attr::kResolutionLevel).value_or(0)), list, -1, economy);
}

// The base class goes first, and its failure ends the start before anything is written here. After
// that the order matters: session header, settings, BeginSession, then OpenDataSource. EndDocument
// and AbortJob close the last two in reverse.
uint16_t GCheetah::StartDocument(GDocumentStart* command) {
  if (const uint16_t status = GPageDescriptionDevice::StartDocument(command); status != 0) return status;
  // A stream that refused a value in an earlier job takes nothing more: a new one starts.
  if (stream_->error != kXLNoError) stream_ = XLCreateStream(kStreamBufferBytes, this, 0);
  XLStream* s = stream_.get();
  WriteSessionHeader(0);
  MPersistentObject* job = FindState(kJobStateId);
  pipeline::JobDriver* driver = GetJobDriver();
  ReadJobSettings(job, driver == nullptr ? nullptr : driver->GetConfiguration());
  XLBeginSession(s, {xResolution_, yResolution_}, kInch, kErrorsToBackChannelAndPage);
  XLOpenDataSource(s, kDefaultDataSource, kLowByteFirst);
  // No tray and no media type have been written in this session yet, so the first page's bin and
  // type count as changes even when they equal those of the previous job.
  lastMediaSource_ = -1;
  lastMediaType_ = OLCString();
  if (const auto gloss = InRange(AttributeAccess::Number(job, attr::kGlossPrintFinish), 0, 0xFF)) {
    XLVendorUnique(s, static_cast<uint8_t>(*gloss));
  }
  if (const auto overhead = InRange(AttributeAccess::Number(job, attr::kPDLItem932), 0, 0xFFFF)) {
    Budget().SetFontOverhead(static_cast<uint16_t>(*overhead));
  }
  // No side is counted yet. StartPage passes on whether the count is above zero, and
  // WritePageDuplex looks at whether it is odd.
  sheetSides_ = 0;
  ClearChanged(job);
  SetInDocument();
  WriteExtensionLines();
  return OutputStatus();
}

uint16_t GCheetah::EndDocument(GDocumentEnd*) {
  WriteExtensionLines();
  SetIdle();
  // The fonts are freed while the data source is still open, so whatever this writes still falls
  // inside the session.
  fontList_->FreeAll();
  XLCloseDataSource(stream_.get());
  XLEndSession(stream_.get());
  ResetTextState();
  XLFlushStream(stream_.get());
  SetDocumentOpen(false);
  // JobStatus is asked only after the flush, so an error from the closing operators or from the
  // flush itself still reaches the caller.
  return EndJobChannel(JobStatus());
}

uint16_t GCheetah::JobStatus() const {
  // An output error takes precedence, so kStreamRefused is reported only while the output status
  // is 0.
  if (OutputStatus() != 0) return OutputStatus();
  return stream_->error != kXLNoError ? kStreamRefused : 0;
}

uint16_t GCheetah::FlushDocument(GCommand*) {
  uint8_t block[3 + kFillerLetters + 3];
  block[0] = 0xC8;  // ubyte array
  block[1] = 0xC0;  // of a ubyte length
  block[2] = kFillerLetters;
  std::fill(block + 3, block + 3 + kFillerLetters, 'H');
  // After the 3 lead bytes and 120 letters come the attribute tag at index 123, the attribute id
  // at 124 and the operator at 125, 126 bytes in all. The length travels in one byte, so
  // kFillerLetters may not exceed 255.
  block[3 + kFillerLetters] = 0xF8;
  block[4 + kFillerLetters] = xl::kCommentData;
  block[5 + kFillerLetters] = xl::kComment;
  XLWriteBytes(stream_.get(), block, sizeof block);
  XLFlushStream(stream_.get());
  return BreakChannelPage(OutputStatus());
}

void GCheetah::WritePageDuplex(MPersistentObject* page, MPersistentObject* configuration) {
  if (duplexEnabled_ == 0 || AttributeAccess::Number(configuration, attr::kManualDuplex).value_or(0) != 0) return;
  const auto duplex = AttributeAccess::Number(page, attr::kDuplex);
  // A change to a duplex mode is passed over while the side count is odd: with mode 1 in force and
  // one side counted, a request for 2 writes nothing. currentDuplex_ then stays as it was, so the
  // next page compares again. A change to 0 is taken at any count.
  if (!duplex || *duplex == currentDuplex_ || (*duplex != 0 && sheetSides_ % 2 != 0)) return;
  currentDuplex_ = static_cast<int16_t>(*duplex);
  XLStream* s = stream_.get();
  // The settings 1 and 2 become the mode codes 0 and 1; any other value goes out as simplex.
  if (*duplex == 1 || *duplex == 2) {
    XLWriteUByte(s, *duplex == 1 ? 0 : 1);
    XLWriteAttribute(s, xl::kDuplexPageMode);
  } else {
    XLWriteUByte(s, 0);
    XLWriteAttribute(s, xl::kSimplexPageMode);
  }
}

void GCheetah::WriteMediaSource(MPersistentObject* page, const GMedia* media) {
  const auto bin = AttributeAccess::Number(page, attr::kInputBin);
  if (!bin) return;
  const bool custom = media != nullptr && IsCustomMediaCode(media->MediaCode());
  // An unchanged bin is not repeated, except for a custom media, where the source is written on
  // each page.
  if (*bin == lastMediaSource_ && !custom) return;
  lastMediaSource_ = static_cast<int16_t>(*bin);
  // The remembered bin is the unmapped one, so pages are compared before the tray map applies. A
  // bin without an entry, or with one outside 0 to 255, is written as 0.
  const auto mapped =
      InRange(AttributeAccess::NumberOf(MapValue(GetAttributes(), attr::kPDLTrayMap, lastMediaSource_)), 0, 0xFF);
  XLWriteUByte(stream_.get(), static_cast<uint8_t>(mapped.value_or(0)));
  XLWriteAttribute(stream_.get(), xl::kMediaSource);
}

void GCheetah::WriteMediaSize(GMedia* media, uint8_t orientation) {
  XLStream* s = stream_.get();
  // WriteText reads this for its edge to edge shift, and EndPage clears it, so the pointer is used
  // only within the page.
  currentMedia_ = media;
  const OLCString& type = media->MediaType();
  // An empty type writes nothing and leaves the remembered one in place, so a later page of that
  // same type does not repeat it.
  if (type.Length() != 0 && !(type == lastMediaType_)) {
    XLWriteUByteArray(s, Bytes(type), type.Length());
    XLWriteAttribute(s, xl::kMediaType);
    lastMediaType_ = type;
  }
  ++sheetSides_;
  // A media with a paper name goes out under that name and the method ends there; only one without
  // a name gets a size in inches.
  if (const auto name =
          AttributeAccess::TextOf(MapValue(GetAttributes(), attr::kPJLPaperNames, PaperNameKey(media->MediaCode())))) {
    XLWriteUByteArray(s, reinterpret_cast<const uint8_t*>(name->data()), static_cast<uint32_t>(name->size()));
    XLWriteAttribute(s, xl::kMediaSize);
    return;
  }
  // A media without a resolution has no size in inches: nothing is divided by zero.
  if (media->XResolution() == 0 || media->YResolution() == 0) return;
  // Size divided by resolution gives inches: 5100 by 6600 at 600 is 8.5 by 11, and orientation 1
  // or 3 writes it as 11 by 8.5.
  const float width = static_cast<float>(media->Size().x) / media->XResolution();
  const float height = static_cast<float>(media->Size().y) / media->YResolution();
  const bool landscape = orientation == 1 || orientation == 3;
  XLWriteReal32XY(s, landscape ? height : width, landscape ? width : height);
  XLWriteAttribute(s, xl::kCustomMediaSize);
  XLWriteUByte(s, kInch);
  XLWriteAttribute(s, xl::kCustomMediaSizeUnits);
  if (currentDuplex_ != 0 && sheetSides_ % 2 == 0) ++sheetSides_;
}

uint16_t GCheetah::StartPage(GPageStart* command) {
  if (const uint16_t status = GPageDescriptionDevice::StartPage(command); status != 0) return status;
  if (const uint16_t status = StartChannelPage(sheetSides_ != 0); status != 0) return status;
  ResetGraphicStateForPage(FindState(kPageStateId));
  // SelectFont will compare the page's first request with the default state instead of the last
  // font of the previous page.
  ResetTextState();
  XLStream* s = stream_.get();
  MPersistentObject* page = FindState(kPageStateId);
  const uint8_t orientation = OrientationCode(AttributeAccess::Number(page, attr::kOrientation));
  // In PCL XL, attributes come ahead of the operator that uses them. Orientation, duplex mode,
  // tray, type and size are all gathered for the BeginPage below, so no other operator may be
  // written in between.
  XLWriteUByte(s, orientation);
  XLWriteAttribute(s, xl::kOrientation);
  // A simplex page uses up its sheet, so an odd count is rounded up, for example from 1 to 2. This
  // has to precede WritePageDuplex, which passes over a switch to duplex on an odd count.
  if (currentDuplex_ == 0 && sheetSides_ % 2 != 0) ++sheetSides_;
  pipeline::JobDriver* driver = GetJobDriver();
  WritePageDuplex(page, driver == nullptr ? nullptr : driver->GetConfiguration());
  auto* media = dynamic_cast<GMedia*>(page == nullptr ? nullptr : page->FindById(attr::kPageMedia));
  WriteMediaSource(page, media);
  MPersistentObject* attributes = GetAttributes();
  if (media != nullptr && attributes != nullptr && attributes->FindById(attr::kPJLPaperNames) != nullptr) {
    WriteMediaSize(media, orientation);
  }
  XLWriteOperator(s, xl::kBeginPage);
  WriteColourControl(page);
  XLSetClipMode(s, 0);
  ClearChanged(page);
  SetInPage();
  return OutputStatus();
}

uint16_t GCheetah::EndPage(GPageEnd*) {
  SetInDocument();
  // A copy count outside 1 to 65535 is replaced by one copy, since the field has 16 bits and zero
  // copies would drop the page.
  const auto copies = InRange(pipeline::CopyCounts::OfPage(FindState(kPageStateId)), 1, 0xFFFF);
  XLEndPage(stream_.get(), static_cast<uint16_t>(copies.value_or(1)));
  XLFlushStream(stream_.get());
  ClearPathState();
  currentMedia_ = nullptr;
  // Other than StartPage, which answers only the output status, this also reports an error the
  // stream has kept.
  return JobStatus();
}

uint16_t GCheetah::AbortJob(GJobAbort* command) {
  SetIdle();
  // An open session is closed in the same order as in EndDocument; with no open document nothing
  // is written here. The base class's abort runs in both cases, and its own status is dropped.
  if (IsDocumentOpen()) {
    fontList_->FreeAll();
    XLCloseDataSource(stream_.get());
    XLEndSession(stream_.get());
    XLFlushStream(stream_.get());
    CloseAbandonedDocument();
  }
  (void)GPeripheralComposite::AbortJob(command);
  return OutputStatus();
}

uint16_t GCheetah::PassThrough(GPassThroughCommand* command) {
  if (command == nullptr || command->Kind() != kClassId) return 0;
  // Operators still in the buffer go out first, so the raw data follows everything drawn before
  // it.
  XLFlushStream(stream_.get());
  XLPassThrough(stream_.get(), command->Data(), command->Length());
  return 0;
}

int32_t GCheetah::AcceptsPassThrough(const OLCString& data) const {
  MPersistentObject* attributes = GetAttributes();
  // With the item at 1 the protocol class alone decides and the data is not looked at. Otherwise a
  // single exclamation mark anywhere in the data is enough.
  if (AttributeAccess::Number(attributes, attr::kPDLItem1130) == 1) return IsProtocolClassAtLeast(3, 0) ? 1 : 0;
  // Built with an explicit length, so a zero byte in the data does not end the search early.
  const std::string text(data.Data(), data.Length());
  return text.find('!') != std::string::npos ? 1 : 0;
}
