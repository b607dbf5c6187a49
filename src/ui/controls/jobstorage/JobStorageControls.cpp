/*
 * Puts the Job Storage controls on a dialog page; the page is handed both wrappers, each owning
 * its feature, and both features share one context.
 */
#include "ui/controls/jobstorage/JobStorageControls.h"

#include <memory>

#include "ui/controls/jobstorage/GDisplayJobIdWrapper.h"
#include "ui/controls/jobstorage/GJobNameWrapper.h"
#include "ui/dialogs/GDialog.h"

void JobStorageControls::AddTo(GDialog& page, GUIContext& context) {
  page.AddWrapper(std::make_unique<GJobNameWrapper>(std::make_unique<GJobNameFeature>(&context)));
  page.AddWrapper(std::make_unique<GDisplayJobIdWrapper>(std::make_unique<GDisplayJobIdFeature>(&context)));
}
