/*
 * Builds a fresh settings tree in memory: a root composite with id 0 carrying printing settings,
 * document options, physical settings and driver data. A file-local helper turns a list of id and
 * value pairs into one composite of numeric leaves. The builder then adds what that helper cannot
 * make, the string leaves and the nested composites, and hangs each finished branch on the root.
 * Every call allocates new objects, so a test can alter its tree without touching another's.
 */
#include "DMCSettingsTree.h"

#include <initializer_list>
#include <utility>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"

namespace dmctest {
namespace {

// Returns a raw pointer that the caller has to hang on a parent or own itself. An empty list is
// allowed and gives a composite without children, as used for the driver data below.
GAttributeComposite* Composite(int32_t id, std::initializer_list<std::pair<int32_t, int16_t>> values) {
  auto* composite = new GAttributeComposite(id);
  // The pairs are written id first, but GValueAttribute takes the value first, so the order is
  // swapped here. Both are integers, so a mix-up would still compile.
  for (const auto& [attribute, value] : values) composite->Add(new GValueAttribute(value, attribute));
  return composite;
}

}  // namespace

std::unique_ptr<GAttributeComposite> MakeSettingsTree() {
  auto tree = std::make_unique<GAttributeComposite>(0);
  GAttributeComposite* printing = Composite(
      attr::kPrintingSettings,
      {{attr::kKZSymmetricalMargins, 0}, {attr::kKZEmulateVXMargins, 0}, {attr::kDryTime, 4},
       {attr::kStraightPaperPath, 0}, {attr::kPageOrder, 0}, {attr::kBinderChoice, 0},
       {attr::kPatternScalingChoice, 0}, {attr::kRetChoice, 0}, {attr::kMetChoice, 0},
       {attr::kRasterizationChoice, 0}, {attr::kJobRetentionModeChoice, 0}, {attr::kEdgeToEdge, 0},
       {attr::kBookletTargetSize, 1}, {attr::kBookletPrintingChoice, 0}, {attr::kScaleChoice, 100},
       {attr::kScalePageChoice, 0}, {attr::kNUpChoice, 1}, {attr::kNUpBordersChoice, 0},
       {attr::kNUpPageOrderChoice, 0}, {attr::kTextAsBlack, 0}, {attr::kOrientation, 0}, {attr::kEconoMode, 0},
       {attr::kPrintQuality, 0}, {attr::kBackCoverChoice, 0}, {attr::kPrintColorAsGrayOptions, 0},
       {attr::kDMCMediaTypesImported, 0}, {attr::kDuplex, 0}, {attr::kKZAutoDuplexScaling, 0},
       {attr::kPaperSize, 1}, {attr::kFitToOtherSizeChoice, 0}, {attr::kTargetSizeChoice, 1}, {attr::kInputBin, 19},
       {attr::kBackCoverTrayChoice, 19}, {attr::kOutputBin, 0}, {attr::kStapling, 0}, {attr::kStaplerKind, 0},
       {attr::kStaplerChoice, 0}});
  printing->Add(new GStringAttribute("Plain", attr::kBackCoverMediaTypeSetting));
  // The resolution is a composite of its own inside the printing settings, so its values sit one
  // level deeper: 600 by 600 at 1 bit per pixel.
  printing->Add(Composite(attr::kResolution, {{attr::kResolutionX, 600},
                                               {attr::kResolutionY, 600},
                                               {attr::kBitsPerPixel, 1},
                                               {attr::kResolutionLevel, 0}}));
  tree->Add(printing);
  GAttributeComposite* options = Composite(
      attr::kDocumentOptions,
      {{attr::kIgnoreCollationChoice, 0}, {attr::kTTAsBitmapSetting, 0}, {attr::kCopies, 1},
       {attr::kUseDiffFirstPageChoice, 0}, {attr::kInputBinRest, 19}, {attr::kPrintColorAsGray, 0},
       {attr::kKZTintora, 0}});
  options->Add(new GStringAttribute("Plain", attr::kMediaType));
  options->Add(new GStringAttribute("Plain", attr::kMediaTypeRest));
  options->Add(new GAttributeComposite(attr::kSelectedWatermark));
  tree->Add(options);
  tree->Add(Composite(attr::kPhysicalSettings,
                      {{attr::kManualDuplex, 0}, {attr::kTray1, 0}, {attr::kTray1Installed, 0},
                       {attr::kMonoChromeChoice, 0}, {attr::kCollationUnit, 0}, {attr::kScannerChoice, 0},
                       {attr::kBinderUnit, 0}, {attr::kEnvFeeder, 0}, {attr::kJobRetention, 0},
                       {attr::kJobRetentionAvailable, 0}, {attr::kDriverWorkSpaceSetting, 0},
                       {attr::kPrinterHardDisk, 0}, {attr::kMemory, 0}, {attr::kDuplexUnit, 0},
                       {attr::kScaleFromLargePaper, 0}, {attr::kBundles, 0}, {attr::kOutputAccessoryInstalled, 0},
                       {attr::kStaplerAccessoryInstalled, 0}}));
  // The composite went straight into Add above, so no pointer to it is at hand and it is looked up
  // by id. The result is used unchecked, which relies on the branch having been added first.
  MPersistentObject* physical = tree->FindById(attr::kPhysicalSettings);
  // Both strings exist but are empty, so a lookup by id still finds an attribute.
  physical->Add(new GStringAttribute("", attr::kAccessoryOutputBins));
  physical->Add(new GStringAttribute("", attr::kOptionalPaperSources));
  GAttributeComposite* driverData = Composite(attr::kDriverData, {});
  driverData->Add(new GAttributeComposite(attr::kLockedFeatures));
  tree->Add(driverData);
  return tree;
}

}  // namespace dmctest
