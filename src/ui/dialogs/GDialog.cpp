/*
 * Dispatches a dialog's window messages to the control wrappers it holds and keeps their display
 * in step with the shared GUIContext. DialogProc sorts a message by how it names its control (id,
 * window handle or mouse position), and the routing methods bracket the wrapper's handling between
 * BeginChange and FinishChange. FinishChange then decides from the wrapper's answer and the
 * context's dirty flag whether the rules run and the wrappers are refreshed. SetWindow has to come
 * before WM_INITDIALOG is handled, because attaching and routing both use the stored window.
 */
#include "ui/dialogs/GDialog.h"

#include <algorithm>

#include "platform/windows/PropertySheetPages.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"

namespace {

// The map ends at control id 0. Help ids 0 and -1 count as no topic, so a map holding just {5, -1}
// before its end gives false.
bool HasTopic(const GControlHelpEntry* map) {
  for (; map->controlId != 0; ++map) {
    if (map->helpId != 0 && map->helpId != -1) return true;
  }
  return false;
}

}  // namespace

GDialog::GDialog(int dialogId, GUIContext* context, int, uint16_t helpContextId)
    : context_(context), dialogId_(dialogId), helpContextId_(helpContextId) {
  context_->HelpFileName(helpFile_);
}

GDialog::~GDialog() = default;

void GDialog::AddWrapper(std::unique_ptr<GControlWrapper> wrapper) { wrappers_.push_back(std::move(wrapper)); }

void GDialog::AttachAll() {
  for (auto& wrapper : wrappers_) {
    wrapper->Attach(window_);
    wrapper->Refresh(0);
  }
}

void GDialog::RefreshAll(int force) {
  for (auto& wrapper : wrappers_) wrapper->Refresh(force);
}

// The answers are joined with |=, so every wrapper receives the message even after an earlier one
// has reported a change.
int GDialog::BroadcastMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  context_->BeginChange(window_);
  int changed = 0;
  for (auto& wrapper : wrappers_) changed |= wrapper->OnMessage(message, wParam, lParam);
  return FinishChange(changed);
}

bool GDialog::WrappersLetOkClose() {
  return std::all_of(wrappers_.begin(), wrappers_.end(), [](auto& wrapper) { return wrapper->MayCloseOnOk(); });
}

int GDialog::RouteByWindow(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  context_->BeginChange(window_);
  // Without an owner the change is still closed through FinishChange, which keeps BeginChange and
  // EndChange paired.
  GControlWrapper* owner = FindByWindow(control);
  const int changed = owner != nullptr ? owner->OnMessage(message, wParam, lParam) : 0;
  return FinishChange(changed);
}

int GDialog::RouteById(int controlId, UINT message, WPARAM wParam, LPARAM lParam) {
  return RouteByWindow(GetDlgItem(window_, controlId), message, wParam, lParam);
}

void GDialog::OpenHelpTopic() {
  (void)WinHelpA(window_, helpFile_.Data(), HELP_CONTEXT, helpContextId_);
}

INT_PTR GDialog::OnNotify(WPARAM wParam, const NMHDR& header, LPARAM lParam) {
  switch (header.code) {
    case UDN_DELTAPOS:
      (void)RouteById(LOWORD(wParam), WM_NOTIFY, wParam, lParam);
      return 0;
    case PSN_HELP:
      OpenHelpTopic();
      return 1;
    case PSN_KILLACTIVE:
      (void)BroadcastMessage(WM_NOTIFY, wParam, lParam);
      return 0;
    // The settings may have changed while another page was active, so the rules run and the
    // refresh is forced before this page is used again.
    case PSN_SETACTIVE:
      context_->PropagateChanges(1);
      RefreshAll(1);
      return 0;
    default:
      return 0;
  }
}

INT_PTR GDialog::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))};
  HWND child = ChildWindowFromPoint(window_, point);
  // ChildWindowFromPoint gives the dialog itself when the point lies on no child, and null outside
  // it; neither is routed.
  if (child != nullptr && child != window_) (void)RouteByWindow(child, message, wParam, lParam);
  return 0;
}

INT_PTR GDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      AttachAll();
      context_->PropagateChanges(1);
      RefreshAll(1);
      return 1;
    case WM_COMMAND:
    case WM_DRAWITEM:
      if (LOWORD(wParam) == kHelpButtonId) {
        OpenHelpTopic();
      } else {
        (void)RouteById(LOWORD(wParam), message, wParam, lParam);
      }
      return 0;
    case WM_NOTIFY:
      return lParam != 0 ? OnNotify(wParam, *reinterpret_cast<const NMHDR*>(lParam), lParam) : 0;
    case WM_HELP:
      if (lParam != 0) {
        (void)ShowHelp(static_cast<HWND>(reinterpret_cast<const HELPINFO*>(lParam)->hItemHandle), HELP_WM_HELP);
      }
      return 0;
    case WM_CONTEXTMENU:
      // The wrapper gets the menu request when no help was shown. Once the merged table is built,
      // ShowHelp returns 1 for every window and the wrappers no longer see this message.
      if (ShowHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU) == 0) {
        (void)RouteByWindow(reinterpret_cast<HWND>(wParam), message, wParam, lParam);
      }
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      (void)RouteByWindow(reinterpret_cast<HWND>(lParam), message, wParam, lParam);
      return 0;
    // Passed straight to the owner outside any change: it arrives with mouse movement, and no
    // rules or refresh should follow it.
    case WM_SETCURSOR: {
      GControlWrapper* owner = FindByWindow(reinterpret_cast<HWND>(wParam));
      return owner != nullptr ? owner->OnMessage(message, wParam, lParam) : 0;
    }
    case WM_VKEYTOITEM:
      (void)BroadcastMessage(message, wParam, lParam);
      return -2;  // the list box takes no default action
    default:
      // The range covers mouse movement and the left and right buttons; the middle button and the
      // wheel lie above it.
      if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) return OnMouse(message, wParam, lParam);
      return 0;
  }
}

int GDialog::ShowHelp(HWND window, UINT command) {
  const GControlHelpEntry* data = nullptr;
  if (!helpTable_.empty()) {
    data = helpTable_.data();
  } else if (const GControlWrapper* owner = FindHelpOwner(window); owner != nullptr) {
    data = owner->HelpMap();
  } else {
    return 0;
  }
  (void)WinHelpA(window, helpFile_.Data(), command, reinterpret_cast<ULONG_PTR>(data));
  return 1;
}

GControlWrapper* GDialog::FindByWindow(HWND window) const {
  for (const auto& wrapper : wrappers_) {
    if (wrapper->OwnsWindow(window) != 0) return wrapper.get();
  }
  return nullptr;
}

// Unlike FindByWindow, passes over an owner whose map has no topic, so a later wrapper owning the
// same window can still answer.
GControlWrapper* GDialog::FindHelpOwner(HWND window) const {
  for (const auto& wrapper : wrappers_) {
    if (wrapper->OwnsWindow(window) != 0 && HasTopic(wrapper->HelpMap())) return wrapper.get();
  }
  return nullptr;
}

void GDialog::BuildHelpTable() {
  helpTable_.clear();
  for (const auto& wrapper : wrappers_) {
    // Each map's own end entry is left out, since it would cut the merged table short. Maps of 2
    // and 3 entries give 6 with the single end entry added below.
    for (const GControlHelpEntry* entry = wrapper->HelpMap(); entry->controlId != 0; ++entry) {
      helpTable_.push_back(*entry);
    }
  }
  helpTable_.push_back({0, 0});
}

// IsDirty is read again after the rules, so a flag raised by them also forces the refresh. The
// flag is cleared last because it steers both calls; with no change and a clean context just the
// change is closed.
int GDialog::FinishChange(int changed) {
  if (changed != 0) {
    context_->PropagateChanges(context_->IsDirty());
    RefreshAll(context_->IsDirty());
  } else if (context_->IsDirty() == 1) {
    context_->PropagateChanges(1);
    RefreshAll(1);
  }
  (void)context_->EndChange();
  return context_->SetDirty(0);
}
