// Serves arbitrary option words from an administrator configuration library to every
// administrator feature handler: each imports into a fresh settings tree and exports
// again. Words may be of any length and any characters, and the library may write up to
// its buffers' ends without a terminator. Nothing may crash, and the number features
// must never store a value outside their ranges.
//
// Input: one flag byte (bit 0: the library leaves buffers unterminated), then the words
// as UTF-16LE, separated by U+000A; every read gives the next word, round and round.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DMCSettingsTree.h"
#include "FuzzSupport.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/ModuleTable.h"
#include "settings/admin/GDMCBackCoverChoiceFeature.h"
#include "settings/admin/GDMCBookletPrintingChoiceFeature.h"
#include "settings/admin/GDMCDriverWorkSpaceSettingFeature.h"
#include "settings/admin/GDMCDryTimeFeature.h"
#include "settings/admin/GDMCLibrary.h"
#include "settings/admin/GDMCNUpChoiceFeature.h"
#include "settings/admin/GDMCResolutionFeature.h"
#include "settings/admin/GDMCScaleFromLargePaperFeature.h"
#include "settings/admin/GDMCSpecFeature.h"
#include "settings/admin/GDMCStraightPaperPathFeature.h"
#include "settings/admin/GDMCTextAsBlackFeature.h"
#include "settings/admin/GDMCTray1Feature.h"
#include "settings/admin/GDMCWMColorFeature.h"
#include "settings/admin/GDMCWMFontEscapementFeature.h"
#include "settings/admin/GDMCWMFontFeature.h"
#include "settings/admin/GDMCWatermarkPartFeature.h"
#include "settings/devmode/GSettingsLookup.h"

namespace {

struct Served {
  std::vector<std::u16string> words;
  size_t next = 0;
  bool unterminated = false;
};

Served& TheServed() {
  static Served served;
  return served;
}

const std::u16string& NextWord() {
  static const std::u16string empty;
  Served& served = TheServed();
  if (served.words.empty()) return empty;
  return served.words[served.next++ % served.words.size()];
}

template <class Char, class Text>
void Fill(Char* buffer, const Text& text) {
  size_t capacity = 0;
  while (buffer[capacity] != 0) ++capacity;
  const size_t count = text.size() < capacity ? text.size() : capacity;
  for (size_t i = 0; i < count; ++i) buffer[i] = static_cast<Char>(text[i]);
  if (TheServed().unterminated) {
    for (size_t i = count; i <= capacity; ++i) buffer[i] = Char('7');
  } else {
    buffer[count] = 0;
  }
}

int32_t SetContext(const char16_t*) { return 1; }
int32_t SetExport(const char16_t*, const char16_t*) { return 1; }
int32_t Get(const char16_t*, char16_t* value) {
  Fill(value, NextWord());
  return 1;
}
int32_t NamedAttribute(const char16_t*, const char16_t*, char16_t* value) {
  Fill(value, NextWord());
  return 1;
}
int32_t WideToChar(char* narrow, const char16_t* wide) {
  Fill(narrow, std::u16string(wide));
  return 1;
}
char16_t* CharToWide(char16_t* wide, const char* narrow) {
  Fill(wide, std::string(narrow));
  return wide;
}

template <class Function>
FARPROC Export(Function function) {
  return reinterpret_cast<FARPROC>(function);
}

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

using MakeHandler = std::function<std::unique_ptr<GDMCFeature>(GDMCLibrary&)>;

template <class Handler>
MakeHandler Of() {
  return [](GDMCLibrary& library) { return std::make_unique<Handler>(library); };
}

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
      [](GDMCLibrary& library) { return std::make_unique<GDMCBackCoverChoiceFeature>(library, nullptr); },
  };
  return handlers;
}

void CheckRange(MPersistentObject* tree, int32_t id, int16_t lowest, int16_t highest, const char* what) {
  const int16_t value = GSettingsLookup::ValueOr(tree, id, lowest);
  if (value < lowest || value > highest) fuzz::Report(what);
}

void WriteSeeds() {
  for (const std::u16string& words :
       {std::u16string(u"ON"), std::u16string(u"Custom\n45"), std::u16string(u"65561\n-1\n400"),
        std::u16string(u"Lightest Color\nYellow\nArial\nTRUE"), std::u16string(u"KALVO_1200_180\nFourUp\nDownThenLeft")}) {
    fuzz::Bytes bytes = {0};
    for (char16_t c : words) {
      bytes.push_back(static_cast<uint8_t>(c));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    fuzz::WriteSeed(bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = fuzz::Initialize(WriteSeeds);
  static const OLWString directory = RegisterLibrary();
  (void)initialized;
  if (size == 0) return 0;
  Served& served = TheServed();
  served = Served();
  served.unterminated = (data[0] & 1) != 0;
  served.words.emplace_back();
  for (size_t at = 1; at + 1 < size; at += 2) {
    const auto unit = static_cast<char16_t>(data[at] | data[at + 1] << 8);
    if (unit == u'\n') {
      served.words.emplace_back();
    } else {
      served.words.back() += unit;
    }
  }
  GDMCLibrary library(directory);
  if (!library.IsLoaded()) fuzz::Report("the configuration library did not load");
  for (const MakeHandler& make : Handlers()) {
    std::unique_ptr<GAttributeComposite> tree = dmctest::MakeSettingsTree();
    GAttributeComposite changes(attr::kImportedSettings);
    (void)make(library)->Import(tree.get(), &changes);
    CheckRange(tree.get(), attr::kCopies, 1, 32767, "copies out of range");
    CheckRange(tree.get(), attr::kScaleChoice, 25, 400, "scale out of range");
    CheckRange(tree.get(), attr::kDryTime, 1, 10, "drying time code out of range");
    CheckRange(tree.get(), attr::kWMCustomAngle, -359, 359, "custom angle out of range");
    (void)make(library)->Export(tree.get());
  }
  return 0;
}
