/*
 * Pins down the catalogue that maps attribute ids to names and back and records which id holds
 * which. The first tests walk all entries and check uniqueness, order and lookup in both
 * directions. The next compare chosen entries with literal numbers and names, then try ids and
 * names that must not be found. The last ones check the containment pairs and the lists of held
 * ids derived for a holder. The catalogue is only read, so the tests do not depend on their order.
 */
#include "model/attributes/AttributeIdCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/attributes/AttributeIds.h"

namespace model::test {
namespace {

// The exact count makes this test fail when an entry is added or dropped, so 414 has to change
// together with the catalogue. The sets find duplicates through insert, whose second result is
// false when the key is already present.
TEST(AttributeIdCatalogue, HoldsEveryIdOnceWithANameOfItsOwn) {
  const auto entries = AttributeIdCatalogue::Entries();
  EXPECT_EQ(entries.size(), 414u);
  std::set<int32_t> ids;
  std::set<std::string_view> names;
  for (const auto& entry : entries) {
    EXPECT_TRUE(ids.insert(entry.id).second) << "id listed twice: " << entry.id;
    EXPECT_TRUE(names.insert(entry.name).second) << "name listed twice: " << entry.name;
    EXPECT_FALSE(entry.name.empty()) << entry.id;
  }
}

// Strict less-than between neighbours rules out equal ids as well as wrong order. The bounds are
// also tested per entry, so an id out of range is reported itself even when the order is broken.
TEST(AttributeIdCatalogue, IdsLieBetween63And1261InIncreasingOrder) {
  const auto entries = AttributeIdCatalogue::Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().id, 63);
  EXPECT_EQ(entries.back().id, 1261);
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_GE(entries[i].id, 63);
    EXPECT_LE(entries[i].id, 1261);
    if (i > 0) {
      EXPECT_LT(entries[i - 1].id, entries[i].id) << entries[i].name;
    }
  }
}

// Looking up each entry by id and by name proves that the two directions are inverse to each other
// over the whole catalogue.
TEST(AttributeIdCatalogue, EveryEntryAnswersBothWays) {
  for (const auto& entry : AttributeIdCatalogue::Entries()) {
    EXPECT_EQ(AttributeIdCatalogue::NameOf(entry.id), entry.name);
    EXPECT_EQ(AttributeIdCatalogue::IdOf(entry.name), entry.id);
  }
}

// Holds three separate statements of one fact: the constant from the header, the number as a
// literal and the name as text. Checking only the constant against the catalogue would miss a
// change that shifted both alike.
struct SpotCheck {
  int32_t constant;
  int32_t id;
  std::string_view name;
};

// The ids of the model's trees and of the settings whose stored values carry codes, with the
// first and the last id.
constexpr SpotCheck kSpotChecks[] = {
    {attr::kExtensionUIModules, 63, "ExtensionUIModules"},
    {attr::kPrinter, 76, "Printer"},
    {attr::kTray, 82, "Tray"},
    {attr::kOSTrayMap, 84, "OSTrayMap"},
    {attr::kPDLTrayMap, 85, "PDLTrayMap"},
    {attr::kBinPool, 90, "BinPool"},
    {attr::kBin, 91, "Bin"},
    {attr::kPJLBinMap, 93, "PJLBinMap"},
    {attr::kOutputDevices, 98, "OutputDevices"},
    {attr::kPDLDevice, 101, "PDLDevice"},
    {attr::kPJLDevice, 106, "PJLDevice"},
    {attr::kCapabilityGroup, 112, "CapabilityGroup"},
    {attr::kLayoutCapabilities, 135, "LayoutCapabilities"},
    {attr::kBrush, 154, "Brush"},
    {attr::kBundleAttribute2, 166, "BundleAttribute2"},
    {attr::kBundleAttribute5, 172, "BundleAttribute5"},
    {attr::kRasterOperation, 183, "RasterOperation"},
    {attr::kMediaPool, 189, "MediaPool"},
    {attr::kMedia, 190, "Media"},
    {attr::kDriverSideData, 191, "DriverSideData"},
    {attr::kDriverResourceMap, 194, "DriverResourceMap"},
    {attr::kResourceMaps, 198, "ResourceMaps"},
    {attr::kDeviceConfiguration, 228, "DeviceConfiguration"},
    {attr::kPeripheralState, 243, "PeripheralState"},
    {attr::kGraphicState, 244, "GraphicState"},
    {attr::kJobState, 246, "JobState"},
    {attr::kRasterizationChoice, 255, "RasterizationChoice"},
    {attr::kPageState, 256, "PageState"},
    {attr::kPageMedia, 259, "PageMedia"},
    {attr::kPaperSize, 260, "PaperSize"},
    {attr::kCustomMediaSizes, 276, "CustomMediaSizes"},
    {attr::kUIState, 283, "UIState"},
    {attr::kKZTintora, 304, "KZTintora"},
    {attr::kAutoConfigState, 313, "AutoConfigState"},
    {attr::kDriverModel, 353, "DriverModel"},
    {attr::kDefaultSettings, 359, "DefaultSettings"},
    {attr::kDocumentSettings, 360, "DocumentSettings"},
    {attr::kPrintingSettings, 362, "PrintingSettings"},
    {attr::kPageSettings, 363, "PageSettings"},
    {attr::kDocumentOptions, 364, "DocumentOptions"},
    {attr::kPhysicalSettings, 365, "PhysicalSettings"},
    {attr::kDriverData, 366, "DriverData"},
    {attr::kExtensionSettingsRoot, 367, "ExtensionSettingsRoot"},
    {attr::kExtensionRoot, 368, "ExtensionRoot"},
    {attr::kWatermarkPool, 378, "WatermarkPool"},
    {attr::kWatermarkRecord, 380, "WatermarkRecord"},
    {attr::kFormToTrayTable, 510, "FormToTrayTable"},
    {attr::kMediaTypeList, 701, "MediaTypeList"},
    {attr::kPageOrder, 710, "PageOrder"},
    {attr::kKZEmulateVXMargins, 711, "KZEmulateVXMargins"},
    {attr::kMemory, 925, "Memory"},
    {attr::kCompactSettingsFormat, 940, "CompactSettingsFormat"},
    {attr::kExtensionList, 987, "ExtensionList"},
    {attr::kExtensionSettingsList, 997, "ExtensionSettingsList"},
    {attr::kExtensionSettings, 998, "ExtensionSettings"},
    {attr::kScannerInstalled, 1011, "ScannerInstalled"},
    {attr::kLockedFeatures, 1102, "LockedFeatures"},
    {attr::kWatermarks, 1112, "Watermarks"},
    {attr::kSimplexOnlyMediaTypes, 1132, "SimplexOnlyMediaTypes"},
    {attr::kCustomPaperWidth, 1260, "CustomPaperWidth"},
    {attr::kCustomPaperHeight, 1261, "CustomPaperHeight"},
};

TEST(AttributeIdCatalogue, NamedConstantsNumbersAndNamesAgreeWithTheTrees) {
  for (const SpotCheck& check : kSpotChecks) {
    SCOPED_TRACE(std::string(check.name));
    // Guards the number itself. Stored data refers to ids by number, so a renumbered constant must
    // fail here even if the catalogue agrees with it.
    EXPECT_EQ(check.constant, check.id);
    EXPECT_EQ(AttributeIdCatalogue::NameOf(check.id), check.name);
    EXPECT_EQ(AttributeIdCatalogue::IdOf(check.name), check.id);
  }
}

// 64, 75, 254, 1001 and 1259 lie inside the range 63 to 1261 but belong to no entry, so a lookup
// that tested only the range would fail here. 62 and 1262 are the direct neighbours of the range.
TEST(AttributeIdCatalogue, UnknownIdsAreNotFound) {
  // Below, between and above the catalogue's ids, the UI's private values, and the extremes.
  for (const int32_t id : {0, -1, 62, 64, 75, 254, 1001, 1259, 1262, 0x40000000, 0x40000001,
                           std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    EXPECT_EQ(AttributeIdCatalogue::NameOf(id), std::nullopt) << id;
  }
}

TEST(AttributeIdCatalogue, NamesMatchExactlyOrAreNotFound) {
  // The explicit length 8 keeps the trailing NUL in the string. A comparison that stopped at the
  // NUL would see "Printer" and wrongly answer 76.
  const std::string withNul("Printer\0", 8);
  // The variants of DeviceConfiguration differ by case, a space at either end, a missing or an
  // extra tail, or the k of the constant. "228" is its id written as digits, which must not be
  // taken for a name.
  for (const std::string_view name :
       {std::string_view(""), std::string_view("devicecONFIGURATION"),
        std::string_view("DEVICECONFIGURATION"), std::string_view("DeviceConfiguration "),
        std::string_view(" DeviceConfiguration"), std::string_view("DeviceConfig"),
        std::string_view("DeviceConfigurationX"), std::string_view("kDeviceConfiguration"),
        std::string_view("228"), std::string_view("GTray"), std::string_view(withNul),
        std::string_view("AAAA"), std::string_view("zzzz")}) {
    EXPECT_EQ(AttributeIdCatalogue::IdOf(name), std::nullopt) << std::string(name);
  }
}

// Uniqueness applies to the pair, not to the held id: 366 is held by both 359 and 360. A holder
// may not hold itself, and both ends must have a name in the catalogue.
TEST(AttributeIdCatalogue, ContainmentsJoinCataloguedIdsOnceEach) {
  std::set<std::pair<int32_t, int32_t>> seen;
  for (const auto& containment : AttributeIdCatalogue::Containments()) {
    EXPECT_TRUE(AttributeIdCatalogue::NameOf(containment.holder).has_value()) << containment.holder;
    EXPECT_TRUE(AttributeIdCatalogue::NameOf(containment.held).has_value()) << containment.held;
    EXPECT_NE(containment.holder, containment.held);
    EXPECT_TRUE(seen.insert({containment.holder, containment.held}).second)
        << containment.holder << " > " << containment.held;
  }
}

// Comparing vectors makes the order part of the expectation. 366 must give 378, 1102, 940 in just
// that order, which is not ascending, so sorting the result would break this test.
TEST(AttributeIdCatalogue, HeldIdsFollowTheModelTrees) {
  using Ids = std::vector<int32_t>;
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(353), Ids({76}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(98), Ids({101, 106}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(112), Ids({135, 136}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(198), Ids({85, 93}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(359), Ids({366}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(366), Ids({378, 1102, 940}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(360), Ids({366, 362, 363}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(90), Ids({82, 91}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(189), Ids({190}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(249), Ids({323, 324, 325}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(997), Ids({995, 998}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(987),
            Ids({988, 989, 990, 991, 992, 993, 994, 995, 996}));
  EXPECT_EQ(AttributeIdCatalogue::HeldIds(244), Ids({154, 160, 166, 172, 177, 182, 183}));

  const Ids printer = AttributeIdCatalogue::HeldIds(76);
  // For the printer only the presence of these seven ids is required; further ids and their order
  // are left open.
  for (const int32_t held : {228, 90, 189, 112, 98, 243, 198}) {
    EXPECT_NE(std::find(printer.begin(), printer.end(), held), printer.end()) << held;
  }
  // The printing settings carry the paper size in place of the page's media.
  const Ids printing = AttributeIdCatalogue::HeldIds(362);
  // By the spot checks above, 260 is PaperSize and 259 is PageMedia.
  EXPECT_NE(std::find(printing.begin(), printing.end(), 260), printing.end());
  EXPECT_EQ(std::find(printing.begin(), printing.end(), 259), printing.end());
}

// 190, 82 and 1261 are catalogued but hold nothing; 0, 62 and 0x40000001 are unknown. Both cases
// give an empty list, so a caller who must tell them apart has to ask NameOf.
TEST(AttributeIdCatalogue, LeavesAndUnknownIdsHoldNothing) {
  for (const int32_t id : {190, 82, 1261, 0, 62, 0x40000001}) {
    EXPECT_TRUE(AttributeIdCatalogue::HeldIds(id).empty()) << id;
  }
}

}  // namespace
}  // namespace model::test
