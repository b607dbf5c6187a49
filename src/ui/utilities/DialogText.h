#pragma once
// Text updates of dialog controls without flicker.

#include "platform/WinTypes.h"

// Sets the control's text only when it differs from the current one, so an equal text
// neither repaints the control nor sends EN_CHANGE. A null text counts as empty.
void SetDlgItemTextIfChanged(HWND dialog, int controlId, LPCWSTR text);
