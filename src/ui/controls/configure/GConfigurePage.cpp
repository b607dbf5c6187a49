/*
 * Puts together the Configure tab by adding one wrapper for each control group, each with the
 * feature it works on. The page takes over the wrappers and each wrapper owns its feature, but the
 * features keep only a pointer to the context, which must therefore outlive the page. Beyond the
 * pairing, just two help tables are set here.
 */
#include "ui/controls/configure/GConfigurePage.h"

#include <memory>

#include "ui/controls/color/GCheckBoxWrapper.h"
#include "ui/controls/configure/GBasePrinterWrapper.h"
#include "ui/controls/configure/GDuplexUnitFeature.h"
#include "ui/controls/configure/GMopierWrapper.h"
#include "ui/controls/configure/GMoreOptionsWrapper.h"
#include "ui/controls/configure/GOptionalDestinationsWrapper.h"
#include "ui/controls/configure/GOptionalSourcesWrapper.h"
#include "ui/controls/configure/GUpdateNowWrapper.h"
#include "ui/controls/configure/MoreConfigurationDialog.h"
#include "ui/controls/picture/GPrinterPictureWrapper.h"
#include "ui/controls/picture/GTrayPictureFeature.h"
#include "ui/dialogs/GPropertyPage.h"

namespace {

// The duplex unit uses the general check box wrapper, which has no control id of its own to name
// here, so 7023 is written out.
constexpr GControlHelpEntry kConfigureDuplexUnitHelp[] = {{7023, 607}, {0, 0}};
constexpr GControlHelpEntry kConfigurePictureHelp[] = {{GPrinterPictureWrapper::kControlId, 606}, {0, 0}};

}  // namespace

void GConfigurePage::AddGroups(GPropertyPage& page, GUIContext& context, const GUIData&) {
  page.AddWrapper(std::make_unique<GBasePrinterWrapper>(std::make_unique<GBasePrinterFeature>(&context)));
  page.AddWrapper(std::make_unique<GMopierWrapper>(std::make_unique<GMopierFeature>(&context)));
  page.AddWrapper(
      std::make_unique<GCheckBoxWrapper>(std::make_unique<GDuplexUnitFeature>(&context), kConfigureDuplexUnitHelp, 1, 0));
  page.AddWrapper(
      std::make_unique<GOptionalDestinationsWrapper>(std::make_unique<GOptionalDestinationsFeature>(&context)));
  page.AddWrapper(std::make_unique<GOptionalSourcesWrapper>(std::make_unique<GOptionalSourcesFeature>(&context)));
  // The dialog is built together with the page, not at the first click, and is handed to the
  // button's wrapper. The plain GFeature is enough because this wrapper is given no setting of its
  // own.
  page.AddWrapper(std::make_unique<GMoreOptionsWrapper>(std::make_unique<GFeature>(&context),
                                                        configure::MakeMoreConfigurationDialog(context)));
  page.AddWrapper(std::make_unique<GUpdateNowWrapper>(std::make_unique<GUpdateNowFeature>(&context)));
  page.AddWrapper(std::make_unique<GPrinterPictureWrapper>(std::make_unique<GTrayPictureFeature>(&context),
                                                           kConfigurePictureHelp, false));
}
