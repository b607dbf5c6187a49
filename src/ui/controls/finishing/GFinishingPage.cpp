/*
 * Builds the page's groups in a fixed order and hands each one to the page. Each wrapper owns its
 * feature, and the features share one context, so a setting stored by one group can be read by
 * another. The Details dialog is chosen by the writer class of the driver's page description
 * device.
 */
#include "ui/controls/finishing/GFinishingPage.h"

#include <memory>

#include "driver/GDriver.h"
#include "pipeline/GPeripheral.h"
#include "settings/extensions/GUIData.h"
#include "ui/controls/finishing/GBookletWrapper.h"
#include "ui/controls/finishing/GDocumentOptionsBoxWrapper.h"
#include "ui/controls/finishing/GDuplexWrapper.h"
#include "ui/controls/finishing/GPagesPerSheetWrapper.h"
#include "ui/controls/finishing/GPrintQualityDetailsWrapper.h"
#include "ui/controls/finishing/GPrintQualityModeWrapper.h"
#include "ui/controls/quality/GPrintQualityDetails.h"
#include "ui/dialogs/GPropertyPage.h"
#include "writers/WriterClassIds.h"

void GFinishingPage::AddGroups(GPropertyPage& page, GUIContext& context, const GUIData& data) {
  page.AddWrapper(std::make_unique<GDuplexWrapper>(std::make_unique<GDuplexFeature>(&context)));
  page.AddWrapper(std::make_unique<GBookletWrapper>(std::make_unique<GBookletFeature>(&context)));
  page.AddWrapper(std::make_unique<GPagesPerSheetWrapper>(std::make_unique<GPagesPerSheetFeature>(&context)));
  page.AddWrapper(std::make_unique<GPrintQualityModeWrapper>(std::make_unique<GPrintQualityModeFeature>(&context)));
  // Without a driver the lookup gets a null device, and the class it returns still goes to Build.
  const uint16_t writer = writers::WriterClassOf(data.driver != nullptr ? data.driver->GetPageDescriptionDevice() : nullptr);
  // This group has a mode feature of its own besides the one above; both work out the mode from
  // the same settings.
  page.AddWrapper(std::make_unique<GPrintQualityDetailsWrapper>(std::make_unique<GPrintQualityModeFeature>(&context),
                                                                GPrintQualityDetails::Build(context, writer)));
  // Last: it lays out the frames around the rows the groups above have shown or hidden.
  page.AddWrapper(std::make_unique<GDocumentOptionsBoxWrapper>(std::make_unique<GDocumentOptionsBoxFeature>(&context)));
}
