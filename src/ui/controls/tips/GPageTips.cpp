#include "ui/controls/tips/GPageTips.h"

#include <memory>

#include "ui/controls/rules/RuleReasons.h"
#include "ui/controls/tips/GFeatureTipWrapper.h"
#include "ui/dialogs/GDialog.h"

namespace {

struct TipSpec {
  int dialogId;
  int buttonId;
  rules::StatePair pair;
  int style;
  int explainedId;  // the control the tip stands beside, hidden with it (0: none)
};

// In the order of the groups on each page.
constexpr TipSpec kTips[] = {
    {3000, 3013, rules::kDuplexPair, 0, 3011},                 // Finishing: Print on Both Sides
    {3000, 3026, rules::kBookletPair, 0, 3025},                //   Booklet Printing
    {3000, 3018, rules::kPagesPerSheetPair, 0, 3015},          //   Pages per Sheet
    {9000, 3023, rules::kTrueTypeBitmapPair, 0, 0},            // Print Quality Details (PCL XL)
    {13001, 7079, rules::kPageRasterPair, 0, 0},               // Print Quality Details (PCL 5)
    {13001, 3023, rules::kTrueTypeBitmapPair, 0, 0},
    {13001, 9035, rules::kTextAsBlackPair, 0, 0},
    {13001, 9036, rules::kGraphicsRasterPair, 0, 0},
    {6000, 6025, rules::kScalingPair, 0, 6021},                // Effects: % of Normal Size
    {6000, 6026, rules::kPrintDocumentOnPair, 0, 6024},        //   Print Document On
    {5000, 6533, rules::kWatermarkPermissionPair, 0, 0},       // Watermark Details
    {5000, 5020, rules::kNewWatermarkTipPair, 0, 0},
    {2000, 2063, rules::kSourceTrayPair, 0, 2018},             // Paper: source trays
    {2000, 2024, rules::kPaperSizeNoticePair, 0, 2015},        //   paper size notice
    {2000, 2025, rules::kSystemSettingsPair, 1, 2016},         //   custom sizes
    {7000, 7021, rules::kAutoConfigurationPair, 0, 7013},      // Configure
    {7000, 7025, rules::kJobStorageMemoryPair, 0, 7024},
    {7500, 7062, rules::kJobStorageMemoryPair, 0, 7061},       // More Configuration
    {7500, 7078, rules::kAltLetterheadTipPair, 0, 7076},
    {7500, 7074, rules::kFormTrayAssignmentPair, 0, 7073},
};
constexpr int kQuicksetSaveTip = 1013;
constexpr int kQuicksetDeleteTip = 1015;

void AddTip(GDialog& dialog, GUIContext& context, int buttonId, const rules::StatePair& pair, int style,
            int explainedId = 0) {
  dialog.AddWrapper(std::make_unique<GFeatureTipWrapper>(
      std::make_unique<GFeatureTipFeature>(&context, pair.state, pair.reason), buttonId, style, explainedId));
}

}  // namespace

void GPageTips::AddFeatureTips(GDialog& dialog, GUIContext& context) {
  for (const TipSpec& tip : kTips) {
    if (tip.dialogId == dialog.DialogId()) AddTip(dialog, context, tip.buttonId, tip.pair, tip.style, tip.explainedId);
  }
}

void GPageTips::AddQuicksetTips(GDialog& dialog, GUIContext& context) {
  for (int button : {kQuicksetSaveTip, kQuicksetDeleteTip}) {
    AddTip(dialog, context, button, rules::kQuicksetPermissionPair, 1);
  }
}
