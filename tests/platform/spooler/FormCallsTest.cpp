/*
 * Exercises the printer form calls EnumFormsW, AddFormW, SetFormW, GetFormW and DeleteFormW on one
 * printer. The fixture opens that printer with full access and keeps the handle in admin_ for the
 * tests. Add and Enumerate wrap the raw records, and Enumerate turns the returned buffer into Form
 * values that own their names. The tests rely on the list order, in which 41 built-in forms come
 * first and added forms start at index 41.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/SpoolerFixture.h"

namespace {

using plat::test::SpoolerFixture;

// The name is an owned string because the record it comes from points into a buffer that Enumerate
// drops on return.
struct Form {
  DWORD flags;
  std::u16string name;
  LONG cx, cy;
  RECTL area;
};

class FormCallsTest : public SpoolerFixture {
 protected:
  void SetUp() override {
    SpoolerFixture::SetUp();
    AddPrinter(u"Forms Printer");
    admin_ = Open(u"Forms Printer", PRINTER_ALL_ACCESS);
  }
  void TearDown() override {
    ClosePrinter(admin_);
    SpoolerFixture::TearDown();
  }

  // Lists the forms in the order of the spooler. The callback passes on buffer, size and needed
  // bytes, while the record count comes back through the captured variable.
  std::vector<Form> Enumerate() {
    DWORD returned = 0;
    std::vector<BYTE> bytes = TwoCall([&](LPBYTE b, DWORD s, LPDWORD n) { return EnumFormsW(admin_, 1, b, s, n, &returned); });
    std::vector<Form> forms;
    for (DWORD i = 0; i < returned; ++i) {
      FORM_INFO_1W info;
      // Copying out each record avoids reading a structure in place from a plain byte buffer.
      std::memcpy(&info, bytes.data() + i * sizeof info, sizeof info);
      forms.push_back({info.Flags, info.pName, info.Size.cx, info.Size.cy, info.ImageableArea});
    }
    return forms;
  }

  BOOL Add(DWORD flags, const char16_t* name, LONG cx, LONG cy, RECTL area) {
    // The API takes writable strings, hence the cast; the record borrows the name for the length
    // of the call.
    FORM_INFO_1W info{flags, const_cast<LPWSTR>(name), {cx, cy}, area};
    return AddFormW(admin_, 1, reinterpret_cast<LPBYTE>(&info));
  }

  HANDLE admin_ = nullptr;
};

TEST_F(FormCallsTest, BuiltinFormsComeFirstInPaperNumberOrderWithSizesInThousandthsOfAMillimetre) {
  const std::vector<Form> forms = Enumerate();
  ASSERT_EQ(forms.size(), 41u);
  struct Expected {
    size_t paper;
    const char16_t* name;
    LONG cx, cy;
  };
  for (const Expected& e : {Expected{DMPAPER_LETTER, u"Letter", 215900, 279400},
                            Expected{DMPAPER_LEGAL, u"Legal", 215900, 355600},
                            Expected{DMPAPER_A4, u"A4", 210000, 297000},
                            Expected{20, u"Envelope #10", 104775, 241300},
                            Expected{41, u"German Legal Fanfold", 215900, 330200}}) {
    // Paper numbers start at 1 and the list at 0, so DMPAPER_A4, which is 9, is found at index 8.
    const Form& form = forms[e.paper - 1];
    EXPECT_EQ(form.name, e.name);
    EXPECT_EQ(form.flags, FORM_BUILTIN);
    // Sizes are in thousandths of a millimetre: Letter is 8.5 inches wide, and 8.5 x 25400 =
    // 215900.
    EXPECT_EQ(form.cx, e.cx);
    EXPECT_EQ(form.cy, e.cy);
    // A built-in form's printable area reaches to the full sheet size.
    EXPECT_EQ(form.area.right, e.cx);
    EXPECT_EQ(form.area.bottom, e.cy);
  }
}

TEST_F(FormCallsTest, AddedFormsFollowTheBuiltinOnesInOrderAndChangeAndGoByName) {
  ASSERT_TRUE(Add(FORM_USER, u"Card", 100000, 150000, {0, 0, 100000, 150000}));
  ASSERT_TRUE(Add(FORM_PRINTER, u"Banner", 210000, 900000, {5000, 5000, 205000, 895000}));
  std::vector<Form> forms = Enumerate();
  ASSERT_EQ(forms.size(), 43u);
  EXPECT_EQ(forms[41].name, u"Card");
  EXPECT_EQ(forms[42].name, u"Banner");
  EXPECT_EQ(forms[42].flags, FORM_PRINTER);

  // The record has no name, since the form to change is chosen by the separate name argument, and
  // that is matched without regard to case.
  FORM_INFO_1W bigger{FORM_USER, nullptr, {120000, 170000}, {0, 0, 120000, 170000}};
  ASSERT_TRUE(SetFormW(admin_, const_cast<LPWSTR>(u"CARD"), 1, reinterpret_cast<LPBYTE>(&bigger)));
  std::vector<BYTE> one = TwoCall([&](LPBYTE b, DWORD s, LPDWORD n) {
    return GetFormW(admin_, const_cast<LPWSTR>(u"card"), 1, b, s, n);
  });
  FORM_INFO_1W read;
  std::memcpy(&read, one.data(), sizeof read);
  EXPECT_EQ(std::u16string(read.pName), u"Card") << "the form keeps its name";
  EXPECT_EQ(read.Size.cx, 120000);

  ASSERT_TRUE(DeleteFormW(admin_, const_cast<LPWSTR>(u"Card")));
  forms = Enumerate();
  ASSERT_EQ(forms.size(), 42u);
  // Removing Card closes the gap, so Banner moves from index 42 to 41.
  EXPECT_EQ(forms[41].name, u"Banner");
}

TEST_F(FormCallsTest, RefusedFormChangesKeepTheFormsAsTheyWere) {
  ASSERT_TRUE(Add(FORM_USER, u"Card", 100000, 150000, {0, 0, 100000, 150000}));
  struct Case {
    const char* what;
    DWORD flags;
    const char16_t* name;
    LONG cx, cy;
    RECTL area;
    DWORD error;
  };
  // Names are compared without regard to case, against built-in forms too. The area must lie
  // within the sheet, so right = 1001 on a width of 1000 fails, and it must not be empty, so left
  // = right = 500 fails as well.
  for (const Case& c : {
           Case{"existing name", FORM_USER, u"card", 1000, 1000, {0, 0, 1000, 1000}, ERROR_FILE_EXISTS},
           Case{"built-in name", FORM_USER, u"a4", 1000, 1000, {0, 0, 1000, 1000}, ERROR_FILE_EXISTS},
           Case{"empty name", FORM_USER, u"", 1000, 1000, {0, 0, 1000, 1000}, ERROR_INVALID_FORM_NAME},
           Case{"built-in flag", FORM_BUILTIN, u"New", 1000, 1000, {0, 0, 1000, 1000}, ERROR_INVALID_PARAMETER},
           Case{"zero width", FORM_USER, u"New", 0, 1000, {0, 0, 0, 1000}, ERROR_INVALID_FORM_SIZE},
           Case{"negative height", FORM_USER, u"New", 1000, -5, {0, 0, 1000, 0}, ERROR_INVALID_FORM_SIZE},
           Case{"area beyond the form", FORM_USER, u"New", 1000, 1000, {0, 0, 1001, 1000}, ERROR_INVALID_FORM_SIZE},
           Case{"empty area", FORM_USER, u"New", 1000, 1000, {500, 0, 500, 1000}, ERROR_INVALID_FORM_SIZE},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Add(c.flags, c.name, c.cx, c.cy, c.area));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The sizes of this record are valid, so the refusal comes from Letter being built in and not
  // from the measurements.
  FORM_INFO_1W change{FORM_USER, nullptr, {5000, 5000}, {0, 0, 5000, 5000}};
  EXPECT_FALSE(SetFormW(admin_, const_cast<LPWSTR>(u"Letter"), 1, reinterpret_cast<LPBYTE>(&change)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DeleteFormW(admin_, const_cast<LPWSTR>(u"A4")));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DeleteFormW(admin_, const_cast<LPWSTR>(u"Nothing")));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_NAME);
  // The area now ends at 6000 on a form 5000 wide. Card is a user form that may be changed, so
  // only the size can be at fault.
  change.ImageableArea.right = 6000;
  EXPECT_FALSE(SetFormW(admin_, const_cast<LPWSTR>(u"Card"), 1, reinterpret_cast<LPBYTE>(&change)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_SIZE);

  const std::vector<Form> forms = Enumerate();
  // 41 built-in forms and Card remain. Index 41 is Card with its first width, and index 8 is A4,
  // so neither the refused changes nor the refused deletions left a trace.
  ASSERT_EQ(forms.size(), 42u);
  EXPECT_EQ(forms[41].cx, 100000);
  EXPECT_EQ(forms[8].cx, 210000);
}

}  // namespace
