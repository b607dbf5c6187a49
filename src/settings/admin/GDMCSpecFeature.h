/*
 * Gives settings that need no rule of their own a separate class each, without writing code for
 * them. The template only hands its description to GDMCTableFeature, whose import and export do
 * the work of finding the attribute, matching the word and setting or writing it; the number
 * features are made the same way from GDMCSpecNumberFeature, with their lowest and highest value
 * as arguments. Other features also create these classes on the spot to run a dependent setting,
 * as the print quality does with the TrueType setting. A setting that needs a special step gets
 * its own class derived from GDMCTableFeature instead.
 */
#pragma once

#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCNumberFeature.h"
#include "settings/admin/GDMCTableFeature.h"

// A feature that is its table and nothing more: each such feature is its own class, made
// from its one static description.
template <const DMCFeatureSpec& Description>
class GDMCSpecFeature final : public GDMCTableFeature {
 public:
  // The base keeps a reference to the description, not a copy. That holds because a reference used
  // as a template argument must name an object of static storage duration, which outlives the
  // features made from it. No driver is passed, so the base gets its default of null.
  explicit GDMCSpecFeature(GDMCLibrary& library) : GDMCTableFeature(library, Description) {}
};

using GDMCKZSymmetricalMarginsFeature = GDMCSpecFeature<dmc::kKZSymmetricalMargins>;
using GDMCKZEmulateVXMarginsFeature = GDMCSpecFeature<dmc::kKZEmulateVXMargins>;
using GDMCPageOrderFeature = GDMCSpecFeature<dmc::kPageOrder>;
using GDMCIgnoreCollationChoiceFeature = GDMCSpecFeature<dmc::kIgnoreCollationChoice>;
using GDMCBinderChoiceFeature = GDMCSpecFeature<dmc::kBinderChoice>;
using GDMCPatternScalingChoiceFeature = GDMCSpecFeature<dmc::kPatternScalingChoice>;
using GDMCRetChoiceFeature = GDMCSpecFeature<dmc::kRetChoice>;
using GDMCMetChoiceFeature = GDMCSpecFeature<dmc::kMetChoice>;
using GDMCRasterizationChoiceFeature = GDMCSpecFeature<dmc::kRasterizationChoice>;
using GDMCJobRetentionModeChoiceFeature = GDMCSpecFeature<dmc::kJobRetentionModeChoice>;
using GDMCEdgeToEdgeFeature = GDMCSpecFeature<dmc::kEdgeToEdge>;
using GDMCBookletTargetSizeFeature = GDMCSpecFeature<dmc::kBookletTargetSize>;
using GDMCTTAsBitmapSettingFeature = GDMCSpecFeature<dmc::kTTAsBitmapSetting>;
using GDMCScalePageChoiceFeature = GDMCSpecFeature<dmc::kScalePageChoice>;
using GDMCOrientationFeature = GDMCSpecFeature<dmc::kOrientation>;
using GDMCEconoModeFeature = GDMCSpecFeature<dmc::kEconoMode>;
using GDMCManualDuplexFeature = GDMCSpecFeature<dmc::kManualDuplex>;
using GDMCMonoChromeChoiceFeature = GDMCSpecFeature<dmc::kMonoChromeChoice>;
using GDMCCollationUnitFeature = GDMCSpecFeature<dmc::kCollationUnit>;
using GDMCScannerChoiceFeature = GDMCSpecFeature<dmc::kScannerChoice>;
using GDMCBinderUnitFeature = GDMCSpecFeature<dmc::kBinderUnit>;
using GDMCEnvFeederFeature = GDMCSpecFeature<dmc::kEnvFeeder>;
using GDMCJobRetentionFeature = GDMCSpecFeature<dmc::kJobRetention>;
using GDMCJobRetentionAvailableFeature = GDMCSpecFeature<dmc::kJobRetentionAvailable>;
using GDMCDeviceIsMopierFeature = GDMCSpecFeature<dmc::kDeviceIsMopier>;
using GDMCPrinterHardDiskFeature = GDMCSpecFeature<dmc::kPrinterHardDisk>;
using GDMCDuplexUnitFeature = GDMCSpecFeature<dmc::kDuplexUnit>;
using GDMCNUpBordersChoiceFeature = GDMCSpecFeature<dmc::kNUpBordersChoice>;
using GDMCNUpPageOrderChoiceFeature = GDMCSpecFeature<dmc::kNUpPageOrderChoice>;
using GDMCPrintColorAsGrayOptionsFeature = GDMCSpecFeature<dmc::kPrintColorAsGrayOptions>;

// Number features: scale in percent, copies, the driver's work space and the memory in
// megabytes, each refused outside its range.
using GDMCScaleChoiceFeature = GDMCSpecNumberFeature<dmc::kScaleChoice, 25, 400>;
using GDMCCopiesFeature = GDMCSpecNumberFeature<dmc::kCopies, 1, 32767>;
using GDMCMemoryFeature = GDMCSpecNumberFeature<dmc::kMemory, 1, 32767>;
