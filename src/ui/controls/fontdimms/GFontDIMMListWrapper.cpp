/*
 * Runs a dialog with two multi-select lists, the DIMMs and the fonts of the selected DIMMs, on top
 * of the DIMM objects held by a GFontDIMMSetFeature. Each step leads to the next: refilling the
 * DIMM list ends in its selection handler, which refills the font list, which in turn sets the
 * toggle button. Items are matched back to DIMMs and fonts by their text, so the suffix added to a
 * font item has to be cut off again before a lookup.
 */
#include "ui/controls/fontdimms/GFontDIMMListWrapper.h"

#include <vector>

#include "platform/system/MessageBox.h"
#include "platform/windows/User32.h"
#include "ui/controls/fontdimms/FontDIMMDialogIds.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr GControlHelpEntry kListHelp[] = {{fontdimms::kDimmList, 620},
                                           {fontdimms::kEnableFontButton, 623},
                                           {fontdimms::kFontList, 621},
                                           {fontdimms::kRemoveButton, 622},
                                           {fontdimms::kAddButton, 619},
                                           {IDOK, -1},
                                           {IDCANCEL, -1},
                                           {0, 0}};
constexpr WPARAM kFontListExtent = 300;

std::u16string ListResourceText(unsigned id) {
  OLWString text;
  (void)LoadResString(id, text);
  return std::u16string(text.Data(), text.Length());
}

}  // namespace

GFontDIMMListWrapper::GFontDIMMListWrapper(std::unique_ptr<GFontDIMMSetFeature> feature,
                                           std::unique_ptr<GModalDialog> addDialog)
    : GControlWrapper(std::move(feature), kListHelp),
      addDialog_(std::move(addDialog)),
      enableCaption_(ListResourceText(fontdimms::kEnableFontCaption)),
      disableCaption_(ListResourceText(fontdimms::kDisableFontCaption)),
      enabledSuffix_(ListResourceText(fontdimms::kEnabledSuffix)),
      disabledSuffix_(ListResourceText(fontdimms::kDisabledSuffix)) {}

void GFontDIMMListWrapper::EnableButton(int id, bool enable) const {
  (void)EnableWindow(GetDlgItem(DialogWindow(), id), enable ? TRUE : FALSE);
}

void GFontDIMMListWrapper::OnAttach() {
  if (Sets().FreeSet() == GFontDIMMSetFeature::kNoSet) EnableButton(fontdimms::kAddButton, false);
  dimmList_.Attach(DialogWindow(), fontdimms::kDimmList);
  fontList_.Attach(DialogWindow(), fontdimms::kFontList);
  EnableButton(fontdimms::kRemoveButton, false);
  RefillDimmList();
  // Has to follow the first refill: this commit records the DIMMs just found as the starting
  // state, by which Revert and later commits tell new ones apart.
  Sets().Commit();
  // AddDimm turns OK on again once a DIMM is listed.
  if (Sets().DIMMCount() == 0) EnableButton(IDOK, false);
}

int GFontDIMMListWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // Only the two lists check the notification code, so a focus change, for example, does not
  // refill anything.
  const bool selection = code == LBN_SELCHANGE || code == LBN_DBLCLK;
  switch (id) {
    case fontdimms::kDimmList:
      if (!selection) return 0;
      OnDimmSelection();
      return 1;
    case fontdimms::kFontList:
      if (!selection) return 0;
      OnFontSelection();
      return 1;
    case fontdimms::kEnableFontButton:
      ToggleSelectedFonts();
      return 1;
    case fontdimms::kRemoveButton:
      RemoveSelectedDimms();
      return 1;
    case fontdimms::kAddButton:
      AddDimm();
      return 1;
    case IDOK:
      Sets().Commit();
      return 0;
    case IDCANCEL:
      Sets().Revert();
      return 0;
    default:
      return 0;
  }
}

std::vector<std::u16string> GFontDIMMListWrapper::SelectedTexts(GMultiSelectList& list) {
  std::vector<std::u16string> texts;
  // A count of 0 or less gives an empty result. Walking down puts the first selected item at the
  // back, where OnFontSelection looks for it.
  for (int16_t i = list.UpdateSelection() - 1; i >= 0; --i) {
    OLWString text;
    if (list.ItemText(list.SelectedIndex(i), text) != 0) texts.emplace_back(text.Data(), text.Length());
  }
  return texts;
}

std::u16string GFontDIMMListWrapper::WithoutSuffix(const std::u16string& text) const {
  const std::u16string& suffix = text.find(disabledSuffix_) != std::u16string::npos ? disabledSuffix_ : enabledSuffix_;
  // Searching from the end cuts only the suffix added last, so the same words earlier in a font's
  // name stay. A text without the suffix comes back whole.
  const size_t at = suffix.empty() ? std::u16string::npos : text.rfind(suffix);
  return at == std::u16string::npos ? text : text.substr(0, at);
}

void GFontDIMMListWrapper::RefillDimmList() {
  (void)SendDlgItemMessageW(DialogWindow(), fontdimms::kDimmList, LB_RESETCONTENT, 0, 0);
  // Reload replaces DIMM objects, so a reference got from DIMMAt before this call must not be used
  // after it.
  Sets().Reload();
  for (size_t i = 0; i < Sets().DIMMCount(); ++i) {
    const std::u16string& name = Sets().DIMMAt(i).Name();
    // Two DIMMs of one name are one item: both are shown and handled under it.
    if (SendDlgItemMessageW(DialogWindow(), fontdimms::kDimmList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(name.c_str())) != LB_ERR) {
      continue;
    }
    (void)SendDlgItemMessageW(DialogWindow(), fontdimms::kDimmList, LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(name.c_str()));
  }
  // Emptying the list also dropped its selection, so the remove button and the font list have to
  // be brought up to date.
  OnDimmSelection();
}

void GFontDIMMListWrapper::OnDimmSelection() {
  EnableButton(fontdimms::kRemoveButton, dimmList_.UpdateSelection() > 0);
  RefillFontList();
}

void GFontDIMMListWrapper::RefillFontList() {
  (void)SendDlgItemMessageW(DialogWindow(), fontdimms::kFontList, LB_RESETCONTENT, 0, 0);
  for (const std::u16string& selected : SelectedTexts(dimmList_)) {
    for (size_t d = Sets().DIMMCount(); d-- > 0;) {
      const GFontDIMM& dimm = Sets().DIMMAt(d);
      // A name shared by two DIMMs brings in the fonts of both, and a font that both hold is
      // listed once for each.
      if (dimm.Name() != selected) continue;
      for (size_t f = 0; f < dimm.FontCount(); ++f) {
        bool enabled = true;
        const std::u16string& font = dimm.FontAt(f, enabled);
        const std::u16string item = font + (enabled ? enabledSuffix_ : disabledSuffix_);
        (void)SendDlgItemMessageW(DialogWindow(), fontdimms::kFontList, LB_SETHORIZONTALEXTENT, kFontListExtent, 0);
        (void)SendDlgItemMessageW(DialogWindow(), fontdimms::kFontList, LB_ADDSTRING, 0,
                                  reinterpret_cast<LPARAM>(item.c_str()));
      }
    }
  }
  // The new list has no selection, so this disables the toggle button.
  OnFontSelection();
}

void GFontDIMMListWrapper::OnFontSelection() {
  const std::vector<std::u16string> fonts = SelectedTexts(fontList_);
  if (fonts.empty()) {
    EnableButton(fontdimms::kEnableFontButton, false);
    return;
  }
  EnableButton(fontdimms::kEnableFontButton, true);
  // The first selected item decides: disable when some selected DIMM holds it enabled.
  const std::u16string font = WithoutSuffix(fonts.back());
  // One enabled copy is enough to choose disabling: if the font is enabled on one selected DIMM
  // and disabled on another, the mode becomes 0.
  mode_ = 1;
  for (const std::u16string& selected : SelectedTexts(dimmList_)) {
    for (size_t d = 0; d < Sets().DIMMCount(); ++d) {
      const GFontDIMM& dimm = Sets().DIMMAt(d);
      // HasFont is needed because FontState also answers true for a font the DIMM does not hold.
      if (dimm.Name() == selected && dimm.HasFont(font) && dimm.FontState(font)) mode_ = 0;
    }
  }
  (void)SetDlgItemTextW(DialogWindow(), fontdimms::kEnableFontButton,
                        (mode_ == 1 ? enableCaption_ : disableCaption_).c_str());
}

void GFontDIMMListWrapper::ToggleSelectedFonts() {
  const std::vector<std::u16string> dimms = SelectedTexts(dimmList_);
  // The mode was chosen by the last font selection and holds for all selected fonts, so a mixed
  // selection ends up in one state.
  for (const std::u16string& item : SelectedTexts(fontList_)) {
    const std::u16string font = WithoutSuffix(item);
    for (const std::u16string& selected : dimms) {
      for (size_t d = 0; d < Sets().DIMMCount(); ++d) {
        GFontDIMM& dimm = Sets().DIMMAt(d);
        // A result of 0 means this DIMM lacks the font, and the search goes on to the next DIMM of
        // that name.
        if (dimm.Name() == selected && dimm.SetFontEnabled(font, mode_ == 1) != 0) break;
      }
    }
  }
  // Shows the new suffixes; the flags themselves stay in the DIMM objects until a commit writes
  // them.
  RefillFontList();
}

void GFontDIMMListWrapper::RemoveSelectedDimms() {
  for (const std::u16string& selected : SelectedTexts(dimmList_)) Sets().RemoveDIMM(selected);
  // Removing may have freed a set, so adding is offered again without waiting for OK.
  if (Sets().FreeSet() != GFontDIMMSetFeature::kNoSet) EnableButton(fontdimms::kAddButton, true);
  EnableButton(fontdimms::kRemoveButton, false);
  // The removed sets are already marked, so the reload in here passes over them.
  RefillDimmList();
}

void GFontDIMMListWrapper::AddDimm() {
  if (addDialog_->DoModal(DialogWindow(), 0) != IDOK) return;
  RefillDimmList();
  EnableButton(IDOK, Sets().DIMMCount() != 0);
  if (Sets().FreeSet() == GFontDIMMSetFeature::kNoSet) EnableButton(fontdimms::kAddButton, false);
}
