/*
 * Checks a table that pairs paper forms with trays and media types, reached through two sets of
 * calls. Assign, ResetForm and RemoveForm work by form and keep one entry for a form, while
 * AssignToTray and RemoveTrayAssignment work by tray and keep one entry for a tray. Entries stay
 * in the order they were assigned, and the lookups, the listings and the equivalence test depend
 * on that order. Tray 0 and kUnspecified stand for nothing assigned, so an entry can exist and
 * still count as a default.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/media/GFormToTrayDatabase.h"

namespace model::test {
namespace {

constexpr uint16_t kUnspecified = GFormToTrayDatabase::kDefaultMediaType;
constexpr uint16_t kLetterhead = 11920;
constexpr uint16_t kLetter = 1;
constexpr uint16_t kA4 = 9;
constexpr uint16_t kLegal = 5;

// ListForms appends to the vector it is given, so the helper starts from an empty one and returns
// the forms in table order.
std::vector<uint16_t> Forms(const GFormToTrayDatabase& database) {
  std::vector<uint16_t> forms;
  database.ListForms(forms);
  return forms;
}

TEST(GFormToTrayDatabase, NewDatabaseAnswersTheDefaultsForEveryForm) {
  GFormToTrayDatabase database(attr::kFormToTrayTable);
  for (uint16_t form : {uint16_t{0}, kA4, uint16_t{0xFFFF}}) {
    EXPECT_EQ(database.TrayForForm(form), 0);
    // The number is written out instead of kUnspecified, so the test also holds the default itself
    // to 11913.
    EXPECT_EQ(database.MediaTypeForForm(form), 11913);
  }
  EXPECT_FALSE(database.HasNonDefaultAssignments());
  EXPECT_EQ(database.FindByForm(kA4), nullptr);
}

TEST(GFormToTrayDatabase, ResetFormKeepsTheFormWithTheDefaults) {
  GFormToTrayDatabase database(attr::kFormToTrayTable);
  database.Assign(kA4, 2, kUnspecified);
  EXPECT_TRUE(database.HasNonDefaultAssignments());
  EXPECT_EQ(database.FirstNonDefaultTray(), 2);
  // Resetting puts the entry back to tray 0 and the default type without deleting it. That is why
  // HasForm stays true while HasNonDefaultAssignments turns false. A form with no entry, such as
  // kLegal below, does not gain one.
  database.ResetForm(kA4);
  EXPECT_FALSE(database.HasNonDefaultAssignments());
  EXPECT_TRUE(database.HasForm(kA4));
  EXPECT_EQ(database.TrayForForm(kA4), 0);
  database.ResetForm(kLegal);
  EXPECT_FALSE(database.HasForm(kLegal));
}

TEST(GFormToTrayDatabase, AssigningAFormAgainMovesItsOneAssociationToTheEnd) {
  GFormToTrayDatabase database;
  database.Assign(kA4, 2, kUnspecified);
  database.Assign(kLetter, 3, kUnspecified);
  // The earlier kA4 entry goes and a new one is added at the end, so the order changes from 9, 1
  // to 1, 9. An update in place would leave kA4 first.
  database.Assign(kA4, 4, kLetterhead, "A4");
  EXPECT_EQ(Forms(database), (std::vector<uint16_t>{kLetter, kA4}));
  const GFormToTrayAssociation* a4 = database.FindByForm(kA4);
  ASSERT_NE(a4, nullptr);
  EXPECT_EQ(a4->TrayId(), 4);
  EXPECT_EQ(a4->MediaTypeId(), kLetterhead);
  EXPECT_EQ(a4->FormName(), OLWString(u"A4"));
}

TEST(GFormToTrayDatabase, LookupsTakeTheFirstMatchOrTheDefault) {
  GFormToTrayDatabase database;
  // Tray 0 is the default, so this entry counts as assigned through its media type alone:
  // FirstNonDefaultTray passes over it to 2, while FirstNonDefaultMediaType stops here.
  database.Assign(kLetter, 0, kLetterhead);
  database.Assign(kA4, 2, kUnspecified, "A4");
  database.Assign(kLegal, 2, kLetterhead);
  // kA4 and kLegal both use tray 2. The kA4 entry comes first and its default type is the answer;
  // the search does not go on to kLegal's letterhead. Tray 7 has no entry and gives the same
  // value.
  EXPECT_EQ(database.MediaTypeForTray(2), kUnspecified);
  EXPECT_EQ(database.MediaTypeForTray(7), kUnspecified);
  EXPECT_EQ(database.TrayForMediaType(kLetterhead), 0);
  EXPECT_EQ(database.FirstNonDefaultTray(), 2);
  EXPECT_EQ(database.FirstNonDefaultMediaType(), kLetterhead);
  EXPECT_EQ(database.FindByTray(2)->FormId(), kA4);
  EXPECT_EQ(database.FindByMediaType(kLetterhead)->FormId(), kLetter);
  EXPECT_TRUE(database.IsTrayUsed(2));
  EXPECT_FALSE(database.IsTrayUsed(3));
  EXPECT_TRUE(database.IsMediaTypeUsed(kLetterhead));
  // Tray and type must match within one entry, here kLegal's, although kA4 is the first entry for
  // tray 2. Tray 0 exists with letterhead only, so the next pair fails.
  EXPECT_TRUE(database.HasAssignment(2, kLetterhead));
  EXPECT_FALSE(database.HasAssignment(0, kUnspecified));
  EXPECT_TRUE(database.HasTrayForFormName(2, OLWString(u"A4")));
  EXPECT_FALSE(database.HasTrayForFormName(2, OLWString(u"A")));
  EXPECT_FALSE(database.HasTrayForFormName(0, OLWString(u"A4")));
  database.RemoveForm(kA4);
  // Removing a form that is already gone changes nothing.
  database.RemoveForm(kA4);
  EXPECT_EQ(Forms(database), (std::vector<uint16_t>{kLetter, kLegal}));
  database.Clear();
  EXPECT_TRUE(Forms(database).empty());
}

TEST(GFormToTrayDatabase, ListFormsGrowsAFullVectorBySixtyFourEntries) {
  GFormToTrayDatabase database;
  database.Assign(kA4, 2, kUnspecified);
  std::vector<uint16_t> forms(64, 7);
  forms.shrink_to_fit();
  // shrink_to_fit is only a request, so the starting capacity is asserted before growth is
  // measured. One more form then gives 65 entries and a capacity of 64 + 64 = 128, with the 64 old
  // entries kept in front.
  ASSERT_EQ(forms.capacity(), 64u);
  database.ListForms(forms);
  EXPECT_EQ(forms.size(), 65u);
  EXPECT_EQ(forms.capacity(), 128u);
  EXPECT_EQ(forms.back(), kA4);
}

TEST(GFormToTrayDatabase, SameAssociationsInAnotherOrderAreNotEquivalent) {
  GFormToTrayDatabase a(attr::kFormToTrayTable);
  GFormToTrayDatabase b(attr::kFormToTrayTable);
  a.Assign(kA4, 2, kUnspecified);
  a.Assign(kLetter, 3, kUnspecified);
  b.Assign(kLetter, 3, kUnspecified);
  b.Assign(kA4, 2, kUnspecified);
  EXPECT_FALSE(a.IsEquivalentTo(&b));
  // Assigning kLetter again moves it behind kA4, which gives b the same order as a.
  b.Assign(kLetter, 3, kUnspecified);
  EXPECT_TRUE(a.IsEquivalentTo(&b));
}

TEST(GFormToTrayDatabase, CopiesShareAssociationsButNotTheirLists) {
  GFormToTrayDatabase database(attr::kFormToTrayTable);
  database.Assign(kA4, 2, kUnspecified);
  std::unique_ptr<MPersistentObject> copy(database.DeepCopy());
  auto* copied = dynamic_cast<GFormToTrayDatabase*>(copy.get());
  ASSERT_NE(copied, nullptr);
  // The pointers are equal, so both tables refer to one association object. Adding or removing
  // entries in the copy must still leave the source's list as it was.
  EXPECT_EQ(copied->FindByForm(kA4), database.FindByForm(kA4));
  copied->Assign(kLetter, 3, kUnspecified);
  copied->RemoveForm(kA4);
  EXPECT_EQ(Forms(database), (std::vector<uint16_t>{kA4}));
  EXPECT_EQ(Forms(*copied), (std::vector<uint16_t>{kLetter}));
}

std::vector<uint16_t> Trays(const GFormToTrayDatabase& database) {
  std::vector<uint16_t> trays;
  database.ListAssignedTrays(trays);
  return trays;
}

// Kept by tray: one entry per tray, a form may sit in several trays, and an entry whose
// form and type are the defaults is no assignment.
TEST(GFormToTrayDatabase, ByTrayEachTrayHoldsOneAssignment) {
  constexpr uint16_t kDefaultForm = GFormToTrayDatabase::kDefaultForm;
  GFormToTrayDatabase database(attr::kFormToTrayTable);
  EXPECT_EQ(database.FormAssignedToTray(2), kDefaultForm);
  EXPECT_EQ(database.FirstNonDefaultForm(), kDefaultForm);
  // This stores an entry made of defaults, which must not count as an assignment. It also puts
  // tray 2 first, so the later order 3, 4, 2 shows that replacing an entry moves it.
  database.AssignToTray(2, kDefaultForm, kUnspecified);
  EXPECT_FALSE(database.HasTrayAssignments());
  database.AssignToTray(3, kA4, kLetterhead);
  database.AssignToTray(4, kA4, kUnspecified);
  database.AssignToTray(2, kLetter, kUnspecified);  // replaces tray 2's entry, at the end
  EXPECT_TRUE(database.HasTrayAssignments());
  EXPECT_EQ(Trays(database), (std::vector<uint16_t>{3, 4, 2}));
  EXPECT_EQ(database.FormAssignedToTray(2), kLetter);
  EXPECT_EQ(database.FormAssignedToTray(4), kA4);
  EXPECT_EQ(database.MediaTypeForTray(3), kLetterhead);
  EXPECT_EQ(database.FirstNonDefaultForm(), kA4);
  EXPECT_TRUE(database.HasFormWithMediaType(kA4, kLetterhead));
  EXPECT_FALSE(database.HasFormWithMediaType(kLetter, kLetterhead));
  EXPECT_TRUE(database.HasForm(kA4));

  database.RemoveTrayAssignment(3);
  database.RemoveTrayAssignment(7);  // none: nothing happens
  EXPECT_EQ(Trays(database), (std::vector<uint16_t>{4, 2}));
  // kA4 is still in tray 4, but with the default type, so the pair disappeared with tray 3.
  EXPECT_FALSE(database.HasFormWithMediaType(kA4, kLetterhead));
  database.AssignToTray(4, kDefaultForm, kUnspecified);
  database.AssignToTray(2, kDefaultForm, kUnspecified);
  EXPECT_FALSE(database.HasTrayAssignments());
  EXPECT_EQ(database.FirstNonDefaultForm(), kDefaultForm);
}

}  // namespace
}  // namespace model::test
