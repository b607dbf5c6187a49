#pragma once

#include "platform/windows/PropertySheetPages.h"
#include "ui/dialogs/GDialog.h"

class GPropertyPage;

// The head of the record a page's PROPSHEETPAGEW lParam points to: the page host's
// per-page data begins with the page it describes.
struct GPropertyPageLink {
  GPropertyPage* page = nullptr;
};

// One page of the property sheet. Fills the page's PROPSHEETPAGEW and hands every
// message on to the UI context after its own handling, so the sheet's hook sees them.
class GPropertyPage : public GDialog {
 public:
  // The record's lParam must already point to the page's GPropertyPageLink (or be 0).
  GPropertyPage(PROPSHEETPAGEW& page, HINSTANCE instance, int dialogId, GUIContext* context, int helpFlag,
                uint16_t helpContextId);

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetWindow(HWND window) override { GDialog::SetWindow(window); }

  // The page dialog procedure: finds the page through the record kept in the window.
  static INT_PTR PropertyPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
