#pragma once

#include <cstdint>
#include <vector>

#include "driver/GDriver.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/wrappers/GFeature.h"

// The form-to-tray assignments of the device settings (FormToTrayTable): which spooler
// form and which paper type each input tray holds, one assignment per tray, and the tray
// the NT Forms page shows. Every edit is made on a copy of the table that replaces it
// with its change recorded, so the sheet can undo it.
class GFormToTrayLinkFeature : public GFeature {
 public:
  // The tray shown when the current one is not offered.
  static constexpr int16_t kDefaultTray = 6;

  struct Assignment {
    uint16_t form = 0;
    uint16_t mediaType = 0;
    bool operator==(const Assignment&) const = default;
  };

  explicit GFormToTrayLinkFeature(GUIContext* context) : GFeature(context) {}

  // The numbers (and with `names`, the names) of the installed input trays in pool order.
  virtual void ListTrays(std::vector<int16_t>& trays, std::vector<OLWString>* names);

  int16_t CurrentTray();
  void SetCurrentTray(int16_t tray);
  // The tray's form and type; the table's defaults when it has no assignment.
  Assignment FormAndTypeForTray(int16_t tray);
  // Gives the tray the form and type; nothing when it holds them already.
  void Assign(int16_t tray, uint16_t form, uint16_t mediaType);
  // Removes every assignment.
  void ClearAll();
  // Removes the assignments of trays that are no longer installed: `trays` is filled with
  // the installed ones, and only assignments of trays outside it go.
  void RemoveUninstalledTrays(std::vector<int16_t>& trays);
  // The forms the printer offers, to the callback with `userData`; only those within the
  // custom size limits unless the printer scales from large paper.
  int32_t EnumMediaNames(GDriver::FormCallback callback, void* userData);
  int16_t DefaultMediaForLocale();
  // The user-defined paper type names (MediaTypeList), in list order.
  std::vector<OLCString> UserMediaTypes();

 private:
  // Replaces the table by `edit` applied to a copy of it, recording the change; nothing
  // without a table or when `edit` answers false.
  template <class Edit>
  void EditTable(Edit edit);
};
