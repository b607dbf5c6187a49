#pragma once

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/windows/WindowTypes.h"

// A one-line text prompt run modally from the resource module's template 11511: a
// prompt string, an edit field and OK, which stays disabled while the text is blank.
// Names a new quick set. The name is kept in the ANSI code page: OK on a name that code
// page cannot hold says so (string 11055), leaves the name selected in its field and keeps
// the prompt open; Cancel still closes it.
class GGetStringDialog {
 public:
  static constexpr WORD kTemplateId = 11511;
  static constexpr int kPromptText = 11513;
  static constexpr int kEdit = 11514;

  // A maximum length of 0 sets no limit.
  GGetStringDialog(HWND owner, UINT promptId, int maxLength);
  GGetStringDialog(const GGetStringDialog&) = delete;
  GGetStringDialog& operator=(const GGetStringDialog&) = delete;
  virtual ~GGetStringDialog();

  // IDOK or IDCANCEL; -1 when the dialog cannot be made.
  INT_PTR DoModal();
  // The edit text as the dialog ended, by OK or Cancel.
  [[nodiscard]] const OLWString& Text() const { return text_; }

  static INT_PTR GetStrDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // Always 0.
  virtual INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  template <class T>
  friend INT_PTR BoundDialogProc(HWND, UINT, WPARAM, LPARAM);

  void OnInitDialog(HWND dialog);
  void OnCommand(HWND dialog, WORD id, WORD code);
  static void TellNameNotKept(HWND dialog);
  [[nodiscard]] static OLWString EditText(HWND dialog);

  HWND owner_;
  HWND window_ = nullptr;
  OLWString text_;
  UINT promptId_;
  int maxLength_;
};
