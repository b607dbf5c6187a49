#pragma once

#include <cstdint>
#include <vector>

#include "driver/GDriver.h"
#include "model/media/GCustomMediaSize.h"
#include "ol/strings/OLCString.h"
#include "settings/codec/SettingsRecords.h"
#include "ui/wrappers/GValueFeature.h"

// The user's custom paper sizes (CustomMediaSizes) and the working size the Custom Paper
// Size dialog edits (a size kept in the UI state, shared by every wrapper of the dialog):
// looked up by code or name, defined and deleted through the driver, shown in inches or
// millimetres within the printer's custom size limits. The value is the paper size.
class GCustomPaperFeature : public GValueFeature {
 public:
  static constexpr int32_t kWorkingSizeId = settings_records::kCustomSizePrototype;
  // A code from here up to the last custom code is a custom size.
  static constexpr int16_t kFirstCustomCode = 0x4000;
  static constexpr int16_t kLastCustomCode = 17383;

  explicit GCustomPaperFeature(GUIContext* context);

  static bool IsCustomCode(int16_t code) { return code >= kFirstCustomCode && code <= kLastCustomCode; }

  int16_t GetState() override;
  // Sets the paper size as the Paper tab does, with its checks against the limits.
  int SetValue(int16_t code) override;
  int HasChanged() override;

  // A new working size: an unnamed one with the dimensions of a standard paper, or a copy
  // of the stored custom size of the code (Letter's dimensions when there is none).
  void SelectForEditing(int16_t code);
  OLCString WorkingName();
  void SetWorkingName(const OLCString& name);
  uint32_t WorkingWidth();
  uint32_t WorkingHeight();
  void SetWorkingWidth(uint32_t width);
  void SetWorkingHeight(uint32_t height);
  int16_t WorkingCode();
  // The limits, in the current unit.
  uint32_t MinWidth() const { return minSize_.Size().width; }
  uint32_t MinHeight() const { return minSize_.Size().height; }
  uint32_t MaxWidth() const { return maxSize_.Size().width; }
  uint32_t MaxHeight() const { return maxSize_.Size().height; }
  // The unit the dialog shows (hundredths of an inch or micrometres), applied to every
  // size it holds.
  int32_t GetUnits();
  void SetUnits(int32_t unit);

  // The stored size of this name (ignoring case) or code; null when there is none.
  GCustomMediaSize* FindByName(const OLCString& name);
  GCustomMediaSize* FindById(int16_t code);
  // The stored sizes in list order.
  std::vector<GCustomMediaSize*> StoredSizes();
  // A stored size has the working name and the working size.
  bool WorkingMatchesStored();
  // The working size, stood upright, lies within the limits (or the limits are unknown).
  bool WorkingWithinLimits();
  // A stored size has this name and the working size.
  bool WorkingMatchesStoredAs(const OLCString& name);
  // A standard form has the working name.
  bool IsBuiltinFormName();
  // Stores the working size (upright) with a free code and its form; the driver's answer.
  int32_t DefineWorkingSize();
  // Deletes the stored size of the working name and its form.
  void DeleteWorkingSize();
  bool CustomListChanged();
  bool CanDefine();
  int32_t EnumForms(GDriver::BuiltinFormCallback callback, void* userData);
  void SelectPaperSize(int16_t code);

 private:
  GCustomMediaSize* Working();
  MPersistentObject* CustomList();
  // Records the working size as it is now, so the change can be undone.
  void NoteWorkingChange();
  void SetLimits();
  void PutWorking(GCustomMediaSize* size);

  GCustomMediaSize minSize_;
  GCustomMediaSize maxSize_;
};
