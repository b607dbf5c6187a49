#pragma once

#include <string>
#include <vector>

namespace plat {

// What a standard control keeps beyond the window's own fields (check state, items,
// selection, range, ...). Each control class derives its own; the dump asks it for
// the lines that show its state.
class ControlState {
 public:
  virtual ~ControlState() = default;
  // Words appended to the control's line in a dialog dump ("checked", "pos=3", ...).
  virtual std::u16string DumpState() const { return {}; }
  // Lines shown below the control's line (list items), without indentation.
  virtual std::vector<std::u16string> DumpItems() const { return {}; }
};

}  // namespace plat
