/*
 * Fills three list boxes of an error dialog with the file names that an Add Font DIMM feature
 * sorted by kind of error. The feature is only borrowed, and SetSource has to run before OnAttach,
 * the one place where the lists are filled.
 */
#include "ui/controls/fontdimms/GFontDIMMErrorWrapper.h"

#include <string>
#include <vector>

#include "platform/windows/User32.h"
#include "ui/controls/fontdimms/FontDIMMDialogIds.h"
#include "ui/controls/fontdimms/GAddFontDIMMFeature.h"

namespace {

constexpr GControlHelpEntry kErrorHelp[] = {{fontdimms::kDamagedList, -1},
                                            {fontdimms::kUnsupportedList, -1},
                                            {fontdimms::kMustInstallList, -1},
                                            {1, -1},
                                            {0, 0}};

}  // namespace

GFontDIMMErrorWrapper::GFontDIMMErrorWrapper(std::unique_ptr<GFeature> feature)
    : GControlWrapper(std::move(feature), kErrorHelp) {}

void GFontDIMMErrorWrapper::OnAttach() {
  // Without a source the boxes stay as the dialog set them up.
  if (source_ == nullptr) return;
  const fontdimms::FontImportErrors& errors = source_->Errors();
  const std::pair<int, const std::vector<std::u16string>*> lists[] = {
      {fontdimms::kDamagedList, &errors.damaged},
      {fontdimms::kUnsupportedList, &errors.unsupported},
      {fontdimms::kMustInstallList, &errors.mustInstall}};
  // Each box is emptied first, so attaching again does not double its entries.
  for (const auto& [id, files] : lists) {
    (void)SendDlgItemMessageW(DialogWindow(), id, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& file : *files) {
      (void)SendDlgItemMessageW(DialogWindow(), id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(file.c_str()));
    }
    (void)EnableWindow(GetDlgItem(DialogWindow(), id), files->empty() ? FALSE : TRUE);
  }
}
