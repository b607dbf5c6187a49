/*
 * Collects the numbers, and on request the names, of installed input trays by walking from the bin
 * pool through its devices to their trays. ListInputTrays chooses between pool order and the
 * source list's order, and AppendTrays makes one pass over the pool with a filter that suits the
 * choice. ForEachChild serves each level of the walk.
 */
#include "ui/controls/paper/InputTrays.h"

#include <memory>

#include "driver/GResourceText.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "ui/context/GUIContext.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/FeatureStringIds.h"

namespace paper {

namespace {

// A null composite or iterator gives no visits, and children of another type are skipped.
template <class T, class Visit>
void ForEachChild(MPersistentObject* composite, Visit visit) {
  std::unique_ptr<MCountedPtrIterator> children(composite != nullptr ? composite->NewIterator() : nullptr);
  while (children != nullptr && children->Advance()) {
    if (auto* child = dynamic_cast<T*>(children->Current()); child != nullptr) visit(*child);
  }
}

OLWString TrayName(GUIContext& context, const GTray& tray) {
  OLWString name;
  GResourceText(GetResourceModule(), &tray.DisplayString()).GetText(name);
  // The mapped source string is loaded only when the tray's own display string gave no text.
  if (name.Length() == 0) (void)LoadResString(ui::SourceResourceId(tray.TrayNumber(), context), name);
  return name;
}

// Appends the installed input trays whose number `wanted` accepts.
template <class Wanted>
void AppendTrays(GUIContext& context, MPersistentObject* pool, bool withNames, std::vector<InputTray>& trays,
                 Wanted wanted) {
  ForEachChild<GPaperHandlingDevice>(pool, [&](GPaperHandlingDevice& device) {
    if (device.IsInstalled() == 0 || device.DeviceType() != GPaperHandlingDevice::kInputDevice) return;
    ForEachChild<GTray>(&device, [&](GTray& tray) {
      if (!wanted(tray.TrayNumber())) return;
      trays.push_back({tray.TrayNumber(), withNames ? TrayName(context, tray) : OLWString()});
    });
  });
}

}  // namespace

bool ListInputTrays(GUIContext& context, bool inSourceOrder, bool withNames, std::vector<InputTray>& trays) {
  const GAttributeView device = context.DeviceView();
  MPersistentObject* pool = device.FindComposite(attr::kBinPool);
  // On this path the caller's vector is left untouched.
  if (pool == nullptr) return false;
  MPersistentObject* order = inSourceOrder ? device.FindComposite(attr::kTraySourceList) : nullptr;
  if (order == nullptr) {
    AppendTrays(context, pool, withNames, trays, [](int16_t) { return true; });
    return true;
  }
  // The pool is walked once per list entry, so the list sets the order: entries 3, 1 give tray 3
  // before tray 1. Trays the list does not mention are left out, and an empty list still returns
  // true with nothing added.
  ForEachChild<GValueAttribute>(order, [&](GValueAttribute& entry) {
    AppendTrays(context, pool, withNames, trays, [&](int16_t number) { return number == entry.Value(); });
  });
  return true;
}

}  // namespace paper
