#pragma once

#include "settings/admin/GDMCTableFeature.h"

// The document's watermark, one of the printer's predefined watermarks by number, with
// its look below it (shade, font style, pages, angle, font, colour). The import selects
// the watermark pool's record of the number, lets the look's features fill the selected
// watermark and copies that look back into the record, so that the pool's predefined
// watermark carries the administrator's look. The export writes the word of the selected
// watermark and the look of its pool record.
class GDMCWatermarksFeature final : public GDMCTableFeature {
 public:
  explicit GDMCWatermarksFeature(GDMCLibrary& library);

  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  int32_t Export(MPersistentObject* tree) override;

 private:
  void ImportLook(MPersistentObject* tree, MPersistentObject* changes);
  void ExportLook(MPersistentObject* tree, MPersistentObject* record);
};
