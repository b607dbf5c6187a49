#pragma once

class GDialog;
class GUIContext;

// The watermark controls of the Effects page and the Watermark Details dialog that its
// Edit button opens.
class WatermarkControls {
 public:
  static constexpr int kDetailsDialog = 5000;
  static constexpr int kDetailsHelp = 522;

  // First Page Only, the watermark choice and Edit, in that order.
  static void AddToEffects(GDialog& page, GUIContext& context);
};
