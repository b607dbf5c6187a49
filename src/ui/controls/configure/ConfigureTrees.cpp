/*
 * Searches the device's bin pool for paper-handling devices and looks up the automatic
 * configuration state. Both searches visit the direct children of the pool through ForEachChildOf,
 * so a missing pool gives an empty list or null.
 */
#include "ui/controls/configure/ConfigureTrees.h"

#include "model/attributes/AttributeIds.h"
#include "model/media/GPaperHandlingDevice.h"

namespace configure {

std::vector<GPaperHandlingDevice*> OptionalAccessories(GUIContext& context, int32_t deviceType) {
  std::vector<GPaperHandlingDevice*> accessories;
  ForEachChildOf<GPaperHandlingDevice>(context.DeviceView().FindComposite(attr::kBinPool),
                                       [&](GPaperHandlingDevice& device) {
                                         if (device.IsOptional() != 0 && device.DeviceType() == deviceType) {
                                           // The list holds plain pointers to the pool's own
                                           // devices; the caller does not own them.
                                           accessories.push_back(&device);
                                         }
                                       });
  return accessories;
}

GPaperHandlingDevice* FindAccessory(GUIContext& context, const OLCString& name) {
  GPaperHandlingDevice* found = nullptr;
  ForEachChildOf<GPaperHandlingDevice>(context.DeviceView().FindComposite(attr::kBinPool),
                                       [&](GPaperHandlingDevice& device) {
                                         // The walk cannot be stopped early, so the null test
                                         // keeps the first match when names repeat.
                                         if (found == nullptr && device.Name() == name) found = &device;
                                       });
  return found;
}

int16_t AutoConfigState(GUIContext& context) {
  int state = 0;
  // The settings win even when they hold 0; the device configuration is asked only if they have no
  // value.
  if (context.SettingsView().GetValue(attr::kAutoConfigState, &state) != 0) return static_cast<int16_t>(state);
  return context.GetAutoConfigState();
}

}  // namespace configure
