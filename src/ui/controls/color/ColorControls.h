#pragma once

class GDialog;
class GUIContext;
class MPersistentObject;

// The controls of the Color page and of the Manual Color Options dialog it opens.
class ColorControls {
 public:
  static constexpr int kManualColorDialog = 14501;

  // Adds the Color page's groups; the PostScript options only when the printer's
  // page-description device writes PostScript, else they are hidden.
  static void AddTo(GDialog& page, GUIContext& context, MPersistentObject* pdlDevice);
};
