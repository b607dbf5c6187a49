#pragma once

#include <cstdint>

struct GUIData;

// This module's own property pages, offered through the five UI_* entry points that
// every extension UI module exports. The count call (no page array yet) and the fill
// call answer the same number of pages for the same sheet; the fill call builds them
// into the entries the host gave, never past the array size it named, with the sheet's
// UI context, and the option-conflict rules after them. A record of another size is
// refused (0) by every call.
//
// Pages: Finishing, Effects, Paper, Job Storage (when JobRetention is not 0), Basics,
// Color (colour devices) for the document sheet; Forms and Configure for the device
// sheet; Finishing alone for a single-page sheet.
class GModulePages {
 public:
  static constexpr int32_t kInterfaceVersion = 2;

  // The count call answers the page count; the fill call builds the pages from the
  // entry in the low 16 bits of `argument` within the array size in its high 16 bits
  // and answers the same count, or 0 when they do not fit or the resource module does
  // not load.
  static uint16_t Initialize(GUIData* data, int32_t argument);
  // Deletes this module's page objects and the sheet's UI context, and lets the
  // resource module go. 0.
  static uint16_t Destroy(GUIData* data);
  // Copies the installed-options configuration into the physical settings. 0.
  static uint16_t ConfigToSettings(GUIData* data);

  // The number of pages this module adds to the sheet the record describes.
  static uint16_t CountPages(const GUIData& data);
};
