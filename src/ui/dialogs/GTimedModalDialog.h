#pragma once

#include <cstdint>

#include "ui/dialogs/GDialog.h"

// A modal notice that closes itself after a number of seconds. A settings value enables
// it; ticking the dialog's do-not-show-again box clears that value (a recorded change),
// so the notice does not come back. Time is measured on the monotonic tick count.
class GTimedModalDialog : public GDialog {
 public:
  static constexpr UINT_PTR kTimerId = 19283;
  static constexpr UINT kTimerPeriod = 250;
  static constexpr int kDoNotShowAgainId = 11530;

  GTimedModalDialog(uint16_t dialogId, GUIContext* context, uint16_t timeoutSeconds, int32_t attributeId,
                    int helpFlag, uint16_t helpContextId)
      : GDialog(dialogId, context, helpFlag, helpContextId), attributeId_(attributeId), timeout_(timeoutSeconds) {}

  using GDialog::DialogProc;
  virtual INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR DoModal(HWND owner, int undo);

  static INT_PTR ModalDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  INT_PTR OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam);
  INT_PTR OnDestroy(HWND window, WPARAM wParam, LPARAM lParam);
  void OnTimer(HWND window);

  int32_t attributeId_;
  uint16_t timeout_;
  DWORD start_ = 0;
};
