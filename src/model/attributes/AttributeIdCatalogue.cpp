/*
 * Answers lookups between attribute ids and their names, and lists which attributes hold which
 * others. The entry table is expanded from one macro list, and a second table of positions gives
 * the same entries in name order. Both orders are checked during compilation, so the two binary
 * searches can rely on them at run time. The containment table is separate and is scanned from
 * front to back.
 */
#include "model/attributes/AttributeIdCatalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "model/attributes/AttributeIds.h"

namespace {

using Entry = AttributeIdCatalogue::Entry;
using Containment = AttributeIdCatalogue::Containment;

// The macro is defined just for this expansion. It pairs each id with the spelling of its name as
// text, so the two can't drift apart.
constexpr Entry kEntries[] = {
#define MODEL_ATTRIBUTE_ID_ENTRY(id, name) {id, #name},
    MODEL_ATTRIBUTE_IDS(MODEL_ATTRIBUTE_ID_ENTRY)
#undef MODEL_ATTRIBUTE_ID_ENTRY
};

constexpr size_t kEntryCount = std::size(kEntries);

// Strictly increasing ids: no id twice, and NameOf may search by halving.
constexpr bool IdsStrictlyIncrease() {
  for (size_t i = 1; i < kEntryCount; ++i) {
    // Comparing neighbours is enough: 3, 7, 9 passes, while 3, 7, 7 fails at the last pair because
    // equal ids are refused too.
    if (kEntries[i - 1].id >= kEntries[i].id) return false;
  }
  return true;
}
static_assert(IdsStrictlyIncrease(), "attribute ids must be listed once each, in increasing order");

// Positions of the entries in name order, so that IdOf may search by halving too.
constexpr std::array<uint16_t, kEntryCount> SortedByName() {
  // Positions are stored in 16 bits, so the catalogue can't have more than 65536 entries without
  // positions wrapping.
  std::array<uint16_t, kEntryCount> order{};
  for (size_t i = 0; i < kEntryCount; ++i) order[i] = static_cast<uint16_t>(i);
  // Sorts the positions and leaves the entries in id order. With the names Pen, Brush, Clip at
  // positions 0, 1, 2 the result is 1, 2, 0.
  std::sort(order.begin(), order.end(),
            [](uint16_t a, uint16_t b) { return kEntries[a].name < kEntries[b].name; });
  return order;
}

constexpr std::array<uint16_t, kEntryCount> kByName = SortedByName();

constexpr bool NamesAreUnique() {
  for (size_t i = 1; i < kEntryCount; ++i) {
    // In name order equal names are neighbours, so one pass finds a duplicate. A shared name would
    // leave IdOf able to return just one of its ids.
    if (kEntries[kByName[i - 1]].name == kEntries[kByName[i]].name) return false;
  }
  return true;
}
static_assert(NamesAreUnique(), "every attribute id needs a name of its own");

// The trees of the printer model, the settings and the command states. Trays, bins and media
// are held through the paper-handling devices and pools; the printer holds its devices and
// configuration through its attribute set; the document settings hold what the default
// settings hold (they start as a deep copy of them) plus the job and page copies.
using namespace attr;
// Each pair is the holder followed by what it holds directly. An id may stand under several
// holders, as kPeripheralState does under the printer and both output devices, so walking upward
// from an id can give more than one answer. The order of the pairs shows in the results of
// HeldIds.
constexpr Containment kContainments[] = {
    {kDriverModel, kPrinter},
    {kPrinter, kDeviceConfiguration},
    {kPrinter, kBinPool},
    {kPrinter, kMediaPool},
    {kPrinter, kCapabilityGroup},
    {kPrinter, kOutputDevices},
    {kPrinter, kPeripheralState},
    {kPrinter, kResourceMaps},
    {kPrinter, kDefaultSettings},
    {kPrinter, kJobState},
    {kPrinter, kPageState},
    {kBinPool, kTray},
    {kBinPool, kBin},
    {kOutputDevices, kPDLDevice},
    {kOutputDevices, kPJLDevice},
    {kPDLDevice, kPeripheralState},
    {kPDLDevice, kResourceMaps},
    {kPJLDevice, kPeripheralState},
    {kPJLDevice, kResourceMaps},
    {kCapabilityGroup, kLayoutCapabilities},
    {kCapabilityGroup, kPCLCapabilities},
    {kMediaPool, kMedia},
    {kResourceMaps, kPDLTrayMap},
    {kResourceMaps, kPJLBinMap},
    {kDeviceConfiguration, kInstalledMemory},
    {kDeviceConfiguration, kDuplexUnitInstalled},
    {kDeviceConfiguration, kHardDiskInstalled},
    {kDeviceConfiguration, kMopierInstalled},
    {kDeviceConfiguration, kColorDevice},
    {kDeviceConfiguration, kScannerInstalled},
    {kGraphicState, kBrush},
    {kGraphicState, kPen},
    {kGraphicState, kBundleAttribute2},
    {kGraphicState, kBundleAttribute5},
    {kGraphicState, kClip},
    {kGraphicState, kFillMode},
    {kGraphicState, kRasterOperation},
    {kResolution, kResolutionX},
    {kResolution, kResolutionY},
    {kResolution, kBitsPerPixel},
    {kDefaultSettings, kDriverData},
    {kDocumentSettings, kDriverData},
    {kDocumentSettings, kPrintingSettings},
    {kDocumentSettings, kPageSettings},
    {kPrintingSettings, kPaperSize},
    {kDocumentOptions, kCopies},
    {kDocumentOptions, kTintoraSettings},
    {kPhysicalSettings, kMemory},
    {kDriverData, kWatermarkPool},
    {kDriverData, kLockedFeatures},
    {kDriverData, kCompactSettingsFormat},
    {kExtensionSettingsRoot, kExtensionSettingsList},
    {kExtensionRoot, kExtensionList},
    {kWatermarkPool, kWatermarkRecord},
    {kWatermarkRecord, kWatermarkName},
    {kWatermarkRecord, kWatermarkText},
    {kWatermarkRecord, kWatermarks},
    {kWatermarkRecord, kWatermarkOrigin},
    {kGrayConversionData, kGrayWeightsData},
    {kGrayConversionData, kGrayTablesData},
    {kExtensionList, kExtensionDescriptorText1},
    {kExtensionList, kExtensionDescriptorText2},
    {kExtensionList, kExtensionDescriptorText3},
    {kExtensionList, kExtensionDescriptorText4},
    {kExtensionList, kExtensionDescriptorText5},
    {kExtensionList, kExtensionDescriptorText6},
    {kExtensionList, kExtensionDescriptorText7},
    {kExtensionList, kExtensionIndex},
    {kExtensionList, kExtensionFlags},
    {kExtensionSettingsList, kExtensionIndex},
    {kExtensionSettingsList, kExtensionSettings},
};

}  // namespace

// The span views a constant table that lasts as long as the program, so callers may keep it.
std::span<const Entry> AttributeIdCatalogue::Entries() { return kEntries; }

std::optional<std::string_view> AttributeIdCatalogue::NameOf(int32_t id) {
  const auto found = std::lower_bound(std::begin(kEntries), std::end(kEntries), id,
                                      [](const Entry& entry, int32_t key) { return entry.id < key; });
  // The search stops at the first id not below the one asked for. Among 10, 20, 30 a search for 15
  // stops at 20 and is turned down by the comparison, and one for 35 reaches the end, which must
  // be tested before the entry is read.
  if (found == std::end(kEntries) || found->id != id) return std::nullopt;
  return found->name;
}

std::optional<int32_t> AttributeIdCatalogue::IdOf(std::string_view name) {
  const auto found =
      std::lower_bound(kByName.begin(), kByName.end(), name,
                       [](uint16_t index, std::string_view key) { return kEntries[index].name < key; });
  if (found == kByName.end() || kEntries[*found].name != name) return std::nullopt;
  return kEntries[*found].id;
}

std::span<const Containment> AttributeIdCatalogue::Containments() { return kContainments; }

// Collects direct holdings only, in table order: kBinPool gives kTray, then kBin, while kPrinter
// gives kBinPool but not kTray. A holder without pairs gives an empty list. To reach deeper
// levels, call it again with each id returned.
std::vector<int32_t> AttributeIdCatalogue::HeldIds(int32_t holder) {
  std::vector<int32_t> held;
  for (const Containment& containment : kContainments) {
    if (containment.holder == holder) held.push_back(containment.held);
  }
  return held;
}
