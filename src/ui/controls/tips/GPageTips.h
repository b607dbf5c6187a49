#pragma once

class GDialog;
class GUIContext;

// The feature tips of this module's pages: each beside the feature it explains, reading
// the {state, reason} pair that feature's rule writes.
class GPageTips {
 public:
  // The tips of the page or dialog with this template id (none for others).
  static void AddFeatureTips(GDialog& dialog, GUIContext& context);
  // The two tips of the quick-set group (beside Save and Delete), on every document page.
  static void AddQuicksetTips(GDialog& dialog, GUIContext& context);
};
