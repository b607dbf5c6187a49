#pragma once

#include <array>
#include <cstdint>
#include <ctime>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

// A standalone notice with five texts and a "do not show this again" box, run modally
// from the resource module's template. The driver core shows its job-name notice with
// it. A timer runs while it is open; its ticks do nothing.
class GTimedDialog {
 public:
  static constexpr int kTextCount = 5;
  // Controls of the notice's template.
  static constexpr int kTitleText = 11541;
  static constexpr int kFirstBoldText = 11542;
  static constexpr int kSecondBoldText = 11543;
  static constexpr int kBodyText = 11544;
  static constexpr int kThirdBoldText = 11545;
  static constexpr int kFooterText = 11546;
  static constexpr int kDoNotShowAgain = 11530;
  static constexpr UINT_PTR kTimerId = 19283;
  static constexpr ULONG_PTR kHelpContext = 435;

  GTimedDialog(uint16_t dialogId, uint16_t intervalMs, const std::array<OLWString, kTextCount>& texts);
  GTimedDialog(const GTimedDialog&) = delete;
  GTimedDialog& operator=(const GTimedDialog&) = delete;
  virtual ~GTimedDialog();

  void SetHelpFile(const OLCString& helpFile) { helpFile_ = helpFile; }
  // Loads the resource module for the run, shows the notice with the owner disabled and
  // answers the dialog's result: the id of the button that ended it, or -1 when the
  // resource module does not load or the dialog cannot be made.
  INT_PTR Run(HWND owner, const OLWString& resourceModuleName);
  // 0 once the user asked not to be shown the notice again.
  [[nodiscard]] int ShowAgain() const { return showAgain_; }

  static INT_PTR ModalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // 1 for the messages it handles, else 0.
  virtual INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  template <class T>
  friend INT_PTR BoundDialogProc(HWND, UINT, WPARAM, LPARAM);

  void OnInitDialog(HWND dialog);
  void GiveBoldFont(HWND dialog);
  void OnDestroy(HWND dialog);
  [[nodiscard]] bool OnCommand(HWND dialog, WORD id);

  HWND window_ = nullptr;
  uint16_t dialogId_;
  int showAgain_ = 1;
  uint16_t intervalMs_;
  std::clock_t startTime_ = 0;
  std::array<OLWString, kTextCount> texts_;
  OLCString helpFile_;
  HFONT boldFont_ = nullptr;
};
