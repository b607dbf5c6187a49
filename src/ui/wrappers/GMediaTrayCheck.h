#pragma once

#include <cstdint>

class GUIContext;
class GOptMediaComposite;

// Whether a paper can be fed from an installed input tray. The device's permitted-media
// list (one entry of permitted codes per tray number) decides; without that list every
// paper is accepted. A custom paper is accepted by any installed tray whose list is not
// empty, a standard paper only by one that lists it.
class GMediaTrayCheck {
 public:
  explicit GMediaTrayCheck(GUIContext* context) : context_(context) {}
  int IsSupported(int16_t mediaId) const;

 private:
  bool TrayAccepts(const GOptMediaComposite& permitted, int16_t mediaId) const;
  bool HasInstalledInputTray(int16_t trayNumber) const;

  GUIContext* context_;
};
