#pragma once
// Readers of the colour-control settings for the print pipeline and the writers: typed
// getters of one setting byte of the TintoraSettings attribute in a settings tree, and
// look-ups that turn a setting into the device value a value map of the printer model
// records for it.
//
// Object types: 0 text, 1 graphics, 2 photographs, 3 the page. Every getter answers the
// setting byte (0-255) or kNoTintoraValue when the tree holds no settings attribute of
// the reader's class, or when the arguments name no stored setting.

#include <cstdint>

#include "ol/strings/OLCString.h"

class GCountedPtr;
class MPersistentObject;

inline constexpr uint16_t kNoTintoraValue = 0xFFFF;

// The settings levels: the class under TintoraSettings.
inline constexpr int32_t kTintoraLevel1 = 1;
inline constexpr int32_t kTintoraLevelEnhanced = 3;
inline constexpr int32_t kTintoraLevelVer2 = 4;

// Through the level-1 tables, which every level has.
uint16_t GetTintoraValue(int32_t objectType, int32_t kind, MPersistentObject* tree);
// Only from a GTintoraEnhancedAttribute.
uint16_t GetTintoraEnhancedValue(int32_t objectType, int32_t kind, MPersistentObject* tree);
// Only from a GTintoraEnhancedAttributeVer2.
uint16_t GetTintoraVer2Value(int32_t objectType, int32_t kind, MPersistentObject* tree);

uint16_t GetTextColorMapSetting(MPersistentObject* tree);
uint16_t GetGraphicsColorMapSetting(MPersistentObject* tree);
uint16_t GetPhotoColorMapSetting(MPersistentObject* tree);
uint16_t GetTextHalftoneSetting(MPersistentObject* tree);
uint16_t GetGraphicsHalftoneSetting(MPersistentObject* tree);
uint16_t GetPhotoHalftoneSetting(MPersistentObject* tree);
uint16_t GetTextSRGBExtensionSetting(MPersistentObject* tree);
uint16_t GetGraphicsSRGBExtensionSetting(MPersistentObject* tree);
uint16_t GetPhotoSRGBExtensionSetting(MPersistentObject* tree);
uint16_t GetSRGBColorSetting(MPersistentObject* tree);

// Read through the level-3 reader when the low byte of the level is 3, else through the
// level-4 reader.
uint16_t GetTextEnhancedHalftoneSetting(MPersistentObject* tree, int32_t level);
uint16_t GetGraphicsEnhancedHalftoneSetting(MPersistentObject* tree, int32_t level);
uint16_t GetPhotoEnhancedHalftoneSetting(MPersistentObject* tree, int32_t level);
uint16_t GetTextNeutralGraysSetting(MPersistentObject* tree, int32_t level);
uint16_t GetGraphicsNeutralGraysSetting(MPersistentObject* tree, int32_t level);
uint16_t GetPhotoNeutralGraysSetting(MPersistentObject* tree, int32_t level);
uint16_t GetEdgeControlSetting(MPersistentObject* tree, int32_t level);

// The device value that the value map with the given attribute id records for the key
// (taken as signed 16-bit); 0 when the tree has no such map or the map no such key.
int16_t LookupMappedValue(const int32_t& valueMapId, const GCountedPtr& tree, int32_t key);
// The same for a map of strings; the empty string when nothing is recorded.
OLCString LookupMappedString(const int32_t& valueMapId, const GCountedPtr& tree, int32_t key);

int16_t MapColorMapValue(const GCountedPtr& tree, int32_t key);
int16_t MapHalftoneValue(const GCountedPtr& tree, int32_t key);
int16_t MapSRGBExtensionValue(const GCountedPtr& tree, int32_t key);
int16_t MapNeutralGraysValue(const GCountedPtr& tree, int32_t key);
int16_t MapEdgeControlValue(const GCountedPtr& tree, int32_t key);
int16_t MapSRGBColorValue(const GCountedPtr& tree, int32_t key);
