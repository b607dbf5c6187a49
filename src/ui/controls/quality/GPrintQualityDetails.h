#pragma once

#include <cstdint>
#include <memory>

class GModalDialog;
class GUIContext;

// Print Quality Details, the modal dialog of the Finishing page's "Details..." button.
// Its template and groups follow the printer's writer: PCL XL (raster compression), PCL
// 5 (rendering mode) or PostScript (neither, and no TrueType option).
class GPrintQualityDetails {
 public:
  static constexpr int kPclXlDialog = 9000;
  static constexpr int kPcl5Dialog = 13001;
  static constexpr int kPostScriptDialog = 13000;
  static constexpr uint16_t kHelpContext = 332;

  // The template for a writer class id, 0 for a class the module has none for.
  static int DialogIdFor(uint16_t writerClass);
  // The dialog with its groups, tips and help table; null for a class without a template.
  static std::unique_ptr<GModalDialog> Build(GUIContext& context, uint16_t writerClass);
};
