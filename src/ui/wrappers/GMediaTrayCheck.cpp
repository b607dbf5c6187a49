/*
 * Decides whether a medium can be fed by joining two parts of the device model: the
 * permitted-media lists, which carry tray numbers, and the bin pool, which tells which trays are
 * installed. IsSupported walks the lists and stops at the first one that both accepts the medium
 * and names an installed input tray.
 */
#include "ui/wrappers/GMediaTrayCheck.h"

#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GOptMediaComposite.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "ui/context/GUIContext.h"

namespace {

// Codes above this are custom papers: 0x4000 passes on a non-empty list, while 9 has to be listed.
constexpr int16_t kLastStandardCode = 0x3FFF;

// Calls `visit` with each child of `composite` of type T until it answers true.
template <class T, class Visit>
bool AnyChild(MPersistentObject* composite, Visit visit) {
  std::unique_ptr<MCountedPtrIterator> children(composite != nullptr ? composite->NewIterator() : nullptr);
  while (children != nullptr && children->Advance()) {
    auto* child = dynamic_cast<T*>(children->Current());
    if (child != nullptr && visit(*child)) return true;
  }
  return false;
}

}  // namespace

int GMediaTrayCheck::IsSupported(int16_t mediaId) const {
  const GAttributeView device = context_->DeviceView();
  MPersistentObject* choices = device.Composite()->FindById(attr::kTrayChoices978);
  if (choices == nullptr) return 1;  // no list: every medium is accepted
  // Without a bin pool no tray can be found installed, so the answer is no.
  if (device.Exists(attr::kBinPool) == 0) return 0;
  return AnyChild<GOptMediaComposite>(choices, [&](const GOptMediaComposite& permitted) {
           return TrayAccepts(permitted, mediaId) && HasInstalledInputTray(permitted.TrayNumber());
         })
             ? 1
             : 0;
}

bool GMediaTrayCheck::TrayAccepts(const GOptMediaComposite& permitted, int16_t mediaId) const {
  // Tested before the custom shortcut, so a tray with an empty list refuses custom papers too.
  if (permitted.Count() == 0) return false;
  if (mediaId > kLastStandardCode) return true;
  for (int16_t i = 0; i < permitted.Count(); ++i) {
    if (permitted.ItemAt(i) == mediaId) return true;
  }
  return false;
}

bool GMediaTrayCheck::HasInstalledInputTray(int16_t trayNumber) const {
  MPersistentObject* bins = context_->DeviceView().Composite()->FindById(attr::kBinPool);
  return AnyChild<GPaperHandlingDevice>(bins, [&](GPaperHandlingDevice& device) {
    if (device.IsInstalled() == 0 || device.DeviceType() != GPaperHandlingDevice::kInputDevice) return false;
    return AnyChild<GTray>(&device, [&](const GTray& tray) { return tray.TrayNumber() == trayNumber; });
  });
}
