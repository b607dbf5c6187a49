#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/wrappers/GControlWrapper.h"

// An edit with a spin (an up-down control) beside it, holding one number of its feature.
// The typed text is taken when the edit loses the focus (and the number shown again),
// before every spin step and when the page is left; a spin step moves the number one step
// in the spin's direction. Each control says how its text is taken (clamped into its
// range, or refused), how far a step goes and how its number is shown; the spin's range
// is the control's own (the model's, or a fixed one).
class GSpinEditWrapper : public GControlWrapper {
 public:
  struct Range {
    int32_t lowest;
    int32_t highest;
  };
  // `editIndex` and `spinIndex` are the edit's and the spin's entries in the help map.
  GSpinEditWrapper(std::unique_ptr<GFeature> feature, const GControlHelpEntry* helpMap, uint16_t editIndex = 0,
                   uint16_t spinIndex = 1);

  // EN_KILLFOCUS of the edit: LeaveEdit. UDN_DELTAPOS of the spin: Step, and the spin
  // lands where SpinLandsOn says. PSN_KILLACTIVE: TakeTyped. WM_VSCROLL: the caret goes
  // to the start of the edit.
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Gives the spin its range.
  void OnAttach() override;

 protected:
  // The spin's range; by default that of a spin that only signals steps, the number
  // itself being the edit's.
  virtual Range SpinRange() const { return {0, 1}; }
  // Reads the edit into the feature; text the control refuses changes nothing.
  virtual void TakeTyped() = 0;
  // Takes the typed text, then moves the number one step in the direction of `delta`.
  virtual void Step(int delta) = 0;
  // The edit lost the focus: the typed text is taken and the number shown again.
  // 1 when the settings may have changed.
  virtual int LeaveEdit();
  // The number the spin's position follows after a step; nothing when the spin moves by
  // its own delta.
  virtual std::optional<int32_t> SpinLandsOn() const { return std::nullopt; }

  int EditId() const { return ControlId(editIndex_); }
  int SpinId() const { return ControlId(spinIndex_); }
  // The edit's text, at most `maxLength` characters of it.
  OLWString EditText(size_t maxLength) const;
  OLCString NarrowEditText(size_t maxLength) const;
  // The edit's text as an unsigned decimal number; nothing when it is none.
  std::optional<UINT> EditNumber() const;
  // Each writes the edit only when it shows something else.
  void ShowNumber(UINT value) const;
  void ShowText(const OLWString& text) const;
  void SetSpinPosition(int32_t position) const;
  void LimitText(size_t maxLength) const;
  void SelectInEdit(WPARAM first, LPARAM last) const;

 private:
  void OnSpinDelta(NMUPDOWN& change);

  uint16_t editIndex_;
  uint16_t spinIndex_;
};
