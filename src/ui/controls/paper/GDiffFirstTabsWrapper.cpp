/*
 * Draws the page tabs on a button, follows clicks and arrow keys, and passes the chosen tab to the
 * feature. The strip moves first and the feature follows: TakeStripTab compares the two and stores
 * the strip's tab when they differ. For the keys the button's window procedure is replaced by
 * TabProc, which finds its wrapper through a locked registry shared by all instances.
 */
#include "ui/controls/paper/GDiffFirstTabsWrapper.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "model/attributes/AttributeIds.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr uint16_t kAllPagesCaption = 11023;
constexpr uint16_t kFirstPageCaption = 11024;
constexpr uint16_t kOtherPagesCaption = 11025;
constexpr uint16_t kBackCoverCaption = 11098;
constexpr uint32_t kMaxCaption = 20;
constexpr int16_t kTabsWithBackCover = 3;

// Cuts the text to 20 characters; a string that fails to load gives whatever LoadResString left in
// the text.
OLWString Caption(uint16_t id) {
  OLWString text;
  (void)LoadResString(id, text);
  return text.Length() > kMaxCaption ? OLWString(text.Data(), kMaxCaption) : text;
}

// The tab controls whose procedure was replaced, and the procedure they had (the same
// button procedure for every one of them).
struct Subclassed {
  // Guards both members below.
  std::mutex lock;
  std::unordered_map<HWND, GDiffFirstTabsWrapper*> wrappers;
  WNDPROC previous = nullptr;
};

// Built on first use and shared by all wrappers, because a window procedure gets a window handle
// but no object.
Subclassed& Registry() {
  static Subclassed registry;
  return registry;
}

}  // namespace

GDiffFirstTabsWrapper::GDiffFirstTabsWrapper(std::unique_ptr<GDiffFirstTabsFeature> feature,
                                             const GControlHelpEntry* helpMap)
    : GControlWrapper(std::move(feature), helpMap) {
  // Read back from the base class, since the parameter has been moved from by now.
  tabs_ = static_cast<GDiffFirstTabsFeature*>(Feature());
}

// The window may outlive the wrapper and still call TabProc, so its entry must go. TabProc then
// finds no wrapper and only forwards to the earlier procedure.
GDiffFirstTabsWrapper::~GDiffFirstTabsWrapper() {
  Subclassed& registry = Registry();
  const std::lock_guard<std::mutex> hold(registry.lock);
  for (auto entry = registry.wrappers.begin(); entry != registry.wrappers.end();) {
    entry = entry->second == this ? registry.wrappers.erase(entry) : std::next(entry);
  }
}

LRESULT GDiffFirstTabsWrapper::TabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Subclassed& registry = Registry();
  GDiffFirstTabsWrapper* wrapper = nullptr;
  WNDPROC previous = nullptr;
  {
    // The lock covers just the lookup. The earlier procedure can send messages that enter TabProc
    // again, and a std::mutex held across that call would deadlock on the same thread.
    const std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.wrappers.find(window);
    if (found != registry.wrappers.end()) wrapper = found->second;
    previous = registry.previous;
  }
  LRESULT result = previous != nullptr ? CallWindowProcW(previous, window, message, wParam, lParam) : 0;
  if (wrapper == nullptr) return result;
  switch (message) {
    case WM_KEYDOWN:
      // Only the strip moves here; the feature gets the tab when a later draw or click message
      // reaches TakeStripTab.
      if (wParam == VK_LEFT) wrapper->strip_.Previous();
      if (wParam == VK_RIGHT) wrapper->strip_.Next();
      break;
    // Asks the dialog for the arrow keys, which it would otherwise use to move the focus between
    // controls.
    case WM_GETDLGCODE: result |= DLGC_WANTARROWS; break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: (void)wrapper->OnMessage(message, wParam, lParam); break;
    default: break;
  }
  return result;
}

void GDiffFirstTabsWrapper::OnAttach() {
  strip_.Attach(DialogWindow(), kTabs);
  (void)strip_.AddTab(Caption(kAllPagesCaption));
  // Tab 0 has to exist by now, because ShowValue only changes its caption and never adds it.
  Refresh(1);
  control_ = Control(0);
  if (control_ == nullptr) return;
  Subclassed& registry = Registry();
  const std::lock_guard<std::mutex> hold(registry.lock);
  if (registry.wrappers.count(control_) != 0) return;
  const auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GDiffFirstTabsWrapper::TabProc)));
  // A window left over from a destroyed wrapper still has TabProc in place. Saving that as the
  // earlier procedure would make TabProc call itself without end.
  if (previous != &GDiffFirstTabsWrapper::TabProc) registry.previous = previous;
  registry.wrappers[control_] = this;
}

void GDiffFirstTabsWrapper::Refresh(int force) {
  if (force == 0 && Tabs().HasChanged() == 0) return;
  ShowValue(force);
  InvalidateRect(Control(0), nullptr, FALSE);
}

// Rebuilds the strip from the settings, keeping tab 0 and removing the others from the last one
// down. With the choice off only "All Pages" remains, and a back cover setting, if there is one,
// is reset to none with the first page's source.
void GDiffFirstTabsWrapper::ShowValue(int) {
  while (strip_.TabCount() > 1) strip_.RemoveTab(strip_.TabCount() - 1);
  GAttributeView settings = Tabs().Context()->SettingsView();
  if (Tabs().GetSettingValue(attr::kUseDiffFirstPageChoice) != 1) {
    strip_.SetTabCaption(0, Caption(kAllPagesCaption));
    strip_.SetCurrent(0);
    if (settings.Exists(attr::kBackCoverChoice) != 0) {
      (void)settings.SetValue(attr::kBackCoverChoice, 0);
      (void)settings.SetValue(attr::kBackCoverTrayChoice, Tabs().GetSettingValue(attr::kInputBin));
    }
    return;
  }
  (void)strip_.AddTab(Caption(kOtherPagesCaption));
  if (Tabs().TabCount() == kTabsWithBackCover) (void)strip_.AddTab(Caption(kBackCoverCaption));
  strip_.SetTabCaption(0, Caption(kFirstPageCaption));
  // Comes last, when the tab it names has been added.
  strip_.SetCurrent(Tabs().GetValue());
}

int GDiffFirstTabsWrapper::TakeStripTab() {
  // This also catches a strip that ShowValue moved: if the page was on tab 1 when the choice went
  // off, the strip is at 0, and the next draw stores 0.
  if (strip_.Current() == Tabs().GetValue()) return 0;
  OnCommand();
  return 1;
}

void GDiffFirstTabsWrapper::OnCommand() {
  if (strip_.Current() != Tabs().GetValue()) (void)Tabs().SetValue(static_cast<int16_t>(strip_.Current()));
}

void GDiffFirstTabsWrapper::UpdateState() { SetAvailability(Tabs().GetState()); }

int GDiffFirstTabsWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: focus_ = true; return 0;
    case WM_KILLFOCUS: focus_ = false; return 0;
    // The two frames are painted by the same strip but without its tabs' flag. The result tells
    // whether the page's tab changed, not whether something was drawn.
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item == nullptr) return 0;
      if (item->CtlID == kTabs) strip_.DrawItem(*item, true);
      if (item->CtlID == kSizeFrame || item->CtlID == kSourceFrame) strip_.DrawItem(*item, false);
      return TakeStripTab();
    }
    case WM_COMMAND:
      if (LOWORD(wParam) != kTabs || HIWORD(wParam) != BN_CLICKED) return 0;
      strip_.SelectTabAtCursor();
      return TakeStripTab();
    default: return 0;
  }
}
