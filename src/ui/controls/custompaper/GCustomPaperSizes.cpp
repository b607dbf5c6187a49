/*
 * Looks up custom sizes by code or name and turns them into media at a given resolution. A
 * GCustomPaperFeature is built for each call, so nothing is cached and the stored list is read
 * afresh.
 */
#include "ui/controls/custompaper/GCustomPaperSizes.h"

#include "model/media/CustomMedia.h"
#include "model/media/GMedia.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/custompaper/GCustomPaperFeature.h"
#include "ui/wrappers/MediaLookups.h"

bool GCustomPaperSizes::NameOf(int16_t code, OLCString& name) {
  const GCustomMediaSize* size = GCustomPaperFeature(&context_).FindById(code);
  if (size == nullptr) return false;
  name = size->Name();
  return true;
}

// 0 means that no stored size has the name; it lies outside the custom codes.
int16_t GCustomPaperSizes::CodeOf(const OLCString& name) {
  for (const GCustomMediaSize* size : GCustomPaperFeature(&context_).StoredSizes()) {
    if (size->Name() == name) return size->MediaCode();
  }
  return 0;
}

MPersistentObject* GCustomPaperSizes::MediaFor(int16_t code, int16_t xResolution, int16_t yResolution) {
  GCustomPaperFeature custom(&context_);
  const GCustomMediaSize* size = custom.FindById(code);
  // An unknown code also changes the settings: Letter becomes the paper size, and the caller gets
  // null.
  if (size == nullptr) {
    custom.SelectPaperSize(ui::kLetterMediaCode);
    return nullptr;
  }
  GDriver* driver = context_.UIDriver();
  return CustomMediaAtResolution(*size, context_.Settings(), driver != nullptr ? driver->GetConfiguration() : nullptr,
                                 static_cast<uint16_t>(xResolution), static_cast<uint16_t>(yResolution));
}
