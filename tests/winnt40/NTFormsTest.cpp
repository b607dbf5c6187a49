/*
 * Checks how the UI driver relates the spooler's paper numbers, which count forms from 1, to media
 * codes, which name the model's own sizes or, from 0x4000 up, custom sizes and user forms. Most of
 * the tests add user forms through the spooler and then question the driver; the later ones also
 * let the driver add, change and delete forms itself. A form's place in the spooler's list decides
 * both its paper number and its code, so the order in which a test adds forms fixes the numbers it
 * expects. Sizes are in thousandths of a millimetre unless a comment says otherwise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIDriverFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GMedia.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/media/MediaUnit.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "platform/modules/ModuleTable.h"
#include "platform/modules/ResourceTable.h"
#include "platform/spooler/FormCalls.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"

namespace winnt40test {
namespace {

// The spooler's built-in forms: user and printer forms follow them.
constexpr uint32_t kBuiltinForms = 41;
// A paper number is one more than the form's index in the enumerated list, so the tests read form
// n at index n - 1.
constexpr uint16_t kLetter = 1;
constexpr uint16_t kLetterSmall = 2;
constexpr uint16_t kTabloid = 3;
constexpr uint16_t kA4 = 9;
// Legal in thousandths of a millimetre: the model's largest paper.
constexpr int32_t kLegalWidth = 215900;
constexpr int32_t kLegalHeight = 355600;

// The forms are added through the same printer handle that the driver was made with, so both see
// one list of forms.
class NTFormsTest : public UIDriverTest {
 protected:
  void SetUp() override {
    UIDriverTest::SetUp();
    admin_ = OpenKept(kPrinter, PRINTER_ALL_ACCESS);
    driver_ = MakeDriver(admin_);
    // A fatal failure in SetUp keeps the test body from running, so the tests use driver_ without
    // checking it again.
    ASSERT_NE(driver_, nullptr);
  }

  void AddUserForm(const char16_t* name, int32_t cx, int32_t cy) {
    // The imageable area covers the whole sheet: 100000 x 150000 is a form of 100 x 150 mm without
    // margins.
    FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(name), {cx, cy}, {0, 0, cx, cy}};
    ASSERT_TRUE(AddFormW(admin_, 1, reinterpret_cast<BYTE*>(&form)));
  }

  // The custom sizes of a list as (code, name, width, height) text, in order.
  static std::vector<std::string> Entries(MPersistentObject& list) {
    std::vector<std::string> entries;
    // The caller owns the iterator. It starts before the first item, so Advance comes before the
    // first Current.
    std::unique_ptr<MCountedPtrIterator> items(list.NewIterator());
    while (items->Advance()) {
      const auto* size = dynamic_cast<const GCustomMediaSize*>(items->Current());
      // Children of another type are passed over, so the texts cover custom sizes alone.
      if (size == nullptr) continue;
      const MediaSizePair micrometres = size->SizeIn(kMicrometre);
      // An empty name leaves two blanks in a row, as in "16384  100000x200000".
      entries.push_back(std::to_string(size->MediaCode()) + " " + std::string(size->Name().Data()) + " " +
                        std::to_string(micrometres.width) + "x" + std::to_string(micrometres.height));
    }
    return entries;
  }

  HANDLE admin_ = nullptr;
  std::unique_ptr<GNTUIDriver> driver_;
};

TEST_F(NTFormsTest, PaperNumbersAndMediaCodesMapBothWays) {
  AddUserForm(u"Card", 100000, 150000);
  // The first user form follows the 41 built-in ones: index 41, paper number 42, code 0x4000 + 41
  // = 0x4029.
  const uint16_t card = kBuiltinForms + 1;
  struct Case {
    uint16_t paper;
    int32_t answer;
    int16_t code;
  };
  const Case cases[] = {
      {GNTDriver::kCustomPaperNumber, 1, 0x4000},  // the settings' custom size
      {kA4, 1, 9},                                 // a built-in form through its paper-size mapping
      {kLetterSmall, 0, 0},                        // a built-in form the model has no size for
      {card, 1, static_cast<int16_t>(0x4000 + kBuiltinForms)},  // a user form: its index + 0x4000
      {0, 0, 0},
      {card + 1, 0, 0},  // beyond the forms
  };
  for (const Case& c : cases) {
    int16_t code = 0;
    EXPECT_EQ(driver_->PaperIdToMediaCode(c.paper, code), c.answer) << c.paper;
    // The code is compared only for an answer of 1; a paper number without a code has nothing to
    // compare.
    if (c.answer == 1) {
      EXPECT_EQ(code, c.code) << c.paper;
    }
  }
  const struct {
    int16_t code;
    uint16_t paper;
  } back[] = {{0x4000, GNTDriver::kCustomPaperNumber}, {9, kA4}, {0x4029, card}, {0x4028, 41}, {0x4100, 0x101}};
  // From 0x4001 up the paper number is the code less 0x4000 plus 1: 0x4029 gives 41 + 1 = 42. The
  // form need not exist: 0x4100 gives 0x101, or 257, with only 42 forms in the spooler, so an
  // answer of 1 is no proof of a form.
  for (const auto& c : back) {
    uint16_t paper = 0;
    EXPECT_EQ(driver_->MediaCodeToPaperId(c.code, paper), 1) << c.code;
    EXPECT_EQ(paper, c.paper) << c.code;
  }
}

TEST_F(NTFormsTest, AFormsPaperNumberLeadsBackToItsMediaCode) {
  AddUserForm(u"Card", 100000, 150000);
  const int16_t cardCode = static_cast<int16_t>(0x4000 + kBuiltinForms);
  // One code of each kind: the settings' custom size, a model size with a built-in form, and a
  // user form.
  for (int16_t code : {int16_t{0x4000}, int16_t{9}, cardCode}) {
    uint16_t paper = 0;
    int16_t back = 0;
    ASSERT_EQ(driver_->MediaCodeToFormPaperId(code, paper), 1) << code;
    ASSERT_EQ(driver_->PaperIdToMediaCode(paper, back), 1) << code;
    EXPECT_EQ(back, code);
  }
  uint16_t paper = 0;
  EXPECT_EQ(driver_->MediaCodeToFormPaperId(4001, paper), 0) << "no such size in the model";
}

TEST_F(NTFormsTest, AModelSizeWithoutPaperNumberFindsAUserFormWithinTheTolerance) {
  // Without its paper-size mapping the model's A4 (code 9, 4960 x 7014 dots at 600 dpi:
  // 209973 x 296926) has no paper number; a user form of its size, within 100 thousandths
  // of a millimetre in each dimension, stands for it.
  GResourceMapping* a4 = driver_->GetPaperMappings()->FindByPdlId(9);
  ASSERT_NE(a4, nullptr);
  // Remove hands the mapping back to the caller, who deletes it. While the mapping is there, it
  // gives A4 its paper number and the tolerance is not put to the test.
  delete driver_->GetPaperMappings()->Remove(a4);
  uint16_t paper = 0;
  EXPECT_EQ(driver_->MediaCodeToPaperId(9, paper), 0);
  // One thousandth too wide is enough to refuse the form, although its height is exact.
  AddUserForm(u"Just outside", 209973 + 101, 296926);
  EXPECT_EQ(driver_->MediaCodeToPaperId(9, paper), 0);
  // Both differences are exactly 100, one up and one down, so the limit itself still counts as a
  // match.
  AddUserForm(u"A4 twin", 209973 + 100, 296926 - 100);
  EXPECT_EQ(driver_->MediaCodeToPaperId(9, paper), 1);
  // The refused form was added first and holds number 42, so its successor is 43.
  EXPECT_EQ(paper, kBuiltinForms + 2);
  EXPECT_EQ(driver_->MediaCodeToPaperId(4001, paper), 0);  // no such size in the model
}

TEST_F(NTFormsTest, FormsFitBetweenTheSmallestAndLargestPaper) {
  const GFormList forms = driver_->EnumForms();
  ASSERT_EQ(forms.Count(), kBuiltinForms);
  struct Case {
    uint16_t paper;
    int32_t fits;
    int32_t supported;
  };
  const Case cases[] = {
      {kLetter, 1, 1},       // mapped and within the limits
      {kLetterSmall, 1, 0},  // fits, but the model offers no such size
      {kTabloid, 0, 0},      // larger than Legal
      {kA4, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(driver_->FormFitsDevice(forms.At(c.paper - 1U), 600, 600, 0, 1), c.fits) << c.paper;
    // With a last argument of 0 the limits are not applied: even Tabloid passes.
    EXPECT_EQ(driver_->FormFitsDevice(forms.At(c.paper - 1U), 600, 600, 0, 0), 1) << c.paper;
    // IsFormSupported takes the index in the list, while MatchMediaSize below takes the paper
    // number. The two differ by one.
    EXPECT_EQ(driver_->IsFormSupported(forms, c.paper - 1U, 600, 600, 0, 1), c.supported) << c.paper;
    EXPECT_EQ(driver_->MatchMediaSize(0, 600, 1, c.paper), c.fits) << c.paper;
  }
  // Numbers just outside the list, 0 and 42, name no form and so fit nothing.
  EXPECT_EQ(driver_->MatchMediaSize(0, 600, 1, 0), 0);
  EXPECT_EQ(driver_->MatchMediaSize(0, 600, 1, kBuiltinForms + 1), 0);
  // Turned sideways the sizes are still compared upright.
  EXPECT_EQ(driver_->FormFitsDevice(forms.At(kLetter - 1U), 600, 600, 90, 1), 1);
}

TEST_F(NTFormsTest, AFormMatchesAModelSizeWithinOneHundredthOfAMillimetreAndNoFurther) {
  const GFormList a4 = driver_->GetFormByName(u"A4");
  ASSERT_EQ(a4.Count(), 1u);
  // A copy: the sizes written into it below never reach the spooler's A4.
  FORM_INFO_1W form = a4.At(0);
  GNTDriver::Placement at;
  // Three answers are told apart: 1 for a size of the model, 2 for one that merely fits the
  // device, 0 for one that does not fit. The spooler's A4 of 210000 x 297000 gets 1 because it is
  // 27 and 74 away from the model's, both within 100.
  EXPECT_EQ(driver_->CheckFormAgainstMedia(form, at, 1), 1);
  // The model's A4 is 4960 x 7014 dots at 600 dpi: 209973 x 296926.
  form.Size = {209973 + 100, 296926 - 100};
  EXPECT_EQ(driver_->CheckFormAgainstMedia(form, at, 1), 1);
  form.Size = {209973 + 101, 296926};
  EXPECT_EQ(driver_->CheckFormAgainstMedia(form, at, 1), 2);  // no model size, but it fits
  // Larger than Legal, 215900 x 355600, in both directions.
  form.Size = {300000, 400000};
  EXPECT_EQ(driver_->CheckFormAgainstMedia(form, at, 1), 0);
  EXPECT_EQ(driver_->IsFormNameUsable(u"No such form", 1), 0);
  EXPECT_EQ(driver_->FormNameFitsDevice(u"Tabloid", 1), 0);
  EXPECT_EQ(driver_->FormNameFitsDevice(u"Letter", 1), 1);
}

TEST_F(NTFormsTest, DefiningACustomSizeAddsAUserFormAndListsItUnderTheFormsCode) {
  GAttributeComposite list(attr::kCustomMediaSizes);
  // An entry of the same name is already listed under another code and size. It has to give way,
  // or the list would show "Photo" twice.
  list.Add(new GCustomMediaSize(0x4100, "Photo", kMicrometre, 1000, 1000, 0));
  // The size comes without a code of its own; the index of the form that is added, 41, supplies
  // it.
  auto* photo = new GCustomMediaSize(0, "Photo", kMicrometre, 100000, 150000, 0);
  ASSERT_EQ(driver_->DefineCustomMedia(photo, &list), 1);
  EXPECT_EQ(Entries(list), std::vector<std::string>{"16425 Photo 100000x150000"});  // 0x4000 + 41
  const GFormList added = driver_->GetFormByName(u"Photo");
  ASSERT_EQ(added.Count(), 1u);
  EXPECT_EQ(added.At(0).Flags, FORM_USER);
  EXPECT_EQ(added.At(0).Size.cx, 100000);
  EXPECT_EQ(added.At(0).ImageableArea.bottom, 150000);

  // Defining it again with another size changes the form in place.
  auto* larger = new GCustomMediaSize(0, "Photo", kMicrometre, 120000, 170000, 0);
  ASSERT_EQ(driver_->DefineCustomMedia(larger, &list), 1);
  EXPECT_EQ(Entries(list), std::vector<std::string>{"16425 Photo 120000x170000"});
  EXPECT_EQ(driver_->GetFormByName(u"Photo").At(0).Size.cy, 170000);
  // Still 42 forms: the second definition found the form by its name and added none, which is also
  // why the code above stayed 16425.
  EXPECT_EQ(driver_->EnumForms().Count(), kBuiltinForms + 1);
  EXPECT_EQ(driver_->IsBuiltinForm(*larger), 0);
}

TEST_F(NTFormsTest, ACustomSizeNamedLikeABuiltInFormChangesNothing) {
  GAttributeComposite list(attr::kCustomMediaSizes);
  GCustomMediaSize a4(0, "A4", kMicrometre, 100000, 100000, 0);
  EXPECT_EQ(driver_->IsBuiltinForm(a4), 1);
  // The refusal has to come before either side is touched: the list stays empty and the spooler's
  // A4 keeps its width of 210000.
  EXPECT_EQ(driver_->DefineCustomMedia(&a4, &list), 0);
  EXPECT_TRUE(Entries(list).empty());
  EXPECT_EQ(driver_->GetFormByName(u"A4").At(0).Size.cx, 210000);
}

TEST_F(NTFormsTest, DeletingACustomSizeRemovesItsFormAndRelistsTheRest) {
  // The forms take indexes 41, 42 and 43, so "Drop" has code 0x4000 + 42 = 0x402A.
  AddUserForm(u"Keep", 100000, 150000);
  AddUserForm(u"Drop", 110000, 160000);
  AddUserForm(u"Poster", 400000, 600000);  // larger than the device
  GAttributeComposite settings(attr::kDocumentSettings);
  auto* list = new GAttributeComposite(attr::kCustomMediaSizes);
  // From here the list belongs to the settings, and the pointer only looks into them.
  settings.Add(list);
  list->Add(new GCustomMediaSize(0x402A, "Drop", kMicrometre, 110000, 160000, 0));
  // The request is an object apart from the listed entry, because relisting removes that entry and
  // the request is used once more below.
  GCustomMediaSize drop(0x402A, "Drop", kMicrometre, 110000, 160000, 0);
  ASSERT_EQ(driver_->DeleteCustomMedia(&drop, list, &settings), 1);
  // The list held only "Drop" before, so "Keep" shows that it is rebuilt from the spooler's forms.
  // "Poster" is left out as too large, since these settings do not ask for scaling.
  EXPECT_EQ(Entries(*list), std::vector<std::string>{"16425 Keep 100000x150000"});
  EXPECT_TRUE(driver_->GetFormByName(u"Drop").IsEmpty());
  EXPECT_EQ(driver_->DeleteCustomMedia(&drop, list, &settings), 0);  // no such form any more
  EXPECT_EQ(Entries(*list).size(), 1u);
}

TEST_F(NTFormsTest, RebuildingTheCustomSizesListTakesLargeFormsOnlyWhenScaling) {
  // Wider than high, to show that the list turns a size upright: 200000 x 180000 is listed as
  // 180000x200000.
  AddUserForm(u"Wide", 200000, 180000);
  AddUserForm(u"Poster", 400000, 600000);
  GAttributeComposite settings(attr::kDocumentSettings);
  auto* list = new GAttributeComposite(attr::kCustomMediaSizes);
  settings.Add(list);
  // The settings' own size is in tenths of a millimetre: 1000 x 2000 becomes 100000 x 200000,
  // listed first under code 0x4000, or 16384.
  settings.Add(new GValueAttribute(1000, attr::kCustomPaperWidth));
  settings.Add(new GValueAttribute(2000, attr::kCustomPaperHeight));
  auto* scale = new GValueAttribute(0, attr::kScaleFromLargePaper);
  settings.Add(scale);
  // The answer counts the forms that were listed and leaves out the settings' own size: 1 for two
  // entries here, 2 for three entries below.
  EXPECT_EQ(driver_->RebuildCustomSizeList(&settings), 1);
  // Width is the smaller side.
  EXPECT_EQ(Entries(*list), (std::vector<std::string>{"16384  100000x200000", "16425 Wide 180000x200000"}));
  scale->SetValue(1);
  // The second rebuild replaces the entries of the first; otherwise the list would hold five.
  EXPECT_EQ(driver_->RebuildCustomSizeList(&settings), 2);
  EXPECT_EQ(Entries(*list), (std::vector<std::string>{"16384  100000x200000", "16425 Wide 180000x200000",
                                                      "16426 Poster 400000x600000"}));
  // Without a list in the settings there is nothing to fill, and the answer is 0.
  GAttributeComposite noList(attr::kDocumentSettings);
  EXPECT_EQ(driver_->RebuildCustomSizeList(&noList), 0);
}

TEST_F(NTFormsTest, MediaFormsAreOfferedWithTheModelsCodeOrTheFormsCode) {
  AddUserForm(u"Card", 100000, 150000);
  struct Offer {
    int32_t number;
    int16_t code;
    std::u16string name;
  };
  std::vector<Offer> offers;
  // The lambda captures nothing, so that it can serve as a plain function pointer; its state
  // travels through context. Returning 1 asks for the next form, 0 ends the enumeration.
  auto collect = [](int32_t number, int16_t code, const OLWString& name, void* context) -> int32_t {
    static_cast<std::vector<Offer>*>(context)->push_back({number, code, std::u16string(name.Data(), name.Length())});
    return 1;
  };
  GAttributeComposite settings(attr::kDocumentSettings);
  const int32_t offered = driver_->EnumMediaFormsEx(collect, &offers, 1, &settings);
  // The answer is the number of forms handed to the callback.
  ASSERT_EQ(offered, static_cast<int32_t>(offers.size()));
  ASSERT_FALSE(offers.empty());
  EXPECT_EQ(offers.front().number, 1);
  // "Letter" comes with the model's code 1, while "Card", which the model does not have, comes
  // with its form's code 0x4029.
  EXPECT_EQ(offers.front().code, 1);
  EXPECT_EQ(offers.front().name, u"Letter");
  EXPECT_EQ(offers.back().code, 0x4000 + static_cast<int16_t>(kBuiltinForms));
  EXPECT_EQ(offers.back().name, u"Card");
  for (const Offer& offer : offers) EXPECT_NE(offer.name, u"Tabloid");  // does not fit

  auto stopAtFirst = [](int32_t, int16_t, const OLWString&, void*) -> int32_t { return 0; };
  // The form at which the callback stops is counted too, so the answer is 1 and not 0.
  EXPECT_EQ(driver_->EnumMediaForms(stopAtFirst, nullptr, 1, &settings), 1);

  std::vector<std::u16string> builtins;
  auto names = [](const OLWString& name, void* context) -> int32_t {
    static_cast<std::vector<std::u16string>*>(context)->emplace_back(name.Data(), name.Length());
    return 1;
  };
  // Unlike the media enumerations, this one answers 1 for success; the count of 41 has to be taken
  // from the names collected.
  EXPECT_EQ(driver_->EnumBuiltinForms(names, &builtins), 1);
  EXPECT_EQ(builtins.size(), kBuiltinForms);
}

TEST_F(NTFormsTest, AFormCodeTranslatesToTheModelSizeOfItsForm) {
  // 27 and 74 away from the model's A4, so within the tolerance. As the first user form it has
  // code 0x4029, and "Card" has 0x402A.
  AddUserForm(u"Almost A4", 210000, 297000);
  AddUserForm(u"Card", 100000, 150000);
  GAttributeComposite settings(attr::kDocumentSettings);
  EXPECT_EQ(driver_->TranslateMediaCode(&settings, 0x4000 + kBuiltinForms), 9);  // A4's size
  // "Card" matches no model size and keeps its code, as does a code below 0x4000 on the next line.
  EXPECT_EQ(driver_->TranslateMediaCode(&settings, 0x4000 + kBuiltinForms + 1), 0x4000 + kBuiltinForms + 1);
  EXPECT_EQ(driver_->TranslateMediaCode(&settings, 5), 5);
  const std::unique_ptr<GMedia> card = driver_->MediaForCode(0x4000 + kBuiltinForms + 1, GNTDriver::Placement{});
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->MediaCode(), 0x4000 + kBuiltinForms + 1);
  // 100000 / 25400 x 600 = 2362.2, cut to whole dots.
  EXPECT_EQ(card->Size().x, 2362);  // 100 mm at 600 dpi
  // Number 44, when the spooler has only 43 forms.
  EXPECT_EQ(driver_->MediaForForm(kBuiltinForms + 3, GNTDriver::Placement{}), nullptr);
}

// The model's A4 without a paper number, named "A4 (model)" by a string of the resource
// module.
void TakeA4sPaperNumber(GNTUIDriver& driver) {
  GResourceMappingList& mappings = *driver.GetPaperMappings();
  delete mappings.Remove(mappings.FindByPdlId(9));
  // Id 9 is free again after the removal. The new mapping refers to string 1250, which is added to
  // the resource module below.
  ASSERT_TRUE(mappings.AddUniquePdlId(new GResourceMapping(1250, 0, 9, 0)));
  // The module is registered under the very path the driver reports, so that the driver's own
  // lookup finds the string.
  HMODULE resources = plat::Current<plat::ModuleTable>().Register(driver.GetResourceModulePath().Data(), {});
  ASSERT_NE(resources, nullptr);
  plat::Current<plat::ResourceTable>().AddStrings(resources, {{1250, u"A4 (model)"}});
}

TEST_F(NTFormsTest, SyncingAddsPrinterFormsForUnnumberedSizesAndCustomSizesOnce) {
  TakeA4sPaperNumber(*driver_);
  // The custom sizes are put into the driver's own configuration, where SyncForms looks for them.
  MPersistentObject* sizes =
      driver_->GetConfiguration()->FindById(attr::kDefaultSettings)->FindById(attr::kCustomMediaSizes);
  ASSERT_NE(sizes, nullptr);
  sizes->Add(new GCustomMediaSize(0x4001, "Label", kMicrometre, 101600, 152400, 0));
  sizes->Add(new GCustomMediaSize(0x4002, "A4", kMicrometre, 100000, 100000, 0));  // a built-in name

  EXPECT_EQ(driver_->SyncForms(), 1);
  const GFormList model = driver_->GetFormByName(u"A4 (model)");
  ASSERT_EQ(model.Count(), 1u);
  // Forms added by syncing are printer forms, while DefineCustomMedia adds user forms.
  EXPECT_EQ(model.At(0).Flags, FORM_PRINTER);
  EXPECT_EQ(model.At(0).Size.cx, 209973);
  const GFormList label = driver_->GetFormByName(u"Label");
  ASSERT_EQ(label.Count(), 1u);
  EXPECT_EQ(label.At(0).Size.cy, 152400);
  EXPECT_EQ(driver_->GetFormByName(u"A4").At(0).Size.cx, 210000) << "a built-in form is never changed";
  // Two new forms, one for the model's A4 and one for "Label". The custom size named "A4" adds
  // none.
  EXPECT_EQ(driver_->EnumForms().Count(), kBuiltinForms + 2);

  EXPECT_EQ(driver_->SyncForms(), 0) << "every size has its form now";
  uint16_t paper = 0;
  EXPECT_EQ(driver_->MapMediaToForm(9, paper), 1);
  // The model's sizes get their forms before the custom ones: "A4 (model)" is number 42 and
  // "Label" follows it.
  EXPECT_EQ(paper, kBuiltinForms + 1);
}


// Forms stand upright: a landscape document's settings still give the model's sizes their
// forms upright, once each (the pool holds every size turned as well).
TEST_F(NTFormsTest, SyncingInLandscapeAddsTheFormsUpright) {
  // This has to come first: it gives the handler the DEVMODE whose orientation is changed below.
  ASSERT_EQ(driver_->SetDevMode(nullptr), 1);
  TakeA4sPaperNumber(*driver_);
  driver_->GetDevModeHandler()->GetDevMode()->dmOrientation = DMORIENT_LANDSCAPE;
  // Makes sure that the driver really stands in landscape; otherwise the upright sizes below would
  // prove nothing.
  ASSERT_EQ(driver_->HandlerPlacement().rotation, 90);
  EXPECT_EQ(driver_->SyncForms(), 1);
  const GFormList model = driver_->GetFormByName(u"A4 (model)");
  ASSERT_EQ(model.Count(), 1u);
  // A form taken from the turned size would be 296926 wide and 209973 high.
  EXPECT_EQ(model.At(0).Size.cx, 209973);
  EXPECT_EQ(model.At(0).Size.cy, 296926);
  EXPECT_EQ(driver_->EnumForms().Count(), kBuiltinForms + 1);
}

}  // namespace
}  // namespace winnt40test
