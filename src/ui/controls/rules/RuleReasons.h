#pragma once
// The string ids the option-conflict rules write as reasons (and show in their boxes),
// and the UI-state ids of their {state, reason} pairs, shared by the rules, the feature
// tips beside the controls they govern and the pages that read the states.

#include <cstdint>

namespace rules {

// Reasons and messages (string ids of the resource module).
inline constexpr int16_t kNoReason = 0;
inline constexpr int16_t kUnavailableWithoutTip = 11902;
inline constexpr uint16_t kDuplexTypeConflict = 5101;
inline constexpr uint16_t kDuplexSizeConflict = 5102;
inline constexpr uint16_t kTrayTypeChanged = 5103;
inline constexpr uint16_t kTraySizeChanged = 5104;
inline constexpr uint16_t kTrayRefusesType = 5105;
inline constexpr uint16_t kTrayRefusesSize = 5106;
inline constexpr int16_t kNeedsFullScale = 5108;
inline constexpr int16_t kNeedsOnePagePerSheet = 5109;
inline constexpr int16_t kNeedsNoTrueTypeBitmaps = 5110;
inline constexpr int16_t kNotWithThisSize = 5111;
inline constexpr int16_t kNotWithThisType = 5112;
inline constexpr int16_t kNeedsHardDiskForCleaning = 5113;
inline constexpr int16_t kNeedsNoBooklet = 5115;
inline constexpr int16_t kNeedsLetterOrA4 = 5116;
inline constexpr int16_t kNeedsNoStaple = 5117;
inline constexpr int16_t kNeedsNoPrintDocumentOn = 5135;
inline constexpr int16_t kSetFromPrinter = 5136;
inline constexpr int16_t kNoSystemPermission = 5137;
inline constexpr int16_t kNoBidirectional = 5144;
inline constexpr int16_t kNeedsNoPageRaster = 5153;
inline constexpr int16_t kNeedsFinishingItem = 5154;
inline constexpr int16_t kNeedsOutputBin = 5159;
inline constexpr int16_t kNeedsMemoryAndDisk = 5160;
inline constexpr int16_t kOtherPageSameTray = 5162;
inline constexpr int16_t kFirstPageSameTray = 5164;
inline constexpr int16_t kNoWatermarkPermission = 5165;
inline constexpr int16_t kNeedsNoFormAssignments = 5166;
inline constexpr int16_t kPrintedOnOtherSize = 5301;
inline constexpr int16_t kOtherPagesSameTray = 6661;
inline constexpr int16_t kAlwaysWithThisSize = 11013;
inline constexpr int16_t kColourNeedsNoTextAsBlack = 14120;
inline constexpr int16_t kColourEffectsConflict = 14121;
inline constexpr int16_t kColourNeedsOnePagePerSheet = 14122;
inline constexpr int16_t kColourNeedsNoPageRaster = 14123;
inline constexpr int16_t kColourNeedsFullScale = 14124;

// The {state, reason} pairs in the UI state composite.
struct StatePair {
  int32_t state;
  int32_t reason;
};
inline constexpr StatePair kDuplexPair{0x4000001C, 0x4000001D};
inline constexpr StatePair kManualDuplexPair{0x4000001F, 0x40000020};
inline constexpr StatePair kCleaningPair{0x40000022, 0x40000023};
inline constexpr StatePair kCleaningSupportedPair{0x40000025, 0x40000026};
inline constexpr StatePair kPagesPerSheetPair{0x40000028, 0x40000029};
inline constexpr StatePair kScalingPair{0x4000002B, 0x4000002C};
inline constexpr StatePair kBookletPair{0x4000002E, 0x4000002F};
inline constexpr StatePair kPrintDocumentOnPair{0x40000031, 0x40000032};
inline constexpr StatePair kAutoConfigurationPair{0x4000003D, 0x4000003E};
inline constexpr StatePair kBidirectionalPair{0x40000040, 0x40000041};
inline constexpr StatePair kPaperSizeNoticePair{0x40000046, 0x40000047};
inline constexpr StatePair kSystemSettingsPair{0x40000049, 0x4000004A};
inline constexpr StatePair kTrueTypeBitmapPair{0x4000004C, 0x4000004D};
inline constexpr StatePair kJobStorageMemoryPair{0x40000091, 0x40000092};
inline constexpr StatePair kSourceTrayPair{0x40000097, 0x40000098};
inline constexpr StatePair kFormTrayAssignmentPair{0x400000D4, 0x400000D5};
inline constexpr StatePair kQuicksetPermissionPair{0x400000DE, 0x400000DF};
inline constexpr StatePair kWatermarkPermissionPair{0x400000E2, 0x400000E3};
inline constexpr StatePair kTextAsBlackPair{0x400000E8, 0x400000E9};
inline constexpr StatePair kGraphicsRasterPair{0x400000EB, 0x400000EC};
inline constexpr StatePair kPageRasterPair{0x400000EE, 0x400000EF};
// The tips of the New watermark button and of the alternative letterhead check box.
inline constexpr StatePair kNewWatermarkTipPair{0x4000005E, 0x4000005F};
inline constexpr StatePair kAltLetterheadTipPair{0x400000F9, 0x400000FA};
// The paper source controls: first page, other pages, back cover.
inline constexpr int32_t kSourceState = 0x40000052;
inline constexpr int32_t kOtherPagesSourceState = 0x40000053;
inline constexpr int32_t kBackCoverSourceState = 0x4000009A;
// Which page the Paper tab shows: 0 all or first page, 1 other pages, 2 back cover.
inline constexpr int32_t kPaperTabPage = 0x40000054;
inline constexpr int16_t kFirstPageTab = 0;
inline constexpr int16_t kOtherPagesTab = 1;
inline constexpr int16_t kBackCoverTab = 2;

// Paper sources.
inline constexpr int16_t kPrinterSelect = 19;

}  // namespace rules
