/*
 * Exercises the translation between a printer driver's own settings and the public fields of a
 * Windows DEVMODE, in both directions. A typical test adjusts a fake driver, builds a handler on
 * it, changes settings and calls Refresh to carry them into the DEVMODE. It then strips a copy
 * down to the public part, alters that as an application would, and merges it back to see which
 * settings result. Other tests call validation, the quality and media type lookups or
 * PublicToSettings directly. The fake driver's configuration, host flags and installed options
 * decide what a handler accepts, so tests usually change them before building the handler or
 * before the next call that reads them.
 */
#include "model/attributes/AttributeAccess.h"
#include "settings/devmode/GDevModeHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DevModeTestSupport.h"
#include "FakeDevModeDriver.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GFormToTrayDatabase.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "support/WorldTest.h"

namespace devmode::test {
namespace {

// GoogleTest builds a new fixture object for each test, so whatever a test does to the driver ends
// with that test. Within one test the driver is shared by its handlers and loop passes, which is
// why loops set again what they vary.
class GDevModeHandlerTest : public plat::test::WorldTest {
 protected:
  std::string MediaType(GDevModeConverter& handler) {
    // The result of Find is dereferenced without a check, so the handler's settings must hold a
    // media type attribute.
    return AttributeAccess::Find<GStringAttribute>(handler.GetSettings(), attr::kMediaType)->Value().Data();
  }

  FakeDevModeDriver driver;
};

// DM_PAPERSIZE and DM_SCALE are absent from the expected flags although dmPaperSize and dmScale
// hold values. A new handler states its paper through DM_FORMNAME, so code reading these defaults
// must look at dmFields before it relies on a field.
TEST_F(GDevModeHandlerTest, DefaultsOfANewHandler) {
  GNTDevModeHandler handler(driver);
  const DEVMODEW& devMode = *handler.GetDevMode();
  EXPECT_EQ(std::u16string(devMode.dmDeviceName), u"Z410 Office");
  EXPECT_EQ(devMode.dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(GDevModeHandler::FormNameOf(devMode), u"Letter");
  EXPECT_EQ(devMode.dmDuplex, DMDUP_SIMPLEX);
  EXPECT_EQ(devMode.dmColor, DMCOLOR_COLOR);
  EXPECT_EQ(devMode.dmScale, 100);
  EXPECT_EQ(devMode.dmOrientation, 0) << "a field without its flag stays 0";
  EXPECT_EQ(devMode.dmFields, DM_FORMNAME | DM_DUPLEX | DM_COLOR | DM_ICMMETHOD | DM_ICMINTENT);
  EXPECT_EQ(handler.IsLoaded(), false);
}

// The configuration's ICM method 2 and intent 1 must survive the zeroing of the later
// public fields (which once wiped them right after they were set).
TEST_F(GDevModeHandlerTest, DefaultsKeepTheIcmFieldsOfTheConfiguration) {
  GNTDevModeHandler handler(driver);
  EXPECT_EQ(handler.GetDevMode()->dmICMMethod, DMICMMETHOD_DRIVER);
  EXPECT_EQ(handler.GetDevMode()->dmICMIntent, DMICM_SATURATE);
  (void)AttributeAccess::SetValue(driver.GetConfiguration(), attr::kICMEnabled, 0);
  // ICM was switched off in the configuration after the handler was built, so SetDefaults has to
  // read the configuration again. It must also clear what the first run left: the old method value
  // and both ICM flags.
  handler.SetDefaults();
  EXPECT_EQ(handler.GetDevMode()->dmICMMethod, 0u) << "a field without its flag is zeroed";
  EXPECT_EQ(handler.GetDevMode()->dmFields & (DM_ICMMETHOD | DM_ICMINTENT), 0u);
}

// Both driver values are set before the handler is built, because the defaults are worked out
// during construction. The test sets them together and so does not show whether one alone would
// give monochrome.
TEST_F(GDevModeHandlerTest, DefaultsOfAMonochromeHostAndDevice) {
  driver.colorDevice = 0;
  driver.applicationFlags = 0x0080;
  GNTDevModeHandler handler(driver);
  EXPECT_EQ(handler.GetDevMode()->dmColor, DMCOLOR_MONOCHROME);
}

// Each group of settings goes to the public fields and, through a caller's DEVMODE that
// carries only public fields, back into settings that were reset to other values.
TEST_F(GDevModeHandlerTest, PublicFieldsRoundTripThroughAPublicOnlyDevMode) {
  // One group of settings to send through the public fields: attribute ids with their values, and
  // the media type written beside them in each case.
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int16_t>> values;
    const char* mediaType;
  };
  // Settings that depend on each other share a case. Long-edge duplex in landscape needs both
  // values, because dmDuplex is expressed relative to the orientation and the merge has to undo
  // that with the same orientation.
  const std::vector<Case> cases{
      {"landscape", {{attr::kOrientation, 90}}, ""},
      {"short-edge duplex", {{attr::kDuplex, 1}}, ""},
      {"long-edge duplex in landscape", {{attr::kOrientation, 90}, {attr::kDuplex, 2}}, ""},
      {"legal paper", {{attr::kPaperSize, 3}}, ""},
      {"custom paper", {{attr::kPaperSize, 0x4000}, {attr::kCustomPaperWidth, 1000}, {attr::kCustomPaperHeight, 2000}}, ""},
      {"copies", {{attr::kCopies, 7}}, ""},
      {"collated", {{attr::kCollate, 1}}, ""},
      {"gray", {{attr::kPrintColorAsGray, 1}}, ""},
      {"300 dpi", {{attr::kResolutionX, 300}, {attr::kResolutionY, 300}, {attr::kResolutionLevel, 1}}, ""},
      {"upper tray", {{attr::kInputBin, 1}}, ""},
      {"media type from the option mappings", {}, "Labels"},
      {"media type from the built mappings", {}, "Plain"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    GNTDevModeHandler handler(driver);
    for (const auto& [id, value] : test.values) Set(handler, id, value);
    AttributeAccess::Find<GStringAttribute>(handler.GetSettings(), attr::kMediaType)->SetValue(test.mediaType);
    // Refresh carries the changed settings into the DEVMODE. It has to come before CopiedOut, or
    // the copy would still show the state from before the changes.
    ASSERT_EQ(handler.Refresh(nullptr), 1);
    std::vector<uint8_t> caller = PublicOnly(CopiedOut(handler));
    EXPECT_EQ(AsDevMode(caller).dmScale, 100) << "the scale is not a setting and stays 100";

    // The second handler starts from the defaults and never sees the first one's settings, so a
    // value that differs from the default can reach it only through the caller's public fields.
    GNTDevModeHandler other(driver);
    ASSERT_EQ(other.MergeIn(&AsDevMode(caller)), 1);
    for (const auto& [id, value] : test.values) EXPECT_EQ(ValueIn(other, id), value) << id;
    EXPECT_EQ(MediaType(other), test.mediaType);
    EXPECT_EQ(other.GetDevMode()->dmScale, 100);
  }
}

// With forms assigned to trays the source is the form source, and the paper travels as the
// spooler form's name.
TEST_F(GDevModeHandlerTest, FormSourceCarriesThePaperAsAFormName) {
  auto* table = new GFormToTrayDatabase(attr::kFormToTrayTable);
  // An assignment has to exist before the form source can be used: the validation test further
  // down gets DM_DEFAULTSOURCE reported as invalid for DMBIN_FORMSOURCE when the table is missing.
  table->Assign(9, 2, GFormToTrayDatabase::kDefaultMediaType);
  driver.GetConfiguration()->Add(table);
  GNTDevModeHandler handler(driver);
  // The settings' bin number 15 equals DMBIN_FORMSOURCE, while paper numbers differ between the
  // two sides: 26 in the settings is A4, which Windows numbers 9.
  Set(handler, attr::kInputBin, 15);
  Set(handler, attr::kPaperSize, 26);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  EXPECT_EQ(handler.GetDevMode()->dmDefaultSource, DMBIN_FORMSOURCE);
  EXPECT_EQ(GDevModeHandler::FormNameOf(*handler.GetDevMode()), u"A4");
  EXPECT_NE(handler.GetDevMode()->dmFields & DM_FORMNAME, 0u);
  std::vector<uint8_t> caller = PublicOnly(CopiedOut(handler));
  AsDevMode(caller).dmPaperSize = 77;  // the form name decides, not the paper number

  // Built on the same driver, this handler sees the same tray assignments. Without them it would
  // have no reason to accept the form source from the caller.
  GNTDevModeHandler other(driver);
  ASSERT_EQ(other.MergeIn(&AsDevMode(caller)), 1);
  EXPECT_EQ(ValueIn(other, attr::kInputBin), 15);
  EXPECT_EQ(ValueIn(other, attr::kPaperSize), 26);

  // The handler still holds paper 26 from the merge before, and the caller's paper number is still
  // 77. Getting 1 therefore shows that an unusable form name resets the paper; it neither keeps
  // the old one nor falls back to dmPaperSize.
  GDevModeHandler::PutName(AsDevMode(caller).dmFormName, u"Tabloid");  // known but not supported
  ASSERT_EQ(other.MergeIn(&AsDevMode(caller)), 1);
  EXPECT_EQ(ValueIn(other, attr::kPaperSize), 1) << "the locale's default paper";
}

// The public field knows only portrait and landscape, so 180 degrees goes out as portrait and the
// caller's copy cannot carry the difference. The merge goes into the same handler, whose own 180
// must survive a portrait request.
TEST_F(GDevModeHandlerTest, OrientationOneHundredEightyStaysWhenTheDeviceOffersIt) {
  GNTDevModeHandler handler(driver);
  Set(handler, attr::kOrientation, 180);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  EXPECT_EQ(handler.GetDevMode()->dmOrientation, DMORIENT_PORTRAIT);
  std::vector<uint8_t> caller = PublicOnly(CopiedOut(handler));
  ASSERT_EQ(handler.MergeIn(&AsDevMode(caller)), 1);
  EXPECT_EQ(ValueIn(handler, attr::kOrientation), 180);
}

// The duplex setting and dmDuplex are not a fixed pair. Setting 1 becomes DMDUP_HORIZONTAL while
// upright and DMDUP_VERTICAL at 90 degrees, so turning the page changes dmDuplex even though
// nobody touched the duplex setting.
TEST_F(GDevModeHandlerTest, DuplexFollowsTheOrientation) {
  GNTDevModeHandler handler(driver);
  Set(handler, attr::kDuplex, 1);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  EXPECT_EQ(handler.GetDevMode()->dmDuplex, DMDUP_HORIZONTAL);
  Set(handler, attr::kOrientation, 90);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  EXPECT_EQ(handler.GetDevMode()->dmDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(ValueIn(handler, attr::kKZSymmetricalMargins), 0) << "only a merge sets the margins";
  std::vector<uint8_t> caller = PublicOnly(CopiedOut(handler));
  // Both fields are changed together, since the merge reads duplex in the light of the
  // orientation: portrait with DMDUP_HORIZONTAL leads back to setting 1.
  AsDevMode(caller).dmOrientation = DMORIENT_PORTRAIT;
  AsDevMode(caller).dmDuplex = DMDUP_HORIZONTAL;
  ASSERT_EQ(handler.MergeIn(&AsDevMode(caller)), 1);
  EXPECT_EQ(ValueIn(handler, attr::kDuplex), 1);
  EXPECT_EQ(ValueIn(handler, attr::kKZSymmetricalMargins), 1) << "automatic duplex scaling is on";
}

// Two-sided printing is taken, and a record asking for it is printable, only where the
// printer prints it: with its duplexing unit or by manual duplex.
TEST_F(GDevModeHandlerTest, DuplexIsTakenOnlyWhereThePrinterPrintsIt) {
  // Each row pairs what the configuration says with the expected outcome. Either way of printing
  // two-sided is enough by itself; only the row with neither refuses it.
  const struct {
    int16_t unit;
    int16_t manual;
    bool printable;
  } cases[] = {{1, 0, true}, {0, 3, true}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << ", manual duplex " << c.manual);
    (void)AttributeAccess::SetValue(driver.GetConfiguration(), attr::kDuplexUnitInstalled, c.unit);
    (void)AttributeAccess::SetValue(driver.GetConfiguration(), attr::kManualDuplex, c.manual);
    GNTDevModeHandler handler(driver);
    EXPECT_EQ(handler.CanPrintDuplex(), c.printable);
    std::vector<uint8_t> caller = PublicOnly(CopiedOut(handler));
    EXPECT_FALSE(handler.AsksForDuplexItCannotPrint(AsDevMode(caller))) << "one-sided";
    // From here the caller asks for two-sided output, so the answer must be the opposite of
    // printable: false for the first two rows, true for the last.
    AsDevMode(caller).dmDuplex = DMDUP_VERTICAL;
    EXPECT_EQ(handler.AsksForDuplexItCannotPrint(AsDevMode(caller)), !c.printable);
    // The merge reports success even on a printer that cannot print duplex. The request is
    // dropped, leaving setting 0 and DMDUP_SIMPLEX, so the return value does not tell a caller
    // that its duplex was refused.
    ASSERT_EQ(handler.MergeIn(&AsDevMode(caller)), 1);
    EXPECT_EQ(ValueIn(handler, attr::kDuplex), c.printable ? 2 : 0);
    EXPECT_EQ(handler.GetDevMode()->dmDuplex, c.printable ? DMDUP_VERTICAL : DMDUP_SIMPLEX);
    // dmDuplex still holds DMDUP_VERTICAL here. Only the flag is cleared, which shows that the
    // check goes by dmFields before it looks at the value.
    AsDevMode(caller).dmFields &= ~DM_DUPLEX;
    EXPECT_FALSE(handler.AsksForDuplexItCannotPrint(AsDevMode(caller))) << "a field without its flag asks nothing";
  }
}

TEST_F(GDevModeHandlerTest, CustomSizeGoesOutAsPaperNumber256AndIsClampedComingBack) {
  GNTDevModeHandler handler(driver);
  // 0x4000 is the settings' number for custom paper, and it goes out as DMPAPER_USER, which is
  // 256.
  Set(handler, attr::kPaperSize, 0x4000);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  const DEVMODEW& out = *handler.GetDevMode();
  EXPECT_EQ(out.dmPaperSize, DMPAPER_USER);
  // Widths and lengths are in tenths of a millimetre, 254 to the inch, so the size the settings
  // start with is 8.5 by 11 inches: 8.5 * 254 = 2159 and 11 * 254 = 2794.
  EXPECT_EQ(out.dmPaperWidth, 2159);
  EXPECT_EQ(out.dmPaperLength, 2794);
  EXPECT_EQ(out.dmFields & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH), DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH);

  DEVMODEW caller = out;
  // Assigning a DEVMODEW copies only the public structure. No private bytes follow this local
  // copy, so dmDriverExtra has to be 0 or a reader would look for them past its end.
  caller.dmDriverExtra = 0;
  caller.dmPaperWidth = 100;
  caller.dmPaperLength = 9000;
  handler.PublicToSettings(caller, *handler.GetSettings());
  // Out-of-range sizes are pulled to the nearest limit and not refused: 100 rises to 762, which is
  // 3 inches, and 9000 falls to 3556, which is 14 inches.
  EXPECT_EQ(ValueIn(handler, attr::kCustomPaperWidth), 762) << "the smallest custom width";
  EXPECT_EQ(ValueIn(handler, attr::kCustomPaperHeight), 3556) << "the largest custom length";
}

TEST_F(GDevModeHandlerTest, PaperExtentForHostsThatAskForIt) {
  // This host flag makes the handler state width and length for a standard paper too. It is set
  // before the handler is built so that the later Refresh finds it.
  driver.applicationFlags = 0x0200;
  GNTDevModeHandler handler(driver);
  Set(handler, attr::kPaperSize, 26);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  EXPECT_EQ(handler.GetDevMode()->dmPaperSize, DMPAPER_A4);
  // The loss comes from truncating twice. 2100 * 600 / 254 gives 4960 dots, and 4960 * 254 / 600
  // gives 2099. The length goes the same way: 2970 becomes 7015 dots and returns as 2969. Rounding
  // in either step would change these results.
  EXPECT_EQ(handler.GetDevMode()->dmPaperWidth, 2099) << "2100 tenths of a millimetre through 600 dpi dots";
  EXPECT_EQ(handler.GetDevMode()->dmPaperLength, 2969);
}

// A resolution of 0 in the settings must not be divided by: the extent is left out, and
// merged custom sizes are bounded only by the field's own range.
TEST_F(GDevModeHandlerTest, ZeroResolutionIsNeverDividedBy) {
  // The host asks for the paper extent, so its absence below is due to the zero resolution and not
  // to a host that never wanted it.
  driver.applicationFlags = 0x0200;
  GNTDevModeHandler handler(driver);
  Set(handler, attr::kResolutionX, 0);
  Set(handler, attr::kResolutionY, 0);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  EXPECT_EQ(handler.GetDevMode()->dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), 0u);

  DEVMODEW caller = *handler.GetDevMode();
  caller.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  caller.dmPaperSize = DMPAPER_USER;
  caller.dmPaperWidth = 1234;
  caller.dmPaperLength = 2345;
  handler.PublicToSettings(caller, *handler.GetSettings());
  EXPECT_EQ(ValueIn(handler, attr::kCustomPaperWidth), 1234);
  EXPECT_EQ(ValueIn(handler, attr::kCustomPaperHeight), 2345);
  DWORD invalid = 0;
  // Validation looks at the same width and length while the resolution is still 0, so it has to
  // avoid the division as well and accept both values.
  EXPECT_EQ(handler.ValidatePublic(caller, GDevModeHandler::kCheckAll, invalid), 1);
}

TEST_F(GDevModeHandlerTest, StandardQualitiesPickResolutionListEntriesByPosition) {
  GNTDevModeHandler handler(driver);
  // Starting from 300 dpi makes the change visible: the 600 found below must come from DMRES_HIGH,
  // which picks the first entry of the resolution list.
  Set(handler, attr::kResolutionX, 300);
  Set(handler, attr::kResolutionY, 300);
  DEVMODEW caller = *handler.GetDevMode();
  caller.dmFields = DM_PRINTQUALITY;
  caller.dmPrintQuality = DMRES_HIGH;
  handler.PublicToSettings(caller, *handler.GetSettings());
  EXPECT_EQ(ValueIn(handler, attr::kResolutionX), 600);
  EXPECT_EQ(ValueIn(handler, attr::kResolutionY), 600);
  EXPECT_EQ(ValueIn(handler, attr::kResolutionLevel), 2) << "the level follows the list";

  int16_t x = 0;
  int16_t y = 0;
  int16_t bits = 0;
  // Null settings ask for the resolution alone, with nowhere to write further attributes.
  // DMRES_DRAFT stands for the fourth position; the list is shorter, so its last entry, 300, is
  // used.
  EXPECT_EQ(handler.QualityToResolution(nullptr, DMRES_DRAFT, x, y, bits), 1) << "the last entry stands in for a missing fourth";
  EXPECT_EQ(x, 300);
  // A positive number is not one of the standard qualities, which are negative codes, so the
  // lookup fails with 0.
  EXPECT_EQ(handler.QualityToResolution(nullptr, 5, x, y, bits), 0);
}

TEST_F(GDevModeHandlerTest, ResolutionTableEntriesHaveConditionsAndWriteTheirLaterAttributes) {
  auto* table = new GAttributeComposite(attr::kResolutionTable);
  // Builds one table row. The colour capability is the condition that must match the settings, and
  // the print quality, added after the code, is the later attribute: a quality lookup writes it to
  // the settings, and a resolution lookup compares it with them.
  auto entry = [](int16_t condition, int16_t x, int16_t code, int16_t quality) {
    auto* row = new GAttributeComposite(attr::kResolution);
    row->Add(new GValueAttribute(condition, attr::kColorCapable));
    row->Add(new GValueAttribute(x, attr::kResolutionX));
    row->Add(new GValueAttribute(x, attr::kResolutionY));
    row->Add(new GValueAttribute(code, attr::kResolutionCode));
    row->Add(new GValueAttribute(quality, attr::kPrintQuality));
    return row;
  };
  table->Add(entry(0, 300, -4, 7));  // skipped: the settings are colour capable
  table->Add(entry(1, 600, -4, 8));
  table->Add(entry(1, 300, -1, 9));
  driver.GetConfiguration()->Add(table);
  // The code and the print quality go into the template before the handler is built, so that its
  // settings contain both attributes for the table to write and compare.
  driver.settingsTemplate->FindById(attr::kResolution)->Add(new GValueAttribute(-4, attr::kResolutionCode));
  driver.settingsTemplate->Add(new GValueAttribute(0, attr::kPrintQuality));
  GNTDevModeHandler handler(driver);
  GAttributeComposite& settings = *handler.GetSettings();

  int16_t x = 0;
  int16_t y = 0;
  int16_t bits = 0;
  // Two rows carry code -4. The first wants colour capability 0 and is passed over, so the second
  // supplies 600 dpi and writes its print quality 8 into the settings.
  ASSERT_EQ(handler.QualityToResolution(&settings, -4, x, y, bits), 1);
  EXPECT_EQ(x, 600);
  EXPECT_EQ(ValueIn(handler, attr::kPrintQuality), 8);
  int16_t code = 0;
  ASSERT_EQ(handler.ResolutionToQuality(settings, 600, 600, code), 1);
  EXPECT_EQ(code, -4);
  // The settings hold print quality 8 from the lookup above. The colour row for 300 dpi has 9 and
  // the other 300 dpi row fails its condition, so no row is left to give a code.
  EXPECT_EQ(handler.ResolutionToQuality(settings, 300, 300, code), 0) << "its later attribute differs from the settings";

  DEVMODEW caller = *handler.GetDevMode();
  caller.dmFields = DM_PRINTQUALITY;
  caller.dmPrintQuality = DMRES_DRAFT;
  handler.PublicToSettings(caller, settings);
  // DMRES_DRAFT is -1 and matches the third row, so resolution, code and print quality change
  // together to 300, -1 and 9. Changing only some of them would leave settings that no row matches
  // on the way out.
  EXPECT_EQ(ValueIn(handler, attr::kResolutionX), 300);
  EXPECT_EQ(ValueIn(handler, attr::kResolutionCode), -1);
  EXPECT_EQ(ValueIn(handler, attr::kPrintQuality), 9);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  EXPECT_EQ(handler.GetDevMode()->dmPrintQuality, DMRES_DRAFT);
  // A quality code stands in dmPrintQuality by itself. DM_YRESOLUTION must stay off, since with it
  // the field would be read as a horizontal resolution in dots per inch.
  EXPECT_EQ(handler.GetDevMode()->dmFields & (DM_PRINTQUALITY | DM_YRESOLUTION), DM_PRINTQUALITY);
}

TEST_F(GDevModeHandlerTest, MediaTypeReplacesTheTrayInTheDefaultSource) {
  GNTDevModeHandler handler(driver);
  AttributeAccess::Find<GStringAttribute>(handler.GetSettings(), attr::kMediaType)->SetValue("Glossy");
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  // One public field serves both the tray and the media type, so a chosen media type takes the
  // place of the tray number.
  EXPECT_EQ(handler.GetDevMode()->dmDefaultSource, 259);
  std::string name;
  // Neither direction of the lookup makes up a value: an unknown code and an unknown name both
  // return 0, and the caller has to check that before using the output.
  EXPECT_EQ(handler.MediaTypeCodeToName(1234, name), 0);
  int16_t code = 0;
  EXPECT_EQ(handler.MediaTypeNameToCode("Unknown", code), 0);
}

TEST_F(GDevModeHandlerTest, ValidationOfFieldsAndModes) {
  GNTDevModeHandler handler(driver);
  DWORD invalid = 0;
  EXPECT_EQ(handler.ValidatePublic(*handler.GetDevMode(), GDevModeHandler::kCheckAll, invalid), 1)
      << "the defaults, form name Letter included, are valid";

  // A way to spoil a valid DEVMODE: the flags to set, the change to make, and the flags validation
  // should then report, with 0 meaning that the record is valid.
  struct Case {
    const char* what;
    DWORD fields;
    void (*damage)(DEVMODEW&);
    DWORD expected;
  };
  const Case cases[] = {
      {"orientation 3", DM_ORIENTATION, [](DEVMODEW& d) { d.dmOrientation = 3; }, DM_ORIENTATION},
      {"unsupported resolution", DM_PRINTQUALITY | DM_YRESOLUTION, [](DEVMODEW& d) { d.dmPrintQuality = 1200; d.dmYResolution = 1200; },
       DM_PRINTQUALITY | DM_YRESOLUTION},
      {"unknown quality", DM_PRINTQUALITY, [](DEVMODEW& d) { d.dmPrintQuality = -7; }, DM_PRINTQUALITY},
      {"custom width too small", DM_PAPERWIDTH, [](DEVMODEW& d) { d.dmPaperWidth = 10; }, DM_PAPERWIDTH},
      {"unknown paper", DM_PAPERSIZE, [](DEVMODEW& d) { d.dmPaperSize = 77; }, DM_PAPERSIZE},
      {"form source without assignments", DM_DEFAULTSOURCE, [](DEVMODEW& d) { d.dmDefaultSource = DMBIN_FORMSOURCE; },
       DM_DEFAULTSOURCE},
      {"unknown source", DM_DEFAULTSOURCE, [](DEVMODEW& d) { d.dmDefaultSource = 99; }, DM_DEFAULTSOURCE},
      {"media type source", DM_DEFAULTSOURCE, [](DEVMODEW& d) { d.dmDefaultSource = 258; }, 0},
      {"copies 0", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = 0; }, DM_COPIES},
      {"copies 1000", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = 1000; }, DM_COPIES},
      {"colour 3", DM_COLOR, [](DEVMODEW& d) { d.dmColor = 3; }, DM_COLOR},
      {"duplex 4", DM_DUPLEX, [](DEVMODEW& d) { d.dmDuplex = 4; }, DM_DUPLEX},
      {"collate 2", DM_COLLATE, [](DEVMODEW& d) { d.dmCollate = 2; }, DM_COLLATE},
      {"unknown form", DM_FORMNAME, [](DEVMODEW& d) { GDevModeHandler::PutName(d.dmFormName, u"Napkin"); }, DM_FORMNAME},
      {"empty form", DM_FORMNAME, [](DEVMODEW& d) { d.dmFormName[0] = 0; }, DM_FORMNAME},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    DEVMODEW devMode = *handler.GetDevMode();
    // The flags are replaced, not added to, so only the fields of this case are examined and the
    // defaults' other flags cannot affect the result.
    devMode.dmFields = test.fields;
    test.damage(devMode);
    EXPECT_EQ(handler.ValidatePublic(devMode, GDevModeHandler::kCheckAll, invalid), test.expected == 0 ? 1 : 0);
    // The same variable serves all cases, so validation must clear it first. The media type case
    // expects 0 right after an unknown source has left DM_DEFAULTSOURCE in it.
    EXPECT_EQ(invalid, test.expected);
  }
}

TEST_F(GDevModeHandlerTest, ValidationStopsAtTheFirstInvalidFieldInModeOne) {
  GNTDevModeHandler handler(driver);
  DEVMODEW devMode = *handler.GetDevMode();
  devMode.dmFields = DM_COPIES | DM_COLOR | DM_FORMNAME;
  devMode.dmCopies = 5000;
  devMode.dmColor = 9;
  GDevModeHandler::PutName(devMode.dmFormName, u"Napkin");
  DWORD invalid = 0;
  // Three fields are bad, and the copies are the first of them to be checked. In this mode the
  // mask names one culprit only and says nothing about the fields after it.
  EXPECT_EQ(handler.ValidatePublic(devMode, GDevModeHandler::kStopAtFirst, invalid), 0);
  EXPECT_EQ(invalid, DM_COPIES);
  EXPECT_EQ(handler.ValidatePublic(devMode, GDevModeHandler::kCheckAll, invalid), 0);
  EXPECT_EQ(invalid, DM_COPIES | DM_COLOR | DM_FORMNAME) << "a bad form name no longer ends the full check early";
  // A record with this old version fails with an empty mask, and the three flags from the call
  // before are cleared. Callers must therefore go by the return value; a mask of 0 does not mean
  // valid.
  devMode.dmSpecVersion = 0x0300;
  EXPECT_EQ(handler.ValidatePublic(devMode, GDevModeHandler::kCheckAll, invalid), 0);
  EXPECT_EQ(invalid, 0u) << "too old to read at all";
}

TEST_F(GDevModeHandlerTest, CollateNeedsTheMopier) {
  GNTDevModeHandler handler(driver);
  Set(handler, attr::kCollate, 1);
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  EXPECT_EQ(handler.GetDevMode()->dmCollate, DMCOLLATE_TRUE);
  // The field is spoiled behind the settings' back. FixCollate has to rebuild it from the collate
  // setting, which is still 1, and not from the bad 5.
  handler.GetDevMode()->dmCollate = 5;
  handler.FixCollate();
  EXPECT_EQ(handler.GetDevMode()->dmCollate, DMCOLLATE_TRUE);
  (void)AttributeAccess::SetValue(driver.GetConfiguration(), attr::kMopierInstalled, 0);
  // The collate setting is still 1, but with the mopier gone Refresh no longer offers the field,
  // and FixCollate then writes DMCOLLATE_FALSE despite the setting.
  ASSERT_EQ(handler.Refresh(nullptr), 1);
  EXPECT_EQ(handler.GetDevMode()->dmFields & DM_COLLATE, 0u);
  handler.FixCollate();
  EXPECT_EQ(handler.GetDevMode()->dmCollate, DMCOLLATE_FALSE);
}

// The device sheet keeps the collation unit in the printer's physical settings; the
// configuration's mopier is a copy made only when those settings are loaded, and counts
// only where the printer keeps none. An output chain that makes whole sets on the host
// collates without the unit.
TEST_F(GDevModeHandlerTest, CollationFollowsTheUnitThePrintersPhysicalSettingsKeepOrTheHostsSets) {
  const struct {
    const char* name;
    // An empty optional means that the printer keeps no entry, which differs from 0: an entry of 0
    // says the unit is absent and overrules the mopier, while no entry lets the mopier decide.
    std::optional<int16_t> unit;
    int16_t mopier;
    bool hostSets;
    bool taken;
  } cases[] = {{"unit installed, configuration not yet told", 1, 0, false, true},
               {"unit removed, configuration not yet told", 0, 1, false, false},
               {"no physical settings kept, mopier configured", std::nullopt, 1, false, true},
               {"no physical settings kept, no mopier", std::nullopt, 0, false, false},
               {"no unit, sets made on the host", 0, 0, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The driver outlives each pass, so an entry left from the previous case would hide the cases
    // in which the printer keeps none.
    driver.installedOptions.clear();
    driver.hostMakesSets = c.hostSets;
    if (c.unit) driver.installedOptions[attr::kCollationUnit] = *c.unit;
    (void)AttributeAccess::SetValue(driver.GetConfiguration(), attr::kMopierInstalled, c.mopier);
    GNTDevModeHandler handler(driver);
    // Starting from 0 means that a 1 after the merge can only have come from the caller.
    Set(handler, attr::kCollate, 0);
    std::vector<uint8_t> caller = PublicOnly(CopiedOut(handler));
    AsDevMode(caller).dmFields |= DM_COLLATE;
    AsDevMode(caller).dmCollate = DMCOLLATE_TRUE;
    DWORD invalid = 0;
    // Validation and merge must reach the same verdict. Where collation is not available,
    // validation fails, yet the merge still returns 1 and simply leaves the setting at 0.
    EXPECT_EQ(handler.ValidatePublic(AsDevMode(caller), GDevModeHandler::kCheckAll, invalid), c.taken ? 1 : 0);
    ASSERT_EQ(handler.MergeIn(&AsDevMode(caller)), 1);
    EXPECT_EQ(ValueIn(handler, attr::kCollate), c.taken ? 1 : 0);
    EXPECT_EQ(handler.GetDevMode()->dmCollate, c.taken ? DMCOLLATE_TRUE : DMCOLLATE_FALSE);
  }
}

// A printer's models say that it prints colour in its configuration, not in the document
// settings: monochrome is still taken, and given back.
TEST_F(GDevModeHandlerTest, MonochromeIsTakenWhenOnlyTheConfigurationSaysThePrinterPrintsColour) {
  GNTDevModeHandler handler(driver);
  // RemoveById takes the attribute out of the settings without deleting it, so the caller owns it
  // and the unique_ptr frees it at once.
  std::unique_ptr<MPersistentObject>(handler.GetSettings()->RemoveById(attr::kColorCapable)).reset();
  ASSERT_EQ(handler.GetSettings()->FindById(attr::kColorCapable), nullptr);
  std::vector<uint8_t> caller = PublicOnly(CopiedOut(handler));
  AsDevMode(caller).dmFields |= DM_COLOR;
  AsDevMode(caller).dmColor = DMCOLOR_MONOCHROME;
  ASSERT_EQ(handler.MergeIn(&AsDevMode(caller)), 1);
  EXPECT_EQ(ValueIn(handler, attr::kPrintColorAsGray), 1);
  EXPECT_EQ(handler.GetDevMode()->dmColor, DMCOLOR_MONOCHROME);
  // The flag must stay set too. Without it an application would not take the monochrome value as
  // an answer to its request.
  EXPECT_NE(handler.GetDevMode()->dmFields & DM_COLOR, 0u);
}

TEST_F(GDevModeHandlerTest, BindRenamesDeviceAndDriver) {
  GNTDevModeHandler handler(driver);
  FakeDevModeDriver other;
  other.printerName = u"A printer whose name is longer than thirty-one characters";
  other.driverName = u"Other Driver";
  handler.Bind(other);
  // dmDeviceName has room for 32 characters including the terminating zero, so 31 are kept. The
  // cut falls just after a space, which stays as the last character.
  EXPECT_EQ(handler.GetDeviceName(), u"A printer whose name is longer ");
  EXPECT_EQ(handler.GetDriverName(), "Other Driver");
  EXPECT_EQ(handler.GetDevMode()->dmDeviceName[31], 0);
}

}  // namespace
}  // namespace devmode::test
