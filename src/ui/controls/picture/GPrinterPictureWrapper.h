#pragma once

#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"
#include "ui/controls/picture/GPrinterPictureFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// Draws the printer picture into its owner-drawn button (control 2021) from the memory
// context the sheet's pictures share, rebuilding it when the installed accessories
// change. An interactive picture highlights the selected tray, shows a hand over a tray
// that can be clicked and selects the tray the user clicks.
class GPrinterPictureWrapper : public GControlWrapper {
 public:
  static constexpr int kControlId = 2021;
  static constexpr UINT kPrinterBitmap = 2200;
  static constexpr UINT kOptionalTrayBelowDuplexBitmap = 2201;
  static constexpr UINT kDuplexUnitBitmap = 2202;
  static constexpr UINT kOptionalTrayBitmap = 2204;
  static constexpr UINT kHandCursor = 11270;

  GPrinterPictureWrapper(std::unique_ptr<GPrinterPictureFeature> feature, const GControlHelpEntry* helpMap,
                         bool interactive);
  ~GPrinterPictureWrapper() override;

  void Refresh(int force) override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

  int16_t CurrentTray() const { return tray_; }

 private:
  GPrinterPictureFeature& Picture() const { return *picture_; }
  bool MayChangeSettings() const;
  void Draw(const DRAWITEMSTRUCT& item);
  void Rebuild();
  void Overlay(UINT bitmapId);
  // The cursor position in the control's client coordinates, relative to the origin.
  POINT CursorInPicture() const;
  void UpdateCursor();
  void Invalidate() const;

  GPrinterPictureFeature* picture_;
  bool interactive_;
  int16_t tray_ = 0;
  int16_t flagsShown_ = 0;
  int16_t width_ = 0;
  int16_t height_ = 0;
  HCURSOR hand_ = nullptr;
  bool handShown_ = false;
};
