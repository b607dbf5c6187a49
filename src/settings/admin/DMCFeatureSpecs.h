#pragma once

#include "settings/admin/GDMCTableFeature.h"

// The static description of every table-driven administrator feature: path, attribute,
// value table, recording and export check. Features with a rule of their own take theirs
// from here too.
namespace dmc {

// Top-level features of the "printing" context.
extern const DMCFeatureSpec kKZSymmetricalMargins;
extern const DMCFeatureSpec kKZEmulateVXMargins;
extern const DMCFeatureSpec kDryTime;
extern const DMCFeatureSpec kStraightPaperPath;
extern const DMCFeatureSpec kPageOrder;
extern const DMCFeatureSpec kIgnoreCollationChoice;
extern const DMCFeatureSpec kBinderChoice;
extern const DMCFeatureSpec kPatternScalingChoice;
extern const DMCFeatureSpec kRetChoice;
extern const DMCFeatureSpec kMetChoice;
extern const DMCFeatureSpec kRasterizationChoice;
extern const DMCFeatureSpec kJobRetentionModeChoice;
extern const DMCFeatureSpec kEdgeToEdge;
extern const DMCFeatureSpec kResolution;
extern const DMCFeatureSpec kBookletTargetSize;
extern const DMCFeatureSpec kTTAsBitmapSetting;
extern const DMCFeatureSpec kBookletPrintingChoice;
extern const DMCFeatureSpec kScaleChoice;
extern const DMCFeatureSpec kScalePageChoice;
extern const DMCFeatureSpec kNUpChoice;
extern const DMCFeatureSpec kTextAsBlack;
extern const DMCFeatureSpec kCopies;
extern const DMCFeatureSpec kOrientation;
extern const DMCFeatureSpec kEconoMode;

// Duplex printing: the duplex word (with its edge below it for export) and the automatic
// scaling of duplex pages.
extern const DMCFeatureSpec kDuplex;
extern const DMCFeatureSpec kKZAutoDuplexScaling;
// The paper size, and the same table for the target size of fit-to-other-size.
extern const DMCFeatureSpec kPaperSize;
extern const DMCFeatureSpec kTargetSize;
extern const DMCFeatureSpec kFitToOtherSizeChoice;
extern const DMCFeatureSpec kUseDiffFirstPageChoice;
extern const DMCFeatureSpec kPrintColorAsGray;

extern const DMCFeatureSpec kPrintQuality;
extern const DMCFeatureSpec kWatermarks;
// Output bins and stapling, refined by the installed output accessory.
extern const DMCFeatureSpec kOutputBin;
extern const DMCFeatureSpec kStapling;
extern const DMCFeatureSpec kStaplerChoice;

// Top-level features of the "physical" context.
extern const DMCFeatureSpec kManualDuplex;
extern const DMCFeatureSpec kTray1;
extern const DMCFeatureSpec kMonoChromeChoice;
extern const DMCFeatureSpec kCollationUnit;
extern const DMCFeatureSpec kScannerChoice;
extern const DMCFeatureSpec kBinderUnit;
extern const DMCFeatureSpec kEnvFeeder;
extern const DMCFeatureSpec kJobRetention;
extern const DMCFeatureSpec kJobRetentionAvailable;
extern const DMCFeatureSpec kDriverWorkSpaceSetting;
extern const DMCFeatureSpec kDeviceIsMopier;
extern const DMCFeatureSpec kPrinterHardDisk;
extern const DMCFeatureSpec kMemory;
extern const DMCFeatureSpec kDuplexUnit;
extern const DMCFeatureSpec kScaleFromLargePaper;

// Sub-features, created by the feature above them.
extern const DMCFeatureSpec kBackCoverChoice;
extern const DMCFeatureSpec kWMFontEscapement;
extern const DMCFeatureSpec kWMFirstPageOnly;
extern const DMCFeatureSpec kWMFontStyle;
extern const DMCFeatureSpec kWMShadeLevel;
extern const DMCFeatureSpec kNUpBordersChoice;
extern const DMCFeatureSpec kNUpPageOrderChoice;
extern const DMCFeatureSpec kPrintColorAsGrayOptions;

}  // namespace dmc
