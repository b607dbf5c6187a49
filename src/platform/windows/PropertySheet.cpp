/*
 * Takes a property sheet from adding its pages, through opening and switching them, to closing.
 * Open creates the frame and disables the owner, and Close reverses both and gives up the pages.
 * Opening, switching and showing a refusing page share Activate, which creates a page window on
 * first use. From a successful Open until Close, current_ is a valid index into pages_, and the
 * methods that notify the current page depend on that.
 */
#include "platform/windows/PropertySheet.h"

#include "platform/system/World.h"
#include "platform/windows/DialogManager.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/User32.h"
#include "platform/windows/WindowManager.h"

namespace plat {

namespace {

constexpr RECT kFrame{0, 0, 420, 480};

}  // namespace

PropertySheet::PropertySheet(HWND owner, std::u16string caption)
    : owner_(owner), caption_(std::move(caption)) {}

// Closing here keeps a sheet that goes away while open from leaving its owner disabled and its
// pages without their release.
PropertySheet::~PropertySheet() {
  if (IsOpen()) Close(false);
}

bool PropertySheet::Add(HPROPSHEETPAGE handle) {
  auto page = plat::Current<PropertySheetHost>().FindPage(handle);
  if (!page || IsOpen()) return false;
  // Both vectors grow together, so one index names a page and its handle. The shared pointer keeps
  // the page alive even after the host has dropped the handle.
  pages_.push_back(std::move(page));
  handles_.push_back(handle);
  return true;
}

// Finds only pages already added, so it has to follow Add; on failure the earlier start page
// stays.
bool PropertySheet::SetStartPage(HPROPSHEETPAGE handle) {
  for (size_t i = 0; i < handles_.size(); ++i) {
    if (handles_[i] == handle) {
      start_ = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

std::u16string PropertySheet::PageTitle(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)]->Title() : std::u16string();
}

HWND PropertySheet::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)]->Window() : nullptr;
}

bool PropertySheet::Open() {
  if (IsOpen() || pages_.empty()) return false;
  WindowManager::CreateArgs args;
  args.className = kDialogClassName;
  args.text = caption_;
  args.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  args.rect = kFrame;
  args.parent = owner_;
  frame_ = plat::Current<WindowManager>().Create(args);
  if (frame_ == nullptr) return false;
  if (owner_ != nullptr) EnableWindow(owner_, FALSE);
  for (int step = 0; step < PageCount(); ++step) {
    // Pages that cannot be created are passed over, wrapping at the end: with 3 pages and start 2
    // the order is 2, 0, 1.
    if (Activate((start_ + step) % PageCount())) return true;
  }
  Close(false);
  return false;
}

bool PropertySheet::Activate(int index) {
  PropertySheetPage& page = *pages_[static_cast<size_t>(index)];
  // A failure returns before current_ changes, so the caller still knows which page was current.
  if (page.Window() == nullptr && !page.Create(frame_)) return false;
  current_ = index;
  ShowWindow(page.Window(), SW_SHOW);
  page.Notify(PSN_SETACTIVE);
  return true;
}

bool PropertySheet::SelectPage(int index) {
  if (!IsOpen() || index < 0 || index >= PageCount()) return false;
  if (index == current_) return true;
  PropertySheetPage& leaving = *pages_[static_cast<size_t>(current_)];
  if (leaving.Notify(PSN_KILLACTIVE) != 0) return false;
  const int previous = current_;
  ShowWindow(leaving.Window(), SW_HIDE);
  if (Activate(index)) return true;
  // The previous page was already hidden and sent PSN_KILLACTIVE, so it has to be shown and sent
  // PSN_SETACTIVE again.
  static_cast<void>(Activate(previous));  // its window exists, so it cannot fail
  return false;
}

bool PropertySheet::SelectPage(const std::u16string& title) {
  for (int i = 0; i < PageCount(); ++i) {
    if (PageTitle(i) == title) return SelectPage(i);
  }
  return false;
}

// Stops at the first page that refuses; the pages before it have applied their changes by then,
// and nothing takes that back.
bool PropertySheet::ApplyAll(bool closing) {
  if (!IsOpen() || pages_[static_cast<size_t>(current_)]->Notify(PSN_KILLACTIVE) != 0) return false;
  for (int i = 0; i < PageCount(); ++i) {
    PropertySheetPage& page = *pages_[static_cast<size_t>(i)];
    if (page.Window() == nullptr) continue;
    const LRESULT answer = page.Notify(PSN_APPLY, closing ? TRUE : FALSE);
    if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
    // PSNRET_INVALID brings the refusing page to the front so the user can correct it, whereas
    // PSNRET_INVALID_NOCHANGEPAGE leaves the current page showing.
    if (answer == PSNRET_INVALID) {
      if (i != current_) {
        ShowWindow(Page(current_), SW_HIDE);
        static_cast<void>(Activate(i));  // its window exists, so it cannot fail
      }
      return false;
    }
  }
  return true;
}

bool PropertySheet::Apply() { return ApplyAll(false); }

bool PropertySheet::Ok() {
  if (!ApplyAll(true)) return false;
  Close(true);
  return true;
}

bool PropertySheet::Cancel() {
  if (!IsOpen() || pages_[static_cast<size_t>(current_)]->Notify(PSN_QUERYCANCEL) != 0) return false;
  for (auto& page : pages_) page->Notify(PSN_RESET);
  Close(false);
  return true;
}

void PropertySheet::Help() {
  if (IsOpen()) pages_[static_cast<size_t>(current_)]->Notify(PSN_HELP);
}

void PropertySheet::Close(bool accepted) {
  // A repeated Close changes nothing, so the result of the first one stands.
  if (!IsOpen()) return;
  accepted_ = accepted;
  // All windows go before the first release callback, because a dialog may still use its page's
  // data while it is being destroyed.
  for (auto& page : pages_) page->DestroyWindow();
  for (auto& page : pages_) page->Release();
  // A page its caller destroyed already is gone from the host.
  for (HPROPSHEETPAGE handle : handles_) static_cast<void>(plat::Current<PropertySheetHost>().RemovePage(handle));
  if (IsWindow(frame_)) plat::Current<WindowManager>().Destroy(frame_);
  frame_ = nullptr;
  current_ = -1;
  if (owner_ != nullptr && IsWindow(owner_)) EnableWindow(owner_, TRUE);
}

}  // namespace plat
