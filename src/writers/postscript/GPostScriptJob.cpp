// The job and page protocol of the PostScript writer: which settings of the job and page
// states become page-device settings, when the header is written, pass-through data and
// the download-header command.

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/TintoraAccessors.h"
#include "model/core/GCountedPtr.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentComposite.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/media/GMedia.h"
#include "model/values/TextConversion.h"
#include "pipeline/commands/CopyCounts.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GDownloadHeaderCommand.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "pipeline/pjl/PJLJobContext.h"
#include "pipeline/services/JobDriver.h"
#include "writers/postscript/GPostScript.h"
#include "writers/postscript/PSTexts.h"
#include "writers/raster/GDitherMatrix.h"

namespace {

// Letter in points, 612 / 72 = 8.5 by 792 / 72 = 11 inches. StartPage sets this size before it
// looks for media, and Points falls back to it.
constexpr int16_t kLetterWidth = 612;
constexpr int16_t kLetterHeight = 792;
constexpr int32_t kManualFeedTray = 253;
constexpr int32_t kManualFeedPosition = 3;
// Colour-control modes that take the job's defaults on the first page or on later ones.
constexpr int32_t kDefaultsOnFirstPage = 10;
constexpr int32_t kDefaultsOnLaterPages = 9;
// The download-header kind that sends the graphics procedure set again.
constexpr uint32_t kGraphicsProcSetAgain = 19;
// These two lines replace the ink-set and spot-colour setup lines when the job prints as a
// negative.
constexpr char kNegativeInkSet[] = "<< /CMYKInkSet 0 >> setpagedevice\r\n";
constexpr char kNegativeSpotColours[] = "<< /SpotColorMatching false >> setpagedevice\r\n";

// A setting as the 16-bit field it goes to, or nothing when it does not fit.
std::optional<int16_t> Short(std::optional<int32_t> value) {
  if (!value || *value < std::numeric_limits<int16_t>::min() || *value > std::numeric_limits<int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int16_t>(*value);
}

// Nothing is scaled here. The low 16 bits go through as they are, so the setting has to arrive in
// the unit the output layer takes.
uint16_t Tenths(int32_t value) { return static_cast<uint16_t>(value); }

// Looks the key up in one of the model's maps and copies the result by its length rather than up
// to a terminator.
std::string MappedText(MPersistentObject* attributes, int32_t mapId, int32_t key) {
  const OLCString text = LookupMappedString(mapId, GCountedPtr(attributes), key);
  return std::string(text.Data(), text.Length());
}

// Points from a length in dots at a resolution, rounded; a length without resolution
// has none.
int16_t Points(int32_t dots, uint16_t resolution, int16_t fallback) {
  // 5100 dots at 600 per inch give 5100 / 600 * 72 = 612 points; adding 0.5 before the floor
  // rounds to the nearest point. A result of zero or less, or above 32767, takes the fallback too.
  if (resolution == 0) return fallback;
  const double points = std::floor(static_cast<double>(dots) / resolution * 72.0 + 0.5);
  return points > 0 && points <= std::numeric_limits<int16_t>::max() ? static_cast<int16_t>(points) : fallback;
}

// The entries of a list the model holds as either kind of composite.
const MCountedPtrVector* ChildrenOf(MPersistentObject* list) {
  // A cast of a null list gives null, so callers may pass the result of a failed lookup and get
  // null back.
  if (auto* composite = dynamic_cast<MPersistentComposite*>(list)) return &composite->Children();
  if (auto* attributes = dynamic_cast<GAttributeComposite*>(list)) return &attributes->Children();
  return nullptr;
}

}  // namespace

// Settings the job lacks mostly leave the output layer alone, but resolution, enhancement, economy
// mode, duplex, output bin and copies get a default instead. StartDocument must have set jobMode_
// and fontFlag_ before this runs, because both steer choices below.
void GPostScript::ReadJobSettings(MPersistentObject* job, pipeline::JobDriver* driver) {
  PSLIB& out = *output_;
  MPersistentObject* attributes = GetAttributes();
  if (const auto errors = AttributeAccess::Number(job, attr::kPrintPSErrors)) out.SetErrorHandler(*errors == 1 ? 1 : 0);
  if (const auto gray = AttributeAccess::Number(job, attr::kPrintColorAsGray)) {
    // The sense is inverted: a gray setting of 0 gives colour model 1, and other values give 0.
    colourOutput_ = *gray == 0 ? 1 : 0;
    out.SetColorModel(colourOutput_);
  }
  if (const auto inks = AttributeAccess::Number(job, attr::kCMYKInksetEmulation)) {
    out.SetSetupLine1(MappedText(attributes, attr::kCMYKInksetPSMap, *inks));
  }
  if (const auto spots = AttributeAccess::Number(job, attr::kPantoneCalibration)) {
    out.SetSetupLine2(MappedText(attributes, attr::kSpotColorMatchingPSMap, *spots));
  }
  if (const auto mirror = AttributeAccess::Number(job, attr::kMirrorImage)) out.SetMirror(*mirror == 1 ? 1 : 0);
  // This has to follow the gray, ink-set and spot-colour settings, because a negative overwrites
  // the colour model and both setup lines they chose. Moved earlier, it would be undone by them.
  if (const auto negative = AttributeAccess::Number(job, attr::kNegativeImage)) {
    out.SetNegative(*negative == 1 ? 1 : 0);
    if (*negative == 1) {
      out.SetSetupLine1(kNegativeInkSet);
      out.SetSetupLine2(kNegativeSpotColours);
      out.SetColorModel(0);
      colourOutput_ = 0;
    }
  }
  if (const auto tagged = AttributeAccess::Number(job, attr::kPSItem574))
    out.SetTaggedBinary(*tagged == 0 && jobMode_ == 0 ? 1 : 0);
  // Value 1 turns on both ASCII85 and image compression, other non-zero values turn on compression
  // alone, and 0 turns both off.
  if (const auto encoding = AttributeAccess::Number(job, attr::kPSItem580)) {
    out.SetAscii85(*encoding == 1 ? 1 : 0);
    imageCompression_ = *encoding != 0 ? 1 : 0;
  }
  if (const auto halftone = AttributeAccess::Number(job, attr::kPSOption1)) {
    // With value 1 the angle and frequency are not read at all; they go out just with halftone
    // setup 1.
    if (*halftone == 1) {
      out.SetHalftoneSetup(0);
    } else {
      out.SetHalftoneSetup(1);
      if (const auto angle = AttributeAccess::Number(job, attr::kPSOption3)) out.SetScreenAngle(Tenths(*angle));
      if (const auto frequency = AttributeAccess::Number(job, attr::kPSOption2))
        out.SetScreenFrequency(Tenths(*frequency));
    }
  }
  if (const auto fonts = AttributeAccess::Number(job, attr::kPSFontOption1)) {
    const bool farEast = driver != nullptr &&
                         AttributeAccess::Number(driver->GetConfiguration(), attr::kFarEastCodePage).value_or(0) != 0;
    // The bitmap-fonts flag of the driver wins over the job's option. Without it, option 2 gives
    // handling 2, option 0 gives 8 (TrueType fonts as Type 42) or 1 under a Far East code page,
    // and the rest give 1, which CreateDownloadEntry turns into 2 at the first TrueType font.
    if (fontFlag_ != 0) fontHandling_ = 1;
    else if (*fonts == 2) fontHandling_ = 2;
    else if (*fonts == 0) fontHandling_ = farEast ? 1 : 8;
    else fontHandling_ = 1;
  }
  if (const auto option = Short(AttributeAccess::Number(job, attr::kPSFontOption2))) fontOption_ = *option;
  const auto x = AttributeAccess::Number(job, attr::kResolutionX);
  const auto y = AttributeAccess::Number(job, attr::kResolutionY);
  // Both axes are accepted together or not at all, so one missing or out-of-range value sends both
  // to the default. The upper bound 0x7FFF is what the int16_t arguments of SetResolution can
  // hold.
  const bool haveResolution =
      AttributeAccess::Number(job, attr::kResolution) && x && y && *x > 0 && *x <= 0x7FFF && *y > 0 && *y <= 0x7FFF;
  xResolution_ = haveResolution ? static_cast<uint16_t>(*x) : GMedia::kDefaultResolution;
  yResolution_ = haveResolution ? static_cast<uint16_t>(*y) : GMedia::kDefaultResolution;
  out.SetResolution(static_cast<int16_t>(xResolution_), static_cast<int16_t>(yResolution_));
  // An absent depth compares unequal to 2 and so takes the other branch.
  if (AttributeAccess::Number(job, attr::kBitsPerPixel) == 2) {
    twoBitMode_ = 1;
    out.SetPreRenderingEnhance(2);
  } else {
    out.SetPreRenderingEnhance(1);
  }
  // Here and below, a value that is absent or does not fit 16 bits ends up as the default, because
  // Short answers nothing in both cases.
  out.SetEconoMode(Short(AttributeAccess::Number(job, attr::kEconoMode)).value_or(0));
  if (driver != nullptr && driver->GetDeviceLayoutFlag() != 0) out.SetTumbleInverted();
  out.SetDuplex(Short(AttributeAccess::Number(job, attr::kDuplex)).value_or(0));
  out.SetOutputBin(Short(AttributeAccess::Number(job, attr::kOutputBin)).value_or(1),
                   Short(AttributeAccess::Number(attributes, attr::kDeviceInstalled)).value_or(2));
  out.SetPostRenderingEnhance(Short(AttributeAccess::Number(job, attr::kRetChoice)).value_or(4));
  const int16_t copies = Short(pipeline::CopyCounts::OfJob(job)).value_or(1);
  out.SetNumCopies(copies);
  // Collation is on from two copies up. ReadPageSettings may replace both values for a page with
  // copies of its own.
  out.SetCollate(copies > 1 ? 1 : 0);
  if (const auto scaling = AttributeAccess::Number(job, attr::kPatternScalingChoice))
    patternScaling_ = *scaling == 1 ? 1 : 0;
}

// The first matrix of the model's list at the writer's x resolution; else, when none is
// chosen yet, the last one.
void GPostScript::ChooseDitherMatrix() {
  MPersistentObject* attributes = GetAttributes();
  const MCountedPtrVector* list = ChildrenOf(attributes == nullptr ? nullptr : attributes->FindById(attr::kPDLHalftoneData));
  if (list == nullptr) return;
  GDitherMatrix* last = nullptr;
  const MCountedPtrVector& entries = *list;
  for (int32_t i = 0; i < entries.Count(); ++i) {
    auto* matrix = dynamic_cast<GDitherMatrix*>(entries.At(i)->Target());
    if (matrix == nullptr) continue;
    // The comparison needs the resolution ReadJobSettings has settled, so this method must run
    // after it. The y resolution plays no part.
    if (matrix->XResolution() == xResolution_) {
      ditherMatrix_ = matrix;
      return;
    }
    last = matrix;
  }
  if (ditherMatrix_ == nullptr) ditherMatrix_ = last;
}

// Reads the job's settings but writes no header; that waits for the first StartPage, so the first
// page's own settings can reach the output layer beforehand. The steps depend on each other:
// driver flags and job mode come first, then the job settings, then the dither matrix that needs
// their resolution.
uint16_t GPostScript::StartDocument(GDocumentStart* command) {
  if (const uint16_t status = GPageDescriptionDevice::StartDocument(command); status != 0) return status;
  pipeline::JobDriver* driver = command == nullptr ? nullptr : command->GetDriver();
  // A missing command, or one without a driver, falls back to the driver the writer already knows.
  if (driver == nullptr) driver = GetJobDriver();
  if (driver != nullptr) {
    const uint32_t flags = driver->GetApplicationFlags();
    gsaveMode_ = (flags & kSavedStatePassThroughFlag) != 0 ? 1 : 0;
    fontFlag_ = (flags & kBitmapFontsFlag) != 0 ? 1 : 0;
  }
  // JobStatus reads this status at the end of pages and of the document, so an earlier job's
  // failure must not linger in it.
  output_->ClearStatus();
  MPersistentObject* job = FindState(kJobStateId);
  // Mode 0 is the full job with title, header, page brackets and trailer. In the other modes those
  // parts are skipped, and pass-through data goes straight to the channel.
  jobMode_ = AttributeAccess::Number(job, attr::kPSItem600).value_or(0);
  if (jobMode_ == 0) {
    OLCString title;
    if (command != nullptr) (void)WideToNarrow(command->DocumentName(), title);
    output_->SetTitle(std::string_view(title.Data(), title.Length()));
    output_->SetDeferredMediaSelection(1);
  }
  ReadJobSettings(job, driver);
  ChooseDitherMatrix();
  // With no bin and no media type remembered, the first page sends its own even when they equal
  // those that ended the previous job.
  lastMediaSource_ = -1;
  lastMediaType_.clear();
  firstPagePending_ = 1;
  pagesStarted_ = 0;
  ClearChanged(job);
  SetInDocument();
  return OutputStatus();
}

void GPostScript::ReadPageSettings(MPersistentObject* page) {
  PSLIB& out = *output_;
  // Two or more page copies override the job's number and turn collation off; a page count of 1
  // leaves the job's values in force.
  if (const auto copies = Short(pipeline::CopyCounts::OfPage(page)); copies && *copies > 1) {
    out.SetNumCopies(*copies);
    out.SetCollate(0);
  }
  out.SetOrientation(OrientationCode(AttributeAccess::Number(page, attr::kOrientation)));
  const auto bin = Short(AttributeAccess::Number(page, attr::kInputBin));
  // A bin equal to the last one sends nothing. The new bin is remembered before the tray map is
  // consulted, so a bin without a mapping is not looked up again on the next page.
  if (!bin || *bin == lastMediaSource_) return;
  lastMediaSource_ = *bin;
  const auto mapped = AttributeAccess::NumberOf(MapValue(GetAttributes(), attr::kPDLTrayMap, *bin));
  if (!mapped) return;
  auto code = static_cast<uint8_t>(*mapped);
  int32_t manualFeed = 0;
  // A mapped code of 253 becomes position 3 with manual feed 1, while a code of 4 stays position 4
  // with manual feed 0. Codes 254 and 255 send neither setting.
  if (code == kManualFeedTray) {
    code = kManualFeedPosition;
    manualFeed = 1;
  }
  if (code == 254 || code == 255) return;
  // The flag goes out with 0 as well, so that leaving the manual tray switches manual feed off
  // again.
  out.SetManualFeed(manualFeed);
  out.SetMediaPosition(code);
}

// The page's own media wins over the job's. If neither holds a GMedia, the page keeps the Letter
// size StartPage has just set.
void GPostScript::ReadPageMedia(MPersistentObject* page, MPersistentObject* job) {
  MPersistentObject* found = page == nullptr ? nullptr : page->FindById(attr::kPageMedia);
  if (dynamic_cast<GMedia*>(found) == nullptr && job != nullptr) found = job->FindById(attr::kPageMedia);
  auto* media = dynamic_cast<GMedia*>(found);
  if (media == nullptr) return;
  currentMedia_ = media;
  // Each axis is converted with its own resolution: 4960 by 7016 dots at 600 give 595 by 842
  // points.
  pageWidth_ = Points(media->Size().x, media->XResolution(), kLetterWidth);
  pageHeight_ = Points(media->Size().y, media->YResolution(), kLetterHeight);
  const std::string type(media->MediaType().Data(), media->MediaType().Length());
  // A repeated or empty type sends nothing. The type is remembered in the other job modes too,
  // although it is not sent there.
  if (type.empty() || type == lastMediaType_) return;
  if (jobMode_ == 0) output_->SetMediaType(type);
  lastMediaType_ = type;
}

// The six colour-control strings of the page setup: colour map and halftone for text,
// graphics and photographs, from the job's settings or, in the modes that ask for them,
// its defaults.
void GPostScript::ReadColourControl(MPersistentObject* job) {
  MPersistentObject* settings = job == nullptr ? nullptr : job->FindById(attr::kTintoraSettings);
  if (settings == nullptr) return;
  // The mode is taken from the settings list, then from the job itself, then as 0, which keeps the
  // job's own tree.
  const int32_t mode = AttributeAccess::Number(settings, attr::kKZTintora)
                           .value_or(AttributeAccess::Number(job, attr::kKZTintora).value_or(0));
  MPersistentObject* tree = job;
  // StartPage counts the page after this call, so pagesStarted_ is 0 for the first page: mode 10
  // takes the defaults there and mode 9 from the second page on. If the job has no defaults, its
  // own values stay in use.
  if ((mode == kDefaultsOnFirstPage && pagesStarted_ == 0) || (mode == kDefaultsOnLaterPages && pagesStarted_ != 0)) {
    if (MPersistentObject* defaults = job->FindById(attr::kTintoraDefaults)) tree = defaults;
  }
  MPersistentObject* attributes = GetAttributes();
  std::array<std::string, 6> strings;
  for (int32_t type = 0; type < 3; ++type) {
    // Each type fills a pair of slots, colour map first and halftone second: type 0 goes to 0 and
    // 1, type 1 to 2 and 3, type 2 to 4 and 5.
    strings[2 * type] = MappedText(attributes, attr::kColorMapValueMap, GetTintoraValue(type, 0, tree));
    strings[2 * type + 1] = MappedText(attributes, attr::kHalftoneValueMap, GetTintoraValue(type, 1, tree));
  }
  output_->SetObjectColorStrings(strings);
}

// Hands the page's settings to the output layer before the header (first page) and BeginPage are
// written. Size, media and colour strings set after BeginPage would come too late for this page.
uint16_t GPostScript::StartPage(GPageStart* command) {
  if (const uint16_t status = GPageDescriptionDevice::StartPage(command); status != 0) return status;
  if (const uint16_t status = StartChannelPage(pagesStarted_ != 0); status != 0) return status;
  ResetGraphicStateForPage(FindState(kPageStateId));
  // Starting from Letter keeps a page without media from inheriting the previous page's size.
  pageWidth_ = kLetterWidth;
  pageHeight_ = kLetterHeight;
  MPersistentObject* page = FindState(kPageStateId);
  MPersistentObject* job = FindState(kJobStateId);
  if (jobMode_ == 0) ReadPageSettings(page);
  ReadPageMedia(page, job);
  PSLIB& out = *output_;
  if (jobMode_ == 0) {
    if (const auto rotates = AttributeAccess::Number(page, attr::kPSItem954); rotates && *rotates != 0 && currentMedia_ != nullptr) {
      const int16_t key = PaperNameKey(currentMedia_->MediaCode());
      MPersistentObject* name = MapValue(GetAttributes(), attr::kPJLPaperNames, key);
      const auto value = AttributeAccess::NumberOf(name);
      // The rotation is sent for paper that the PJL name map lacks or maps to a value from
      // kFirstCustomMedia up, and not while coordinates are in page space.
      if ((name == nullptr || (value && *value >= kFirstCustomMedia)) && coordinateMode_ != kPageSpace) {
        out.SetDeviceRotates(*rotates);
      }
    }
    out.SetPageSize(pageWidth_, pageHeight_);
  }
  ReadColourControl(job);
  // Counted after StartChannelPage and ReadColourControl, since both ask whether a page came
  // before this one.
  ++pagesStarted_;
  if (firstPagePending_ != 0) {
    if (jobMode_ == 0) {
      // An absent or negative setting leaves the print area alone. It must be set before
      // WriteHeader on the next line.
      if (const auto edge = AttributeAccess::Number(job, attr::kEdgeToEdge); edge && *edge >= 0) out.SetExtendedPrintArea(*edge != 0);
      out.WriteHeader(AttributeAccess::Number(job, attr::kPSItem577) == 1);
      coordinateMode_ = kDeviceSpace;
    } else {
      coordinateMode_ = kPageSpace;
    }
    firstPagePending_ = 0;
    // After a fresh header the Type 3 set counts as not sent, so the next use that needs it sends
    // it again.
    type3First_ = 0;
    type3Second_ = 0;
  }
  if (jobMode_ == 0) out.BeginPage();
  ClearChanged(page);
  SetInPage();
  if (jobMode_ == 0) {
    // Without a transform of its own the page still needs the move into device pixels.
    auto* transform = dynamic_cast<GTransformAttribute*>(
        page == nullptr ? nullptr : page->FindByClassId(GTransformAttribute::kClassId));
    if (transform != nullptr) (void)SetTransform(transform);
    else out.SetPageTransform();
  }
  return OutputStatus();
}

// The job's first failure: the channel's, else the output layer's.
uint16_t GPostScript::JobStatus() const { return OutputStatus() != 0 ? OutputStatus() : output_->Status(); }

uint16_t GPostScript::EndPage(GPageEnd*) {
  SetInDocument();
  if (jobMode_ == 0) {
    output_->EndPage();
    output_->Flush();
  }
  ClearPathState();
  // ReadPageMedia leaves the pointer alone when it finds no media, so without this the next page
  // could work with this page's paper.
  currentMedia_ = nullptr;
  return JobStatus();
}

// Closes in a fixed order: font records first, then the trailer, then a flush, then the channel.
// JobStatus is asked after the flush, so a failure while writing the last bytes still reaches
// EndJobChannel.
uint16_t GPostScript::EndDocument(GDocumentEnd*) {
  SetIdle();
  EndFontJob();
  if (jobMode_ == 0) output_->WriteTrailer(AttributeAccess::Number(FindState(kJobStateId), attr::kPSItem578) == 1);
  type3First_ = 0;
  type3Second_ = 0;
  output_->Flush();
  SetDocumentOpen(false);
  const uint16_t status = EndJobChannel(JobStatus());
  coordinateMode_ = kNoCoordinates;
  return status;
}

uint16_t GPostScript::AbortJob(GJobAbort* command) {
  SetIdle();
  // Without an open document there is nothing to flush or free. No trailer is written for an
  // aborted job.
  if (IsDocumentOpen()) {
    output_->Flush();
    CloseAbandonedDocument();
    EndFontJob();
  }
  (void)GPeripheralComposite::AbortJob(command);
  return OutputStatus();
}

// The Type 3 font set (with the encodings when asked) inside the graphics procedure
// set's dictionary, once per job.
void GPostScript::SendType3Set(bool withEncodings) {
  // Both flags must be set to skip the work. SendFontSet sets just the first, so a pass-through
  // that follows downloaded Type 3 glyphs still sends the set once from here.
  if (type3First_ != 0 && type3Second_ != 0) return;
  PSLIB& out = *output_;
  std::string name;
  (void)out.GetProcSetName(PSLIB::kGraphicsProcSet, name);
  // Definitions between this begin and the end below land in the procedure set's dictionary
  // instead of whichever one is current.
  out.WriteString(name + " begin\r\n");
  const auto send = [&out](ps::Text text) {
    const std::span<const uint8_t> bytes = ps::TextBytes(text);
    out.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  };
  send(ps::Text::kType3Type42);
  if (withEncodings) {
    for (const ps::Text text : {ps::Text::kMappings0, ps::Text::kMappings1, ps::Text::kMappings2, ps::Text::kMappings3,
                                ps::Text::kMappings4, ps::Text::kMappings5}) {
      send(text);
    }
  }
  out.WriteString("\r\n end\r\n");
  type3First_ = 1;
  type3Second_ = 1;
}

uint16_t GPostScript::PassThrough(GPassThroughCommand* command) {
  // A command of another kind, or none, is answered with success and writes nothing.
  if (command == nullptr || command->Kind() != kClassId) return 0;
  if (jobMode_ == 0) SendType3Set(false);
  SetCoordinateMode(kPageSpace);
  // Buffered output has to leave first, so that the raw data lands after everything drawn before
  // it.
  output_->Flush();
  if (jobMode_ == 0) {
    // In a full job the bytes go through the output layer, and its failure takes precedence over
    // the channel's.
    const uint16_t status = output_->WriteBinary(command->Data(), command->Length());
    return status != 0 ? status : OutputStatus();
  }
  if (command->Length() != 0) (void)WriteToChannel(command->Data(), command->Length());
  // Emptying the graphic state drops the settings recorded before the raw data.
  if (MPersistentObject* graphic = FindState(kGraphicStateId)) graphic->RemoveAll();
  return OutputStatus();
}

uint16_t GPostScript::DownloadHeader(GDownloadHeaderCommand* command) {
  if (command != nullptr && command->Data() == kGraphicsProcSetAgain) {
    output_->DownloadProcSet(PSLIB::kGraphicsProcSetAgain);
    return 0;
  }
  output_->DownloadProcSet(PSLIB::kGraphicsProcSet);
  // Outside job mode 0 the six encoding arrays travel with the header, because SendEncoding writes
  // none of them in those modes.
  if (jobMode_ != 0) SendType3Set(true);
  return 0;
}
