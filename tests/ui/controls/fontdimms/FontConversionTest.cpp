// Font metric files made into DIMM fonts: the PFM reader's symbol sets and failures, and
// the import of PFM, PCM and font-data files into a new DIMM set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/GFontSetFiles.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "platform/files/Files.h"
#include "platform/modules/Modules.h"
#include "support/BuildPaths.h"
#include "support/FontMetricsBuilder.h"
#include "ui/controls/fontdimms/FontFileBytes.h"
#include "ui/controls/fontdimms/GAddFontDIMMFeature.h"
#include "ui/controls/fontdimms/GFontDIMMFile.h"
#include "ui/controls/fontdimms/GPFMConverter.h"
#include "ui/controls/fontdimms/PfmFontReader.h"
#include "ui/utilities/ResourceModule.h"
#include "winnt40/GNTOSFactory.h"
#include "ui/controls/fontdimms/FontDIMMFixture.h"

namespace winnt40test {
namespace fontconversiontest {
namespace {

using fontdimms::PfmFont;
using fontdimms::PfmFontReader;
using Bytes = std::vector<uint8_t>;

// Follows fonts from built metric bytes to a DIMM file on disk. The reader tests pass PFM bytes
// straight to PfmFontReader with a predicate, such as this one, that says which selection strings
// are taken. The import tests write files to the font folder, let GAddFontDIMMFeature turn the
// chosen ones into a set, and read the result back through GFontDIMMFile. The last fixture repeats
// the import with a converter library loaded, whose record of calls shows which paths it was
// given.
bool TakesXlReferences(const std::string& selection) { return selection.find('!') != std::string::npos; }

TEST(PfmFontReaderTest, SymbolSetsComeFromTheSelectionStringAndTheCharacterSet) {
  struct Case {
    uint8_t charSet;
    std::string selection;
    std::string second;
    std::string kept;
    std::vector<uint16_t> sets;
  };
  // The set named by the selection comes first and the character set's own follows, listed once if
  // they are the same: 19U with 238 gives 210 and 208, while 9E with 238 gives 208 alone. An
  // unknown name gives only 210, without the 207 that character set 0 adds in the third row. A PCL
  // XL reference is kept without its prefix and closing mark, so !XL!A19U! becomes A19U.
  const Case cases[] = {
      {238, "\x1b(9E\x1b(s1p10v", "", "\x1b(9E\x1b(s1p10v", {208}},         // names the character set's own
      {238, "\x1b(19U\x1b(s1p10v", "", "\x1b(19U\x1b(s1p10v", {210, 208}},  // names another
      {0, "!XL!A19U!", "", "A19U", {210, 207}},                             // a PCL XL reference
      {161, "!XL!A9E!", "", "A9E", {208, 211}},
      {0, "\x1b(99Z", "", "\x1b(99Z", {210}},             // no known symbol set
      {204, "unknown", "!XL!A19U!", "A19U", {210, 209}},  // the string behind "~XL~"
      {2, "\x1b(579L", "", "\x1b(579L", {6, 5}},
  };
  for (const Case& c : cases) {
    test::PfmSpec spec;
    spec.charSet = c.charSet;
    spec.selection = c.selection;
    spec.secondSelection = c.second;
    // This predicate wants an escape or an exclamation mark in front. It refuses the word unknown,
    // which sends the reader to the second selection string.
    const PfmFont font = PfmFontReader::Read(
        test::BuildPfm(spec), [](const std::string& s) { return s.size() >= 2 && (s[0] == '\x1b' || s[0] == '!'); });
    ASSERT_EQ(font.outcome, PfmFont::Outcome::kConverted) << c.selection;
    EXPECT_EQ(font.selection, c.kept);
    EXPECT_EQ(font.record.symbolSets, c.sets) << c.selection;
    EXPECT_EQ(font.record.formatAndHidden, 2);
  }
}

TEST(PfmFontReaderTest, TheRecordCarriesTheFontsMetrics) {
  test::PfmSpec spec;
  spec.weight = 700;
  spec.italic = 1;
  spec.pixHeight = 50;
  spec.pitchAndFamily = 0x21;  // variable pitch: the extension table follows the widths
  // The widths lie before the extension table, so the reader finds that table only if it uses both
  // ends of this character range.
  spec.firstChar = 30;
  spec.lastChar = 250;
  spec.type = 0x8080;  // a device font: the TrueType bit is added
  const PfmFont font = PfmFontReader::Read(test::BuildPfm(spec), TakesXlReferences);
  ASSERT_EQ(font.outcome, PfmFont::Outcome::kConverted);
  EXPECT_EQ(font.face, "Univers");
  EXPECT_EQ(font.record.weight, 700);
  EXPECT_EQ(font.record.italic, 1);
  EXPECT_EQ(font.record.fontValue, 50);
  // 0x21 with the TrueType bit 0x04 added is 0x25; the other bits stay as they were.
  EXPECT_EQ(font.record.pitchAndFamily, 0x25);
}

TEST(PfmFontReaderTest, DamagedFilesAndRefusedSelectionsFailApart) {
  const Bytes good = test::BuildPfm({});
  Bytes faceOutside = good;
  // Bytes 105 and 106 are the low half of the offset to the face name. Set to 0xFFFF, they point
  // far past the end of this small file.
  faceOutside[105] = 0xFF;
  faceOutside[106] = 0xFF;
  Bytes driverInfoOutside = good;
  // The extension table begins at 117 when no widths come before it, and the driver info offset
  // lies 22 bytes into it. The new low half is 0xFFF0, again outside the file.
  driverInfoOutside[117 + 22] = 0xF0;
  driverInfoOutside[117 + 23] = 0xFF;
  test::PfmSpec backwards;
  // Variable pitch makes the reader need the width table, whose size cannot be worked out from a
  // range of 200 to 100.
  backwards.pitchAndFamily = 0x21;
  backwards.firstChar = 200;
  backwards.lastChar = 100;
  Bytes tooLong = good;
  // The limit itself is already too long: a file of exactly kMaxFileBytes must be refused.
  tooLong.resize(PfmFontReader::kMaxFileBytes, 0);
  const Bytes unterminated(good.begin(), good.end() - 1);
  // The 116 zero bytes are one short of the 117 that come before the extension table.
  for (const Bytes& bytes :
       {Bytes(), Bytes(116, 0), faceOutside, driverInfoOutside, test::BuildPfm(backwards), tooLong, unterminated}) {
    EXPECT_EQ(PfmFontReader::Read(bytes, TakesXlReferences).outcome, PfmFont::Outcome::kDamaged);
  }
  test::PfmSpec refused;
  refused.selection = "\x1b(19U";
  const PfmFont font = PfmFontReader::Read(test::BuildPfm(refused), TakesXlReferences);
  EXPECT_EQ(font.outcome, PfmFont::Outcome::kUnsupported);
  // A refused selection is not damage. The face is still read, so that the import can name the
  // font it had to leave out.
  EXPECT_EQ(font.face, "Univers");
  test::PfmSpec shortEscape;
  // An escape without a number names no symbol set, so it is unsupported even though this
  // predicate accepts everything.
  shortEscape.selection = "\x1b(U";
  EXPECT_EQ(PfmFontReader::Read(test::BuildPfm(shortEscape), [](const std::string&) { return true; }).outcome,
            PfmFont::Outcome::kUnsupported);
}

class FontImportTest : public FontDIMMTest {
 protected:
  // Built on first use and then kept, so the name set before an import and the errors read after
  // it belong to the same object.
  GAddFontDIMMFeature& Feature() {
    if (!feature_) feature_ = std::make_unique<GAddFontDIMMFeature>(nullptr, *driver_);
    return *feature_;
  }
  // Forgets earlier choices first, so each call imports only the names given to it. The result is
  // 1 when a DIMM was made and 0 when not; it does not count fonts.
  int Import(const std::vector<std::u16string>& chosen, const std::u16string& pattern) {
    Feature().ClearChosen();
    for (const std::u16string& name : chosen) Feature().AddChosen(name);
    return Feature().ImportFiles(kFontFolder, pattern);
  }
  std::unique_ptr<GAddFontDIMMFeature> feature_;
};

TEST_F(FontImportTest, PfmFilesBecomeANewDIMMOnTheFirstFreeSet) {
  test::PfmSpec bold;
  bold.weight = 700;
  bold.italic = 1;
  (void)WriteFontFile(u"univbi.pfm", test::BuildPfm(bold));
  test::PfmSpec plain;
  plain.face = "Garamond";
  (void)WriteFontFile(u"garamond.pfm", test::BuildPfm(plain));
  (void)WriteFontFile(u"notchosen.pfm", test::BuildPfm({}));
  const std::u16string damaged = WriteFontFile(u"broken.pfm", Bytes(200, 0xFF));
  test::PfmSpec refused;
  refused.face = "Refused";
  refused.selection = "\x1b(19U";
  const std::u16string refusedPath = WriteFontFile(u"refused.pfm", test::BuildPfm(refused));
  Feature().SetName(u"Office Fonts");
  ASSERT_EQ(Feature().TargetSet(), 6);

  // The second name differs from its file in case and must still match. The file notchosen.pfm
  // fits the pattern but was not chosen, so it must not appear. Two bad files do not stop the two
  // good ones.
  EXPECT_EQ(Import({u"univbi.pfm", u"GARAMOND.PFM", u"broken.pfm", u"refused.pfm"}, u"*.pfm"), 1);

  EXPECT_EQ(SetState(6), 1u);
  // Set 6 has just been taken, so the next import would go to 7.
  EXPECT_EQ(Feature().TargetSet(), 7);
  GFontDIMMFile dimm(*driver_, 6);
  ASSERT_TRUE(dimm.ReadAll());
  EXPECT_EQ(dimm.Name(), "Office Fonts");
  ASSERT_EQ(dimm.FontCount(), 2u);
  // Weight 700 and the italic flag become the endings -Bd and -It after the face name.
  EXPECT_TRUE(dimm.HasFont("Univers -Bd -It"));
  EXPECT_TRUE(dimm.HasFont("Garamond"));
  const auto& errors = Feature().Errors();
  EXPECT_EQ(errors.damaged, std::vector<std::u16string>{damaged});
  EXPECT_EQ(errors.unsupported, std::vector<std::u16string>{u"Refused  (" + refusedPath + u")"});
  // No screen font could be installed without the converter library.
  EXPECT_EQ(errors.mustInstall, (std::vector<std::u16string>{u"Garamond", u"Univers"}));

  // The driver's added fonts take the new DIMM's fonts.
  std::unique_ptr<GDeviceFontListComposite> added = driver_->UpdateAddedFonts();
  ASSERT_NE(added, nullptr);
  // The list belongs to the composite, so the composite has to stay alive while the list is read.
  auto* list = dynamic_cast<GDeviceFontList*>(added->FindListById(422));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 2);
}

TEST_F(FontImportTest, NothingUsableWritesNoDIMMAndTakesNoSet) {
  const std::u16string damaged = WriteFontFile(u"broken.pfm", Bytes(300, 0x11));
  EXPECT_EQ(Import({u"broken.pfm", u"missing.pfm"}, u"*.pfm"), 0);
  EXPECT_EQ(SetState(6), 0u);
  EXPECT_TRUE(SetFile(6).empty());
  EXPECT_TRUE(ModuleFiles(u"kzdim*").empty());
  // The missing file is not reported; only a file that exists and cannot be read as a font counts
  // as damaged.
  EXPECT_EQ(Feature().Errors().damaged, std::vector<std::u16string>{damaged});
}

TEST_F(FontImportTest, ACartridgeGivesItsFontsAndItsNameEvenWhenALaterFontFails) {
  test::PfmSpec first;
  first.face = "Courier";
  test::PfmSpec second;
  second.face = "Refused";
  second.selection = "\x1b(8U";
  test::PfmSpec third;
  third.face = "Never Reached";
  (void)WriteFontFile(u"office.pcm", test::BuildPcm("Office Cartridge", {test::BuildPfm(first), test::BuildPfm(second),
                                                                         test::BuildPfm(third)}));
  // The second font's selection is refused, which ends the cartridge: the third is never reached
  // although nothing is wrong with it. The fonts read before that still make a DIMM, so the result
  // is 1.
  EXPECT_EQ(Import({u"office.pcm"}, u"*.pcm"), 1);
  // No name was set in this test, so the feature takes the cartridge's own.
  EXPECT_EQ(Feature().Name(), u"Office Cartridge");
  GFontDIMMFile dimm(*driver_, 6);
  ASSERT_TRUE(dimm.ReadAll());
  EXPECT_EQ(dimm.Name(), "Office Cartridge");
  ASSERT_EQ(dimm.FontCount(), 1u);
  EXPECT_TRUE(dimm.HasFont("Courier"));
  ASSERT_EQ(Feature().Errors().unsupported.size(), 1u);
  // Only the seven letters of the face are compared, since the text goes on after it.
  EXPECT_EQ(Feature().Errors().unsupported[0].substr(0, 7), u"Refused");
}

TEST_F(FontImportTest, AFontDataFileIsTakenUnchangedWithoutReplacingAnotherFile) {
  GFontDIMMFile::Image image = GFontDIMMFile::NewImage();
  image.name = "Imported";
  driver::FontDataEntry font;
  font.name = "Univers";
  font.data = "A19U";
  font.symbolSets = {210};
  image.fonts.push_back(font);
  const Bytes bytes = GFontDIMMFile::Serialize(image);
  (void)WriteFontFile(u"shared.kzd", bytes);
  // Another set already keeps a file of that name in the module directory.
  const Bytes other = GFontDIMMFile::Serialize(GFontDIMMFile::NewImage());
  const std::u16string existing = WriteModuleFile(u"shared.kzd", other);
  ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver_, 2, OLWString(existing.c_str())));
  Bytes noTrailer = bytes;
  // Changing the last byte spoils the trailer, which is enough for the whole file to count as
  // damaged.
  noTrailer.back() = 'X';
  const std::u16string damaged = WriteFontFile(u"damaged.kzd", noTrailer);

  EXPECT_EQ(Import({u"shared.kzd", u"damaged.kzd"}, u"*.kzd"), 1);

  // Both files are called shared.kzd. The import has to store its copy under another path, since
  // set 2 still uses the first one, and the copy must equal the source byte for byte.
  EXPECT_EQ(ReadFile(existing), other);
  EXPECT_EQ(SetState(6), 1u);
  ASSERT_NE(SetFile(6), existing);
  EXPECT_EQ(ReadFile(SetFile(6)), bytes);
  EXPECT_EQ(Feature().Errors().damaged, std::vector<std::u16string>{damaged});
  EXPECT_EQ(Feature().TargetSet(), 7);
}

TEST_F(FontImportTest, WithEveryDIMMSetInUseNothingIsImported) {
  for (int set = 6; set <= 9; ++set) {
    // Sets 6 to 9 are the ones an import may take. The file is only named here, never written, so
    // an empty directory at the end shows that the import wrote nothing either.
    ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver_, set, OLWString(u"kzdim001.kzd")));
    (void)GFontSetFiles::SetFontSetState(*driver_, set, 1);
  }
  (void)WriteFontFile(u"univ.pfm", test::BuildPfm({}));
  EXPECT_EQ(Feature().TargetSet(), GAddFontDIMMFeature::kNoSet);
  EXPECT_EQ(Import({u"univ.pfm"}, u"*.pfm"), 0);
  EXPECT_TRUE(ModuleFiles(u"kzdim*").empty());
}

// With the font converter library in the module directory: the screen face it names
// becomes the font's name, its failures are told in the face text, and a cartridge's
// embedded files reach it as temporary copies that are gone afterwards.
class FontConverterLibraryTest : public FontImportTest {
 protected:
  // The base fixture comes first because the driver and the module directory must exist before
  // anything is copied. The resource module is loaded here and freed again in TearDown.
  void SetUp() override {
    FontImportTest::SetUp();
    const std::u16string path = CopyBuiltModule("fontconverter/DADUZO32.DLL", u"DADUZO32.DLL");
    (void)CopyBuiltModule("Z410RES.DLL", u"Z410RES.DLL");
    // Held for the whole test, so that the calls it records outlive each conversion's load.
    converter_ = LoadLibraryW(path.c_str());
    ASSERT_NE(converter_, nullptr);
    ASSERT_EQ(LoadResourceModule(driver_->GetResourceModulePath()), 1);
    // The driver's temporary files go to the printer's own temporary directory.
    ASSERT_NE(CreateDirectoryW(u"C:\\Temp", nullptr), FALSE);
    ASSERT_TRUE(factory_->SetPrinterString(driver_.get(), OLWString(u"TempDirectoryLocation"), OLWString(u"C:\\Temp")));
  }
  // A module the build made, copied into the module directory; its path there.
  std::u16string CopyBuiltModule(const char* built, const std::u16string& name) {
    std::ifstream in(std::filesystem::path(::test::ModuleDir()) / built, std::ios::binary);
    // The extra parentheses round the first iterator make this a variable; without them it would
    // declare a function.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << built;
    return WriteModuleFile(name, bytes);
  }
  void TearDown() override {
    (void)FreeResourceModule();
    // TearDown runs even when SetUp stopped early, so the library may never have been loaded. What
    // this class loaded is released before the base fixture is taken down.
    if (converter_ != nullptr) (void)FreeLibrary(converter_);
    FontImportTest::TearDown();
  }
  // Asks the loaded library for the paths it was given, each ended by a line break. The text is
  // copied, so the result does not depend on the library's buffer. If the export is not found the
  // result is empty.
  std::string CalledPaths() const {
    using Paths = const char* (*)();
    auto paths = reinterpret_cast<Paths>(GetProcAddress(converter_, "KzFontConverterPaths"));
    return paths == nullptr ? std::string() : std::string(paths());
  }

  HMODULE converter_ = nullptr;
};

TEST_F(FontConverterLibraryTest, TheInstalledScreenFaceNamesTheFontAndAFailureIsTold) {
  (void)WriteFontFile(u"univers.pfm", test::BuildPfm({}));
  test::PfmSpec other;
  other.face = "Garamond";
  const std::u16string failing = WriteFontFile(u"FAIL.pfm", test::BuildPfm(other));
  EXPECT_EQ(Import({u"univers.pfm", u"FAIL.pfm"}, u"*.pfm"), 1);
  GFontDIMMFile dimm(*driver_, 6);
  ASSERT_TRUE(dimm.ReadAll());
  // The file itself says Univers; Arial is the face the library named. The font whose conversion
  // failed keeps its own face and still goes into the DIMM.
  EXPECT_TRUE(dimm.HasFont("Arial"));
  EXPECT_TRUE(dimm.HasFont("Garamond"));
  EXPECT_EQ(Feature().Errors().mustInstall, std::vector<std::u16string>{u"Garamond ( 5 , 77 ) " + failing});
  // FAIL.pfm was converted first although it was chosen second, so the order of the choices does
  // not set the order of work.
  EXPECT_EQ(CalledPaths(), "C:\\Fonts\\FAIL.pfm\nC:\\Fonts\\univers.pfm\n");
}

TEST_F(FontConverterLibraryTest, ACartridgesTemporaryCopiesAreRemoved) {
  test::PfmSpec second;
  second.face = "Garamond";
  (void)WriteFontFile(u"office.pcm", test::BuildPcm("Office", {test::BuildPfm({}), test::BuildPfm(second)}));
  EXPECT_EQ(Import({u"office.pcm"}, u"*.pcm"), 1);
  const std::string paths = CalledPaths();
  size_t copies = 0;
  // Each path ends with a line break, so searching for the next one also finds the last path.
  // After each path, start moves one past the break.
  for (size_t start = 0, end; (end = paths.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string copy = paths.substr(start, end - start);
    EXPECT_NE(copy.find("\\PCM"), std::string::npos) << copy;
    EXPECT_FALSE(fontdimms::FontFileBytes::Exists(std::u16string(copy.begin(), copy.end()))) << copy;
    ++copies;
  }
  // Without this count the test would pass with no calls recorded, because the checks in the loop
  // would never run.
  EXPECT_EQ(copies, 2u);
  GFontDIMMFile dimm(*driver_, 6);
  ASSERT_TRUE(dimm.ReadAll());
  // Both fonts took the face the library installed; the second is the same font again.
  EXPECT_EQ(dimm.FontCount(), 1u);
  EXPECT_TRUE(Feature().Errors().mustInstall.empty());
}

}  // namespace
}  // namespace fontconversiontest
}  // namespace winnt40test
