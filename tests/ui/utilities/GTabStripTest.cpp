/*
 * Drives a tab strip that lives in an owner-draw button, checking its list of tabs, the rectangles
 * it lays out and the pixels it paints. The fixture creates real windows and attaches the strip to
 * the button; attaching empties the strip, so tabs are added afterwards. Expected positions are
 * computed from the strip's own TabWidth and RowHeight instead of being written down as fixed
 * pixels. Painting goes into a memory bitmap filled with red, so that a pixel the strip did not
 * touch can be recognised.
 */
#include "ui/utilities/GTabStrip.h"

#include <gtest/gtest.h>

#include <string>

#include "UtilitiesTest.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/WindowDc.h"
#include "platform/windows/User32.h"

namespace ui::test {
namespace {

constexpr int kControlId = 1070;
constexpr int kControlWidth = 120;
constexpr COLORREF kUnpainted = RGB(255, 0, 0);

RECT RectOf(const GTabStrip& strip, int index) {
  // Starts from zeros, so if TabRect writes nothing the caller gets an empty rectangle and not
  // stray values.
  RECT rect{};
  strip.TabRect(index, rect);
  return rect;
}

// A memory context of the control's size, red where nothing was painted.
class Canvas {
 public:
  Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
    // A bitmap like the screen's: one made for a fresh memory context is monochrome.
    HDC screen = GetDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    // The previous bitmap is kept because the destructor has to select it again.
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH red = CreateSolidBrush(kUnpainted);
    const RECT all{0, 0, width, height};
    FillRect(dc_, &all, red);
    DeleteObject(red);
  }
  ~Canvas() {
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC Dc() const { return dc_; }
  // Outside the bitmap GetPixel answers CLR_INVALID, which equals no colour the tests ask for, so
  // such points do not raise a count.
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // How many pixels of the colour lie in the rectangle.
  int Count(const RECT& r, COLORREF colour) const {
    int count = 0;
    // The right and bottom edges are left out, as in GDI rectangles, and an empty rectangle counts
    // 0.
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) count += At(x, y) == colour ? 1 : 0;
    }
    return count;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

class GTabStripTest : public UtilitiesTest {
 protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"Owner";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    dialog_ = CreateWindowExW(0, u"Owner", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                              nullptr);
    control_ = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 20, kControlWidth, 80,
                               dialog_, reinterpret_cast<HMENU>(static_cast<intptr_t>(kControlId)), nullptr, nullptr);
    ASSERT_NE(control_, nullptr);
    strip_.Attach(dialog_, kControlId);
  }
  // Makes the control `width` pixels wide and attaches the strip again.
  void Widen(int width) {
    ASSERT_TRUE(MoveWindow(control_, 10, 20, width, 80, FALSE));
    // Attaching drops the tabs, so a test widens the control first and adds its tabs afterwards.
    strip_.Attach(dialog_, kControlId);
  }
  void AddTabs(std::initializer_list<const char16_t*> captions) {
    // The index is discarded, so captions beyond the fifth would be left out without a sign.
    for (const char16_t* caption : captions) static_cast<void>(strip_.AddTab(caption));
  }

  HWND dialog_ = nullptr;
  HWND control_ = nullptr;
  GTabStrip strip_;
};

TEST_F(GTabStripTest, AtMostFiveTabsAreAdded) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(strip_.AddTab(u"Tab"), i);
  // A full strip answers the last index, 4, just as it did for the fifth tab, so the result alone
  // does not tell a caller that nothing was added.
  EXPECT_EQ(strip_.AddTab(u"Sixth"), 4);
  EXPECT_EQ(strip_.TabCount(), 5);
  EXPECT_EQ(strip_.Caption(4).CompareWithWString(u"Tab"), 0);
  strip_.Attach(dialog_, kControlId);
  EXPECT_EQ(strip_.TabCount(), 0);
  EXPECT_EQ(strip_.AddTab(u"Again"), 0);
}

TEST_F(GTabStripTest, TabsLieSideBySideWithTheCurrentOneRaisedAndWider) {
  // At 400 pixels the row is not squeezed, so the positions below are plain sums of the tab
  // widths.
  Widen(400);
  AddTabs({u"A", u"Paper Source", u"Back Cover"});
  const int narrow = strip_.TabWidth(u"A");
  const int wide = strip_.TabWidth(u"Paper Source");
  EXPECT_EQ(narrow, GTabStrip::kMinTabWidth);
  EXPECT_GT(wide, strip_.TabWidth(u"Paper"));
  const int height = strip_.RowHeight();
  EXPECT_GT(height, 2);

  const RECT first = RectOf(strip_, 0);  // current
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.top, 0);
  // A tab's plain place here runs from 2 to 2 + narrow. Being current, it grows by 2 pixels on
  // each side, giving 0 to narrow + 4, and its top rises from 2 to 0.
  EXPECT_EQ(first.right, narrow + 4);
  EXPECT_EQ(first.bottom, height);
  const RECT second = RectOf(strip_, 1);
  // This is where the first tab's plain place ends, so the raised tab covers 2 pixels of its
  // neighbour.
  EXPECT_EQ(second.left, 2 + narrow);
  EXPECT_EQ(second.top, 2);
  EXPECT_EQ(second.right, 2 + narrow + wide);

  strip_.SetCurrent(1);
  EXPECT_EQ(RectOf(strip_, 0).left, 2);
  // The growth has moved to tab 1: its left edge goes from 2 + narrow to narrow, while tab 0
  // shrinks back to start at 2.
  EXPECT_EQ(RectOf(strip_, 1).left, narrow);
  EXPECT_EQ(RectOf(strip_, 1).top, 0);
  EXPECT_EQ(RectOf(strip_, 1).right, narrow + wide + 4);
  // Index 3 is past the three tabs and gets no width.
  EXPECT_EQ(RectOf(strip_, 3).right - RectOf(strip_, 3).left, 0);
}

// A row wider than its control gives up the tabs' blank room, so that every tab lies
// inside the control with its caption whole and the tabs still side by side.
TEST_F(GTabStripTest, ARowWiderThanItsControlShowsEveryTabWhole) {
  constexpr int kWidth = 220;
  Widen(kWidth);
  AddTabs({u"First Page", u"Other Pages", u"Back Cover"});
  // The three widths, the 2 pixels before the row and the 4 by which the current tab is wider. The
  // assertion below makes sure the row really overflows, as otherwise the squeezing would not be
  // exercised.
  const int natural = 2 + 4 + strip_.TabWidth(u"First Page") + strip_.TabWidth(u"Other Pages") + strip_.TabWidth(u"Back Cover");
  ASSERT_GT(natural, kWidth) << "the row must not fit as it is";
  // Each tab takes its turn as the current one, because the extra width then falls on a different
  // tab and moves other edges.
  for (int current = 0; current < 3; ++current) {
    strip_.SetCurrent(current);
    Canvas canvas(kWidth, 80);
    strip_.DrawTabs(canvas.Dc(), RECT{0, 0, kWidth, 80}, false);
    for (int i = 0; i < 3; ++i) {
      const RECT tab = RectOf(strip_, i);
      EXPECT_LE(tab.right, kWidth) << current << " " << i;
      if (i > 0) {
        // Beside the raised tab an overlap of 2 pixels is normal; more than 4 would hide part of a
        // neighbour.
        EXPECT_GE(tab.left, RectOf(strip_, i - 1).right - 4) << current << " " << i;
      }
    }
    // The last caption is drawn whole: its last letter ("r") leaves text pixels near the tab's end.
    const RECT last = RectOf(strip_, 2);
    // The search is limited to the right half, inside the borders, so that neither the start of
    // the caption nor a black edge line can satisfy it.
    EXPECT_GT(canvas.Count(RECT{(last.left + last.right) / 2, 3, last.right - 3, strip_.RowHeight() - 2},
                           GetSysColor(COLOR_BTNTEXT)), 0);
  }
}

TEST_F(GTabStripTest, ACaptionTooWideForSixteenBitsGivesTheWidestTab) {
  // At 6 pixels a letter the caption would already need 36000, so the width stops at 32767. The
  // sole tab is also the current one and gets its 4 extra pixels.
  AddTabs({std::u16string(6000, u'W').c_str()});
  const RECT tab = RectOf(strip_, 0);
  EXPECT_EQ(tab.right - tab.left, 32767 + 4);
}

TEST_F(GTabStripTest, RemovingATabKeepsTheCurrentTabWherePossible) {
  const struct {
    int current, removed;
    int count, currentAfter;
    const char16_t* currentCaption;
  } cases[] = {
      {2, 2, 3, 0, u"Zero"},   // the current one: the first becomes current
      {2, 0, 3, 1, u"Two"},    // one before it: the same tab stays current
      {1, 3, 3, 1, u"One"},    // one after it
      {1, 4, 4, 1, u"One"},    // past the tabs: nothing happens
      {3, -1, 4, 3, u"Three"},
  };
  for (const auto& c : cases) {
    // Attaching empties the strip, so every case starts from the same four tabs.
    strip_.Attach(dialog_, kControlId);
    AddTabs({u"Zero", u"One", u"Two", u"Three"});
    strip_.SetCurrent(c.current);
    strip_.RemoveTab(c.removed);
    EXPECT_EQ(strip_.TabCount(), c.count) << c.removed;
    EXPECT_EQ(strip_.Current(), c.currentAfter) << c.removed;
    EXPECT_EQ(strip_.Caption(strip_.Current()).CompareWithWString(c.currentCaption), 0) << c.removed;
  }
  strip_.Attach(dialog_, kControlId);
  AddTabs({u"Zero", u"One"});
  // The remaining tab moves to index 0 and must bring its own width along, not keep that of the
  // removed one.
  strip_.RemoveTab(0);
  EXPECT_EQ(strip_.Caption(0).CompareWithWString(u"One"), 0);
  EXPECT_EQ(RectOf(strip_, 0).right, strip_.TabWidth(u"One") + 4);
}

TEST_F(GTabStripTest, NextAndPreviousStopAtTheEndsAndTheCursorPicksATab) {
  AddTabs({u"Zero", u"One", u"Two"});
  // There is no wrapping round: Previous stays at 0, and the third Next stays at 2.
  strip_.Previous();
  EXPECT_EQ(strip_.Current(), 0);
  strip_.Next();
  strip_.Next();
  strip_.Next();
  EXPECT_EQ(strip_.Current(), 2);
  strip_.Previous();
  EXPECT_EQ(strip_.Current(), 1);
  // An index without a tab is ignored, and the current tab stays 1.
  strip_.SetCurrent(7);
  EXPECT_EQ(strip_.Current(), 1);

  const RECT first = RectOf(strip_, 0);
  // The point is in the control's coordinates, but the cursor is placed in screen coordinates,
  // hence the conversion.
  POINT inFirst{first.left + 5, first.bottom - 3};
  ASSERT_TRUE(ClientToScreen(control_, &inFirst));
  ASSERT_TRUE(SetCursorPos(inFirst.x, inFirst.y));
  strip_.SelectTabAtCursor();
  EXPECT_EQ(strip_.Current(), 0);
  // A y of 70 is still inside the control, 80 high, but below the row of tabs, so the choice does
  // not change.
  POINT below{first.left + 5, 70};
  ASSERT_TRUE(ClientToScreen(control_, &below));
  ASSERT_TRUE(SetCursorPos(below.x, below.y));
  strip_.SelectTabAtCursor();
  EXPECT_EQ(strip_.Current(), 0);
}

TEST_F(GTabStripTest, TabsArePaintedWithBevelsCaptionsAndTheFrame) {
  AddTabs({u"Front", u"Paper Source", u"Back Cover"});
  const int height = strip_.RowHeight();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF black = RGB(0, 0, 0);
  // The canvas is 20 pixels wider than the control, so that painting past the right edge would
  // show on the red.
  Canvas canvas(kControlWidth + 20, 80);
  strip_.DrawTabs(canvas.Dc(), RECT{0, 0, kControlWidth, 80}, true);

  const RECT current = RectOf(strip_, 0);
  EXPECT_EQ(canvas.At(0, height - 1), highlight);       // left edge
  EXPECT_EQ(canvas.At(1, 1), highlight);                // the bevel
  EXPECT_EQ(canvas.At(5, 0), highlight);                // the top
  // From the outside inwards the right edge is one black line, then one shadow line, then the
  // face.
  EXPECT_EQ(canvas.At(current.right - 1, height - 1), black);
  EXPECT_EQ(canvas.At(current.right - 2, height - 1), shadow);
  EXPECT_EQ(canvas.At(current.right - 6, height - 1), face);  // open to the page
  EXPECT_NE(canvas.At(3, 3), face);                     // the focus rectangle
  EXPECT_GT(canvas.Count(RECT{current.left + 3, 3, current.right - 3, height - 2},
                         GetSysColor(COLOR_BTNTEXT)), 0);

  const RECT other = RectOf(strip_, 1);
  EXPECT_EQ(canvas.At(other.left + 10, 0), kUnpainted);  // lower than the current tab
  EXPECT_EQ(canvas.At(other.left + 10, 2), highlight);
  EXPECT_EQ(canvas.At(other.left + 10, height - 1), highlight);  // closed at the bottom
  // The last tab runs past the control (its captions need more room than the control
  // has) and is cut 2 pixels before its right edge.
  ASSERT_GT(RectOf(strip_, 2).right, kControlWidth);
  // With a width of 120 the tab ends before x = 118: pixel 117 is painted and 118 is still red.
  EXPECT_EQ(canvas.At(kControlWidth - 3, 2), highlight);
  EXPECT_EQ(canvas.At(kControlWidth - 2, 2), kUnpainted);
  EXPECT_EQ(canvas.At(kControlWidth + 5, 5), kUnpainted);

  // The page frame.
  EXPECT_EQ(canvas.At(0, height + 10), highlight);
  EXPECT_EQ(canvas.At(kControlWidth - 1, height + 10), black);
  EXPECT_EQ(canvas.At(kControlWidth - 2, height + 10), shadow);
  EXPECT_EQ(canvas.At(40, 79), highlight);
  EXPECT_EQ(canvas.At(40, height + 10), face);
}

TEST_F(GTabStripTest, WithoutTheTabsOnlyThePageFrameIsDrawn) {
  AddTabs({u"Front"});
  Canvas canvas(60, 40);
  DRAWITEMSTRUCT item{};
  item.hDC = canvas.Dc();
  item.rcItem = RECT{0, 0, 60, 40};
  // Although a tab was added, false leaves it out and the frame takes the full height. Its right
  // and bottom edges are two lines deep, black outside and shadow inside; the left edge is
  // highlight.
  strip_.DrawItem(item, false);
  EXPECT_EQ(canvas.At(59, 20), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(58, 20), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(canvas.At(30, 39), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(30, 38), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(canvas.At(0, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(canvas.At(30, 20), kUnpainted);  // the page itself is left alone
}

}  // namespace
}  // namespace ui::test
