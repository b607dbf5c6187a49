// The output layer's job structure: header, prolog with the procedure sets, document
// setup, the setpagedevice block of pending settings, page setup, page end and trailer.

#include <algorithm>
#include <string>

#include "writers/postscript/PSEscape.h"
#include "writers/postscript/PSLIB.h"
#include "writers/postscript/PSTexts.h"

namespace {

// Every line written through Line ends in this pair, and the setup lines, the colour strings and
// the resource comments add it themselves.
constexpr char kCrLf[] = "\r\n";
constexpr uint8_t kEndOfJob = 0x04;
constexpr uint8_t kTaggedBinarySwitch[] = {0x01, 0x4D};
// SetMediaPosition ignores these two values, so they never reach a /MediaPosition entry.
constexpr int16_t kUnusedPosition1 = 254;
constexpr int16_t kUnusedPosition2 = 255;

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

std::string Line(std::string_view text) { return std::string(text) + kCrLf; }

// Codes 1 and 3 are the quarter turns. Code 2 is a half turn and keeps the upright page's shape,
// so it counts as portrait here and in DuplexEntry.
bool IsLandscape(uint8_t orientation) { return orientation == 1 || orientation == 3; }

}  // namespace

// Only the members change and nothing is written to the stream. Run it after WriteTrailer, not
// between header and trailer: clearing procSetsOpen_ and openCount_ while procedure sets are open
// would lose the record from which their closing "end" lines are written.
void PSLIB::ResetState() {
  procSetsSent_ = 0;
  procSetsOpen_ = 0;
  openStack_ = {};
  openCount_ = 0;
  dataLength_ = 0;
  halftonePending_ = 0;
  halftoneChoice_ = 0;
  screenFrequency_ = kDefaultScreenFrequency;
  screenAngle_ = kDefaultScreenAngle;
  mirror_ = 0;
  negative_ = 0;
  taggedBinary_ = 0;
  ascii85_ = 0;
  objectColorsSet_ = 0;
  objectColors_ = {};
  setupLine1Set_ = 0;
  setupLine1_.clear();
  setupLine2Set_ = 0;
  setupLine2_.clear();
  cmyk_ = 0;
  pageCount_ = 0;
  hexColumn_ = 0;
  title_.clear();
  orientation_ = 0;
  pageDevicePending_ = 0;
  deferredMediaSelection_ = {};
  resolution_ = {};
  preRenderingEnhance_ = {};
  pageSize_ = {};
  mediaType_ = {};
  manualFeed_ = {};
  deviceRotates_ = 0;
  mediaPosition_ = {};
  outputBin_ = {};
  numCopies_ = {};
  collate_ = {};
  duplex_ = {};
  tumbleInverted_ = 0;
  postRenderingEnhance_ = {};
  econoMode_ = {};
  extendedPrintArea_ = {};
  levelCheckPending_ = 0;
  errorHandler_ = 0;
  rasterOp_ = 0;
  inDataBlock_ = 0;
  ascii85Pending_ = 0;
  ascii85Group_ = 0;
  ascii85Waiting_.clear();
}

// Raises two flags: the entry's own, which selects it in PageDeviceEntries, and the shared one,
// which makes WriteHeader or BeginPage write a block at all. Equal values are not filtered, so
// setting the same value twice sends it again. T is deduced from both arguments, so a setter's
// argument must have exactly the entry's type.
template <class T>
void PSLIB::Mark(Pending<T>& entry, T value) {
  entry.changed = 1;
  entry.value = std::move(value);
  pageDevicePending_ = 1;
}

void PSLIB::SetDeferredMediaSelection(int32_t value) { Mark(deferredMediaSelection_, value); }
void PSLIB::SetResolution(int16_t x, int16_t y) { Mark(resolution_, Size{x, y}); }
void PSLIB::SetPreRenderingEnhance(int16_t value) { Mark(preRenderingEnhance_, value); }
void PSLIB::SetMediaType(std::string_view type) { Mark(mediaType_, std::string(type)); }
void PSLIB::SetManualFeed(int32_t value) { Mark(manualFeed_, value); }
void PSLIB::SetOutputBin(int16_t bin, int16_t installed) { Mark(outputBin_, Size{bin, installed}); }
void PSLIB::SetCollate(int32_t value) { Mark(collate_, value); }
void PSLIB::SetDuplex(int16_t value) { Mark(duplex_, value); }
void PSLIB::SetPostRenderingEnhance(int16_t value) { Mark(postRenderingEnhance_, value); }
void PSLIB::SetEconoMode(int16_t value) { Mark(econoMode_, value); }
void PSLIB::SetExtendedPrintArea(int32_t value) { Mark(extendedPrintArea_, value); }

// An ignored position leaves the earlier one, and its changed flag, as they were.
void PSLIB::SetMediaPosition(int16_t position) {
  if (position != kUnusedPosition1 && position != kUnusedPosition2) Mark(mediaPosition_, position);
}

// Zero and negative counts are dropped, so the last valid count stays in force.
void PSLIB::SetNumCopies(int16_t copies) {
  if (copies >= 1) Mark(numCopies_, copies);
}

// Marks the page size for sending but does not swap its stored edges. Only SetPageSize orders the
// edges, from the orientation it finds, so set the orientation first and the size after it.
void PSLIB::SetOrientation(uint8_t code) {
  if (code == orientation_) return;
  orientation_ = code;
  pageSize_.changed = 1;
  pageDevicePending_ = 1;
}

// Short edge first, unless the page is landscape and the device does not turn pages
// itself.
void PSLIB::SetPageSize(int16_t width, int16_t height) {
  // The order in which the caller passes the edges does not matter. With 612 and 792, portrait
  // stores 612 x 792; orientation 1 stores 792 x 612 if deviceRotates_ is 0, and 612 x 792
  // otherwise.
  const int16_t shorter = std::min(width, height);
  const int16_t longer = std::max(width, height);
  const bool longFirst = deviceRotates_ == 0 && IsLandscape(orientation_);
  const Size size = longFirst ? Size{longer, shorter} : Size{shorter, longer};
  // An unchanged size is not marked, so repeating it for each page does not cause another
  // setpagedevice.
  if (size.width == pageSize_.value.width && size.height == pageSize_.value.height) return;
  Mark(pageSize_, size);
}

// Any call, even with flag 0, requests the language level check in the next header and a page
// device block, which may then have no entries. The flag itself decides whether the handler's text
// goes into the prolog and its name into the trailer.
void PSLIB::SetErrorHandler(int32_t flag) {
  errorHandler_ = flag;
  levelCheckPending_ = 1;
  pageDevicePending_ = 1;
}

void PSLIB::SetHalftoneSetup(int32_t choice) {
  halftonePending_ = 1;
  halftoneChoice_ = choice;
}

// The flag is separate from the text, so an empty string still produces a blank line. Writing does
// not clear it: each header repeats the line until ResetState.
void PSLIB::SetSetupLine1(std::string_view text) {
  setupLine1Set_ = 1;
  setupLine1_ = text;
}

void PSLIB::SetSetupLine2(std::string_view text) {
  setupLine2Set_ = 1;
  setupLine2_ = text;
}

void PSLIB::SetObjectColorStrings(const std::array<std::string, 6>& strings) {
  objectColorsSet_ = 1;
  objectColors_ = strings;
}

// Reads the orientation at the time the block is written, not when SetDuplex was called. In the
// landscape cases the choice is left to the printer: the returned text is PostScript that runs
// between << and >>, tests userdict for FieryXJdict and leaves one of two sets of keys and values
// for the dictionary. Values other than 1 and 2 mean single-sided.
std::string PSLIB::DuplexEntry() const {
  const bool landscape = IsLandscape(orientation_);
  switch (duplex_.value) {
    case 1:
      if (landscape) return "userdict /FieryXJdict known {/Duplex true /Tumble false}{/Duplex true /Tumble true} ifelse";
      // Portrait with value 1 gives /Tumble true when tumbleInverted_ is 0, and /Tumble false
      // otherwise.
      return std::string("/Duplex true /Tumble ") + TrueFalse(tumbleInverted_ == 0);
    case 2:
      if (!landscape || tumbleInverted_ != 0) return "/Duplex true /Tumble false";
      return "userdict /FieryXJdict known {/Duplex true /Tumble true}{/Duplex true /Tumble false} ifelse";
    default:
      return "/Duplex false";
  }
}

// The entries whose value changed, in the block's order, each on its line; the flags are
// cleared. The output bin has no entry of its own.
std::string PSLIB::PageDeviceEntries() {
  std::string text;
  // Clearing the flag here is what keeps a later block down to the settings made since the last
  // one. The value stays stored, because SetPageSize compares against it and SetPageTransform
  // reads the page size and resolution.
  const auto entry = [&text](auto& pending, auto&& format) {
    if (pending.changed == 0) return;
    pending.changed = 0;
    text += format(pending.value);
  };
  entry(deferredMediaSelection_,
        [](int32_t v) { return Line(std::string("/DeferredMediaSelection ") + TrueFalse(v != 0)); });
  entry(resolution_, [](const Size& v) {
    return Line("/HWResolution [" + std::to_string(v.width) + ' ' + std::to_string(v.height) + ']');
  });
  // The threshold is 2, so 1 gives false and 2 gives true. The other switches differ: some accept
  // any non-zero value, and others only 1.
  entry(preRenderingEnhance_, [](int16_t v) { return Line(std::string("/PreRenderingEnhance ") + TrueFalse(v >= 2)); });
  entry(pageSize_, [](const Size& v) {
    return Line("/PageSize [" + std::to_string(v.width) + ' ' + std::to_string(v.height) + "] /ImagingBBox null");
  });
  // An empty type becomes null. Other text is written as a PostScript string literal, since it
  // comes from the caller and stands inside program text.
  entry(mediaType_, [](const std::string& v) {
    return Line("/MediaType " + (v.empty() ? std::string("null") : ps::StringLiteral(v)));
  });
  entry(manualFeed_, [](int32_t v) { return Line(std::string("/ManualFeed ") + TrueFalse(v == 1)); });
  entry(mediaPosition_, [](int16_t v) { return Line("/MediaPosition " + std::to_string(v)); });
  // The empty result still clears the flag, so a changed bin causes a block but adds nothing to
  // it.
  entry(outputBin_, [](const Size&) { return std::string(); });
  entry(numCopies_, [](int16_t v) { return Line("/NumCopies " + std::to_string(v)); });
  entry(collate_, [](int32_t v) { return Line(std::string("/Collate ") + TrueFalse(v == 1)); });
  // The stored value is passed over because DuplexEntry reads it together with the orientation and
  // tumbleInverted_.
  entry(duplex_, [this](int16_t) { return Line(DuplexEntry()); });
  entry(postRenderingEnhance_, [](int16_t v) { return Line(std::string("/PostRenderingEnhance ") + TrueFalse(v != 0)); });
  entry(econoMode_, [](int16_t v) { return Line(std::string("/EconoMode ") + TrueFalse(v == 1)); });
  entry(extendedPrintArea_, [](int32_t v) { return Line(std::string("/ExtendedPrintArea ") + TrueFalse(v == 1)); });
  return text;
}

// The block runs under "stopped", so a printer that rejects a setting carries on with the job. The
// opening [ puts a mark on the stack, and cleartomark removes everything above it, including the
// boolean that stopped leaves and any operands left by an error.
uint16_t PSLIB::WritePageDevice() {
  pageDevicePending_ = 0;
  return WriteString("[{\r\n<<" + PageDeviceEntries() + ">> setpagedevice\r\n} stopped cleartomark\r\n");
}

uint16_t PSLIB::WriteHalftoneSetup() {
  // A choice of 0 writes nothing and leaves the request pending. Any other choice is written once
  // per SetHalftoneSetup call.
  if (halftonePending_ == 0 || halftoneChoice_ == 0) return 0;
  halftonePending_ = 0;
  // Frequency and angle are held in tenths, so 453 becomes "45.3 " and 600 becomes "60.0 ". The
  // trailing space separates the operands.
  const auto tenths = [](uint16_t value) { return std::to_string(value / 10) + '.' + std::to_string(value % 10) + ' '; };
  // The last line changes frequency and angle but keeps the printer's spot function: currentscreen
  // pushes three values, and the two exch pop pairs drop its frequency and angle, leaving the new
  // pair and the old procedure for setscreen.
  return WriteString(
      "[{\r\n<</PostRenderingEnhance false\r\n/Install\r\n{\r\n"
      "/DefaultColorRendering600 /ColorRendering findresource setcolorrendering\r\n"
      "/DefaultHalftone600 /Halftone findresource sethalftone\r\n"
      "{} settransfer false setstrokeadjust\r\n}\r\n>> setpagedevice\r\n} stopped cleartomark\r\n" +
      tenths(screenFrequency_) + tenths(screenAngle_) + "currentscreen exch pop exch pop setscreen\r\n");
}

uint16_t PSLIB::WriteSetupLine1() { return setupLine1Set_ != 0 ? WriteString(setupLine1_ + kCrLf) : 0; }

uint16_t PSLIB::WriteSetupLine2() { return setupLine2Set_ != 0 ? WriteString(setupLine2_ + kCrLf) : 0; }

uint16_t PSLIB::WriteColorModel() {
  return WriteString(Line(std::string("<</ProcessColorModel /Device") + (cmyk_ != 0 ? "CMYK" : "Gray") +
                          ">> setpagedevice"));
}

// The six strings go out as three writes of two lines each. The flag stays set, so BeginPage
// repeats them on every page, inside the gsave that EndPage undoes.
uint16_t PSLIB::WriteObjectColorStrings() {
  if (objectColorsSet_ == 0) return 0;
  for (size_t i = 0; i < objectColors_.size(); i += 2) {
    WriteString(objectColors_[i] + kCrLf + objectColors_[i + 1] + kCrLf);
  }
  return 0;
}

// An index within the limits but without a table entry gives an empty name and status 0, so
// callers have to look at the name as well as the status.
uint16_t PSLIB::GetProcSetName(int32_t index, std::string& name) const {
  name.clear();
  if (index < 0 || index > kGraphicsProcSetAgain) return kUnknownProcSet;
  if (const ps::ProcSetEntry* entry = ps::ProcSetAt(index)) name = entry->name;
  return 0;
}

// Sends a set once per job, tracked by its bit in procSetsSent_. kGraphicsProcSetAgain is an alias
// that sends the graphics set even if its bit is already set.
uint16_t PSLIB::DownloadProcSet(int32_t index) {
  const bool again = index == kGraphicsProcSetAgain;
  const int32_t table = again ? kGraphicsProcSet : index;
  const ps::ProcSetEntry* entry = ps::ProcSetAt(table);
  if (entry == nullptr) return Fail(kUnknownProcSet);
  // The shift needs an index below 32, so the table cannot grow past that without a wider mask.
  const uint32_t bit = 1u << table;
  if (!again && (procSetsSent_ & bit) != 0) return 0;
  const std::string name(entry->name);
  // The resource's literal name is written just before the stored text, which therefore has to
  // complete the definition. BeginProcSet later relies on that name being a dictionary.
  WriteString("%%BeginResource: procset " + name + ' ' + std::string(entry->version) + ' ' +
              std::string(entry->revision) + kCrLf + '/' + name + ' ');
  const std::span<const uint8_t> text = ps::TextBytes(entry->text);
  WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
  WriteString(Line("%%EndResource"));
  procSetsSent_ |= bit;
  return 0;
}

// Downloads the set first if the job does not have it yet, then opens its dictionary. A set that
// is already open is not opened twice, so one EndProcSet closes it.
uint16_t PSLIB::BeginProcSet(int32_t index) {
  const ps::ProcSetEntry* entry = ps::ProcSetAt(index);
  if (entry == nullptr) return Fail(kUnknownProcSet);
  DownloadProcSet(index);
  const uint32_t bit = 1u << index;
  if ((procSetsOpen_ & bit) != 0 || openCount_ == openStack_.size()) return 0;
  WriteString(Line(std::string(entry->name) + " begin"));
  procSetsOpen_ |= bit;
  openStack_[openCount_++] = index;
  return 0;
}

uint16_t PSLIB::EndProcSet(int32_t index) {
  if (index < 0 || index >= 32 || (procSetsOpen_ & (1u << index)) == 0) return 0;
  // PostScript's end closes whichever dictionary is on top, so a set can only be closed while it
  // is the last one opened. Other requests write nothing, which keeps openStack_ in step with the
  // printer's stack.
  if (openCount_ == 0 || openStack_[openCount_ - 1] != index) return 0;
  WriteString(Line("end"));
  procSetsOpen_ &= ~(1u << index);
  --openCount_;
  return 0;
}

// Uses the state gathered by the setters, so they have to run first. Comments marked (atend) get
// their values in WriteTrailer.
uint16_t PSLIB::WriteHeader(bool endPreviousJob) {
  pageCount_ = 0;
  if (endPreviousJob) WriteBytes(&kEndOfJob, 1);
  if (taggedBinary_ != 0) WriteBytes(kTaggedBinarySwitch, sizeof kTaggedBinarySwitch);
  const std::string title = title_.empty() ? std::string("Untitled Document") : ps::CommentText(title_);
  WriteString(
      "%!PS-Adobe-3.0\r\n"
      "%%Copyright: Z410 printer driver\r\n"
      "%%Notice: written by the Z410 PostScript writer\r\n"
      "%%Title: " + title + "\r\n"
      "%%Creator: KZ/Dwerrin PS2 Driver\r\n"
      "%%BoundingBox: (atend)\r\n"
      "%%Pages: (atend)\r\n"
      "%%PageOrder: Special\r\n"
      "%%DocumentNeededResources: (atend)\r\n"
      "%%DocumentSuppliedResources: (atend)\r\n"
      "%%DocumentData: Clean8Bit\r\n"
      "%%LanguageLevel: 2\r\n"
      "%%EndComments\r\n\r\n"
      "%%BeginProlog\r\n");
  if (errorHandler_ != 0) {
    const ps::ProcSetEntry& handler = ps::ErrorHandlerEntry();
    WriteString("%%BeginResource: file " + std::string(handler.name) + ' ' + std::string(handler.version) +
                ' ' + std::string(handler.revision) + kCrLf);
    const std::span<const uint8_t> text = ps::TextBytes(handler.text);
    WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
    WriteString(Line("%%EndResource"));
  }
  // Both sets have to be downloaded inside the prolog. BeginProcSet further down then finds their
  // bits set and writes only the begin lines.
  DownloadProcSet(kGraphicsProcSet);
  DownloadProcSet(kCompatibilityProcSet);
  WriteString("%%EndProlog\r\n\r\n%%BeginSetup\r\n");
  WriteSetupLine1();
  WriteSetupLine2();
  WriteColorModel();
  // An interpreter without languagelevel counts as level 1. The check is written once per
  // SetErrorHandler call.
  if (levelCheckPending_ != 0) {
    levelCheckPending_ = 0;
    WriteString(
        "[{\r\n/languagelevel where{pop languagelevel}{1}ifelse 1 eq"
        "{(Error: This job will only work on a level 2 PostScript compatible printer) show}if\r\n"
        "} stopped cleartomark");
  }
  if (pageDevicePending_ != 0) WritePageDevice();
  WriteHalftoneSetup();
  // The dictionaries are opened after the device setup, the compatibility set last. It is
  // therefore on top, where names are looked up first and where the def below stores
  // pagegstatesave.
  BeginProcSet(kGraphicsProcSet);
  BeginProcSet(kCompatibilityProcSet);
  WriteString("/pagegstatesave gstate def\r\n%%EndSetup\r\n");
  return 0;
}

uint16_t PSLIB::BeginPage() {
  ++pageCount_;
  const std::string number = std::to_string(pageCount_);
  WriteString("%%Page: " + number + ' ' + number + "\r\n%%BeginPageSetup\r\n");
  // Settings changed since the last block take effect here. The block stands before gsave, so the
  // grestore in EndPage does not undo it.
  if (pageDevicePending_ != 0) WritePageDevice();
  WriteString(Line("gsave"));
  WriteObjectColorStrings();
  // Inverts tones, so 0.2 prints as 0.8. The erasepage comes after the transfer function so that
  // the blank page is painted through it as well. The surrounding gsave limits the change to this
  // page.
  if (negative_ != 0) WriteString(Line("{1 exch sub} settransfer erasepage"));
  WriteString("/MOVE 1 def\r\n%%EndPageSetup\r\n");
  return 0;
}

// Writes the AS call itself, the same one that ShowPage writes, and the grestore that matches the
// gsave of BeginPage.
uint16_t PSLIB::EndPage() {
  WriteString("AS\r\ngrestore\r\n(%%[Page: " + std::to_string(pageCount_) + "]%%) =\r\n%%PageTrailer\r\n");
  return 0;
}

uint16_t PSLIB::WriteTrailer(bool endOfJob) {
  std::string text =
      "%%Trailer\r\n%%BoundingBox: TBD - Max of all pages\r\n%%DocumentNeededResources:\r\n"
      "%%DocumentSuppliedResources:\r\n";
  if (errorHandler_ != 0) {
    const ps::ProcSetEntry& handler = ps::ErrorHandlerEntry();
    text += "%%+ file " + std::string(handler.name) + ' ' + std::string(handler.version) + ' ' +
            std::string(handler.revision) + kCrLf;
  }
  // The walk stops at the first index without an entry, so the table must have no gaps. Only sets
  // whose sent bit is set are listed.
  for (int32_t index = 0; const ps::ProcSetEntry* entry = ps::ProcSetAt(index); ++index) {
    if ((procSetsSent_ & (1u << index)) == 0) continue;
    text += "%%+ procset " + std::string(entry->name) + ' ' + std::string(entry->version) + ' ' +
            std::string(entry->revision) + kCrLf;
  }
  // The loop below passes the top of the stack each time, the one index EndProcSet accepts, so the
  // dictionaries close in reverse order and the count reaches zero.
  WriteString(text);
  while (openCount_ > 0) EndProcSet(openStack_[openCount_ - 1]);
  WriteString("%%Pages: " + std::to_string(pageCount_) + "\r\n(%%[LastPage]%%) =\r\n%%EOF\r\n");
  if (endOfJob) WriteBytes(&kEndOfJob, 1);
  return 0;
}
