#pragma once

#include <cstdint>
#include <memory>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/wrappers/GFeature.h"

class MCountedPtrIterator;

// The paper type of the page the Paper tab shows (all or first pages, other pages, back
// cover): stored as a key name ("Plain", "Labels", empty for automatic), shown by the
// type's text, or by its own name for a user's type. Choosing a type also sets the gloss
// finish and, in the automatic colour modes, the colour settings transparencies need.
class GMediaTypeFeature : public GFeature {
 public:
  static constexpr uint16_t kAutomatic = 11101;
  static constexpr uint16_t kFirstUserType = 11144;

  explicit GMediaTypeFeature(GUIContext* context);
  ~GMediaTypeFeature() override;

  int16_t GetState() override;

  // The settings hold a form-to-tray table that assigns something.
  bool HasFormToTrayAssignments() const;
  // The table assigns this type to the current paper size.
  bool IsTypeAssigned(uint16_t stringId) const;
  // The user's own types, in list order.
  void BeginUserTypes();
  bool NextUserType(OLWString& name);
  // What the list shows for the stored type of the current tab.
  void GetTypeName(OLCString& name) const;
  // Stores the type chosen in the list: its key, or a user type's own name.
  void SetType(const OLCString& text, uint16_t stringId);
  int HasChanged() const;

 private:
  int16_t Tab() const;
  int32_t TypeIdOfTab() const;
  uint16_t StoredTypeId(int32_t settingId) const;
  void StoreKey(const OLCString& key);
  void FollowGloss(uint16_t chosen);
  void FollowColourMode();

  std::unique_ptr<MCountedPtrIterator> userTypes_;
};
