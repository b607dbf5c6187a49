/*
 * Hands out property page handles and plays a whole sheet session without a real user. Run opens
 * the sheet, pumps the messages, lets the next queued script act, closes what is still open and
 * records the outcome.
 */
#include "platform/windows/PropertySheetHost.h"

#include "platform/system/World.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/WindowManager.h"

namespace plat {

namespace {

// The buffer size includes the terminator, so a longer text is cut to 255 characters.
std::u16string WindowText(HWND window) {
  std::u16string text(256, u'\0');
  text.resize(static_cast<size_t>(Current<WindowManager>().Send(
      window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

}  // namespace

HPROPSHEETPAGE PropertySheetHost::AddPage(const PROPSHEETPAGEW& page) {
  // Handles are lookup keys, not addresses, and are not reused, so a removed one finds nothing.
  const uintptr_t value = nextPage_;
  nextPage_ += 4;
  pages_.emplace(value, std::make_shared<PropertySheetPage>(page));
  return reinterpret_cast<HPROPSHEETPAGE>(value);
}

std::shared_ptr<PropertySheetPage> PropertySheetHost::FindPage(HPROPSHEETPAGE page) const {
  auto it = pages_.find(reinterpret_cast<uintptr_t>(page));
  return it == pages_.end() ? nullptr : it->second;
}

bool PropertySheetHost::RemovePage(HPROPSHEETPAGE page) {
  return pages_.erase(reinterpret_cast<uintptr_t>(page)) != 0;
}

PropertySheetHost::Script PropertySheetHost::Take() {
  if (scripts_.empty()) return {};
  Script script = std::move(scripts_.front());
  scripts_.pop_front();
  return script;
}

bool PropertySheetHost::Run(PropertySheet& sheet) {
  Shown shown{{}, {}, false, false};
  // Collected before opening, so the titles are recorded even when Open fails. In that case no
  // script is taken from the queue either.
  for (int i = 0; i < sheet.PageCount(); ++i) shown.pageTitles.push_back(sheet.PageTitle(i));
  if (sheet.Open()) {
    shown.caption = WindowText(sheet.Window());
    Current<WindowManager>().Pump();
    if (Script script = Take()) {
      shown.scripted = true;
      script(sheet);
      Current<WindowManager>().Pump();
    }
    // A page can refuse the cancel; the sheet is then closed without asking.
    if (sheet.IsOpen() && !sheet.Cancel()) sheet.Close(false);
  }
  shown.accepted = sheet.Accepted();
  Record(std::move(shown));
  return sheet.Accepted();
}

}  // namespace plat
