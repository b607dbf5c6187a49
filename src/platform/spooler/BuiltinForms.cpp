/*
 * Holds the table of built-in paper forms and the checks that go with forms. MakeForms expands the
 * table into SpoolerForm records, All builds that list once and hands out a view of it, and
 * Contains searches the view by name. IsValidGeometry does not use the table and judges only its
 * arguments.
 */
#include "platform/spooler/BuiltinForms.h"

#include <algorithm>
#include <vector>

#include "platform/text/NameCase.h"

namespace plat {

namespace {

// One row of the table. The imageable area is not stored, as MakeForms derives it from the size.
// Inches convert at 25400 units each, so Letter's 8.5 inches become 215900.
struct FormSize {
  const char16_t* name;
  LONG width;
  LONG height;
};

// The order of the rows carries meaning, since the index plus one is the paper number: A4 is at
// index 8 and so is paper size 9. Sorting the rows or inserting one in the middle would renumber
// the forms after it. Sizes are not unique (Letter and Note are equal), so a size alone does not
// identify a form.
std::vector<SpoolerForm> MakeForms() {
  // Sizes in thousandths of a millimetre.
  static constexpr FormSize kSizes[] = {
      {u"Letter", 215900, 279400},
      {u"Letter Small", 215900, 279400},
      {u"Tabloid", 279400, 431800},
      {u"Ledger", 431800, 279400},
      {u"Legal", 215900, 355600},
      {u"Statement", 139700, 215900},
      {u"Executive", 184150, 266700},
      {u"A3", 297000, 420000},
      {u"A4", 210000, 297000},
      {u"A4 Small", 210000, 297000},
      {u"A5", 148000, 210000},
      {u"B4 (JIS)", 257000, 364000},
      {u"B5 (JIS)", 182000, 257000},
      {u"Folio", 215900, 330200},
      {u"Quarto", 215000, 275000},
      {u"10x14", 254000, 355600},
      {u"11x17", 279400, 431800},
      {u"Note", 215900, 279400},
      {u"Envelope #9", 98425, 225425},
      {u"Envelope #10", 104775, 241300},
      {u"Envelope #11", 114300, 263525},
      {u"Envelope #12", 120650, 279400},
      {u"Envelope #14", 127000, 292100},
      {u"C size sheet", 431800, 558800},
      {u"D size sheet", 558800, 863600},
      {u"E size sheet", 863600, 1117600},
      {u"Envelope DL", 110000, 220000},
      {u"Envelope C5", 162000, 229000},
      {u"Envelope C3", 324000, 458000},
      {u"Envelope C4", 229000, 324000},
      {u"Envelope C6", 114000, 162000},
      {u"Envelope C65", 114000, 229000},
      {u"Envelope B4", 250000, 353000},
      {u"Envelope B5", 176000, 250000},
      {u"Envelope B6", 176000, 125000},
      {u"Envelope", 110000, 230000},
      {u"Envelope Monarch", 98425, 190500},
      {u"6 3/4 Envelope", 92075, 165100},
      {u"US Std Fanfold", 377825, 279400},
      {u"German Std Fanfold", 215900, 304800},
      {u"German Legal Fanfold", 215900, 330200},
  };
  std::vector<SpoolerForm> forms;
  for (const FormSize& size : kSizes) {
    // The area is given as edges from the top left corner, so A4 gets {0, 0, 210000, 297000}.
    forms.push_back({FORM_BUILTIN, size.name, {size.width, size.height}, {0, 0, size.width, size.height}});
  }
  return forms;
}

}  // namespace

std::span<const SpoolerForm> BuiltinForms::All() {
  // Built by the first call, which C++ makes safe across threads. The spans handed out point into
  // this vector, so it must stay unchanged.
  static const std::vector<SpoolerForm> forms = MakeForms();
  return forms;
}

bool BuiltinForms::Contains(std::u16string_view name) {
  auto forms = All();
  return std::any_of(forms.begin(), forms.end(),
                     [&](const SpoolerForm& form) { return EqualsNoCase(form.name, name); });
}

bool BuiltinForms::IsValidGeometry(const SIZEL& size, const RECTL& area) {
  const bool sizeValid = size.cx > 0 && size.cy > 0;
  // Left and top must be strictly below right and bottom, which refuses an empty area. The outer
  // edges may touch the sheet's: on a sheet 210000 wide, a right edge of 210000 passes and 210001
  // fails.
  const bool areaInside = area.left >= 0 && area.top >= 0 && area.left < area.right &&
                          area.top < area.bottom && area.right <= size.cx && area.bottom <= size.cy;
  return sizeValid && areaInside;
}

}  // namespace plat
