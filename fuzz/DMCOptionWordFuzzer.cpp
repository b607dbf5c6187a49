// Serves arbitrary option words from an administrator configuration library to every
// administrator feature handler: each imports into a fresh settings tree and exports
// again. Words may be of any length and any characters, and the library may write up to
// its buffers' ends without a terminator. Nothing may crash, the number features must
// never store a value outside their ranges, and an import that answers 0 must leave the
// settings tree and the change list as they were.
//
// The settings carry a watermark pool and a colour settings object of either class, and
// the driver a bin pool, so that the paper-source, accessory, watermark and colour
// features reach their lookups.
//
// Input: one flag byte (bit 0: the library leaves buffers unterminated; bit 1: the newer
// colour settings class), then the words as UTF-16LE, separated by U+000A; every read
// gives the next word, round and round.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DMCSettingsTree.h"
#include "FuzzSupport.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "pipeline/peripherals/GPeripheralComposite.h"
#include "pipeline/peripherals/GPrinter.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/ModuleTable.h"
#include "driver/GDriver.h"
#include "settings/admin/GDMCAccessoryTextFeature.h"
#include "settings/admin/GDMCBackCoverChoiceFeature.h"
#include "settings/admin/GDMCBookletPrintingChoiceFeature.h"
#include "settings/admin/GDMCDriverWorkSpaceSettingFeature.h"
#include "settings/admin/GDMCDryTimeFeature.h"
#include "settings/admin/GDMCDuplexFeature.h"
#include "settings/admin/GDMCFitToOtherSizeChoiceFeature.h"
#include "settings/admin/GDMCInputBinFeature.h"
#include "settings/admin/GDMCKZAutoDuplexScalingFeature.h"
#include "settings/admin/GDMCKZTintoraFeature.h"
#include "settings/admin/GDMCLibrary.h"
#include "settings/admin/GDMCMediaTypeFeature.h"
#include "settings/admin/GDMCNUpChoiceFeature.h"
#include "settings/admin/GDMCOutputBinFeature.h"
#include "settings/admin/GDMCPaperSizeFeature.h"
#include "settings/admin/GDMCPrintColorAsGrayFeature.h"
#include "settings/admin/GDMCPrintQualityFeature.h"
#include "settings/admin/GDMCResolutionFeature.h"
#include "settings/admin/GDMCScaleFromLargePaperFeature.h"
#include "settings/admin/GDMCSpecFeature.h"
#include "settings/admin/GDMCStaplerChoiceFeature.h"
#include "settings/admin/GDMCStaplingFeature.h"
#include "settings/admin/GDMCStraightPaperPathFeature.h"
#include "settings/admin/GDMCTextAsBlackFeature.h"
#include "settings/admin/GDMCTray1Feature.h"
#include "settings/admin/GDMCUseDiffFirstPageChoiceFeature.h"
#include "settings/admin/GDMCWatermarksFeature.h"
#include "settings/admin/GDMCWMColorFeature.h"
#include "settings/admin/GDMCWMFontEscapementFeature.h"
#include "settings/admin/GDMCWMFontFeature.h"
#include "settings/admin/GDMCWatermarkPartFeature.h"

namespace {

// Simulated library exports hand the words of the input to the administrator features, one for
// each read, while every feature handler in turn imports into a settings tree of its own and then
// exports. The words and the reading position live in one shared object, because the exports are
// plain functions that get no context. The library is registered once and the driver is built once
// for the program, whereas words, trees and change lists are new in each run. After each import
// the tree is compared with a copy taken before it and its numbers are checked against their
// ranges.
struct Served {
  // Holds at least one word during a run, if only an empty one.
  std::vector<std::u16string> words;
  // Counts the reads of the whole run and is not set back between handlers, so the word a handler
  // gets depends on how many reads came before it.
  size_t next = 0;
  bool unterminated = false;
};

Served& TheServed() {
  static Served served;
  return served;
}

// The reference points into the word list, or to a static empty string, and holds until the list
// is changed.
const std::u16string& NextWord() {
  static const std::u16string empty;
  Served& served = TheServed();
  if (served.words.empty()) return empty;
  // Wraps around at the end: with three words, five reads give words 0, 1, 2, 0 and 1.
  return served.words[served.next++ % served.words.size()];
}

// Writes text as the library would, cut to the buffer's size. There is no size parameter: the
// caller must pass a buffer filled with nonzero characters up to a zero in its last place, and the
// position of that zero is taken as the capacity. A buffer that begins with zero has capacity 0.
template <class Char, class Text>
void Fill(Char* buffer, const Text& text) {
  size_t capacity = 0;
  while (buffer[capacity] != 0) ++capacity;
  const size_t count = text.size() < capacity ? text.size() : capacity;
  // For a narrow buffer this keeps only the low byte: U+0141 becomes 'A', and U+0100 becomes 0,
  // which ends the text early.
  for (size_t i = 0; i < count; ++i) buffer[i] = static_cast<Char>(text[i]);
  if (TheServed().unterminated) {
    // Runs up to and including the place of the final zero, so that no terminator is left: ON in a
    // buffer of capacity 4 becomes ON777.
    for (size_t i = count; i <= capacity; ++i) buffer[i] = Char('7');
  } else {
    // The count is at most the capacity, so the terminator stays inside the buffer even when the
    // text was cut.
    buffer[count] = 0;
  }
}

// Accepts any context, as SetExport accepts any value, so no handler is stopped here and what an
// export writes is dropped.
int32_t SetContext(const char16_t*) { return 1; }
int32_t SetExport(const char16_t*, const char16_t*) { return 1; }
// The requested name has no influence; the words go out purely in the order of the reads.
// NamedAttribute does the same and draws from the same list.
int32_t Get(const char16_t*, char16_t* value) {
  Fill(value, NextWord());
  return 1;
}
int32_t NamedAttribute(const char16_t*, const char16_t*, char16_t* value) {
  Fill(value, NextWord());
  return 1;
}
// Reads the wide text up to its zero, so the caller must have terminated it even if the read
// before left it open. The conversions take no word from the list, but they follow the same switch
// for leaving out the terminator.
int32_t WideToChar(char* narrow, const char16_t* wide) {
  Fill(narrow, std::u16string(wide));
  return 1;
}
// Answers with its destination and not with 1 as the other exports do.
char16_t* CharToWide(char16_t* wide, const char* narrow) {
  Fill(wide, std::string(narrow));
  return wide;
}

// The cast removes the signature, so the compiler can't notice a parameter list that differs from
// the one the library's caller uses. Each function above must match it exactly.
template <class Function>
FARPROC Export(Function function) {
  return reinterpret_cast<FARPROC>(function);
}

// Returns the directory the module is registered under, which is what the library object is later
// given to find it by.
OLWString RegisterLibrary() {
  const std::u16string directory = plat::Current<plat::FileSystem>().ModuleDirectory();
  plat::NamedExports exports = {
      {"DMCSetContext", Export(&SetContext)},           {"DMCSetExport", Export(&SetExport)},
      {"DMCGet", Export(&Get)},                         {"DMCGetNamedFeatureAttribute", Export(&NamedAttribute)},
      {"DMCWideToChar", Export(&WideToChar)},           {"DMCCharToWide", Export(&CharToWide)},
  };
  if (plat::Current<plat::ModuleTable>().Register(directory + u"\\KZCDMC32.dll", exports) == nullptr) {
    fuzz::Report("cannot register the configuration library");
  }
  return OLWString(directory.c_str());
}

// A driver whose configuration holds a bin pool: an installed input device with trays
// whose names contain one another, an optional one not installed, an output accessory.
class PoolDriver : public GDriver {
 public:
  // Builds the chain from model to printer to the printer's attributes, with the bin pool inside
  // those attributes.
  PoolDriver() : GDriver(nullptr, nullptr) {
    auto* configuration = new GAttributeComposite(0);
    auto* pool = new GAttributeComposite(attr::kBinPool);
    // Tray 10 stands before Tray 1, so a search that accepts a partial name would stop at the
    // wrong tray for Tray 1.
    pool->Add(Device("Main", GPaperHandlingDevice::kInputDevice, 0, {{"Tray 10", 10}, {"Tray 1", 1}, {"Tray 2", 2}}));
    pool->Add(Device("Tray3_500", GPaperHandlingDevice::kInputDevice, 1, {{"Tray 3", 3}}));
    // An accessory without trays, so its only configuration is empty.
    pool->Add(Device("M5103", GPaperHandlingDevice::kOutputDevice, 1, {}));
    configuration->Add(pool);
    auto* model = new GPeripheralComposite(attr::kDriverModel);
    auto* printer = new GPrinter(attr::kPrinter);
    printer->SetAttributes(configuration);
    model->Add(printer);
    SetModel(model);
  }
  void UpdateApplicationFlags() override {}
  GDriver* AsJobDriver() override { return nullptr; }
  GDriver* AsUIDriver() override { return this; }
  MPersistentObject* CreateDocumentSettings() override { return nullptr; }
  MPersistentObject* GetDefaultSettings() override { return nullptr; }
  void PrepareForReuse() override {}
  // Reports success without loading anything.
  int32_t LoadTrayBinMaps(MPersistentObject*) override { return 1; }

 private:
  static GPaperHandlingDevice* Device(const char* name, int32_t type, int32_t optional,
                                      std::initializer_list<std::pair<const char*, int16_t>> trays) {
    auto* device = new GPaperHandlingDevice(OLCString(name), type, optional, 0, 0, 0, 0);
    auto* configuration = new GAttributeComposite(0);
    // A tray has only a name and a number here, the two things given in each pair.
    for (const auto& [trayName, number] : trays) configuration->Add(new GTray(OLCString(trayName), number, attr::kTray));
    // Stored under number 1, which is the number selected next; the two have to agree.
    device->AddConfiguration(1, configuration);
    (void)device->SelectConfiguration(1);
    return device;
  }
};

// One driver for all handlers and all runs, built at the first call. Unlike the settings tree it
// is never made anew, so a change to it would still be there in the next run.
GDriver* TheDriver() {
  static PoolDriver driver;
  return &driver;
}

using MakeHandler = std::function<std::unique_ptr<GDMCFeature>(GDMCLibrary&)>;

// Returns a factory, not a handler. The mode is captured by value and the library arrives only
// with the call, so the static list of factories can outlive the library object, which exists for
// one run only.
template <class Handler, class... Mode>
MakeHandler Of(Mode... mode) {
  return [mode...](GDMCLibrary& library) { return std::make_unique<Handler>(library, mode...); };
}

// As Of, with the shared driver as second argument. The driver is fetched when a handler is made
// and not when the list is built.
template <class Handler, class... Mode>
MakeHandler WithDriver(Mode... mode) {
  return [mode...](GDMCLibrary& library) { return std::make_unique<Handler>(library, TheDriver(), mode...); };
}

// The order matters: words are handed out read by read, so a handler added in the middle changes
// which words all later ones get, and with that what an existing input exercises.
const std::vector<MakeHandler>& Handlers() {
  static const std::vector<MakeHandler> handlers = {
      Of<GDMCKZSymmetricalMarginsFeature>(), Of<GDMCKZEmulateVXMarginsFeature>(), Of<GDMCDryTimeFeature>(),
      Of<GDMCStraightPaperPathFeature>(),    Of<GDMCPageOrderFeature>(),          Of<GDMCIgnoreCollationChoiceFeature>(),
      Of<GDMCBinderChoiceFeature>(),         Of<GDMCPatternScalingChoiceFeature>(), Of<GDMCRetChoiceFeature>(),
      Of<GDMCMetChoiceFeature>(),            Of<GDMCRasterizationChoiceFeature>(), Of<GDMCJobRetentionModeChoiceFeature>(),
      Of<GDMCEdgeToEdgeFeature>(),           Of<GDMCResolutionFeature>(),         Of<GDMCBookletTargetSizeFeature>(),
      Of<GDMCTTAsBitmapSettingFeature>(),    Of<GDMCBookletPrintingChoiceFeature>(), Of<GDMCScaleChoiceFeature>(),
      Of<GDMCScalePageChoiceFeature>(),      Of<GDMCNUpChoiceFeature>(),          Of<GDMCTextAsBlackFeature>(),
      Of<GDMCCopiesFeature>(),               Of<GDMCOrientationFeature>(),        Of<GDMCEconoModeFeature>(),
      Of<GDMCManualDuplexFeature>(),         Of<GDMCTray1Feature>(),              Of<GDMCMonoChromeChoiceFeature>(),
      Of<GDMCCollationUnitFeature>(),        Of<GDMCScannerChoiceFeature>(),      Of<GDMCBinderUnitFeature>(),
      Of<GDMCEnvFeederFeature>(),            Of<GDMCJobRetentionFeature>(),       Of<GDMCJobRetentionAvailableFeature>(),
      Of<GDMCDriverWorkSpaceSettingFeature>(), Of<GDMCDeviceIsMopierFeature>(),   Of<GDMCPrinterHardDiskFeature>(),
      Of<GDMCMemoryFeature>(),               Of<GDMCDuplexUnitFeature>(),         Of<GDMCScaleFromLargePaperFeature>(),
      Of<GDMCWMColorFeature>(),              Of<GDMCWMFontFeature>(),             Of<GDMCWMFontEscapementFeature>(),
      Of<GDMCWMFirstPageOnlyFeature>(),      Of<GDMCWMFontStyleFeature>(),        Of<GDMCWMShadeLevelFeature>(),
      Of<GDMCNUpBordersChoiceFeature>(),     Of<GDMCNUpPageOrderChoiceFeature>(), Of<GDMCPrintColorAsGrayOptionsFeature>(),
      WithDriver<GDMCBackCoverChoiceFeature>(), Of<GDMCDuplexFeature>(), Of<GDMCKZAutoDuplexScalingFeature>(),
      WithDriver<GDMCPaperSizeFeature>(), WithDriver<GDMCPaperSizeFeature>(GDMCPaperSizeFeature::Mode::kTargetSize),
      WithDriver<GDMCFitToOtherSizeChoiceFeature>(), WithDriver<GDMCInputBinFeature>(),
      WithDriver<GDMCInputBinFeature>(GDMCInputBinFeature::Mode::kOtherPages),
      WithDriver<GDMCInputBinFeature>(GDMCInputBinFeature::Mode::kBackCover), Of<GDMCMediaTypeFeature>(),
      Of<GDMCMediaTypeFeature>(GDMCMediaTypeFeature::Mode::kBackCover), WithDriver<GDMCUseDiffFirstPageChoiceFeature>(),
      Of<GDMCPrintColorAsGrayFeature>(), WithDriver<GDMCPrintQualityFeature>(), Of<GDMCOutputBinFeature>(),
      Of<GDMCStaplingFeature>(), Of<GDMCStaplerChoiceFeature>(), WithDriver<GDMCAccessoryOutputBinsFeature>(),
      WithDriver<GDMCOptionalPaperSourcesFeature>(), Of<GDMCKZTintoraFeature>(), Of<GDMCWatermarksFeature>(),
  };
  return handlers;
}

// The settings tree with a watermark pool, a selected watermark and colour settings.
std::unique_ptr<GAttributeComposite> MakeTree(bool newerColourSettings) {
  std::unique_ptr<GAttributeComposite> tree = dmctest::MakeSettingsTree();
  // Must be in the tree that MakeSettingsTree returns, as must the driver data and document
  // options below; none of them is checked for null.
  MPersistentObject* selected = tree->FindById(attr::kSelectedWatermark);
  selected->Add(new GStringAttribute("Draft", attr::kSelectedWatermarkName));
  // Number and name belong together: 2 is the number of the Draft record in the pool below.
  selected->Add(new GValueAttribute(2, attr::kWatermarks));
  // Every property the watermark features set, so that none is added on first use.
  for (const auto& [id, value] : {std::pair{attr::kWMFontSize, 48}, std::pair{attr::kWMShadeLevel, 224},
                                  std::pair{attr::kWMFontStyle, 0}, std::pair{attr::kWMFirstPageOnly, 2},
                                  std::pair{attr::kWMFontEscapement, 1}, std::pair{attr::kWMCustomAngle, 0},
                                  std::pair{attr::kWMColorRed, 224}, std::pair{attr::kWMColorGreen, 224},
                                  std::pair{attr::kWMColorBlue, 224}, std::pair{attr::kWMFontCharSet, 0}}) {
    selected->Add(new GValueAttribute(static_cast<int16_t>(value), id));
  }
  selected->Add(new GStringAttribute("Arial", attr::kWMFont));
  auto* pool = new GAttributeComposite(attr::kWatermarkPool);
  // The numbers 1 to 3, together with 0, are the range the run later allows for the watermark
  // number.
  for (const auto& [name, number] : {std::pair{"Confidential", 1}, std::pair{"Draft", 2}, std::pair{"Sample", 3}}) {
    auto* record = new GAttributeComposite(attr::kWatermarkRecord);
    record->Add(new GStringAttribute(name, attr::kWatermarkName));
    record->Add(new GValueAttribute(static_cast<int16_t>(number), attr::kWatermarks));
    // Differs from the 224 of the selected watermark, so the two shade levels can be told apart.
    record->Add(new GValueAttribute(128, attr::kWMShadeLevel));
    record->Add(new GStringAttribute("Arial", attr::kWMFont));
    pool->Add(record);
  }
  tree->FindById(attr::kDriverData)->Add(pool);
  MPersistentObject* options = tree->FindById(attr::kDocumentOptions);
  // Both classes are added under the same id, so a lookup finds either one and the handler has to
  // deal with the class it gets.
  if (newerColourSettings) {
    options->Add(new GTintoraEnhancedAttributeVer2(attr::kTintoraSettings, {70, 41, 100, 80, 51, 103, 91, 61, 106, 95}));
  } else {
    options->Add(new GTintoraEnhancedAttribute(attr::kTintoraSettings, {70, 41, 80, 51, 91, 61, 95, 98}));
  }
  return tree;
}

void CheckRange(MPersistentObject* tree, int32_t id, int16_t lowest, int16_t highest, const char* what) {
  // The lowest allowed value is the fallback, so a setting the tree does not have passes the
  // check.
  const int16_t value = AttributeAccess::ValueOr(tree, id, lowest);
  if (value < lowest || value > highest) fuzz::Report(what);
}

void WriteSeeds() {
  // Pairs of flag byte and words. Only the last has flag 2, for the newer colour settings, and
  // none sets bit 0, for unterminated buffers.
  const std::pair<uint8_t, std::u16string> seeds[] = {
      {0, u"ON"},
      {0, u"Custom\n45"},
      {0, u"65561\n-1\n400"},
      {0, u"Lightest Color\nYellow\nArial\nTRUE"},
      {0, u"KALVO_1200_180\nFourUp\nDownThenLeft"},
      {0, u"TRUE\nShortEdge\nB5ISO\nTray1\nHEAVY_GP\nDifferentFirstPage\nUseAlternateSource"},
      {0, u"Stacker-Stapled\nM5103\nStitching\n2parallel\nNotInstalled\nTray3_500"},
      {2, u"Manual\nSmooth\n4-Color\nVivid\nMaximum\nNormal\nBest\nDraft\nDark"},
  };
  for (const auto& [flags, words] : seeds) {
    fuzz::Bytes bytes = {flags};
    for (char16_t c : words) {
      // Low byte first, as the run reads it: flag 0 with the word ON becomes 00 4F 00 4E 00. The
      // line feed between words is written as two bytes in the same way.
      bytes.push_back(static_cast<uint8_t>(c));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    fuzz::WriteSeed(bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static, so it happens in the first run only. It has to stand before the library's
  // registration, which already uses the simulated platform.
  static const int initialized = fuzz::Initialize(WriteSeeds);
  static const OLWString directory = RegisterLibrary();
  (void)initialized;
  if (size == 0) return 0;
  Served& served = TheServed();
  // Sets the reading position back to the first word; without this an input would behave
  // differently depending on the runs before it.
  served = Served();
  served.unterminated = (data[0] & 1) != 0;
  const bool newerColourSettings = (data[0] & 2) != 0;
  // Gives the loop a word to append to, and makes an input of nothing but the flag byte serve one
  // empty word.
  served.words.emplace_back();
  // Needs two bytes for each unit, so an odd byte at the end is dropped: with size 4 the loop
  // reads bytes 1 and 2 and stops at 3.
  for (size_t at = 1; at + 1 < size; at += 2) {
    const auto unit = static_cast<char16_t>(data[at] | data[at + 1] << 8);
    if (unit == u'\n') {
      // Starts a new word even if nothing follows, so two separators in a row, or one at the end,
      // give an empty word.
      served.words.emplace_back();
    } else {
      served.words.back() += unit;
    }
  }
  GDMCLibrary library(directory);
  if (!library.IsLoaded()) fuzz::Report("the configuration library did not load");
  for (const MakeHandler& make : Handlers()) {
    // A new tree for each handler, so that no import sees the changes of another and a failed
    // check belongs to the handler just run.
    std::unique_ptr<GAttributeComposite> tree = MakeTree(newerColourSettings);
    GAttributeComposite changes(attr::kImportedSettings);
    // Copied before the import, which is given the tree itself to change.
    const std::unique_ptr<MPersistentObject> before(tree->DeepCopy());
    // The import runs in any case; only when it answers 0 are the list and the tree compared. The
    // handler is a temporary, and the export below makes another one, so nothing passes from
    // import to export except through the tree and the reading position.
    if (make(library)->Import(tree.get(), &changes) == 0 && (changes.Count() != 0 || !tree->IsEquivalentTo(before.get()))) {
      fuzz::Report("an import that answered 0 changed the settings or the change list");
    }
    // The range checks apply whatever the import answered, so one that reports a change is held to
    // them as well.
    CheckRange(tree.get(), attr::kCopies, 1, 32767, "copies out of range");
    CheckRange(tree.get(), attr::kScaleChoice, 25, 400, "scale out of range");
    CheckRange(tree.get(), attr::kDryTime, 1, 10, "drying time code out of range");
    CheckRange(tree.get(), attr::kWMCustomAngle, -359, 359, "custom angle out of range");
    CheckRange(tree.get(), attr::kWatermarks, 0, 3, "watermark number out of range");
    CheckRange(tree.get(), attr::kDuplex, 0, 2, "duplex out of range");
    (void)make(library)->Export(tree.get());
  }
  return 0;
}
