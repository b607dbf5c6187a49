/*
 * Fetches single colour settings from a settings tree and translates setting numbers through value
 * maps held in such a tree. The named getters fix the object type and kind and pass through
 * ReadSetting, which finds the settings attribute, casts it to the class the reader expects and
 * asks its GetValue. The Map functions are a separate path: they find an association list by id
 * and look up a key in it. Both paths answer a missing or differently typed object with a fallback
 * value instead of an error.
 */
#include "model/colour/TintoraAccessors.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "model/core/GCountedPtr.h"
#include "model/core/MAssociationList.h"

namespace {

enum ObjectType : int32_t { kText = 0, kGraphics = 1, kPhoto = 2, kPage = 3 };
// The same number means different things by class: 0 is the colour map at level 1 but neutral
// grays at levels 3 and 4, and 3 is the page's sRGB colour at level 3 but a per-object extension
// at level 4.
enum Kind : int32_t { kColorMapOrNeutralGrays = 0, kHalftone = 1, kEdgeControl = 2, kSRGB = 3 };

// The settings attribute of the tree as the reader's class; null when there is none or
// it is of another class.
template <class Settings>
const Settings* FindSettings(MPersistentObject* tree) {
  if (tree == nullptr) return nullptr;
  // Both enhanced classes derive from GTintoraAttribute, so a search for that class finds them
  // too, while a search for one enhanced class never matches the other.
  return dynamic_cast<const Settings*>(tree->FindById(attr::kTintoraSettings));
}

// Reads through the class's own GetValue. Kinds that the class accepts without writing
// a byte have no setting to answer.
template <class Settings>
uint16_t ReadSetting(int32_t objectType, int32_t kind, MPersistentObject* tree) {
  const Settings* settings = FindSettings<Settings>(tree);
  // The unwritten kind has to be caught here: GetValue would accept it with 1, and the initial 0
  // below would pass for a real setting.
  if (settings == nullptr || kind == Settings::kUnwrittenKind) return kNoTintoraValue;
  uint8_t value = 0;
  // The fallback 0xFFFF lies outside 0-255, so it cannot be confused with a stored byte.
  return settings->GetValue(objectType, kind, &value) == 0 ? kNoTintoraValue : value;
}

uint16_t ReadByLevel(int32_t objectType, int32_t kind, MPersistentObject* tree, int32_t level) {
  // Only the low byte counts: 0x0103 selects level 3. Other levels, 1 included, go to the level-4
  // reader, which answers kNoTintoraValue if the tree holds another class.
  if ((level & 0xFF) == kTintoraLevelEnhanced) return GetTintoraEnhancedValue(objectType, kind, tree);
  return GetTintoraVer2Value(objectType, kind, tree);
}

// The value of the association whose key holds the key number; null when none.
MPersistentObject* MappedValue(const int32_t& valueMapId, const GCountedPtr& tree, int32_t key) {
  if (tree.IsEmpty()) return nullptr;
  auto* map = dynamic_cast<MAssociationList*>(tree->FindById(valueMapId));
  if (map == nullptr) return nullptr;
  // The probe only carries the key into the search. Narrowing to 16 bits turns 65537 into 1 and an
  // unchecked kNoTintoraValue into -1, so callers should test for that value before mapping.
  const GValueAttribute probe(static_cast<int16_t>(key), 0);
  return map->ValueOf(&probe);
}

}  // namespace

uint16_t GetTintoraValue(int32_t objectType, int32_t kind, MPersistentObject* tree) {
  return ReadSetting<GTintoraAttribute>(objectType, kind, tree);
}

uint16_t GetTintoraEnhancedValue(int32_t objectType, int32_t kind, MPersistentObject* tree) {
  return ReadSetting<GTintoraEnhancedAttribute>(objectType, kind, tree);
}

uint16_t GetTintoraVer2Value(int32_t objectType, int32_t kind, MPersistentObject* tree) {
  return ReadSetting<GTintoraEnhancedAttributeVer2>(objectType, kind, tree);
}

uint16_t GetTextColorMapSetting(MPersistentObject* tree) { return GetTintoraValue(kText, kColorMapOrNeutralGrays, tree); }
uint16_t GetGraphicsColorMapSetting(MPersistentObject* tree) {
  return GetTintoraValue(kGraphics, kColorMapOrNeutralGrays, tree);
}
uint16_t GetPhotoColorMapSetting(MPersistentObject* tree) { return GetTintoraValue(kPhoto, kColorMapOrNeutralGrays, tree); }
uint16_t GetTextHalftoneSetting(MPersistentObject* tree) { return GetTintoraValue(kText, kHalftone, tree); }
uint16_t GetGraphicsHalftoneSetting(MPersistentObject* tree) { return GetTintoraValue(kGraphics, kHalftone, tree); }
uint16_t GetPhotoHalftoneSetting(MPersistentObject* tree) { return GetTintoraValue(kPhoto, kHalftone, tree); }
// The extension exists only at level 4, so a tree with level-3 settings answers kNoTintoraValue
// here.
uint16_t GetTextSRGBExtensionSetting(MPersistentObject* tree) { return GetTintoraVer2Value(kText, kSRGB, tree); }
uint16_t GetGraphicsSRGBExtensionSetting(MPersistentObject* tree) { return GetTintoraVer2Value(kGraphics, kSRGB, tree); }
uint16_t GetPhotoSRGBExtensionSetting(MPersistentObject* tree) { return GetTintoraVer2Value(kPhoto, kSRGB, tree); }
// The counterpart at level 3: one setting for the page, absent from a level-4 tree.
uint16_t GetSRGBColorSetting(MPersistentObject* tree) { return GetTintoraEnhancedValue(kPage, kSRGB, tree); }

uint16_t GetTextEnhancedHalftoneSetting(MPersistentObject* tree, int32_t level) {
  return ReadByLevel(kText, kHalftone, tree, level);
}
uint16_t GetGraphicsEnhancedHalftoneSetting(MPersistentObject* tree, int32_t level) {
  return ReadByLevel(kGraphics, kHalftone, tree, level);
}
uint16_t GetPhotoEnhancedHalftoneSetting(MPersistentObject* tree, int32_t level) {
  return ReadByLevel(kPhoto, kHalftone, tree, level);
}
uint16_t GetTextNeutralGraysSetting(MPersistentObject* tree, int32_t level) {
  return ReadByLevel(kText, kColorMapOrNeutralGrays, tree, level);
}
uint16_t GetGraphicsNeutralGraysSetting(MPersistentObject* tree, int32_t level) {
  return ReadByLevel(kGraphics, kColorMapOrNeutralGrays, tree, level);
}
uint16_t GetPhotoNeutralGraysSetting(MPersistentObject* tree, int32_t level) {
  return ReadByLevel(kPhoto, kColorMapOrNeutralGrays, tree, level);
}
uint16_t GetEdgeControlSetting(MPersistentObject* tree, int32_t level) {
  // Either level accepts the page for this kind and ignores the object type, reading slot 6 at
  // level 3 or slot 9 at level 4.
  return ReadByLevel(kPage, kEdgeControl, tree, level);
}

int16_t LookupMappedValue(const int32_t& valueMapId, const GCountedPtr& tree, int32_t key) {
  // A cast of null stays null, so a missing entry and one of another type both end as 0; a
  // recorded 0 looks the same to the caller.
  auto* value = dynamic_cast<GValueAttribute*>(MappedValue(valueMapId, tree, key));
  return value == nullptr ? 0 : value->Value();
}

OLCString LookupMappedString(const int32_t& valueMapId, const GCountedPtr& tree, int32_t key) {
  auto* value = dynamic_cast<GStringAttribute*>(MappedValue(valueMapId, tree, key));
  return value == nullptr ? OLCString() : value->Value();
}

int16_t MapColorMapValue(const GCountedPtr& tree, int32_t key) {
  return LookupMappedValue(attr::kColorMapValueMap, tree, key);
}
int16_t MapHalftoneValue(const GCountedPtr& tree, int32_t key) {
  return LookupMappedValue(attr::kHalftoneValueMap, tree, key);
}
int16_t MapSRGBExtensionValue(const GCountedPtr& tree, int32_t key) {
  // Shares its map id with MapSRGBColorValue, so a change to that map affects both settings.
  return LookupMappedValue(attr::kSRGBValueMap, tree, key);
}
int16_t MapNeutralGraysValue(const GCountedPtr& tree, int32_t key) {
  return LookupMappedValue(attr::kNeutralGraysValueMap, tree, key);
}
int16_t MapEdgeControlValue(const GCountedPtr& tree, int32_t key) {
  return LookupMappedValue(attr::kEdgeControlValueMap, tree, key);
}
int16_t MapSRGBColorValue(const GCountedPtr& tree, int32_t key) {
  return LookupMappedValue(attr::kSRGBValueMap, tree, key);
}
