#pragma once

#include <cstdint>

#include "ui/wrappers/GFeature.h"

class GTintoraAttribute;

// Automatic or manual colour control: the mode KZTintora and the document's colour
// settings TintoraSettings. An automatic mode copies the device's automatic settings for
// the document's paper types into TintoraSettings; manual keeps what the user chose.
class GColorModeFeature : public GFeature {
 public:
  static constexpr int16_t kManual = 6;
  static constexpr int16_t kAutomatic = 7;
  static constexpr int16_t kTransparencyEveryPage = 8;
  static constexpr int16_t kTransparencyFirstPage = 9;
  static constexpr int16_t kTransparencyOtherPages = 10;

  explicit GColorModeFeature(GUIContext* context) : GFeature(context) {}

  static bool IsAutomatic(int16_t mode) { return mode >= kAutomatic && mode <= kTransparencyOtherPages; }

  // Any mode outside 7-10 stores manual (6) and keeps the document's settings; an
  // automatic mode is derived again from the paper types of the first and other pages.
  void SetMode(int16_t mode);
  // 6 when the document's settings differ from the device's automatic set for its paper
  // types; otherwise the automatic mode those paper types give (stored on the way).
  int16_t GetMode();
  // 1 when the mode or the colour settings changed in the current change.
  int HasChanged();

 private:
  GTintoraAttribute* DocumentSettings();
  GTintoraAttribute* DeviceSettings(int32_t id);
  bool FirstPageTransparency();
  bool OtherPagesTransparency();
};
