/*
 * Translates between one colour word and the three separate component values of a watermark.
 * Import splits a table colour into bytes, sets each component and records a copy; export packs
 * the components together and looks for the same colour in the table. Both directions know only
 * the table's colours and return 0 for anything else.
 */
#include "settings/admin/GDMCWMColorFeature.h"

#include <array>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/GDMCLibrary.h"
#include "settings/admin/GDMCWatermarkPartFeature.h"

namespace {

constexpr const char16_t* kWMColorPath = u"printing/Watermarks/WMColor";
constexpr int16_t kInitialComponent = 224;
constexpr std::array<int32_t, 3> kComponents = {attr::kWMColorRed, attr::kWMColorGreen, attr::kWMColorBlue};

// Colours as 0x00BBGGRR.
struct ColorRow {
  uint32_t color;
  const char16_t* word;
};

constexpr ColorRow kWMColorRows[] = {
    {0xFFFFFF, u"Gray"}, {0x0000FF, u"Red"},  {0x00FFFF, u"Yellow"},  {0xFF0000, u"Blue"},
    {0x00FF00, u"Green"}, {0xFFFF00, u"Cyan"}, {0xFF00FF, u"Magenta"},
};

}  // namespace

GDMCWMColorFeature::GDMCWMColorFeature(GDMCLibrary& library) : GDMCFeature(library, std::size(kWMColorRows)) {}

int32_t GDMCWMColorFeature::Import(MPersistentObject* tree, MPersistentObject* changes) {
  MPersistentObject* watermark = GDMCWatermarkPartFeature::SelectedWatermark(tree);
  if (watermark == nullptr) return 0;
  std::array<GValueAttribute*, 3> components{};
  // The components are created before the library is read, so they remain in the watermark even if
  // no usable word follows.
  for (size_t i = 0; i < kComponents.size(); ++i) {
    components[i] = &GDMCWatermarkPartFeature::EnsureValue(*watermark, kComponents[i], kInitialComponent);
  }
  GDMCWideBuffer buffer(kWordCapacity);
  if (!ReadWord(kWMColorPath, buffer)) return 0;
  for (const ColorRow& row : kWMColorRows) {
    if (buffer.Text() != row.word) continue;
    for (size_t i = 0; i < components.size(); ++i) {
      // Index 0 is red in the lowest byte: Cyan, 0xFFFF00, gives red 0, green 255 and blue 255.
      components[i]->SetValue(static_cast<int16_t>((row.color >> (8 * i)) & 0xFF));
      Record(changes, *components[i], Recording::kCopy);
    }
    return 1;
  }
  return 0;
}

int32_t GDMCWMColorFeature::Export(MPersistentObject* watermark) {
  if (watermark == nullptr) return 0;
  uint32_t color = 0;
  for (size_t i = 0; i < kComponents.size(); ++i) {
    // Narrowing to one byte keeps a negative value from spilling into the other components when
    // shifted; a missing component counts as 0.
    const auto component = static_cast<uint8_t>(AttributeAccess::ValueOr(watermark, kComponents[i], 0));
    color |= uint32_t{component} << (8 * i);
  }
  // Only an exact match is exported. Three components of 224 make 0xE0E0E0, which no row holds.
  for (const ColorRow& row : kWMColorRows) {
    if (row.color != color) continue;
    (void)Library().DMCSetExport(kWMColorPath, row.word);
    return 1;
  }
  return 0;
}
