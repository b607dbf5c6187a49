#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/PropertySheetPage.h"
#include "platform/windows/PropertySheetPages.h"

namespace plat {

class PropertySheet;

// Property sheets in the simulated machine (a world area): the page handles, the
// scripts that play the user of the next sheets shown, and what each sheet ended with.
class PropertySheetHost {
 public:
  using Script = std::function<void(PropertySheet& sheet)>;

  struct Shown {
    std::u16string caption;
    std::vector<std::u16string> pageTitles;
    bool accepted;
    bool scripted;
  };

  HPROPSHEETPAGE AddPage(const PROPSHEETPAGEW& page);
  std::shared_ptr<PropertySheetPage> FindPage(HPROPSHEETPAGE page) const;
  [[nodiscard]] bool RemovePage(HPROPSHEETPAGE page);

  // The next sheet shown runs the first queued script; a sheet without one is
  // cancelled as soon as it is open.
  void Queue(Script script) { scripts_.push_back(std::move(script)); }
  Script Take();
  size_t Pending() const { return scripts_.size(); }

  void Record(Shown shown) { shown_.push_back(std::move(shown)); }
  const std::vector<Shown>& ShownSheets() const { return shown_; }

  // Shows the sheet: opens it, runs the script or cancels, and closes it whatever the
  // script left; answers whether it was accepted with OK.
  [[nodiscard]] bool Run(PropertySheet& sheet);

 private:
  std::map<uintptr_t, std::shared_ptr<PropertySheetPage>> pages_;
  uintptr_t nextPage_ = 0x50000010;
  std::deque<Script> scripts_;
  std::vector<Shown> shown_;
};

}  // namespace plat
