/*
 * Answers the DeviceCapabilities questions about the printer: Answer finds the index in a table
 * and calls the method of that row with the caller's buffer. The list answers accept a null buffer
 * and then only count, so a caller can size its buffer first and call again to have it filled. No
 * method is told how large the buffer is, so the counts and entry widths must agree between the
 * two calls. The values come from the handler's DEVMODE, the driver's settings and configuration
 * trees, and a paper list kept between calls.
 */
#include "winnt40/GNTDeviceCapabilities.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "driver/GResourceText.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/TreeLookup.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GTray.h"
#include "model/values/TextConversion.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/SystemInfo.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTPaperList.h"
#include "winnt40/GNTUIDriver.h"

namespace {

// As a DWORD this is 0xFFFFFFFF, which the caller of DeviceCapabilities reads as -1: the
// capability is not supported or the query failed.
constexpr DWORD kNone = static_cast<DWORD>(-1);
// An inch is 25.4 mm; paper extents are reported in tenths of a millimetre.
constexpr int32_t kTenthsOfMillimetrePerInch = 254;
// One character less than a slot, which leaves room for either a terminator or a leading blank.
constexpr uint32_t kBinTextCharacters = GNTDeviceCapabilities::kBinNameCharacters - 1;
constexpr const char16_t* kFormSelect = u"Form Select";
constexpr uint16_t kHelpRecordTag = 23116;
constexpr uint32_t kHelpFieldSize = 512;
constexpr uint32_t kNUpChoices[] = {2, 4, 6, 9, 16};

// Stores byte by byte, low byte first, so the caller's buffer needs no alignment: 0x1234 is
// written as 34 12.
void PutU16(BYTE* at, uint16_t value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
}

void PutU32(BYTE* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

// Writes the characters into a slot of `slotCharacters` wide characters, zero-filling
// the rest (so a text as long as the slot has no terminator).
void PutText(BYTE* slot, std::u16string_view text, uint32_t slotCharacters) {
  // A text longer than the slot is cut. "A4" in a slot of four characters fills eight bytes: the
  // two letters and two zero characters.
  for (uint32_t i = 0; i < slotCharacters; ++i) PutU16(slot + 2 * i, i < text.size() ? text[i] : u'\0');
}

// The view points into the string's own buffer, so the string must outlive it and stay unchanged
// meanwhile.
std::u16string_view View(const OLWString& text) { return {text.Data(), text.Length()}; }

// A module loaded for the length of one answer.
class LoadedModule {
 public:
  // A failed load leaves the handle null; the destructor then frees nothing, and users of Get have
  // to expect null.
  explicit LoadedModule(const OLWString& path) : module_(LoadLibraryW(path.Data())) {}
  ~LoadedModule() {
    if (module_ != nullptr) (void)FreeLibrary(module_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  HMODULE Get() const { return module_; }

 private:
  HMODULE module_;
};

// What the source and media-type walks write into: the outputs given, and how many
// entries were written.
struct BinOutput {
  // Either output may be null; it is then skipped while entries are still counted.
  BYTE* names;
  BYTE* numbers;
  HMODULE resources;
  DWORD written;

  // The entry's place follows from the number written so far. That number also grows when there is
  // no output, so the counting call and the filling call arrive at the same total.
  void Put(std::u16string_view name, uint16_t number) {
    if (names != nullptr) {
      PutText(names + written * GNTDeviceCapabilities::kBinNameCharacters * 2, name,
              GNTDeviceCapabilities::kBinNameCharacters);
    }
    if (numbers != nullptr) PutU16(numbers + written * 2, number);
    ++written;
  }

  OLWString MappingText(const GResourceMapping& mapping) const {
    OLWString text;
    // A resource id of 0 stands for no text in the module, and the result stays empty.
    if (mapping.ResourceId() != 0) {
      (void)LoadModuleText(resources, static_cast<uint16_t>(mapping.ResourceId()), text);
    }
    return text;
  }
};

// Called for each source of the walk. The tray's own display text is preferred, and the mapping's
// text replaces it when empty. The leading blank takes one character, so a long name cut to
// kBinTextCharacters fills its slot to the last character and has no terminator. A source without
// tray or mapping is passed over and not counted.
int32_t PutSource(GTray* tray, GResourceMapping* mapping, int32_t, void* context, int32_t*) {
  auto* out = static_cast<BinOutput*>(context);
  if (tray == nullptr || mapping == nullptr) return 1;
  OLWString name;
  GResourceText(out->resources, &tray->DisplayString()).GetText(name);
  if (name.Length() == 0) name = out->MappingText(*mapping);
  std::u16string text = u" ";
  text.append(View(name).substr(0, kBinTextCharacters));
  out->Put(text, mapping->OsId());
  return 1;
}

// A type without a resource id takes the name passed in by the walk, if there is one. No blank is
// put in front here, so a cut name still leaves room for its terminator.
int32_t PutMediaType(GResourceMapping* mapping, int32_t, void* context, int32_t*, const OLWString* typeName) {
  auto* out = static_cast<BinOutput*>(context);
  if (mapping == nullptr) return 1;
  OLWString name = out->MappingText(*mapping);
  if (mapping->ResourceId() == 0 && typeName != nullptr) name = *typeName;
  out->Put(View(name).substr(0, kBinTextCharacters), mapping->OsId());
  return 1;
}

// A table that is missing or of another type counts as having no assignments.
bool HasTrayAssignments(MPersistentObject* settings) {
  const auto* table = dynamic_cast<const GFormToTrayDatabase*>(model::FindIn(settings, attr::kFormToTrayTable));
  return table != nullptr && table->HasTrayAssignments();
}

DWORD OneIf(bool condition) { return condition ? 1 : 0; }

}  // namespace

// Pairs each index with the method that answers it. A new capability needs a row here, because an
// index without one is reported as unsupported; the order of rows has no effect as long as no
// index appears twice.
const GNTDeviceCapabilities::Entry GNTDeviceCapabilities::kTable[] = {
    {DC_FIELDS, &GNTDeviceCapabilities::CapFields},
    {DC_PAPERS, &GNTDeviceCapabilities::CapPapers},
    {DC_PAPERSIZE, &GNTDeviceCapabilities::CapPaperSize},
    {DC_MINEXTENT, &GNTDeviceCapabilities::CapMinExtent},
    {DC_MAXEXTENT, &GNTDeviceCapabilities::CapMaxExtent},
    {DC_BINS, &GNTDeviceCapabilities::CapBins},
    {DC_DUPLEX, &GNTDeviceCapabilities::CapDuplex},
    {DC_SIZE, &GNTDeviceCapabilities::CapSize},
    {DC_EXTRA, &GNTDeviceCapabilities::CapExtra},
    {DC_VERSION, &GNTDeviceCapabilities::CapVersion},
    {DC_DRIVER, &GNTDeviceCapabilities::CapDriverVersion},
    {DC_BINNAMES, &GNTDeviceCapabilities::CapBinNames},
    {DC_ENUMRESOLUTIONS, &GNTDeviceCapabilities::CapEnumResolutions},
    {DC_FILEDEPENDENCIES, &GNTDeviceCapabilities::CapFileDependencies},
    {DC_TRUETYPE, &GNTDeviceCapabilities::CapTrueType},
    {DC_PAPERNAMES, &GNTDeviceCapabilities::CapPaperNames},
    {DC_ORIENTATION, &GNTDeviceCapabilities::CapOrientation},
    {DC_COPIES, &GNTDeviceCapabilities::CapCopies},
    {DC_COLLATE, &GNTDeviceCapabilities::CapCollate},
    {DC_PERSONALITY, &GNTDeviceCapabilities::CapPersonality},
    {DC_PRINTRATE, &GNTDeviceCapabilities::CapPrintRate},
    {DC_PRINTRATEUNIT, &GNTDeviceCapabilities::CapPrintRateUnit},
    {DC_PRINTERMEM, &GNTDeviceCapabilities::CapPrinterMem},
    {DC_MEDIAREADY, &GNTDeviceCapabilities::CapMediaReady},
    {DC_STAPLE, &GNTDeviceCapabilities::CapStaple},
    {DC_PRINTRATEPPM, &GNTDeviceCapabilities::CapPrintRatePPM},
    {DC_COLORDEVICE, &GNTDeviceCapabilities::CapColorDevice},
    {DC_NUP, &GNTDeviceCapabilities::CapNUp},
    {kHelpInfo, &GNTDeviceCapabilities::CapHelpInfo},
};

DWORD GNTDeviceCapabilities::Answer(WORD index, void* output) {
  for (const Entry& entry : kTable) {
    if (entry.index == index) return (this->*entry.answer)(static_cast<BYTE*>(output));
  }
  return kNone;
}

MPersistentObject* GNTDeviceCapabilities::PhysicalSettings(MPersistentObject* settings) {
  return model::FindIn(settings, attr::kPhysicalSettings);
}

// Needs the driver's handler and its DEVMODE to exist already, as do the size, extra and version
// answers below.
DWORD GNTDeviceCapabilities::CapFields(BYTE*) { return driver_.GetDevModeHandler()->GetDevMode()->dmFields; }

DWORD GNTDeviceCapabilities::CapPapers(BYTE* output) { return EnumPapers(nullptr, output, nullptr); }

DWORD GNTDeviceCapabilities::CapPaperSize(BYTE* output) { return EnumPapers(nullptr, nullptr, output); }

DWORD GNTDeviceCapabilities::CapPaperNames(BYTE* output) { return EnumPapers(output, nullptr, nullptr); }

// Numbers, names and sizes come from the same walk over one list, so entry i describes the same
// paper in all three answers, which callers rely on to match them up.
DWORD GNTDeviceCapabilities::EnumPapers(BYTE* names, BYTE* numbers, BYTE* sizes) {
  // The list is rebuilt only when the driver has flagged a change. Clearing the flag afterwards
  // lets following calls use the same list, so a count and the fill after it agree.
  if ((driver_.GetChangeFlags() & GNTDriver::kPapersChanged) != 0) {
    papers_.Rebuild(driver_);
    driver_.ClearChangeFlags(GNTDriver::kPapersChanged);
  }
  const auto& papers = papers_.Papers();
  for (size_t i = 0; i < papers.size(); ++i) {
    if (names != nullptr) {
      PutText(names + i * GNTPaperList::kNameCharacters * 2, {papers[i].name.data(), papers[i].name.size()},
              GNTPaperList::kNameCharacters);
    }
    if (numbers != nullptr) PutU16(numbers + i * 2, papers[i].number);
    if (sizes != nullptr) {
      // Each size is a POINT of eight bytes, the width first and then the height.
      PutU32(sizes + i * 8, static_cast<uint32_t>(papers[i].width));
      PutU32(sizes + i * 8 + 4, static_cast<uint32_t>(papers[i].height));
    }
  }
  // An empty list is reported as a failure, not as a count of 0.
  return papers.empty() ? kNone : static_cast<DWORD>(papers.size());
}

// Converts a size in dots to tenths of a millimetre and packs it with the height in the high word
// and the width in the low one. For 2550 x 3300 dots at 300 dpi this gives 2159 and 2794, packed
// as 0x0AEA086F. A size the pool does not have gives 0.
DWORD GNTDeviceCapabilities::Extent(int16_t mediaCode) {
  GMediaPool* pool = driver_.GetMediaPool();
  const GNTDriver::Placement at = driver_.HandlerPlacement();
  const GMedia* media = pool == nullptr ? nullptr : pool->FindByCode(mediaCode, 0, at.xResolution, at.yResolution);
  if (media == nullptr) return 0;
  const int32_t width = MulDiv(media->Size().x, kTenthsOfMillimetrePerInch, at.xResolution);
  const int32_t height = MulDiv(media->Size().y, kTenthsOfMillimetrePerInch, at.yResolution);
  // MulDiv returns -1 when the result overflows or the resolution is 0; without this test that
  // would be packed as 65535.
  if (width < 0 || height < 0) return 0;
  return (static_cast<DWORD>(static_cast<uint16_t>(height)) << 16) | static_cast<uint16_t>(width);
}

DWORD GNTDeviceCapabilities::CapMinExtent(BYTE*) { return Extent(GDriver::kSmallestCustomSize); }

DWORD GNTDeviceCapabilities::CapMaxExtent(BYTE*) { return Extent(GDriver::kLargestCustomSize); }

DWORD GNTDeviceCapabilities::CapBins(BYTE* output) { return EnumBins(false, output); }

DWORD GNTDeviceCapabilities::CapBinNames(BYTE* output) { return EnumBins(true, output); }

DWORD GNTDeviceCapabilities::EnumBins(bool names, BYTE* output) {
  const LoadedModule resources(driver_.GetResourceModulePath());
  // Only names need the module's texts, so a failed load does not stop the bin numbers from being
  // listed.
  if (names && resources.Get() == nullptr) return kNone;
  MPersistentObject* defaults = driver_.GetDefaultSettings();
  BinOutput out{names ? output : nullptr, names ? nullptr : output, resources.Get(), 0};
  // When forms are assigned to trays, the form decides the source, so the list shrinks to the
  // single form-select entry, in names and numbers alike.
  if (HasTrayAssignments(defaults)) {
    out.Put(kFormSelect, static_cast<uint16_t>(DMBIN_FORMSOURCE));
    return 1;
  }
  (void)driver_.LoadTrayBinMaps(nullptr);
  int32_t visited = 0;
  (void)driver_.EnumSources(&PutSource, &out, 1, visited);
  // Only a setting of exactly 1 lists media types as further sources; they are written after the
  // trays because both walks share one output.
  if (AttributeAccess::Value(PhysicalSettings(defaults), attr::kIncludeTypesInSourceList) == 1) {
    (void)driver_.EnumMediaTypes(&PutMediaType, &out, 1, visited);
  }
  // The count returned is that of the entries written, because the callbacks may pass over an
  // entry that has no mapping. The visited count only tells whether there was anything to list.
  return visited > 0 ? out.written : kNone;
}

DWORD GNTDeviceCapabilities::CapDuplex(BYTE*) {
  MPersistentObject* physical = PhysicalSettings(driver_.RefreshDefaultSettings());
  // An installed duplex unit settles the answer. Otherwise manual duplex, when present and not 0,
  // also reports the printer as able to print on both sides.
  if (AttributeAccess::Value(physical, attr::kDuplexUnit).value_or(0) != 0) return 1;
  if (const std::optional<int16_t> manual = AttributeAccess::Value(physical, attr::kManualDuplex))
    return OneIf(*manual != 0);
  return 0;
}

DWORD GNTDeviceCapabilities::CapSize(BYTE*) { return driver_.GetDevModeHandler()->GetDevMode()->dmSize; }

DWORD GNTDeviceCapabilities::CapExtra(BYTE*) {
  // With one of these application flags the private part is reported as empty, so a caller that
  // adds this to DC_SIZE allocates the public DEVMODE only.
  if ((driver_.GetApplicationFlags() & GNTDriver::kPublicOnlyFlags) != 0) return 0;
  return driver_.GetDevModeHandler()->GetDevMode()->dmDriverExtra;
}

DWORD GNTDeviceCapabilities::CapVersion(BYTE*) { return driver_.GetDevModeHandler()->GetDevMode()->dmSpecVersion; }

DWORD GNTDeviceCapabilities::CapDriverVersion(BYTE*) {
  return driver_.GetDevModeHandler()->GetDevMode()->dmDriverVersion;
}

DWORD GNTDeviceCapabilities::CapEnumResolutions(BYTE* output) {
  MPersistentObject* list = model::FindIn(driver_.GetConfiguration(), attr::kResolutionList);
  if (list == nullptr) return kNone;
  const bool codesHidden = (driver_.GetApplicationFlags() & kNoResolutionCodes) != 0;
  int32_t previousX = 0;
  int32_t previousY = 0;
  DWORD count = 0;
  std::unique_ptr<MCountedPtrIterator> entries(list->NewIterator());
  while (entries->Advance()) {
    MPersistentObject* entry = entries->Current();
    int32_t x = AttributeAccess::Value(entry, attr::kResolutionX).value_or(0);
    int32_t y = AttributeAccess::Value(entry, attr::kResolutionY).value_or(0);
    if (const std::optional<int16_t> code = AttributeAccess::Value(entry, attr::kResolutionCode)) {
      // With codes hidden, a single entry that has a code makes the whole answer fail, even when
      // entries before it have already been written.
      if (codesHidden) return kNone;
      // A code stands in for both axes, so it goes out as an equal pair.
      x = y = *code;
    }
    // Only neighbours are compared: 300, 600, 600 gives two entries, but 300, 600, 300 gives
    // three. As the previous pair starts at 0 x 0, a leading entry without a resolution is dropped
    // as well.
    if (x == previousX && y == previousY) continue;
    previousX = x;
    previousY = y;
    if (output != nullptr) {
      PutU32(output + count * 8, static_cast<uint32_t>(x));
      PutU32(output + count * 8 + 4, static_cast<uint32_t>(y));
    }
    ++count;
  }
  return count;
}

DWORD GNTDeviceCapabilities::CapFileDependencies(BYTE* output) {
  // The empty list is a lone zero character, written so that a caller reading the buffer finds its
  // end at once.
  if (output != nullptr) PutU16(output, 0);
  return 0;
}

DWORD GNTDeviceCapabilities::CapTrueType(BYTE*) { return 0; }

DWORD GNTDeviceCapabilities::CapOrientation(BYTE*) {
  const std::optional<int16_t> orientation =
      AttributeAccess::Value(driver_.GetDevModeHandler()->GetSettings(), attr::kOrientation);
  if (!orientation) return 0;
  // The answer is the angle between portrait and landscape: stored values of 180 and 270 give 270,
  // and others, 0 included, give 90. Without an orientation setting the answer above is 0, which
  // stands for no landscape.
  return *orientation == 270 || *orientation == 180 ? 270 : 90;
}

DWORD GNTDeviceCapabilities::CapCopies(BYTE*) {
  const auto* limits =
      dynamic_cast<const GRangeAttribute*>(model::FindIn(driver_.GetConfiguration(), attr::kCopiesLimits));
  // A negative limit is raised to 0 before the cast, where -1 would otherwise become 4294967295
  // copies.
  return limits == nullptr ? 0 : static_cast<DWORD>(std::max<int16_t>(limits->Max(), 0));
}

// The mopier and the memory are installed options: the printer's own settings say them,
// the model's configuration only where the printer has none.
std::optional<int16_t> GNTDeviceCapabilities::InstalledOption(int32_t id) {
  // Tests whether the value is present, not what it is: an installed value of 0 is an answer and
  // keeps the configuration from being asked.
  if (std::optional<int16_t> installed =
          AttributeAccess::Value(PhysicalSettings(driver_.RefreshDefaultSettings()), id)) {
    return installed;
  }
  return AttributeAccess::Value(driver_.GetConfiguration(), id);
}

// Collated copies are printed by the collation unit, or as whole sets the output chain
// makes on the host: the DEVMODE takes dmCollate on the same terms.
DWORD GNTDeviceCapabilities::CapCollate(BYTE*) {
  return OneIf(InstalledOption(attr::kCollationUnit) == 1 || driver_.MakesCollatedSetsOnHost());
}

// One language is reported whatever the buffer. If the configuration has no name for it, the slot
// is filled with zeros; a name as long as the slot or longer has no terminator.
DWORD GNTDeviceCapabilities::CapPersonality(BYTE* output) {
  if (output != nullptr) {
    OLWString name;
    if (const OLCString* pdl = AttributeAccess::String(driver_.GetConfiguration(), attr::kPDLName)) {
      (void)NarrowToWide(*pdl, name);
    }
    PutText(output, View(name).substr(0, kPersonalityCharacters), kPersonalityCharacters);
  }
  return 1;
}

DWORD GNTDeviceCapabilities::CapPrintRate(BYTE*) {
  const int16_t rate =
      AttributeAccess::Value(PhysicalSettings(driver_.GetDefaultSettings()), attr::kPhysicalItem976).value_or(0);
  return static_cast<DWORD>(std::max<int16_t>(rate, 0));
}

DWORD GNTDeviceCapabilities::CapPrintRateUnit(BYTE*) { return PRINTRATEUNIT_PPM; }

// The configuration holds megabytes; applications read the printer's memory in kilobytes.
DWORD GNTDeviceCapabilities::CapPrinterMem(BYTE*) {
  constexpr DWORD kKilobytesPerMegabyte = 1024;
  const int16_t megabytes = InstalledOption(attr::kMemory).value_or(0);
  // Clamping comes first, then the cast, so the product is unsigned: 64 megabytes give 65536, and
  // even the largest 16-bit value, 32767, stays far below the DWORD limit.
  return static_cast<DWORD>(std::max<int16_t>(megabytes, 0)) * kKilobytesPerMegabyte;
}

DWORD GNTDeviceCapabilities::CapMediaReady(BYTE* output) {
  // Without tray assignments the answer is 0 and the buffer is not touched; with them it is the
  // same list of names as DC_PAPERNAMES.
  if (!HasTrayAssignments(driver_.RefreshDefaultSettings())) return 0;
  return EnumPapers(output, nullptr, nullptr);
}

DWORD GNTDeviceCapabilities::CapStaple(BYTE*) {
  MPersistentObject* physical = PhysicalSettings(driver_.RefreshDefaultSettings());
  return OneIf(AttributeAccess::Value(physical, attr::kOutputAccessoryInstalled) == 1);
}

// The gray rate replaces the ordinary one only when the gray option is 1 or 3 and the
// configuration gives a positive gray rate. With rates of 20 and 30, option 1 answers 30, and
// option 2 answers 20.
DWORD GNTDeviceCapabilities::CapPrintRatePPM(BYTE* output) {
  const DWORD rate = CapPrintRate(output);
  const std::optional<int16_t> gray = AttributeAccess::Value(
      model::FindIn(driver_.GetDefaultSettings(), attr::kDocumentOptions), attr::kPrintColorAsGray);
  const int16_t grayRate = AttributeAccess::Value(driver_.GetConfiguration(), attr::kGrayPrintRate).value_or(0);
  if ((gray == 1 || gray == 3) && grayRate > 0) return static_cast<DWORD>(grayRate);
  return rate;
}

DWORD GNTDeviceCapabilities::CapColorDevice(BYTE*) {
  return OneIf(AttributeAccess::Value(driver_.GetConfiguration(), attr::kColorDevice) == 1);
}

DWORD GNTDeviceCapabilities::CapNUp(BYTE* output) {
  if (output != nullptr) {
    // Each choice takes four bytes, so a filling call writes 20 bytes in all.
    for (size_t i = 0; i < std::size(kNUpChoices); ++i) PutU32(output + 4 * i, kNUpChoices[i]);
  }
  return static_cast<DWORD>(std::size(kNUpChoices));
}

// The record the host's help viewer reads: a tag, then three zero-terminated narrow texts
// of 512 bytes each. Bytes after each terminator are left as the caller had them.
DWORD GNTDeviceCapabilities::CapHelpInfo(BYTE* output) {
  // A null buffer asks only for the size to allocate.
  if (output == nullptr) return kHelpInfoSize;
  PutU16(output, kHelpRecordTag);
  const std::string_view fields[] = {"KZGDI6", "syshnts.hlp", "hints_system"};
  for (size_t i = 0; i < std::size(fields); ++i) {
    // The texts start at bytes 2, 514 and 1026, and the last field ends at byte 1538. A text must
    // stay shorter than 512 bytes, or its terminator would fall into the next field.
    BYTE* field = output + 2 + i * kHelpFieldSize;
    std::memcpy(field, fields[i].data(), fields[i].size());
    field[fields[i].size()] = 0;
  }
  return kHelpInfoSize;
}
