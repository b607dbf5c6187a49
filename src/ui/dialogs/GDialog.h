#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ol/strings/OLCString.h"
#include "platform/windows/WindowTypes.h"
#include "ui/wrappers/GControlHelpEntry.h"
#include "ui/wrappers/GControlWrapper.h"

class GUIContext;

// The base of every property page and modal sub-dialog: owns the dialog's control
// wrappers, routes each message to the wrapper that owns the control concerned, makes
// every routed message one change of the UI context, and after it runs the rules and
// refreshes every wrapper. Answers context help from the wrappers' help maps.
class GDialog {
 public:
  static constexpr int kHelpButtonId = 9;

  // The help flag is the pages' (it asks the sheet for a Help button).
  GDialog(int dialogId, GUIContext* context, int helpFlag, uint16_t helpContextId);
  virtual ~GDialog();
  GDialog(const GDialog&) = delete;
  GDialog& operator=(const GDialog&) = delete;

  virtual void AddWrapper(std::unique_ptr<GControlWrapper> wrapper);
  virtual void AttachAll();
  virtual void RefreshAll(int force);
  virtual int BroadcastMessage(UINT message, WPARAM wParam, LPARAM lParam);
  virtual int RouteByWindow(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  virtual int RouteById(int controlId, UINT message, WPARAM wParam, LPARAM lParam);
  virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual HWND Window() const { return window_; }
  // Hands the help viewer the merged table (or the asking control's own map); 1 when
  // it was called.
  virtual int ShowHelp(HWND window, UINT command);
  virtual GControlWrapper* FindByWindow(HWND window) const;
  virtual GControlWrapper* FindHelpOwner(HWND window) const;
  // Concatenates the help maps of all wrappers present, in order, into one table.
  virtual void BuildHelpTable();
  virtual void SetWindow(HWND window) { window_ = window; }
  // The end of every routed message: propagate and refresh when something changed or
  // the context is dirty, close the change, clear the dirty flag.
  virtual int FinishChange(int changed);
  // Asks the wrappers in order whether OK may close the dialog; the first that refuses
  // ends the asking, so the user hears one reason.
  [[nodiscard]] bool WrappersLetOkClose();

  int DialogId() const { return dialogId_; }
  GUIContext* Context() const { return context_; }
  uint16_t HelpContextId() const { return helpContextId_; }

 protected:
  void OpenHelpTopic();

 private:
  INT_PTR OnNotify(WPARAM wParam, const NMHDR& header, LPARAM lParam);
  INT_PTR OnMouse(UINT message, WPARAM wParam, LPARAM lParam);

  GUIContext* context_;
  int dialogId_;
  std::vector<GControlHelpEntry> helpTable_;  // empty until built
  uint16_t helpContextId_;
  HWND window_ = nullptr;
  OLCString helpFile_;
  std::vector<std::unique_ptr<GControlWrapper>> wrappers_;
};
