#pragma once

#include "ui/controls/picture/GPrinterPictureFeature.h"

// The printer picture of the input trays: the tray that feeds the page target the Paper
// tab edits (all or first pages, other pages, back cover) is the one shown selected, and
// a click on a tray makes it that target's source. The picture's places are the model's
// trays: the printer's own two (upper, lower) and the installed optional one.
class GTrayPictureFeature : public GPrinterPictureFeature {
 public:
  explicit GTrayPictureFeature(GUIContext* context) : GPrinterPictureFeature(context) {}

  int HasChanged() override;
  POINT TrayPoint(int16_t tray) override;
  int16_t HitTest(int x, int y) override;
  int16_t GetValue() override;
  int SetValue(int16_t tray) override;

 private:
  int16_t PageTarget();
  int16_t TrayAt(int place);
};
