#pragma once
// The vocabulary of the compact settings stream shared by its writer and reader: the marker
// that heads every stream, the record types (the first byte of each record) and the
// attribute ids the reader treats specially.

#include <cstddef>
#include <cstdint>

namespace settings_records {

inline constexpr uint8_t kMarkerByte = 115;
inline constexpr size_t kMarkerCount = 20;
// Containers nest at most this deep; deeper data is refused.
inline constexpr int kMaxDepth = 32;
// The persistence version of every class with a record, and of the font list.
inline constexpr uint32_t kVersion = 1;
inline constexpr uint32_t kFontListVersion = 3;

enum RecordType : uint8_t {
  kEndOfChildren = 0,
  kComposite = 1,
  kState = 2,
  kValue = 3,
  kColourControl = 4,
  kRange = 5,
  kDisplayString = 6,
  kString = 7,
  kFormToTrayTable = 8,
  kEnum = 9,
  kFormToTrayEntry = 10,
  kCustomSize = 11,
  kFontLists = 12,
  kFontList = 14,
  kAssociationList = 15,
  kMappingList = 16,
  kAssociation = 17,
  kMapping = 18,
  kEnhancedColourControl = 19,
  kEnhancedColourControl2 = 20,
  kSmallValue = 110,
  kLargestSmallValue = 130,
};
inline constexpr int16_t kSmallValueLimit = kLargestSmallValue - kSmallValue;

// How an association's value is written.
enum AssociationValueKind : uint16_t {
  kTextValue = 0,
  kNumberValue = 1,
  kSelectionValue = 2,
  kObjectValue = 9,
};

inline constexpr int32_t kDocumentSettings = 360;
inline constexpr int32_t kPhysicalSettings = 365;
inline constexpr int32_t kDriverData = 366;
inline constexpr int32_t kExtensionRoot = 368;
inline constexpr int32_t kUIState = 283;
inline constexpr int32_t kImportedSettings = 1101;
inline constexpr int32_t kMediaTypeList = 701;
inline constexpr int32_t kFontSelections = 314;
inline constexpr int32_t kTemplateOnly = 63;
inline constexpr int32_t kAlwaysKept = 0x40000018;
inline constexpr int32_t kWatermarkPool = 378;
inline constexpr int32_t kWatermarkPrototype = 380;
inline constexpr int32_t kCustomSizes = 276;
inline constexpr int32_t kCustomSizePrototype = 0x40000019;
inline constexpr int32_t kQuicksetList = 375;
inline constexpr int32_t kQuicksetName = 376;
inline constexpr int32_t kQuicksetKind = 1124;
inline constexpr int32_t kQuicksetPool = 0x4000005C;

}  // namespace settings_records
