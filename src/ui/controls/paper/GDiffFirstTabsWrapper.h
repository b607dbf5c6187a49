#pragma once

#include <memory>

#include "platform/windows/WindowTypes.h"
#include "ui/controls/paper/GDiffFirstTabsFeature.h"
#include "ui/utilities/GTabStrip.h"
#include "ui/wrappers/GControlWrapper.h"

// The Paper tab's page tabs, painted on the owner-drawn button 2010: "All Pages" alone,
// or "First Page" and "Other Pages" (and "Back Cover") while the first page differs. A
// click or the arrow keys choose the tab the page edits.
class GDiffFirstTabsWrapper : public GControlWrapper {
 public:
  static constexpr int kTabs = 2010;
  static constexpr int kSizeFrame = 2011;
  static constexpr int kSourceFrame = 2012;

  GDiffFirstTabsWrapper(std::unique_ptr<GDiffFirstTabsFeature> feature, const GControlHelpEntry* helpMap);
  ~GDiffFirstTabsWrapper() override;

  void Refresh(int force) override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

  const GTabStrip& Strip() const { return strip_; }

  // The window procedure put in place of the tab control's: arrow keys move between tabs.
  static LRESULT TabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  GDiffFirstTabsFeature& Tabs() const { return *tabs_; }
  // Applies a tab the strip moved to: 1 when the page's tab changed.
  int TakeStripTab();

  GDiffFirstTabsFeature* tabs_;
  GTabStrip strip_;
  bool focus_ = false;
  HWND control_ = nullptr;
};
