/*
 * Holds the administrator features as constant data; there are no functions here. Private tables
 * first pair each numeric setting with the word used for it, and the specs after them tie two
 * slash-separated names to a place in the settings tree, an attribute id, one of those tables, a
 * recording mode, an export check and a number. Features whose value is a free number have an
 * empty table. Some tables repeat a number or a word, so the order of their rows matters to a
 * lookup that stops at the first match.
 */
#include "settings/admin/DMCFeatureSpecs.h"

#include <iterator>

#include "model/attributes/AttributeIds.h"

namespace dmc {
namespace {

using Check = DMCFeatureSpec::ExportCheck;
using Recording = GDMCFeature::Recording;

// The tables have static storage, so a spec can refer to its rows for as long as the program runs.
// The words are part of the data: this switch is spelled FALSE and TRUE, others OFF and ON or
// Disabled and Enabled, and they are not interchangeable.
constexpr DMCValueRow kKZSymmetricalMarginsRows[] = {
    {0, u"FALSE"}, {1, u"TRUE"},
};
constexpr DMCValueRow kKZEmulateVXMarginsRows[] = {
    {0, u"FALSE"}, {1, u"TRUE"},
};
constexpr DMCValueRow kStraightPaperPathRows[] = {
    {0, u"OFF"}, {1, u"ON"},
};
constexpr DMCValueRow kPageOrderRows[] = {
    {0, u"FrontToBack"}, {1, u"BackToFront"},
};
constexpr DMCValueRow kIgnoreCollationChoiceRows[] = {
    {0, u"OFF"}, {1, u"ON"},
};
// The numbers skip 2, so a value cannot be used as a row index: BindStacker is 3 but stands in the
// third row, index 2.
constexpr DMCValueRow kBinderChoiceRows[] = {
    {0, u"DontBindThisJob"}, {1, u"BindThisJob"}, {3, u"BindStacker"},
};
constexpr DMCValueRow kPatternScalingChoiceRows[] = {
    {0, u"NeverScalePatterns"}, {1, u"AlwaysScalePatterns"},
};
// MinValue and MaxValue name the ends of the range and repeat numbers of ordinary rows: -1 is also
// NotSupported and 4 is also ON. Reading from the top, -1 gives NotSupported and 4 gives ON, which
// holds only while the two limits stay last.
constexpr DMCValueRow kRetChoiceRows[] = {
    {-1, u"NotSupported"}, {0, u"OFF"}, {1, u"Light"}, {2, u"Medium"}, {3, u"Dark"}, {4, u"ON"}, {-1, u"MinValue"}, {4, u"MaxValue"},
};
// Here ON precedes OFF and the limits again come last, so that from the top -1 gives NotSupported
// and 5 gives PageProtA4. A new highest value would need MaxValue changed along with it.
constexpr DMCValueRow kMetChoiceRows[] = {
    {-1, u"NotSupported"}, {1, u"ON"}, {0, u"OFF"}, {2, u"PageProtOff"}, {3, u"PageProtLetter"}, {4, u"PageProtLegal"}, {5, u"PageProtA4"}, {-1, u"MinValue"}, {5, u"MaxValue"},
};
constexpr DMCValueRow kRasterizationChoiceRows[] = {
    {0, u"RasterizationAuto"}, {1, u"RasterizationVector"}, {2, u"RasterizationGRaster"}, {3, u"RasterizationRaster"},
};
// Unlike the two tables with limits above, each number and each word occurs once, so it can be
// read in both directions.
constexpr DMCValueRow kJobRetentionModeChoiceRows[] = {
    {-1, u"NotSupported"}, {0, u"OFF"}, {1, u"QuickCopy"}, {2, u"ProofNHold"}, {3, u"StoreJob"}, {4, u"PrivatePrint"},
};
// Four states and not a plain switch: 2 says Supported while 0 and 1 are OFF and ON, so testing
// for nonzero would also take -1 and 2 as ON.
constexpr DMCValueRow kEdgeToEdgeRows[] = {
    {-1, u"NotSupported"}, {2, u"Supported"}, {0, u"OFF"}, {1, u"ON"},
};
// The numbers are codes and not dots per inch: 600dpi is 2 and 300dpi is 3, so comparing them does
// not order the resolutions.
constexpr DMCValueRow kResolutionRows[] = {
    {2, u"600dpi"}, {3, u"300dpi"}, {0, u"BRISKO_1200"}, {1, u"KALVO_1200"}, {4, u"KALVO_1200_141"}, {5, u"KALVO_1200_180"}, {6, u"KALVO_1200_212"},
};
// The numbers are the same media codes as in the paper size table, for instance 23 for A4 and 39
// for B4_JIS. Keep the two tables in step when a code changes.
constexpr DMCValueRow kBookletTargetSizeRows[] = {
    {1, u"LETTER"}, {21, u"11X17"}, {6, u"LEGAL"}, {23, u"A4"}, {22, u"A3"}, {39, u"B4_JIS"}, {40, u"B5_JIS"},
};
constexpr DMCValueRow kTTAsBitmapSettingRows[] = {
    {0, u"TTModeOutline"}, {1, u"TTModeBitmap"},
};
constexpr DMCValueRow kBookletPrintingChoiceRows[] = {
    {0, u"OFF"}, {1, u"LeftEdge"}, {2, u"RightEdge"},
};
constexpr DMCValueRow kScalePageChoiceRows[] = {
    {0, u"FitWithoutScaling"}, {1, u"ScaleToFit"},
};
// The number is the count of pages on a sheet, so it can be used in arithmetic, but only these six
// counts have a word; 8, for example, has none.
constexpr DMCValueRow kNUpChoiceRows[] = {
    {1, u"OneUp"}, {2, u"TwoUp"}, {4, u"FourUp"}, {6, u"SixUp"}, {9, u"NineUp"}, {16, u"SixteenUp"},
};
constexpr DMCValueRow kTextAsBlackRows[] = {
    {0, u"FALSE"}, {1, u"TRUE"},
};
// The number is the rotation in degrees: 90 is Landscape and 270 RotatedLandscape. These are not
// the orientation values of a Windows DEVMODE, where portrait is 1 and landscape 2, so a value has
// to be converted between the two.
constexpr DMCValueRow kOrientationRows[] = {
    {0, u"Portrait"}, {90, u"Landscape"}, {270, u"RotatedLandscape"}, {180, u"RotatedPortrait"},
};
constexpr DMCValueRow kEconoModeRows[] = {
    {0, u"FALSE"}, {1, u"TRUE"},
};
// Enabled is 3 and not 1, so this setting cannot be written from a boolean; a stored 1 has no word
// here.
constexpr DMCValueRow kManualDuplexRows[] = {
    {0, u"Disabled"}, {3, u"Enabled"},
};
constexpr DMCValueRow kTray1Rows[] = {
    {0, u"NotInstalled"}, {1, u"Installed"},
};
constexpr DMCValueRow kMonoChromeChoiceRows[] = {
    {0, u"OFF"}, {1, u"ON"},
};
constexpr DMCValueRow kCollationUnitRows[] = {
    {0, u"FALSE"}, {1, u"TRUE"},
};
constexpr DMCValueRow kScannerChoiceRows[] = {
    {0, u"NotInstalled"}, {1, u"Installed"},
};
constexpr DMCValueRow kBinderUnitRows[] = {
    {0, u"NotInstalled"}, {1, u"Installed"},
};
constexpr DMCValueRow kEnvFeederRows[] = {
    {0, u"NotInstalled"}, {1, u"Installed"},
};
constexpr DMCValueRow kJobRetentionRows[] = {
    {0, u"Disabled"}, {1, u"Enabled"},
};
constexpr DMCValueRow kJobRetentionAvailableRows[] = {
    {0, u"FALSE"}, {1, u"TRUE"},
};
// Describes the same attribute as the collation unit table, which words 1 as TRUE where this one
// says Installed.
constexpr DMCValueRow kDeviceIsMopierRows[] = {
    {1, u"Installed"}, {0, u"NotInstalled"},
};
constexpr DMCValueRow kPrinterHardDiskRows[] = {
    {0, u"NotInstalled"}, {1, u"Installed"},
};
constexpr DMCValueRow kDuplexUnitRows[] = {
    {0, u"NotInstalled"}, {1, u"Installed"},
};
constexpr DMCValueRow kScaleFromLargePaperRows[] = {
    {1, u"TRUE"}, {0, u"FALSE"},
};
constexpr DMCValueRow kBackCoverChoiceRows[] = {
    {0, u"NoBackPage"}, {1, u"UseFirstPage"}, {2, u"UseAlternateSource"},
};
constexpr DMCValueRow kWMFontEscapementRows[] = {
    {0, u"Horizontal"}, {1, u"Diagonal"}, {2, u"Vertical"}, {3, u"TopDiagonal"}, {4, u"Custom"},
};
// Zero means AllPages and 2 means NoPages, so zero does not switch the watermark off. NoPages
// stands first although it has the highest number.
constexpr DMCValueRow kWMFirstPageOnlyRows[] = {
    {2, u"NoPages"}, {0, u"AllPages"}, {1, u"FirstPageOnly"},
};
// The numbers combine like bits: Bold 1 and Italic 2 make BoldItalic 3. That is the one
// combination with a word; Bold with Underline would be 5, which no row holds.
constexpr DMCValueRow kWMFontStyleRows[] = {
    {0, u"Regular"}, {1, u"Bold"}, {2, u"Italic"}, {3, u"BoldItalic"}, {4, u"Underline"}, {8, u"Strikeout"},
};
// Higher numbers are lighter, from 0 for Darkest to 255 for Lightest. The steps are 32 wide except
// at the light end, where 255 follows 224, and 232 is an additional level listed first. Its word
// contains a space, which the other words do not, so a reader of these words must not split at
// spaces.
constexpr DMCValueRow kWMShadeLevelRows[] = {
    {232, u"Lightest Color"}, {255, u"Lightest"}, {224, u"VeryLight"}, {192, u"Light"}, {160, u"MediumLight"}, {128, u"Medium"}, {96, u"MediumDark"}, {64, u"Dark"}, {32, u"VeryDark"}, {0, u"Darkest"},
};
constexpr DMCValueRow kNUpBordersChoiceRows[] = {
    {0, u"NoBorders"}, {1, u"PrintBorders"},
};
constexpr DMCValueRow kNUpPageOrderChoiceRows[] = {
    {0, u"RightThenDown"}, {1, u"DownThenRight"}, {2, u"LeftThenDown"}, {3, u"DownThenLeft"},
};
// Here 1 is BlackOnly and 0 is HighQuality, so zero is a real choice and not an absent one.
constexpr DMCValueRow kPrintColorAsGrayOptionsRows[] = {
    {1, u"BlackOnly"}, {0, u"HighQuality"},
};

// ShortEdge is 1 and LongEdge 2. A Windows DEVMODE counts differently, with 1 for simplex, 2 for
// the long edge and 3 for the short edge, so the numbers must not be copied across.
constexpr DMCValueRow kDuplexRows[] = {
    {0, u"FALSE"}, {1, u"ShortEdge"}, {2, u"LongEdge"},
};
constexpr DMCValueRow kKZAutoDuplexScalingRows[] = {
    {1, u"TRUE"}, {0, u"FALSE"},
};
constexpr DMCValueRow kUseDiffFirstPageChoiceRows[] = {
    {0, u"SameFirstPage"}, {1, u"DifferentFirstPage"},
};
constexpr DMCValueRow kFitToOtherSizeChoiceRows[] = {
    {0, u"PrintActualSize"}, {1, u"FitToOtherSize"},
};
// Accepts two vocabularies for one switch: Disable and FALSE are both 0, Enable and TRUE both 1.
// Going from number to word, a search from the top yields Disable or Enable, so swapping the pairs
// would change the word written.
constexpr DMCValueRow kPrintColorAsGrayRows[] = {
    {0, u"Disable"}, {1, u"Enable"}, {0, u"FALSE"}, {1, u"TRUE"},
};
// Several bins share a word: Stacker-Stapled stands for 14, 9 and 3, and Stacker for 13, 15 and 4.
// From number to word the table is unique, but from word to number a search from the top finds 14
// or 13 and never reaches the others. Choosing between them takes more than the word.
constexpr DMCValueRow kOutputBinRows[] = {
    {0, u"Auto"}, {1, u"Top"}, {2, u"Left"}, {14, u"Stacker-Stapled"}, {9, u"Stacker-Stapled"}, {3, u"Stacker-Stapled"},
    {13, u"Stacker"}, {15, u"Stacker"}, {4, u"Stacker"}, {12, u"StackerFaceDown"}, {11, u"StackerFaceUp"}, {10, u"Booklet"},
};
// Ambiguous in both directions. The word 1parallel stands for 1 and 8, and 2parallel for 3 and 9,
// while the number 1 is both 1parallel and Stitching. A search from the top turns 1 into 1parallel
// and 2parallel into 3; moving rows would change these answers. Default is 0 and None is 7, so
// zero does not mean unstapled.
constexpr DMCValueRow kStaplingRows[] = {
    {0, u"Default"}, {1, u"1parallel"}, {2, u"1diagonal"}, {3, u"2parallel"}, {4, u"3parallel"},
    {5, u"6parallel"}, {1, u"Stitching"}, {8, u"1parallel"}, {9, u"2parallel"}, {7, u"None"},
};
constexpr DMCValueRow kStaplerChoiceRows[] = {
    {0, u"FALSE"}, {1, u"TRUE"},
};
// The scale runs through zero: Fast is -2, Normal 0 and Best 1, so the value has to be read as
// signed. Custom is 99 and lies outside the scale, so do not compare it by size.
constexpr DMCValueRow kPrintQualityRows[] = {
    {-2, u"Fast"}, {-1, u"FastNormal"}, {0, u"Normal"}, {1, u"Best"}, {99, u"Custom"},
};
constexpr DMCValueRow kWatermarksRows[] = {
    {0, u"None"}, {1, u"Confidential"}, {2, u"Draft"}, {3, u"Sample"},
};
// Row i holds media code i, except B5 (the code of B5ISO) and the rows after the gaps.
constexpr DMCValueRow kPaperSizeRows[] = {
    {0, u"UNDEFINED"}, {1, u"LETTER"}, {2, u"LETTER_EXTRA"}, {3, u"LETTER_EXTRA_TRANSVERSE"}, {4, u"LETTER_TRANSVERSE"}, {5, u"LETTER_SMALL"},
    {6, u"LEGAL"}, {7, u"LEGAL_EXTRA"}, {8, u"ENV_10"}, {9, u"ENV_11"}, {10, u"ENV_12"}, {11, u"ENV_14"},
    {12, u"ENV_9"}, {13, u"ENV_C5"}, {14, u"ENV_B5"}, {15, u"ENV_DL"}, {16, u"ENV_MONARCH"}, {17, u"EXECUTIVE"},
    {18, u"FOLIO"}, {19, u"LEDGER"}, {20, u"10X14"}, {21, u"11X17"}, {22, u"A3"}, {23, u"A4"},
    {24, u"A4_EXTRA"}, {25, u"A4_TRANSVERSE"}, {26, u"A4_SMALL"}, {27, u"A5"}, {28, u"B4"}, {56, u"B5"},
    {30, u"BSHEET"}, {31, u"CSHEET"}, {32, u"DSHEET"}, {33, u"ESHEET"}, {34, u"NOTE"}, {35, u"QUARTO"},
    {36, u"STATEMENT"}, {37, u"TABLOID"}, {38, u"TABLOID_EXTRA"}, {39, u"B4_JIS"}, {40, u"B5_JIS"}, {71, u"DBL_JAPANESE_POSTCARD"},
    {42, u"EXECUTIVE_JIS"}, {43, u"16K"}, {44, u"8K"}, {45, u"11X17_MAX"}, {46, u"A3_OVERSIZE"}, {47, u"INDEX_CARD_3X5"},
    {48, u"INDEX_CARD_4X6"}, {49, u"INDEX_CARD_5X8"}, {50, u"ENV_A2"}, {51, u"A6_CARD"}, {52, u"ENV_C6"}, {53, u"JISB6"},
    {54, u"JIS_POSTCARD"}, {55, u"POSTCARD"}, {56, u"B5ISO"}, {57, u"A6"}, {58, u"85x13"}, {59, u"JENV_CHOU3"},
    {60, u"JENV_CHOU4"}, {61, u"HAGAKI_CARD"}, {62, u"SUPERB"}, {63, u"425_X_6"}, {69, u"JAPANESE_POSTCARD"}, {70, u"DBL_JAPANESE_POSTCARD_ROTATED"},
    {68, u"12X18"}, {73, u"KZ_GREETING_CARD_ENV"}, {72, u"OfukuHagaki"},
};
// Eleven lines of six rows and a last line of three make 69, so a lost or doubled row stops the
// build; a wrong code or order does not. The number is no bound for the codes, which reach 73 and
// leave out 29, 41 and 64 to 67. Indexing by code fails at 29, whose row holds 56, at 41, whose
// row holds 71, and from 64 on, whose row holds 69. Search by code instead, and mind that 56 finds
// B5 before B5ISO.
static_assert(std::size(kPaperSizeRows) == 69);

}  // namespace

// A const at namespace scope is private to its source file unless an earlier declaration says
// extern, so a new spec needs such a declaration in the header before other code can use it. The
// pair in braces names the steps through the settings tree, with 0 where no step is needed.
const DMCFeatureSpec kKZSymmetricalMargins = {u"printing/KZSymmetricalMargins", u"printing/KZSymmetricalMargins", {attr::kPrintingSettings, 0}, attr::kKZSymmetricalMargins, kKZSymmetricalMarginsRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kKZEmulateVXMargins = {u"printing/KZEmulateVXMargins", u"printing/KZEmulateVXMargins", {attr::kPrintingSettings, 0}, attr::kKZEmulateVXMargins, kKZEmulateVXMarginsRows, Recording::kCopy, Check::kPlain, 254};
// An empty table means that the value is a number without words. The five specs of this kind all
// use the strict check; the plain check appears only beside a table.
const DMCFeatureSpec kDryTime = {u"printing/DryTime", u"printing/DryTime", {attr::kPrintingSettings, 0}, attr::kDryTime, {}, Recording::kCopy, Check::kStrict, 254};
const DMCFeatureSpec kStraightPaperPath = {u"printing/StraightPaperPath", u"printing/StraightPaperPath", {attr::kPrintingSettings, 0}, attr::kStraightPaperPath, kStraightPaperPathRows, Recording::kCopy, Check::kStrict, 254};
// The strict check is not limited to plain numbers: this spec has a table and uses it too, so it
// has to be chosen for each feature.
const DMCFeatureSpec kPageOrder = {u"printing/PageOrder", u"printing/PageOrder", {attr::kPrintingSettings, 0}, attr::kPageOrder, kPageOrderRows, Recording::kNew, Check::kStrict, 254};
// The name begins with printing, yet the attribute lives under the document options. The prefix of
// a name does not settle the group, so look up where the attribute is kept before adding a spec.
const DMCFeatureSpec kIgnoreCollationChoice = {u"printing/IgnoreCollationChoice", u"printing/IgnoreCollationChoice", {attr::kDocumentOptions, 0}, attr::kIgnoreCollationChoice, kIgnoreCollationChoiceRows, Recording::kNone, Check::kPlain, 63};
// The two names differ here, BinderChoice against BindChoice. In most specs they are equal, so a
// copied line can hide such a difference; check both when editing.
const DMCFeatureSpec kBinderChoice = {u"printing/BinderChoice", u"printing/BindChoice", {attr::kPrintingSettings, 0}, attr::kBinderChoice, kBinderChoiceRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kPatternScalingChoice = {u"printing/PatternScalingChoice", u"printing/PatternScalingChoice", {attr::kPrintingSettings, 0}, attr::kPatternScalingChoice, kPatternScalingChoiceRows, Recording::kNone, Check::kPlain, 127};
const DMCFeatureSpec kRetChoice = {u"printing/RetChoice", u"printing/RetChoice", {attr::kPrintingSettings, 0}, attr::kRetChoice, kRetChoiceRows, Recording::kNone, Check::kPlain, 127};
const DMCFeatureSpec kMetChoice = {u"printing/MetChoice", u"printing/MetChoice", {attr::kPrintingSettings, 0}, attr::kMetChoice, kMetChoiceRows, Recording::kNone, Check::kPlain, 127};
const DMCFeatureSpec kRasterizationChoice = {u"printing/RasterizationChoice", u"printing/RasterizationChoice", {attr::kPrintingSettings, 0}, attr::kRasterizationChoice, kRasterizationChoiceRows, Recording::kNone, Check::kPlain, 127};
const DMCFeatureSpec kJobRetentionModeChoice = {u"printing/JobRetentionModeChoice", u"printing/JobRetentionModeChoice", {attr::kPrintingSettings, 0}, attr::kJobRetentionModeChoice, kJobRetentionModeChoiceRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kEdgeToEdge = {u"printing/EdgeToEdge", u"printing/EdgeToEdge", {attr::kPrintingSettings, 0}, attr::kEdgeToEdge, kEdgeToEdgeRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kResolution = {u"printing/Resolution", u"printing/Resolution", {attr::kPrintingSettings, 0}, attr::kResolution, kResolutionRows, Recording::kNone, Check::kPlain, 254};
const DMCFeatureSpec kBookletTargetSize = {u"printing/BookletTargetSize", u"printing/BookletTargetSize", {attr::kPrintingSettings, 0}, attr::kBookletTargetSize, kBookletTargetSizeRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kTTAsBitmapSetting = {u"printing/TTAsBitmapSetting", u"printing/TTAsBitmapSetting", {attr::kDocumentOptions, 0}, attr::kTTAsBitmapSetting, kTTAsBitmapSettingRows, Recording::kNew, Check::kPlain, 254};
const DMCFeatureSpec kBookletPrintingChoice = {u"printing/BookletPrintingChoice", u"printing/BookletPrintingChoice", {attr::kPrintingSettings, 0}, attr::kBookletPrintingChoice, kBookletPrintingChoiceRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kScaleChoice = {u"printing/ScaleChoice", u"printing/ScaleChoice", {attr::kPrintingSettings, 0}, attr::kScaleChoice, {}, Recording::kCopy, Check::kStrict, 127};
const DMCFeatureSpec kScalePageChoice = {u"printing/ScalePageChoice", u"printing/ScalePageChoice", {attr::kPrintingSettings, 0}, attr::kScalePageChoice, kScalePageChoiceRows, Recording::kCopy, Check::kPlain, 127};
const DMCFeatureSpec kNUpChoice = {u"printing/NUpChoice", u"printing/NUpChoice", {attr::kPrintingSettings, 0}, attr::kNUpChoice, kNUpChoiceRows, Recording::kCopy, Check::kPlain, 127};
// Both steps are 0, so no settings group is named for this attribute, unlike in the other specs.
const DMCFeatureSpec kTextAsBlack = {u"printing/TextAsBlack", u"printing/TextAsBlack", {0, 0}, attr::kTextAsBlack, kTextAsBlackRows, Recording::kNew, Check::kPlain, 254};
const DMCFeatureSpec kCopies = {u"printing/Copies", u"printing/Copies", {attr::kDocumentOptions, 0}, attr::kCopies, {}, Recording::kCopy, Check::kStrict, 254};
const DMCFeatureSpec kOrientation = {u"printing/Orientation", u"printing/Orientation", {attr::kPrintingSettings, 0}, attr::kOrientation, kOrientationRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kEconoMode = {u"printing/EconoMode", u"printing/EconoMode", {attr::kPrintingSettings, 0}, attr::kEconoMode, kEconoModeRows, Recording::kCopy, Check::kPlain, 254};
// From here the physical names begin, and these specs all take their attribute from the physical
// settings.
const DMCFeatureSpec kManualDuplex = {u"physical/ManualDuplex", u"physical/ManualDuplex", {attr::kPhysicalSettings, 0}, attr::kManualDuplex, kManualDuplexRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kTray1 = {u"physical/Tray1", u"physical/Tray1", {attr::kPhysicalSettings, 0}, attr::kTray1, kTray1Rows, Recording::kNone, Check::kPlain, 254};
const DMCFeatureSpec kMonoChromeChoice = {u"physical/MonoChromeChoice", u"physical/MonoChromeChoice", {attr::kPhysicalSettings, 0}, attr::kMonoChromeChoice, kMonoChromeChoiceRows, Recording::kNone, Check::kPlain, 31};
// The second name carries the ending Setting, which the first lacks.
const DMCFeatureSpec kCollationUnit = {u"physical/CollationUnit", u"physical/CollationUnitSetting", {attr::kPhysicalSettings, 0}, attr::kCollationUnit, kCollationUnitRows, Recording::kNone, Check::kPlain, 127};
const DMCFeatureSpec kScannerChoice = {u"physical/ScannerChoice", u"physical/ScannerChoice", {attr::kPhysicalSettings, 0}, attr::kScannerChoice, kScannerChoiceRows, Recording::kNone, Check::kPlain, 127};
// The second name is in lower case, and so is that of the duplex unit. Where names are compared
// with regard to case the two spellings are different names, so do not align them.
const DMCFeatureSpec kBinderUnit = {u"physical/BinderUnit", u"physical/binderunit", {attr::kPhysicalSettings, 0}, attr::kBinderUnit, kBinderUnitRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kEnvFeeder = {u"physical/EnvFeeder", u"physical/EnvFeeder", {attr::kPhysicalSettings, 0}, attr::kEnvFeeder, kEnvFeederRows, Recording::kNone, Check::kPlain, 127};
const DMCFeatureSpec kJobRetention = {u"physical/JobRetention", u"physical/JobRetention", {attr::kPhysicalSettings, 0}, attr::kJobRetention, kJobRetentionRows, Recording::kNone, Check::kPlain, 31};
const DMCFeatureSpec kJobRetentionAvailable = {u"physical/JobRetentionAvailable", u"physical/JobRetentionAvailable", {attr::kPhysicalSettings, 0}, attr::kJobRetentionAvailable, kJobRetentionAvailableRows, Recording::kNone, Check::kPlain, 31};
const DMCFeatureSpec kDriverWorkSpaceSetting = {u"physical/DriverWorkSpaceSetting", u"physical/DriverWorkSpaceSetting", {attr::kPhysicalSettings, 0}, attr::kDriverWorkSpaceSetting, {}, Recording::kCopy, Check::kStrict, 254};
// Uses the attribute of the collation unit and not one of its own. Both features therefore act on
// one value: writing Installed here is the same as writing TRUE there, and whichever is written
// last stands.
const DMCFeatureSpec kDeviceIsMopier = {u"physical/DeviceIsMopier", u"physical/DeviceIsMopier", {attr::kPhysicalSettings, 0}, attr::kCollationUnit, kDeviceIsMopierRows, Recording::kNone, Check::kPlain, 31};
const DMCFeatureSpec kPrinterHardDisk = {u"physical/PrinterHardDisk", u"physical/PrinterHardDisk", {attr::kPhysicalSettings, 0}, attr::kPrinterHardDisk, kPrinterHardDiskRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kMemory = {u"physical/Memory", u"physical/Memory", {attr::kPhysicalSettings, 0}, attr::kMemory, {}, Recording::kCopy, Check::kStrict, 63};
const DMCFeatureSpec kDuplexUnit = {u"physical/DuplexUnit", u"physical/duplexunit", {attr::kPhysicalSettings, 0}, attr::kDuplexUnit, kDuplexUnitRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kScaleFromLargePaper = {u"physical/ScaleFromLargePaper", u"physical/ScaleFromLargePaper", {attr::kPhysicalSettings, 0}, attr::kScaleFromLargePaper, kScaleFromLargePaperRows, Recording::kNone, Check::kPlain, 254};
// The name nests the feature below another one, but the attribute does not follow that nesting: it
// is in the printing settings, while its parent UseDiffFirstPageChoice is in the document options.
const DMCFeatureSpec kBackCoverChoice = {u"printing/UseDiffFirstPageChoice/BackCoverChoice", u"printing/UseDiffFirstPageChoice/BackCoverChoice", {attr::kPrintingSettings, 0}, attr::kBackCoverChoice, kBackCoverChoiceRows, Recording::kCopy, Check::kPlain, 254};
// The second step leads from the document options to the selected watermark, so this and the other
// watermark specs concern the watermark chosen at that moment. Selecting another one changes which
// object they describe.
const DMCFeatureSpec kWMFontEscapement = {u"printing/Watermarks/WMFontEscapement", u"printing/Watermarks/WMFontEscapement", {attr::kDocumentOptions, attr::kSelectedWatermark}, attr::kWMFontEscapement, kWMFontEscapementRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kWMFirstPageOnly = {u"printing/Watermarks/WMFirstPageOnly", u"printing/Watermarks/WMFirstPageOnly", {attr::kDocumentOptions, attr::kSelectedWatermark}, attr::kWMFirstPageOnly, kWMFirstPageOnlyRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kWMFontStyle = {u"printing/Watermarks/WMFontStyle", u"printing/Watermarks/WMFontStyle", {attr::kDocumentOptions, attr::kSelectedWatermark}, attr::kWMFontStyle, kWMFontStyleRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kWMShadeLevel = {u"printing/Watermarks/WMShadeLevel", u"printing/Watermarks/WMShadeLevel", {attr::kDocumentOptions, attr::kSelectedWatermark}, attr::kWMShadeLevel, kWMShadeLevelRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kNUpBordersChoice = {u"printing/NUpChoice/NUpBordersChoice", u"printing/NUpChoice/NUpBordersChoice", {attr::kPrintingSettings, 0}, attr::kNUpBordersChoice, kNUpBordersChoiceRows, Recording::kCopy, Check::kPlain, 127};
const DMCFeatureSpec kNUpPageOrderChoice = {u"printing/NUpChoice/NUpPageOrderChoice", u"printing/NUpChoice/NUpPageOrderChoice", {attr::kPrintingSettings, 0}, attr::kNUpPageOrderChoice, kNUpPageOrderChoiceRows, Recording::kCopy, Check::kPlain, 254};
// The bracketed TRUE is part of the name's text in both places and is one of the words in the
// table of PrintColorAsGray; renaming that word would leave this name behind.
const DMCFeatureSpec kPrintColorAsGrayOptions = {u"printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions", u"printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions", {attr::kPrintingSettings, 0}, attr::kPrintColorAsGrayOptions, kPrintColorAsGrayOptionsRows, Recording::kCopy, Check::kPlain, 254};

// Shares its first name with the next spec, so that name alone does not identify a feature; the
// second name tells the edge from the scaling.
const DMCFeatureSpec kDuplex = {u"printing/Duplex", u"printing/Duplex/DuplexEdge", {attr::kPrintingSettings, 0}, attr::kDuplex, kDuplexRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kKZAutoDuplexScaling = {u"printing/Duplex", u"printing/Duplex/KZAutoDuplexScaling", {attr::kPrintingSettings, 0}, attr::kKZAutoDuplexScaling, kKZAutoDuplexScalingRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kPaperSize = {u"printing/PaperSize", u"printing/PaperSize", {attr::kPrintingSettings, 0}, attr::kPaperSize, kPaperSizeRows, Recording::kCopy, Check::kPlain, 254};
// Uses the same table as the paper size, so a change to a size word affects both features. The
// attributes are separate, so the two can hold different sizes.
const DMCFeatureSpec kTargetSize = {u"printing/FitToOtherSizeChoice/TargetSizeChoice", u"printing/FitToOtherSizeChoice/TargetSizeChoice", {attr::kPrintingSettings, 0}, attr::kTargetSizeChoice, kPaperSizeRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kFitToOtherSizeChoice = {u"printing/FitToOtherSizeChoice", u"printing/FitToOtherSizeChoice", {attr::kPrintingSettings, 0}, attr::kFitToOtherSizeChoice, kFitToOtherSizeChoiceRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kUseDiffFirstPageChoice = {u"printing/UseDiffFirstPageChoice", u"printing/UseDiffFirstPageChoice", {attr::kDocumentOptions, 0}, attr::kUseDiffFirstPageChoice, kUseDiffFirstPageChoiceRows, Recording::kCopy, Check::kPlain, 254};
// Combines a table of doubled words with the strict check and the new recording mode, and sits in
// the document options while its options spec uses the printing settings.
const DMCFeatureSpec kPrintColorAsGray = {u"printing/PrintColorAsGray", u"printing/PrintColorAsGray", {attr::kDocumentOptions, 0}, attr::kPrintColorAsGray, kPrintColorAsGrayRows, Recording::kNew, Check::kStrict, 254};

// Not recorded, although the stapling features that follow are. Its words do not determine a
// single bin, so a word taken from here cannot simply be turned back into the number it came from.
const DMCFeatureSpec kOutputBin = {u"printing/OutputBin", u"printing/OutputBin", {attr::kPrintingSettings, 0}, attr::kOutputBin, kOutputBinRows, Recording::kNone, Check::kPlain, 254};
// Lies below StaplerChoice by name, but is a separate attribute with its own table: the choice is
// a switch of 0 and 1, while this holds the kind of stapling. Setting one here does not set the
// other.
const DMCFeatureSpec kStapling = {u"printing/StaplerChoice/Stapling", u"printing/StaplerChoice/Stapling", {attr::kPrintingSettings, 0}, attr::kStapling, kStaplingRows, Recording::kCopy, Check::kPlain, 254};
const DMCFeatureSpec kStaplerChoice = {u"printing/StaplerChoice", u"printing/StaplerChoice", {attr::kPrintingSettings, 0}, attr::kStaplerChoice, kStaplerChoiceRows, Recording::kNew, Check::kPlain, 254};

const DMCFeatureSpec kPrintQuality = {u"printing/PrintQuality", u"printing/PrintQuality", {attr::kPrintingSettings, 0}, attr::kPrintQuality, kPrintQualityRows, Recording::kNew, Check::kPlain, 254};

// Takes the same two steps as the specs for the watermark's font, shade and pages, so the choice
// and its details belong to one object. Unlike those four it uses the strict check.
const DMCFeatureSpec kWatermarks = {u"printing/Watermarks", u"printing/Watermarks", {attr::kDocumentOptions, attr::kSelectedWatermark}, attr::kWatermarks, kWatermarksRows, Recording::kCopy, Check::kStrict, 127};

}  // namespace dmc
