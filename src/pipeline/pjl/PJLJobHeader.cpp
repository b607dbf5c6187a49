/*
 * Turns a job's settings into PJL text, line by line in a fixed order. For the header,
 * WriteJobLines, WriteDeviceLines and WriteLanguageLines are called in that order on one object;
 * WriteJobEnd runs on a separate object at the end of the job. They append to out_ and leave the
 * sending to the caller, while groups_ adds its lines at set points in between. A missing setting
 * usually drops its line, but the resolution and the second comment have defaults.
 */
#include "pipeline/pjl/PJLJobHeader.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GMedia.h"
#include "pipeline/commands/CopyCounts.h"
#include "pipeline/services/JobDriver.h"

namespace {

std::string OnOff(int32_t value) { return value != 0 ? "ON" : "OFF"; }

constexpr int32_t kCustomMediaFirst = 0x4000;
constexpr int32_t kCustomMediaLast = 0x43E7;
constexpr int32_t kDefaultResolution = 600;
constexpr int32_t kDefaultBitsPerPixel = 1;

// Empty names are kept: "A,,B" gives A, an empty name and B, and a text without commas gives
// itself. The caller skips the empty ones.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
    names.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  names.push_back(text.substr(start));
  return names;
}

}  // namespace

// Each word holds two 16-bit numbers. Platform code 13 with version word 0x00050000 and build word
// 0x00000893 gives "OS Info:Win2k;5.0;0.2195;".
std::string PJLJobHeader::SystemDescription(const PJLSystemVersion& system) {
  const uint32_t buildHigh = system.buildWord >> 16;
  std::string name = system.platformCode == 5 ? (buildHigh <= 7 ? "Win9x;" : "WinMe;")
                                              : TableText({{0, " (n/a);"},
                                                           {1, "DOS;"},
                                                           {2, "Win3x;"},
                                                           {3, "WFW;"},
                                                           {4, "Win3x;"},
                                                           {9, "WinNT;"},
                                                           {10, "WinNTAS;"},
                                                           {11, "WinNT Kernel;"},
                                                           {12, "OS2;"},
                                                           {13, "Win2k;"}},
                                                          system.platformCode);
  // A platform code missing from the table yields an empty name.
  if (name.empty()) name = "(n/a);";
  return "OS Info:" + name + std::to_string(system.versionWord >> 16) + "." +
         std::to_string(system.versionWord & 0xFFFF) + ";" + std::to_string(buildHigh) + "." +
         std::to_string(system.buildWord & 0xFFFF) + ";";
}

// The leading UEL brings the printer to PJL, and JOB opens what EOJ in WriteJobEnd closes. Set
// writes no line for an empty value, so a number outside a TableText list drops its setting.
void PJLJobHeader::WriteJobLines(const std::string& jobName) {
  out_.Uel();
  out_.Command("JOB NAME=" + PJLText::Quoted(jobName));
  WriteComments();
  if (std::optional<std::string> user = job_.Text(attr::kJobUserName)) {
    out_.Command("COMMENT " + PJLText::Quoted("Username: " + PJLSafeOr(*user)));
  }
  groups_.WriteJobAttributes();
  WritePanelMessage();
  WriteCopies();
  // Raw adds nothing, so this text must bring its own line ends.
  if (std::optional<std::string> extra = job_.Text(attr::kExtraPJLText)) out_.Raw(*extra);
  const std::optional<int32_t> ret = job_.Number(attr::kRetChoice);
  if (ret && *ret >= 0) {
    out_.Set("RET", TableText({{0, "OFF"}, {1, "LIGHT"}, {2, "MEDIUM"}, {3, "DARK"}, {4, "ON"}}, *ret));
  }
  WriteDuplex();
  if (std::optional<int32_t> back = job_.Number(attr::kPrintOnBackSide)) out_.Set("PRINTONBACKSIDE", OnOff(*back));
  groups_.WriteUsage();
  if (std::optional<int32_t> quality = job_.Number(attr::kPrintQuality)) {
    out_.Set("PRINTQUALITY", TableText({{-2, "DRAFT"}, {-1, "FASTNORMAL"}, {0, "NORMAL"}, {1, "BEST"}}, *quality));
  }
  groups_.WriteTimeStamps();
  WriteSwitches();
  groups_.WriteGrayscale();
  groups_.WriteOutputBinAndFinishing();
  const std::optional<int32_t> protect = job_.Number(attr::kMetChoice);
  if (protect && *protect >= 0) {
    const std::string value =
        TableText({{0, "ON"}, {1, "AUTO"}, {2, "OFF"}, {3, "LETTER"}, {4, "LEGAL"}, {5, "A4"}}, *protect);
    // Unlike RET, an unlisted value still writes a line, with AUTO.
    out_.Set("PAGEPROTECT", value.empty() ? "AUTO" : value);
  }
  WritePaper();
  WriteTray1Temperature();
  // Storage lines are gathered apart and appended only if the group answers true, so a refused
  // group leaves no partial lines.
  PJLText storage;
  if (groups_.WriteJobStorage(storage)) out_.Raw(storage.Text());
}

// The model name and the comment lines come from the configuration and the user: each
// is written empty unless PJL-safe.
void PJLJobHeader::WriteComments() {
  auto comment = [this](const std::string& text) { out_.Command("COMMENT " + PJLText::Quoted(text)); };
  if (std::optional<std::string> model = job_.Text(attr::kModelName)) comment(PJLSafeOr(*model));
  std::optional<std::string> second = job_.Text(attr::kJobCommentLine2);
  // This line is written in every case: a missing setting is replaced by the system description,
  // whereas an unsafe one becomes an empty comment.
  comment(second ? PJLSafeOr(*second) : SystemDescription(job_.system));
  if (std::optional<std::string> third = job_.Text(attr::kJobCommentLine3)) comment(PJLSafeOr(*third));
}

void PJLJobHeader::WritePanelMessage() {
  std::optional<std::string> message = job_.Text(attr::kPanelMessage);
  if (!message) return;
  const char* display =
      IsSettingOn(job_.Number(attr::kPanelMessageIsOperator)) ? "OPMSG DISPLAY = " : "RDYMSG DISPLAY = ";
  out_.Command(display + PJLText::Quoted(PJLSafeOr(*message)));
}

// When the host already makes the sets, a quantity would multiply them again. Counts of 1 or less
// need no line.
void PJLJobHeader::WriteCopies() {
  if (pipeline::CopyCounts::SetsMadeOnHost(job_.jobState)) return;
  const std::optional<int32_t> copies = pipeline::CopyCounts::OfJob(job_.jobState);
  if (copies && *copies > 1) out_.Set("QTY", std::to_string(*copies));
}

// The manual-duplex group runs when the configuration asks for it; a value of 0 skips it
// for this one job and is set back to 1.
void PJLJobHeader::WriteDuplex() {
  // The unit stays 0 without a configuration, so a job's duplex setting then writes DUPLEX OFF
  // whatever its value. With a unit installed, 2 writes DUPLEX ON and BINDING LONGEDGE, and a
  // value such as 3 writes nothing.
  int32_t unit = 0;
  if (job_.configuration != nullptr) {
    unit = job_.ConfigurationNumber(attr::kDuplexUnitInstalled).value_or(0);
    if (std::optional<int32_t> active = job_.ConfigurationNumber(attr::kManualDuplexActive)) {
      if (*active == 1) groups_.WriteManualDuplex(unit);
      job_.SetConfigurationNumber(attr::kManualDuplexActive, 1);
    }
  }
  const std::optional<int32_t> duplex = job_.Number(attr::kDuplex);
  if (!duplex) return;
  if (unit == 0 || *duplex == 0) {
    out_.Set("DUPLEX", "OFF");
  } else if (*duplex == 1 || *duplex == 2) {
    out_.Set("DUPLEX", "ON");
    out_.Set("BINDING", *duplex == 1 ? "SHORTEDGE" : "LONGEDGE");
  }
}

void PJLJobHeader::WriteSwitches() {
  if (std::optional<int32_t> cleaning = job_.Number(attr::kCleaning)) out_.Set("CLEANING", OnOff(*cleaning));
  // A missing setting does not equal 1, so ECONOMODE is written only to switch it on, never to
  // switch it off.
  if (job_.Number(attr::kEconoMode) == 1) out_.Set("ECONOMODE", "ON");
  if (std::optional<int32_t> turbo = job_.Number(attr::kTurboMode)) {
    out_.Set("TURBOMODE", TableText({{0, "OFF"}, {1, "ON"}}, *turbo));
  }
  if (job_.Number(attr::kPlanesInUseSupported) == 1 && job_.Number(attr::kPrintColorAsGray) == 1) {
    out_.Set("PLANESINUSE", "1");
  }
}

// A custom size is sent under the name of the locale's default paper; without a job
// driver it keeps its code, which as a rule has no name and writes no line.
void PJLJobHeader::WritePaper() {
  auto* media = AttributeAccess::Find<GMedia>(job_.jobState, attr::kPageMedia);
  if (media == nullptr) return;
  int32_t code = static_cast<uint16_t>(media->MediaCode());
  // Both ends count, which makes 1000 custom codes from 0x4000 to 0x43E7.
  if (code >= kCustomMediaFirst && code <= kCustomMediaLast && job_.driver != nullptr) {
    code = job_.driver->GetDefaultMediaForLocale();
  }
  out_.Set("PAPER", job_.MapText(attr::kPJLPaperNames, code).value_or(""));
}

// The table entry names the variables that take the temperature class; they are
// written last to first.
void PJLJobHeader::WriteTray1Temperature() {
  // Two lookups meet here: the media code gives the temperature class, the key gives the variable
  // names. For names "A,B" the class goes to B and then to A; without a list it goes to TRAY1TEMP.
  const std::optional<int32_t> mediaCode = job_.Number(attr::kTray1MediaCode);
  if (!mediaCode) return;
  const std::optional<std::string> temperature = job_.MapText(attr::kTray1TempClassMap, *mediaCode);
  if (!temperature) return;
  const std::optional<int32_t> key = job_.Number(attr::kTray1TempKey);
  const std::optional<std::string> names = key ? job_.MapText(attr::kTray1TempTable, *key) : std::nullopt;
  if (!names) {
    out_.Set("TRAY1TEMP", *temperature);
    return;
  }
  const std::vector<std::string> variables = SplitAtCommas(*names);
  for (auto name = variables.rbegin(); name != variables.rend(); ++name) {
    if (!name->empty() && IsPJLSafe(*name)) out_.Set(*name, *temperature);
  }
}

void PJLJobHeader::WriteResolution() {
  int32_t resolution = kDefaultResolution;
  int32_t bitsPerPixel = kDefaultBitsPerPixel;
  if (MPersistentObject* chosen = AttributeAccess::Find<MPersistentObject>(job_.jobState, attr::kResolution)) {
    resolution = AttributeAccess::Number(chosen, attr::kResolutionX).value_or(resolution);
    bitsPerPixel = AttributeAccess::Number(chosen, attr::kBitsPerPixel).value_or(bitsPerPixel);
  }
  out_.Set("RESOLUTION", std::to_string(resolution));
  // The bits line is due if a listed resolution has 2 bits per pixel. At 1 bit per pixel the
  // supported mask can also call for it: bit 0 covers 300, bit 1 covers 600. A mask of 2 alone
  // thus writes the line at 600 but not at 300.
  bool bitsDue = false;
  if (MPersistentObject* list = AttributeAccess::Find<MPersistentObject>(job_.attributes, attr::kResolutionList)) {
    std::unique_ptr<MCountedPtrIterator> entries(list->NewIterator());
    while (!bitsDue && entries->Advance()) {
      bitsDue = AttributeAccess::NumberOf(
                    AttributeAccess::Find<MPersistentObject>(entries->Current(), attr::kBitsPerPixel)) == 2;
    }
  }
  if (std::optional<int32_t> supported = job_.Number(attr::kBitsPerPixelSupported); supported && bitsPerPixel == 1) {
    bitsDue = bitsDue || ((*supported & 1) != 0 && resolution == 300) || ((*supported & 2) != 0 && resolution == 600);
  }
  if (bitsDue) out_.Set("BITSPERPIXEL", std::to_string(bitsPerPixel));
}

void PJLJobHeader::WriteDeviceLines() {
  WriteResolution();
  const std::optional<int32_t> edge = job_.Number(attr::kEdgeToEdge);
  // A negative value writes no line, 0 writes NO and a positive value YES.
  if (edge && *edge >= 0) out_.Set("EDGETOEDGE", *edge == 0 ? "NO" : "YES");
  groups_.WriteDMInfoLine();
  groups_.WriteDryTime();
  groups_.WriteOHPInterleave();
  groups_.WriteImageShift();
}

// Called before the language line and again in WriteJobEnd, so the job state's extension lines go
// out at both ends of the job.
void PJLJobHeader::WriteExtensionLines() {
  for (const std::string& line : job_.TextList(attr::kExtensionPJLLines)) {
    out_.Raw(line);
    out_.Raw(PJLText::kLineEnd);
  }
}

void PJLJobHeader::WriteLanguageLines(std::string_view language) {
  WriteExtensionLines();
  if (!language.empty() && IsPJLSafe(language)) out_.Command("ENTER LANGUAGE=" + std::string(language));
}

// The first UEL ends the page language so that the printer reads PJL again. The closing one is
// left out when the attribute set says so.
void PJLJobHeader::WriteJobEnd(const std::string& jobName) {
  out_.Uel();
  WriteExtensionLines();
  out_.Command("EOJ NAME=" + PJLText::Quoted(jobName));
  if (!IsSettingOn(AttributeAccess::Number(job_.attributes, attr::kOmitFinalUEL))) out_.Uel();
}
