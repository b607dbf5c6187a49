/*
 * Builds three modal dialogs from the innermost outwards, because each is moved into the wrapper
 * of the dialog that opens it. The returned dialog therefore keeps the other two alive, while the
 * importer holds only a reference to the printer, which must outlive them.
 */
#include "ui/controls/fontdimms/FontDIMMDialogs.h"

#include "ui/controls/fontdimms/FontDIMMDialogIds.h"
#include "ui/controls/fontdimms/GAddFontDIMMWrapper.h"
#include "ui/controls/fontdimms/GFontDIMMErrorWrapper.h"
#include "ui/controls/fontdimms/GFontDIMMListWrapper.h"
#include "ui/dialogs/GModalDialog.h"

namespace fontdimms {

std::unique_ptr<GModalDialog> MakeConfigureFontDIMMsDialog(GUIContext& context, GDriver& printer) {
  auto importer = std::make_unique<GAddFontDIMMFeature>(&context, printer);
  auto errors = std::make_unique<GFontDIMMErrorWrapper>(std::make_unique<GFeature>(&context));
  // The raw pointer is taken before the importer is moved into the Add wrapper. Moving a
  // unique_ptr leaves the object at its address, so the pointer stays valid.
  errors->SetSource(importer.get());
  auto errorDialog = std::make_unique<GModalDialog>(kErrorDialog, &context, 0, kNoHelpContext);
  errorDialog->AddWrapper(std::move(errors));

  auto addDialog = std::make_unique<GModalDialog>(kAddDialog, &context, 0, kNoHelpContext);
  addDialog->AddWrapper(std::make_unique<GAddFontDIMMWrapper>(std::move(importer), std::move(errorDialog)));

  auto configure = std::make_unique<GModalDialog>(kConfigureDialog, &context, 0, kConfigureHelpContext);
  configure->AddWrapper(std::make_unique<GFontDIMMListWrapper>(std::make_unique<GFontDIMMSetFeature>(&context, printer),
                                                               std::move(addDialog)));
  for (GModalDialog* dialog : {configure.get()}) dialog->BuildHelpTable();
  return configure;
}

}  // namespace fontdimms
