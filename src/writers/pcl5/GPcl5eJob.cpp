// The job and page protocol of the PCL 5 writer: the job reset, the page set-up (paper,
// source, media type, orientation, duplex, margins and registration), copies and page
// ends, flushing, aborting and pass-through data.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "model/values/GCapabilities.h"
#include "model/values/GSelectionString.h"
#include "pipeline/commands/CopyCounts.h"
#include "pipeline/commands/GPassThroughCommand.h"
#include "pipeline/pjl/PJLJobContext.h"
#include "pipeline/services/JobDriver.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/raster/GDitherMatrix.h"

namespace {

constexpr uint16_t kPcl5eDefaultResolution = 600;
// The media pool's entry whose size the custom-size registration centres on.
constexpr int16_t kPcl5eReferencePaper = 0x43E8;
constexpr uint8_t kPcl5eDefaultSource = 7;
constexpr size_t kPcl5eFlushFillerBytes = 200;
constexpr int32_t kPcl5ePatternOriginY = 14;

// A resolution a job may give: zero or one beyond 16 bits counts as none.
std::optional<uint16_t> Pcl5eResolution(std::optional<int32_t> value) {
  if (!value || *value <= 0 || *value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

bool Pcl5eLandscape(uint8_t orientation) { return orientation == 1 || orientation == 3; }

// A paper-name entry's paper size command and its code (custom sizes from 0x4000).
std::string Pcl5ePaperCommand(const MPersistentObject* entry) {
  if (auto* selection = dynamic_cast<const GSelectionString*>(entry)) {
    return std::string(selection->Text().Data(), selection->Text().Length());
  }
  return AttributeAccess::TextOf(entry).value_or(std::string());
}

int32_t Pcl5ePaperEntryCode(const MPersistentObject* entry) {
  if (auto* selection = dynamic_cast<const GSelectionString*>(entry)) return selection->Value();
  if (auto* value = dynamic_cast<const GValueAttribute*>(entry)) return value->Value();
  return 0;
}

// Escape sequences only: ESC and a final byte, or ESC, a parameter character and value
// fields up to an upper-case terminator. Text between them would be printed.
bool Pcl5eIsCommandSequence(std::span<const uint8_t> bytes) {
  size_t at = 0;
  if (bytes.empty()) return false;
  while (at < bytes.size()) {
    if (bytes[at] != 0x1B || at + 1 >= bytes.size()) return false;
    const uint8_t next = bytes[at + 1];
    at += 2;
    if (next < 0x21 || next > 0x2F) {
      if (next < 0x30 || next > 0x7E) return false;
      continue;
    }
    while (at < bytes.size() && !(bytes[at] >= 0x40 && bytes[at] <= 0x5E)) {
      const uint8_t c = bytes[at];
      const bool field = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || (c >= 0x60 && c <= 0x7E);
      if (!field) return false;
      ++at;
    }
    if (at >= bytes.size()) return false;
    ++at;
  }
  return true;
}

// Dots in decipoints at the resolution, truncated; 0 without a resolution.
int32_t Pcl5eDecipoints(int32_t dots, int32_t resolution) { return resolution == 0 ? 0 : dots * 720 / resolution; }

int32_t Pcl5eHalf(int32_t value) { return value / 2; }

// A field of 16 bits holds the value, or its nearest end when the value is beyond it.
int32_t Pcl5eUnsigned16(int32_t value) { return std::clamp(value, 0, 0xFFFF); }
int32_t Pcl5eSigned16(int32_t value) { return std::clamp(value, -0x8000, 0x7FFF); }

void Pcl5ePutBigEndian16(uint8_t* out, int32_t value) {
  const int32_t field = Pcl5eUnsigned16(value);
  out[0] = static_cast<uint8_t>(field >> 8);
  out[1] = static_cast<uint8_t>(field & 0xFF);
}

}  // namespace

void GPcl5e::ReadJobSettings(MPersistentObject* job) {
  const bool resolutionGiven = job != nullptr && job->FindById(attr::kResolution) != nullptr;
  const auto x = Pcl5eResolution(AttributeAccess::Number(job, attr::kResolutionX));
  const auto y = Pcl5eResolution(AttributeAccess::Number(job, attr::kResolutionY));
  const bool both = resolutionGiven && x && y;
  state_.xResolution = both ? *x : kPcl5eDefaultResolution;
  state_.yResolution = both ? *y : kPcl5eDefaultResolution;
  if (const auto scaling = AttributeAccess::Number(job, attr::kPatternScalingChoice))
    state_.patternScaling = *scaling == 1 ? 1 : 0;
  if (AttributeAccess::Number(job, attr::kBitsPerPixel) == 2) state_.highResolution = 1;
  if (const auto choice = AttributeAccess::Number(job, attr::kDebugCompression)) {
    state_.rasterCompressionChoice = static_cast<int16_t>(*choice);
  }
  state_.duplexSent = static_cast<int16_t>(AttributeAccess::Number(job, attr::kDuplex).value_or(0));
  ChooseDitherMatrix(job);
  state_.edgeToEdge = AttributeAccess::Number(job, attr::kEdgeToEdge) == 1 ? 1 : 0;
}

// The matrix of the attribute set's halftone data for the job's resolution, depth,
// quality and resolution level (the economy level when toner saving is on). Printing
// colours as inverted grey negates its thresholds: the writer does that on its own copy,
// so the model's matrix stays as it is for the next job.
void GPcl5e::ChooseDitherMatrix(MPersistentObject* job) {
  ditherMatrix_ = nullptr;
  ownMatrix_.reset();
  MPersistentObject* attributes = GetAttributes();
  auto* matrices = attributes == nullptr
                       ? nullptr
                       : dynamic_cast<MPersistentComposite*>(attributes->FindById(attr::kPDLHalftoneData));
  if (matrices == nullptr || matrices->Children().Count() == 0) return;
  const MCountedPtrVector& children = matrices->Children();
  const std::span<const GCountedPtr> list(children.At(0), static_cast<size_t>(children.Count()));
  const bool economy =
      AttributeAccess::Number(job, attr::kPDLItem1005) == 1 && AttributeAccess::Number(job, attr::kEconoMode) == 1;
  ditherMatrix_ = FindDitherMatrix(
      state_.xResolution, state_.yResolution,
      static_cast<uint8_t>(AttributeAccess::Number(job, attr::kBitsPerPixel).value_or(0)),
      static_cast<uint8_t>(AttributeAccess::Number(job, attr::kQualityPresetChoice).value_or(0)),
      static_cast<int16_t>(AttributeAccess::Number(job, attr::kResolutionLevel).value_or(0)), list, -1, economy);
  if (ditherMatrix_ == nullptr || AttributeAccess::Number(job, attr::kPrintColorAsGray) != 3) return;
  ownMatrix_ = std::make_unique<GDitherMatrix>(*ditherMatrix_);
  for (uint32_t row = 0; row < ownMatrix_->Height(); ++row) {
    for (uint32_t column = 0; column < ownMatrix_->Width(); ++column) {
      const uint8_t threshold = ownMatrix_->ThresholdAt(row, column);
      ownMatrix_->SetThresholdAt(row, column, static_cast<uint8_t>(256 - threshold));
    }
  }
  ditherMatrix_ = ownMatrix_.get();
}

uint16_t GPcl5e::StartDocument(GDocumentStart* command) {
  if (const uint16_t status = GPageDescriptionDevice::StartDocument(command); status != 0) return status;
  MPersistentObject* job = FindState(kJobStateId);
  ReadJobSettings(job);
  Send(state_.capabilities.pixelPlacement != 0 ? "#1BE#1B*l1R#1B&u%fA%A0D#1B*t%fA%A0R"
                                               : "#1BE#1B&u%fA%A0D#1B*t%fA%A0R",
       {state_.yResolution});
  if (const auto quality = AttributeAccess::Number(job, attr::kPrintQuality)) Send("#1B*o%fA%A0M", {*quality});
  if (const auto gloss = AttributeAccess::Number(job, attr::kGlossPrintFinish)) Send("#1B&b%fA%A0F", {*gloss});
  if (const auto overhead = AttributeAccess::Number(job, attr::kPDLItem932); overhead && *overhead >= 0) {
    Budget().SetFontOverhead(static_cast<uint16_t>(*overhead));
  }
  state_.inputBinSent = -1;
  state_.lastMediaType = OLCString();
  state_.sideCounter = 0;
  SetInDocument();
  WriteExtensionLines();
  return TakeStatus();
}

uint16_t GPcl5e::EndDocument(GDocumentEnd*) {
  EndDocumentFonts();
  WriteExtensionLines();
  SetIdle();
  FlushStream();
  SetDocumentOpen(false);
  return EndJobChannel(TakeStatus());
}

uint16_t GPcl5e::FlushDocument(GCommand*) {
  const std::array<uint8_t, kPcl5eFlushFillerBytes> filler{};
  SendRaw(filler.data(), filler.size());
  FlushStream();
  return BreakChannelPage(TakeStatus());
}

void GPcl5e::ResetPageBookkeeping(uint8_t orientation) {
  ResetPageColours();
  ResetTextState();
  state_.patternId = 1;
  state_.cursorXUnknown = 1;
  state_.cursorYUnknown = 1;
  state_.clipKind = kClipPage;
  state_.clipKindSent = kClipPage;
  state_.rotationSent = -1;
  state_.penWidthSent = -1;
  state_.dashedPen = 0;
  state_.scalingSent = 0;
  state_.transformApplied = 0;
  state_.pageScaleX = 1.0F;
  state_.pageScaleY = 1.0F;
  state_.orientationSent = static_cast<uint8_t>(~orientation);
  // The printer keeps a raster operation from page to page, and graphics that ask for
  // none (text, shapes) take the one in force: an image's source copy would print the
  // next page's text and shapes black. Every page starts from the default.
  ChangeRasterOperation(kDefaultRasterOperation);
}

void GPcl5e::WriteDuplex(MPersistentObject* page) {
  if (state_.capabilities.duplexControl == 0) return;
  pipeline::JobDriver* driver = GetJobDriver();
  MPersistentObject* configuration = driver == nullptr ? nullptr : driver->GetConfiguration();
  if (AttributeAccess::Number(configuration, attr::kManualDuplex).value_or(0) != 0) return;
  const auto duplex = AttributeAccess::Number(page, attr::kDuplex);
  if (!duplex || *duplex == state_.duplexSent) return;
  if (*duplex != 0 && state_.sideCounter % 2 != 0) return;  // held back until a front side
  state_.duplexSent = static_cast<int16_t>(*duplex);
  Send("#1B&l%fA%A0S", {*duplex == 1 ? 2 : *duplex == 2 ? 1 : 0});
}

void GPcl5e::WritePaperSource(MPersistentObject* page) {
  const auto bin = AttributeAccess::Number(page, attr::kInputBin);
  if (!bin || *bin == state_.inputBinSent) return;
  state_.inputBinSent = static_cast<int16_t>(*bin);
  const auto mapped = AttributeAccess::NumberOf(MapValue(GetAttributes(), attr::kPDLTrayMap, state_.inputBinSent));
  Send("#1B&l%fA%A0H", {mapped ? (*mapped & 0xFF) : kPcl5eDefaultSource});
}

// The media type by the model's code for the name, or by name: the name goes out as
// data, byte for byte, whatever it holds.
void GPcl5e::WriteMediaType(const GMedia& media) {
  const OLCString& name = media.MediaType();
  if (name.Length() == 0) {
    ConfigureColour();
    return;
  }
  if (name == state_.lastMediaType) return;
  ConfigureColour();
  MPersistentObject* attributes = GetAttributes();
  auto* map =
      attributes == nullptr ? nullptr : dynamic_cast<MAssociationList*>(attributes->FindById(attr::kPCLMediaTypeMap));
  if (map != nullptr) {
    const std::string wanted(name.Data(), name.Length());
    const MCountedPtrVector& entries = map->Children();
    for (int32_t i = 0; i < entries.Count(); ++i) {
      auto* association = dynamic_cast<MPersistentAssociation*>(entries.At(i)->Target());
      if (association == nullptr || AttributeAccess::TextOf(association->Value()) != wanted) continue;
      if (const auto key = AttributeAccess::NumberOf(association->Key())) Send("#1B&l%fA%A0M", {*key});
      break;
    }
  } else {
    Send("#1B&n%fA%A0Wd", {static_cast<int32_t>(name.Length()) + 1});
    SendRaw(name.Data(), name.Length());
  }
  state_.lastMediaType = name;
}

// The model's paper size command runs only when it makes escape sequences and nothing
// else: a paper name or other text would be printed on the page instead of choosing it.
bool GPcl5e::SendPaperCommand(std::string_view text) {
  std::array<uint8_t, 256> command{};
  template_.SetTemplate(text);
  const PclTemplateResult made = template_.RunToBuffer(command);
  if (made.status != PclTemplateStatus::kOk ||
      !Pcl5eIsCommandSequence(std::span<const uint8_t>(command.data(), static_cast<size_t>(made.count)))) {
    return false;
  }
  SendRaw(command.data(), static_cast<size_t>(made.count));
  return true;
}

void GPcl5e::WritePaperSize(const GMedia& media, bool custom, MPersistentObject* entry, uint8_t orientation) {
  const int16_t code = PaperNameKey(media.MediaCode());
  const Capabilities& c = state_.capabilities;
  if (code == state_.lastPaperCode && code != kFirstCustomMedia) {
    if (c.customSizeCommand != 0 && custom) Send("#1B&l101A");
    return;
  }
  state_.lastPaperCode = code;
  if (custom && c.customSizeCommand == 0 && c.customSizeDimensions != 0) {
    const GPoint& size = media.Size();
    const bool landscape = Pcl5eLandscape(orientation);
    Send("#1B&f%fA720*C+1-C/%A0i%fB720*D+1-D/%A0J",
         {landscape ? size.y : size.x, landscape ? size.x : size.y, state_.xResolution, state_.yResolution});
  }
  if (entry == nullptr) {
    Send("#1B&l101A");
  } else if (!SendPaperCommand(Pcl5ePaperCommand(entry))) {
    state_.paperRefused = 1;
    return;
  }
  if (state_.duplexSent != 0 && state_.sideCounter % 2 == 0) ++state_.sideCounter;  // a new size starts a sheet
}

// The logical page of a custom size the printer takes with its dimensions, starting at
// the printable area's left edge, unless that has the printer's own margins. Its width and
// height are the paper's: a printer reads a definition's size as the sheet's (a printable
// width would print the page on a sheet narrower by both side margins), and the picture
// frame keeps the graphics within the printable area.
void GPcl5e::WriteLogicalPage(const GMedia& media, uint8_t orientation) {
  const int32_t rx = media.XResolution();
  const int32_t ry = media.YResolution();
  const int32_t originX = media.PrintableOrigin().x;
  const int32_t rightMargin = media.FarMargins().x;
  const int32_t ownMargin = Pcl5eLandscape(orientation) ? rx / 5 : rx / 4;
  if (originX == ownMargin && rightMargin == ownMargin) return;
  std::array<uint8_t, 16> command{0x1B, '&', 'a', '1', '0', 'W'};
  uint8_t* data = command.data() + 6;
  Pcl5ePutBigEndian16(data, Pcl5eDecipoints(originX, rx));
  data[4] = orientation;
  Pcl5ePutBigEndian16(data + 6, Pcl5eDecipoints(media.Size().x, rx));
  Pcl5ePutBigEndian16(data + 8, Pcl5eDecipoints(media.Size().y, ry));
  SendRaw(command.data(), command.size());
}

// The registration offsets that place a custom size on the reference paper, front and
// back, by the media's rotation.
void GPcl5e::WriteCustomRegistration(const GMedia& media) {
  int32_t rotation = NormalizeDegrees(media.Rotation());
  if (state_.capabilities.swappedRotations != 0 && (rotation == 90 || rotation == 270)) rotation = 360 - rotation;
  const int32_t sx = media.Size().x;
  const int32_t sy = media.Size().y;
  const int32_t ex = media.PrintableExtent().x;
  const int32_t ey = media.PrintableExtent().y;
  const uint16_t rx = media.XResolution();
  const uint16_t ry = media.YResolution();
  const int32_t q = rx / 6;
  MPersistentObject* attributes = GetAttributes();
  auto* pool = attributes == nullptr ? nullptr : dynamic_cast<GMediaPool*>(attributes->FindById(attr::kMediaPool));
  const GMedia* reference = pool == nullptr ? nullptr : pool->FindByCode(kPcl5eReferencePaper, rotation, rx, ry);
  if (reference == nullptr) reference = &media;
  const int32_t W = Pcl5eDecipoints(sx, rx);
  const int32_t H = Pcl5eDecipoints(sy, ry);
  const int32_t Wq = Pcl5eDecipoints(sx + q, rx);
  const int32_t Wr = Pcl5eDecipoints(reference->Size().x, reference->XResolution());
  const int32_t Hr = Pcl5eDecipoints(reference->Size().y, reference->YResolution());
  const bool front = state_.sideCounter % 2 != 0;
  pipeline::JobDriver* driver = GetJobDriver();
  MPersistentObject* configuration = driver == nullptr ? nullptr : driver->GetConfiguration();
  const bool md =
      AttributeAccess::Number(configuration, attr::kManualDuplex).value_or(0) != 0 && state_.duplexSent != 0;
  const bool u = state_.capabilities.uncentredRegistration != 0;
  int32_t a = W;
  int32_t b = Pcl5eDecipoints(ey, ry);
  int32_t left = 0;
  int32_t top = 0;
  switch (rotation) {
    case 90:
      a = H;
      b = Pcl5eDecipoints(ex, rx);
      left = front ? (u ? H - Hr : Pcl5eHalf(H - Hr)) : (u ? 0 : md ? Pcl5eHalf(H - Hr) : Pcl5eHalf(Hr - H));
      top = front ? 0 : (md ? 0 : Wr - W);
      break;
    case 180:
      left = front ? (u ? Wr - Wq : Pcl5eHalf(Wq - Wr)) : (u ? 0 : md ? Pcl5eHalf(Wq - Wr) : Pcl5eHalf(Wr - Wq));
      top = front ? H - Hr : (md ? H - Hr : 0);
      break;
    case 270:
      a = H;
      b = Pcl5eDecipoints(ex, rx);
      left = front ? (u ? 0 : Pcl5eHalf(Hr - H)) : (u ? H - Hr : md ? Pcl5eHalf(Hr - H) : Pcl5eHalf(H - Hr));
      top = front ? W - Wr : (md ? W - Wr : 0);
      break;
    default:
      left = front ? (u ? 0 : Pcl5eHalf(Wr - Wq)) : (u ? Wq - Wr : md ? Pcl5eHalf(Wr - Wq) : Pcl5eHalf(Wq - Wr));
      top = front ? 0 : (md ? 0 : Hr - H);
      break;
  }
  Send("#1B&f%fB%A0f%fA%A0G#1B&l%fC%A0u%fD%A0Z",
       {Pcl5eUnsigned16(a), Pcl5eUnsigned16(b), Pcl5eSigned16(left), Pcl5eSigned16(top)});
}

void GPcl5e::WriteMargins(const GMedia& media, bool custom, uint8_t orientation) {
  const Capabilities& c = state_.capabilities;
  state_.logicalPageLeft = media.PrintableOrigin().x;
  if (c.customSizeCommand != 0) return;
  if (!custom) {
    if (c.customSizeDimensions == 0) Send("#1B&l0u0Z");
    // A standard paper keeps the printer's own logical page: a definition of another
    // would be read by some printers as a paper of its size. The page's graphics are
    // placed from the printer's own one instead.
    ChoosePrinterLogicalPage(media, orientation);
  } else if (c.customSizeDimensions != 0) {
    WriteLogicalPage(media, orientation);
  } else {
    WriteCustomRegistration(media);
  }
}

// The logical page the printer itself gives a standard paper: the model's entry of the
// paper for the orientation in the writer's media pool, whose printable area is that
// logical page; without one, the usual quarter inch from the edge in portrait and fifth
// in landscape.
void GPcl5e::ChoosePrinterLogicalPage(const GMedia& media, uint8_t orientation) {
  const bool landscape = Pcl5eLandscape(orientation);
  state_.logicalPageLeft = landscape ? media.XResolution() / 5 : media.XResolution() / 4;
  MPersistentObject* attributes = GetAttributes();
  auto* pool = attributes == nullptr ? nullptr : dynamic_cast<GMediaPool*>(attributes->FindById(attr::kMediaPool));
  if (pool == nullptr) return;
  const MCountedPtrVector& entries = pool->Children();
  for (int32_t i = 0; i < entries.Count(); ++i) {
    auto* own = dynamic_cast<const GMedia*>(entries.At(i)->Target());
    if (own == nullptr || own->MediaCode() != media.MediaCode() || own->XResolution() == 0) continue;
    if ((NormalizeDegrees(own->Rotation()) % 180 != 0) != landscape) continue;
    state_.logicalPageLeft = own->PrintableOrigin().x * media.XResolution() / own->XResolution();
    return;
  }
}

// The page's paper: media type, print direction, size, margins and registration;
// whether it is a custom size.
bool GPcl5e::WritePaper(GMedia& media, int32_t& angle, uint8_t& orientation) {
  currentMedia_ = &media;
  const int16_t code = PaperNameKey(media.MediaCode());
  MPersistentObject* entry = MapValue(GetAttributes(), attr::kPJLPaperNames, code);
  const bool custom = entry == nullptr || Pcl5ePaperEntryCode(entry) >= kFirstCustomMedia;
  if (state_.capabilities.customSizeCommand != 0 && custom && orientation == 3) {
    angle = 90;
    orientation = 1;
    Send("#1B&l%fA%A0O", {orientation});
    state_.orientationSent = orientation;
  }
  if (NormalizeDegrees(media.Rotation()) != angle) {
    rotatedMedia_ = media;
    if (pipeline::JobDriver* driver = GetJobDriver()) driver->SetMediaRotation(rotatedMedia_, angle);
    currentMedia_ = &rotatedMedia_;
  }
  WriteMediaType(*currentMedia_);
  ++state_.sideCounter;
  Send("#1B&a0P");
  WritePaperSize(*currentMedia_, custom, entry, orientation);
  if (state_.paperRefused != 0) return custom;
  WriteMargins(*currentMedia_, custom, orientation);
  return custom;
}

void GPcl5e::WritePageFrame(bool custom, uint8_t orientation) {
  const int32_t originX = currentMedia_ == nullptr ? 0 : currentMedia_->PrintableOrigin().x;
  if (state_.edgeToEdge != 0) state_.logicalPageLeft = originX;  // defined below
  // The pattern's reference point in the same column of the paper whatever the logical
  // page's offset.
  const int32_t columns = ditherMatrix_ == nullptr ? 0 : ditherMatrix_->Width();
  const int32_t phase = columns == 0 ? 0 : (LogicalPageLeft() - 1) % columns;
  MoveCursor(static_cast<int16_t>(columns - phase), kPcl5ePatternOriginY, true, true);
  Send("#1B*pR");
  if (currentMedia_ == nullptr) {
    MoveCursor(0, 0, true, true);
    Send("#1B*c0T");
    return;
  }
  const GMedia& media = *currentMedia_;
  const bool customCommand = state_.capabilities.customSizeCommand != 0 && custom;
  if (state_.edgeToEdge != 0) {
    Send("#1B&a10W%fF720*D/%I2%fG%I2%fA%I1#00%fB720*D/%I2%fC720*E/%I2#1B&l0E#1B&a0L",
         {orientation, media.PrintableExtent().x, media.PrintableExtent().y, media.XResolution(), media.YResolution(),
          originX, 0});
  }
  const int32_t frameX = customCommand ? media.Size().x - state_.xResolution / 2 : media.PrintableExtent().x;
  const int32_t frameY = customCommand ? media.Size().y - state_.yResolution / 2 : media.PrintableExtent().y;
  Send("#1B*c%fA720*C+1-C/%A0x%fB720*D+1-D/%A0Y", {frameX, frameY, state_.xResolution, state_.yResolution});
  if (customCommand && orientation == 1) Send("#1B*c0T#1B&l1C#1B&l17E");
  MoveCursor(0, media.PrintableOrigin().y, true, true);
  Send("#1B*c0T");
}

// A negative top registration for printers that need the page moved to its margins.
void GPcl5e::WriteRegistrationOffset(uint8_t orientation) {
  MPersistentObject* attributes = GetAttributes();
  auto* bits =
      attributes == nullptr ? nullptr : dynamic_cast<GCapabilities*>(attributes->FindById(attr::kPCLCapabilities));
  if (bits == nullptr || currentMedia_ == nullptr) return;
  const bool a = bits->IsSet(5) || bits->IsSet(6);
  const bool b = bits->IsSet(5) || bits->IsSet(7);
  const bool landscape = Pcl5eLandscape(orientation);
  if (a && landscape) {
    Send("#1B&l-%fA%A0Z", {Pcl5eDecipoints(currentMedia_->FarMargins().x, currentMedia_->XResolution())});
  } else if (b && !landscape) {
    Send("#1B&l-%fA%A0Z", {Pcl5eDecipoints(currentMedia_->PrintableOrigin().y, currentMedia_->YResolution())});
  }
}

uint16_t GPcl5e::StartPage(GPageStart* command) {
  if (const uint16_t status = GPageDescriptionDevice::StartPage(command); status != 0) return status;
  if (const uint16_t status = StartChannelPage(state_.sideCounter != 0); status != 0) return status;
  EnterPclMode(0, true);
  MPersistentObject* page = FindState(kPageStateId);
  ResetGraphicStateForPage(page);
  int32_t angle = AttributeAccess::Number(page, attr::kOrientation).value_or(0);
  uint8_t orientation = OrientationCode(angle);
  ResetPageBookkeeping(orientation);
  Send("#1B&l%fA%A0O", {orientation});
  state_.orientationSent = orientation;
  if (state_.duplexSent == 0 && state_.sideCounter % 2 != 0) ++state_.sideCounter;
  WriteDuplex(page);
  WritePaperSource(page);
  auto* media = dynamic_cast<GMedia*>(page == nullptr ? nullptr : page->FindById(attr::kPageMedia));
  MPersistentObject* attributes = GetAttributes();
  bool custom = false;
  if (media != nullptr && attributes != nullptr && attributes->FindById(attr::kPJLPaperNames) != nullptr) {
    custom = WritePaper(*media, angle, orientation);
    if (state_.paperRefused != 0) return TakeStatus();
  }
  Send("#1B&l0E");
  WritePageFrame(custom, orientation);
  WriteRegistrationOffset(orientation);
  SetInPage();
  return TakeStatus();
}

uint16_t GPcl5e::EndPage(GPageEnd*) {
  EnterPclMode(0, false);
  SetInDocument();
  Send("#1B&l%fA%A0X#0C", {pipeline::CopyCounts::OfPage(FindState(kPageStateId)).value_or(1)});
  FlushStream();
  ClearPathState();
  currentMedia_ = nullptr;
  return TakeStatus();
}

uint16_t GPcl5e::AbortJob(GJobAbort* command) {
  SetIdle();
  if (IsDocumentOpen()) {
    FlushStream();
    CloseAbandonedDocument();
  }
  (void)GPeripheralComposite::AbortJob(command);
  return TakeStatus();
}

// Data meant for this writer goes to the channel as it stands, after what the stream
// holds.
uint16_t GPcl5e::PassThrough(GPassThroughCommand* command) {
  if (command == nullptr || command->Kind() != kClassId) return 0;
  FlushStream();
  return WriteToChannel(command->Data(), static_cast<uint32_t>(command->Length()));
}

int32_t GPcl5e::AcceptsPassThrough(const OLCString& data) const {
  const std::string_view text(data.Data(), data.Length());
  return text.find('\x1B') != std::string_view::npos ? 1 : 0;
}
