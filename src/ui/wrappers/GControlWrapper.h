#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ol/strings/OLWString.h"
#include "platform/windows/WindowTypes.h"
#include "ui/wrappers/GControlHelpEntry.h"
#include "ui/wrappers/GFeature.h"

// Owns the Windows controls of one group on a page or dialog and its feature: puts the
// feature's value into the controls, reads them back into the feature on a command, and
// shows, hides, enables and disables the group as the feature's availability says. The
// group's controls are the entries of its help map. Show and enable states are cached
// per attach, so an unchanged state sends nothing to the controls; without permission
// to change settings (access bit 0) no control is ever enabled.
class GControlWrapper {
 public:
  // The map is copied up to and including its terminator.
  GControlWrapper(std::unique_ptr<GFeature> feature, const GControlHelpEntry* helpMap);
  virtual ~GControlWrapper();
  GControlWrapper(const GControlWrapper&) = delete;
  GControlWrapper& operator=(const GControlWrapper&) = delete;

  virtual void Refresh(int force);
  // WM_COMMAND: OnCommand, and 1 (something changed); any other message 0.
  virtual int OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void OnAttach() {}
  virtual int OwnsWindow(HWND window) const;
  // Compares the low 16 bits of the id.
  virtual int OwnsControlId(int32_t id) const;
  virtual bool IsSame(const GControlWrapper* other) const { return other == this; }
  virtual const GControlHelpEntry* HelpMap() const { return helpMap_.data(); }
  virtual void ShowValue(int force) = 0;
  virtual void OnCommand() = 0;
  virtual void UpdateState() = 0;
  virtual void SetAvailability(int16_t state);
  virtual void EnableAll(int enable);
  virtual void EnableControl(uint16_t index, int enable);
  virtual void ShowAll(int show);
  virtual void ShowControl(uint16_t index, int show);
  virtual HWND DialogWindow() const { return dialog_; }
  // Asked when OK is to close the modal dialog the group is on, before anything routes
  // OK: false keeps the dialog open, the wrapper having told the user why. Cancel asks
  // nothing.
  [[nodiscard]] virtual bool MayCloseOnOk() { return true; }

  void Attach(HWND dialog);
  uint16_t ControlId(uint16_t index) const;
  // The number of controls in the group (the map without its terminator).
  uint16_t ControlCount() const { return static_cast<uint16_t>(helpMap_.size() - 1); }
  GFeature* Feature() const { return feature_.get(); }

  static int ShowMessage(HWND owner, const OLWString& text, const OLWString& caption, UINT type);

 protected:
  // The WM_COMMAND being handled (control id in the low word, notification code in the
  // high word), for OnCommand.
  WPARAM CurrentCommand() const { return command_; }
  HWND Control(uint16_t index) const;

 private:
  void ResetCachedStates();

  HWND dialog_ = nullptr;
  int shown_ = 1;
  int enabled_ = 1;
  bool shownValid_ = false;
  bool enabledValid_ = false;
  std::vector<GControlHelpEntry> helpMap_;
  std::unique_ptr<GFeature> feature_;
  WPARAM command_ = 0;
};
