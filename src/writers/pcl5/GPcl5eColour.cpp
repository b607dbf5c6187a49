// The colour configuration of the PCL 5 writer: the colour mode from the job, the nine
// palettes (object types) defined at page start with the page's colour-control
// settings, the indexed palettes of images and patterns, and the raster operation with
// its transparency.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/colour/GColorMap.h"
#include "model/colour/GHalftone.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "model/colour/TintoraAccessors.h"
#include "model/core/GCountedPtr.h"
#include "model/graphics/GRasterOperation.h"
#include "pipeline/pjl/PJLJobContext.h"
#include "pipeline/services/JobDriver.h"
#include "writers/pcl5/GPcl5e.h"

namespace {

enum Pcl5eObjectType : int32_t { kPcl5eText = 0, kPcl5eGraphics = 1, kPcl5ePhoto = 2, kPcl5ePage = 3 };
// The colour-control settings by the tables they hold: colour map and halftone per
// object type; neutral greys and halftone per object type with device-wide edge
// control and sRGB; the same with sRGB per object type.
enum Pcl5eSettingsKind : int32_t { kPcl5eBasicSettings = 0, kPcl5eEnhancedSettings = 1, kPcl5ePerObjectSettings = 2 };
constexpr int32_t kPcl5eFirstTable = 0;
constexpr int32_t kPcl5eHalftoneTable = 1;
constexpr int32_t kPcl5eEdgeTable = 2;
constexpr int32_t kPcl5eSRGBTable = 3;
// KZTintora values that use the printer's defaults on the first side only, or on
// every later side.
constexpr int32_t kPcl5eDefaultsAfterFirst = 9;
constexpr int32_t kPcl5eDefaultsOnFirst = 10;

// Image palettes take the ids 4, 5 and 6 for 1, 4 and 8 bits per pixel, and patterns add 3 to
// reach 7, 8 and 9. The two tables below must keep this order, since both are indexed with id - 1.
constexpr uint8_t kPcl5eTextPalette = 1;
constexpr uint8_t kPcl5eImagePalette1Bit = 4;
constexpr uint8_t kPcl5ePatternPaletteOffset = 3;

// The five bytes of each palette's configure-image-data command after its colour space.
constexpr std::array<const char*, 9> kPcl5ePaletteBytes = {
    "#03#08#08#08#08", "#03#08#08#08#08", "#03#08#08#08#08", "#01#01#08#08#08", "#01#04#08#08#08",
    "#01#08#08#08#08", "#01#01#08#08#08", "#01#04#08#08#08", "#01#08#08#08#08"};
// Whose settings each palette carries: text, graphics or photographs.
constexpr std::array<int32_t, 9> kPcl5ePaletteObject = {kPcl5eText,  kPcl5eGraphics, kPcl5ePhoto,
                                                        kPcl5ePhoto, kPcl5ePhoto,    kPcl5ePhoto,
                                                        kPcl5eGraphics, kPcl5eGraphics, kPcl5eGraphics};

// Holds values already mapped for the printer. What a kind does not carry stays 0: srgb is filled
// for per-object settings only, deviceSRGB for enhanced settings only, and edge for both.
struct Pcl5eColourSettings {
  bool present = false;
  int32_t kind = kPcl5eBasicSettings;
  std::array<int32_t, 3> first{};  // colour map or neutral greys
  std::array<int32_t, 3> halftone{};
  std::array<int32_t, 3> srgb{};
  int32_t edge = 0;
  int32_t deviceSRGB = 0;
};

// The settings object of the job (or the defaults that replace it), with its kind.
MPersistentObject* Pcl5eFindSettings(MPersistentObject* tree, int32_t& kind) {
  if (tree == nullptr) return nullptr;
  // If the tree holds several classes of settings, the search order decides, with per-object
  // settings first and basic ones last. When none is found, kind keeps the caller's value.
  if (MPersistentObject* found = tree->FindByClassId(GTintoraEnhancedAttributeVer2::kClassId)) {
    kind = kPcl5ePerObjectSettings;
    return found;
  }
  if (MPersistentObject* found = tree->FindByClassId(GTintoraEnhancedAttribute::kClassId)) {
    kind = kPcl5eEnhancedSettings;
    return found;
  }
  if (MPersistentObject* found = tree->FindByClassId(GTintoraAttribute::kClassId)) {
    kind = kPcl5eBasicSettings;
    return found;
  }
  return nullptr;
}

// One setting byte through the reader of the settings object's own class.
uint8_t Pcl5eSetting(const MPersistentObject* settings, int32_t kind, int32_t objectType, int32_t table) {
  uint8_t value = 0;
  // kind must be the one Pcl5eFindSettings gave with this object, because the static casts rely on
  // it and check nothing. The result of GetValue is ignored, so a read that stores nothing yields
  // 0.
  switch (kind) {
    case kPcl5ePerObjectSettings:
      (void)static_cast<const GTintoraEnhancedAttributeVer2*>(settings)->GetValue(objectType, table, &value);
      break;
    case kPcl5eEnhancedSettings:
      (void)static_cast<const GTintoraEnhancedAttribute*>(settings)->GetValue(objectType, table, &value);
      break;
    default:
      (void)static_cast<const GTintoraAttribute*>(settings)->GetValue(objectType, table, &value);
      break;
  }
  return value;
}

Pcl5eColourSettings Pcl5eReadSettings(const MPersistentObject* settings, int32_t kind, MPersistentObject* attributes) {
  Pcl5eColourSettings values;
  values.present = true;
  values.kind = kind;
  const GCountedPtr tree(attributes);
  const auto mapped = [&](int32_t mapId, int32_t type, int32_t table) {
    return static_cast<int32_t>(LookupMappedValue(mapId, tree, Pcl5eSetting(settings, kind, type, table)));
  };
  const int32_t firstMap = kind == kPcl5eBasicSettings ? attr::kColorMapValueMap : attr::kNeutralGraysValueMap;
  for (int32_t type = kPcl5eText; type <= kPcl5ePhoto; ++type) {
    values.first[type] = mapped(firstMap, type, kPcl5eFirstTable);
    values.halftone[type] = mapped(attr::kHalftoneValueMap, type, kPcl5eHalftoneTable);
    if (kind == kPcl5ePerObjectSettings) values.srgb[type] = mapped(attr::kSRGBValueMap, type, kPcl5eSRGBTable);
  }
  if (kind != kPcl5eBasicSettings) {
    values.edge = mapped(attr::kEdgeControlValueMap, kPcl5ePage, kPcl5eEdgeTable);
    if (kind == kPcl5eEnhancedSettings) values.deviceSRGB = mapped(attr::kSRGBValueMap, kPcl5ePage, kPcl5eSRGBTable);
  }
  return values;
}

}  // namespace

void GPcl5e::ConfigureColour() {
  state_.colourControlKind = kPcl5eBasicSettings;
  MPersistentObject* job = FindState(kJobStateId);
  const auto gray = AttributeAccess::Number(job, attr::kPrintColorAsGray);
  if (pipeline::JobDriver* driver = GetJobDriver()) state_.deviceColourClass = driver->GetDeviceColorClass();
  if (gray) {
    switch (*gray) {
      case 0: state_.colourMode = kColourMode; break;
      // Grey depends on the device class: class 1 gets grey mode and a command to the printer,
      // class 0 gets grey mode without a command, and other classes fall back to unmanaged colour.
      case 1:
        if (state_.deviceColourClass == 1) {
          state_.colourMode = kGreyMode;
          Send("#1B&b1M");
        } else {
          state_.colourMode = state_.deviceColourClass == 0 ? kGreyMode : kUnmanagedColour;
        }
        break;
      case 3: state_.colourMode = kUnmanagedColour; break;
      default: break;
    }
  }
  // Any other mode stops here: no palette is defined, the settings kind stays basic and
  // textAndGraphicsAlike keeps its value.
  if (state_.colourMode != kGreyMode && state_.colourMode != kColourMode) return;

  int32_t kind = kPcl5eBasicSettings;
  MPersistentObject* settings = nullptr;
  if (const auto tintora = AttributeAccess::Number(job, attr::kKZTintora)) {
    settings = Pcl5eFindSettings(job, kind);
    const bool useDefaults = (state_.sideCounter > 0 && *tintora == kPcl5eDefaultsAfterFirst) ||
                             (state_.sideCounter <= 0 && *tintora == kPcl5eDefaultsOnFirst);
    // The defaults replace the job's settings even when none are found; settings is then null and
    // the palettes are defined without them.
    if (useDefaults) settings = Pcl5eFindSettings(job->FindById(attr::kTintoraDefaults), kind);
  }
  Pcl5eColourSettings values;
  if (settings != nullptr) values = Pcl5eReadSettings(settings, kind, GetAttributes());
  // kind can still hold the class found in the job after the lookup of the defaults came back
  // empty, so it counts only when values were read.
  state_.colourControlKind = values.present ? kind : kPcl5eBasicSettings;
  // Only the first table and the halftone are compared, not sRGB. Without settings there is
  // nothing to tell the two apart, so the result is 1.
  state_.textAndGraphicsAlike =
      !values.present || (values.first[kPcl5eText] == values.first[kPcl5eGraphics] &&
                          values.halftone[kPcl5eText] == values.halftone[kPcl5eGraphics])
          ? 1
          : 0;

  const bool extended = values.present && values.kind == kPcl5eBasicSettings;
  for (int32_t id = 1; id <= 9; ++id) {
    std::string text = "#1B&p%fA%A0i6c%fA%A0S#1B*v6W%fB%I1";
    text += kPcl5ePaletteBytes[static_cast<size_t>(id - 1)];
    // Id 7, for example, reads index 6 of both tables: the bytes #01#01#08#08#08 and the graphics
    // object, so registers C and D carry first[1] and halftone[1].
    const int32_t object = kPcl5ePaletteObject[static_cast<size_t>(id - 1)];
    if (extended) text += "#1B*o3W#06#04%fC%I1#1B*t%fD%A0J";
    Send(text, {id, 2, values.first[static_cast<size_t>(object)], values.halftone[static_cast<size_t>(object)]});
  }
  if (values.present && values.kind != kPcl5eBasicSettings) {
    // The template reads registers C, D and E, so the two leading zeros only fill A and B.
    const auto setting = [this](int32_t which, int32_t object, int32_t value) {
      Send("#1B*o4W#09%fC%I1%fD%I1%fE%I1", {0, 0, which, object, value});
    };
    for (int32_t object = kPcl5eText; object <= kPcl5ePhoto; ++object) setting(4, object, values.first[object]);
    if (values.kind == kPcl5ePerObjectSettings) {
      for (int32_t object = kPcl5eText; object <= kPcl5ePhoto; ++object) setting(1, object, values.srgb[object]);
    }
    for (int32_t object = kPcl5eText; object <= kPcl5ePhoto; ++object) setting(0, object, values.halftone[object]);
    // Edge control takes two commands, an on/off flag and then the value itself: an edge of 2
    // sends 1 and then 2, an edge of 0 sends 0 twice.
    setting(2, kPcl5ePage, values.edge != 0 ? 1 : 0);
    setting(3, kPcl5ePage, values.edge);
    if (values.kind == kPcl5eEnhancedSettings) setting(1, kPcl5ePage, values.deviceSRGB);
  }
  // Each definition selected its palette: the text palette is selected again whatever
  // was selected before, and the next indexed image sends its palette.
  state_.objectTypeSent = kNoObjectType;
  SetObjectType(kPcl5eTextPalette);
  // DownloadPalette skips a palette only if both its colours and the object type match the last
  // download, so both records are cleared to keep an old match from surviving the new definitions.
  state_.cachedPalette = GPaletteTable();
  state_.paletteLastDownloaded = kNoObjectType;
}

// Returns 1 when there is a palette for a depth of 1, 4 or 8 bits, and 0 otherwise. Unmanaged
// modes get the same answer, but nothing is sent for them.
int32_t GPcl5e::ConfigureImagePalette(const GPaletteTable* palette, uint8_t bitsPerPixel, int32_t patternFlag) {
  const bool managed = state_.colourMode == kGreyMode || state_.colourMode == kColourMode;
  std::unique_ptr<GPaletteTable> greys;
  // An 8-bit image without a palette is treated as grey, with entry i set to (i, i, i). greys owns
  // that table and must stay in scope until the download, because palette points to it.
  if (bitsPerPixel == 8 && palette == nullptr) {
    std::vector<GRGBColor> levels;
    levels.reserve(256);
    for (int32_t i = 0; i < 256; ++i) {
      const auto level = static_cast<uint8_t>(i);
      levels.emplace_back(level, level, level, 255);
    }
    std::vector<const GRGBColor*> entries;
    for (const GRGBColor& level : levels) entries.push_back(&level);
    greys = std::make_unique<GPaletteTable>(entries);
    palette = greys.get();
  }
  if (palette != nullptr && (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8)) {
    if (managed) {
      EnterPclMode(0, false);
      // A 4-bit pattern gets 4 + 1 + 3 = 8, and an 8-bit image gets 4 + 2 + 0 = 6.
      const uint8_t offset = bitsPerPixel == 1 ? 0 : bitsPerPixel == 4 ? 1 : 2;
      const uint8_t id = static_cast<uint8_t>(kPcl5eImagePalette1Bit + offset +
                                              (patternFlag != 0 ? kPcl5ePatternPaletteOffset : 0));
      DownloadPalette(bitsPerPixel, id, *palette);
    }
    return 1;
  }
  // Without a usable palette nothing is downloaded. Patterns select palette 2, which carries the
  // graphics settings, and images palette 3, which carries those of photographs.
  if (managed) {
    EnterPclMode(0, false);
    SetObjectType(patternFlag != 0 ? 2 : 3);
  }
  return 0;
}

// Only the last download is remembered, so images that alternate between two palette ids send
// their colours again at each switch.
void GPcl5e::DownloadPalette(uint8_t bitsPerPixel, uint8_t paletteId, const GPaletteTable& palette) {
  if (paletteId != state_.objectTypeSent) SetObjectType(paletteId);
  if (palette.IsEquivalentTo(&state_.cachedPalette) && state_.objectTypeSent == state_.paletteLastDownloaded) return;
  state_.paletteLastDownloaded = state_.objectTypeSent;
  EnterPclMode(0, false);
  // The colours are kept as given, before any grey conversion, so that the next incoming palette
  // can be compared with them directly.
  state_.cachedPalette = palette;
  pipeline::JobDriver* driver = GetJobDriver();
  const GrayConversion gray = driver != nullptr ? driver->GetGrayConversion() : model::SelectedGrayConversion();
  // The whole index range of the depth is sent: with 4 bits and a palette of 10 entries, indices
  // 10 to 15 go out as black. Palette entries beyond the range are left out.
  const uint32_t entries = 1u << bitsPerPixel;
  for (uint32_t i = 0; i < entries; ++i) {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    if (i < palette.EntryCount()) {
      const GRGBColor* colour = palette.ColorAt(i);
      red = colour->Red();
      green = colour->Green();
      blue = colour->Blue();
      if (state_.colourMode == kGreyMode) {
        red = green = blue = gray(colour->Red(), colour->Green(), colour->Blue());
      }
    }
    Send("#1B*v%fA%A0a%fB%A0b%fC%A0c%fD%A0I", {red, green, blue, static_cast<int32_t>(i)});
  }
}

// The printer receives the operation and the transparencies on the next entry to a
// language that asks for them.
uint16_t GPcl5e::SetRasterOperation(GRasterOperation* operation) {
  operation->SetChanged(0);
  int32_t rop = state_.rasterOperation;
  int32_t transparency = state_.transparency;
  // A plain code changes the operation alone. A code with transparency holds the operation in its
  // low byte and the transparency in bits 12 to 15: 0xA0CC gives 0xCC with transparency 1, 0x00F0
  // gives 0xF0 with 0. Other kinds leave both as they are.
  if (operation->CodeKind() == GRasterOperation::kRop3) {
    rop = operation->Code();
  } else if (operation->CodeKind() == GRasterOperation::kRop3WithTransparency) {
    rop = operation->Code() & 0xFF;
    transparency = (operation->Code() & 0xF000) == 0xA000 ? 1 : 0;
  }
  // The pending bits of two-valued states are toggled, not set: a second change before the printer
  // was told returns to the value it already has, and the bit is cleared again.
  if (state_.sourceTransparency == 1) {
    state_.pclPending ^= kSourceTransparencyBit;
    state_.sourceTransparency = 0;
  }
  if (transparency != state_.transparency) {
    state_.pclPending ^= kTransparencyBit;
    state_.vectorPending ^= kTransparencyBit;
    state_.transparency = transparency;
  }
  ChangeRasterOperation(rop);
  return TakeStatus();
}

void GPcl5e::ChangeRasterOperation(int32_t rop) {
  if (rop == state_.rasterOperation) return;
  if (state_.capabilities.logicalOperations != 0) {
    state_.pclPending |= kLogicalOperationBit;
    state_.vectorPending |= kLogicalOperationBit;
  } else {
    // The upper four bits of the code are the results where the pattern is 1, the lower four those
    // where it is 0. Equal halves mean that the pattern has no effect: 0xCC ignores it, 0xF0 does
    // not.
    SetPatternIgnored((rop >> 4) == (rop & 0xF) ? 1 : 0);
  }
  state_.rasterOperation = static_cast<int16_t>(rop);
}

// Colour treatment reaches the printer through the colour configuration only.
uint16_t GPcl5e::SetHalftone(GHalftone* halftone) {
  halftone->SetChanged(0);
  return TakeStatus();
}

uint16_t GPcl5e::SetColorMap(GColorMap* map) {
  map->SetChanged(0);
  return TakeStatus();
}
