#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/windows/PropertySheetPage.h"
#include "platform/windows/PropertySheetPages.h"

namespace plat {

// A property sheet being shown: a frame window whose pages are created when first
// selected. Tests and sheet scripts drive it as a user would: select tabs, Apply, OK,
// Cancel. The notifications go in the order the real sheet sends them: PSN_KILLACTIVE
// to the page being left (a non-zero answer keeps it), PSN_SETACTIVE to the page
// shown; on OK or Apply PSN_KILLACTIVE to the current page, then PSN_APPLY to every
// created page in page order; on Cancel PSN_QUERYCANCEL to the current page, then
// PSN_RESET to every created page. Closing destroys the page windows, then sends
// PSPCB_RELEASE for every page, created or not.
class PropertySheet {
 public:
  PropertySheet(HWND owner, std::u16string caption);
  ~PropertySheet();
  PropertySheet(const PropertySheet&) = delete;
  PropertySheet& operator=(const PropertySheet&) = delete;

  // The frame's text; takes effect when the sheet opens.
  void SetCaption(std::u16string caption) { caption_ = std::move(caption); }
  [[nodiscard]] bool Add(HPROPSHEETPAGE page);
  [[nodiscard]] bool SetStartPage(HPROPSHEETPAGE page);

  // Creates the frame and shows the start page; false when no page can be shown.
  [[nodiscard]] bool Open();

  int PageCount() const { return static_cast<int>(pages_.size()); }
  std::u16string PageTitle(int index) const;
  // The page's dialog window; null until the page has been shown.
  HWND Page(int index) const;
  int Current() const { return current_; }
  HWND Window() const { return frame_; }
  bool IsOpen() const { return frame_ != nullptr; }
  bool Accepted() const { return accepted_; }

  [[nodiscard]] bool SelectPage(int index);
  [[nodiscard]] bool SelectPage(const std::u16string& title);
  [[nodiscard]] bool Apply();
  [[nodiscard]] bool Ok();
  [[nodiscard]] bool Cancel();
  // F1 on the current page: PSN_HELP.
  void Help();
  // Closes without asking the pages (the sheet's owner goes away).
  void Close(bool accepted);

 private:
  [[nodiscard]] bool Activate(int index);
  [[nodiscard]] bool ApplyAll(bool closing);

  HWND owner_;
  std::u16string caption_;
  std::vector<std::shared_ptr<PropertySheetPage>> pages_;
  std::vector<HPROPSHEETPAGE> handles_;
  int start_ = 0;
  int current_ = -1;
  HWND frame_ = nullptr;
  bool accepted_ = false;
};

}  // namespace plat
