#include "LayoutCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/WindowDc.h"
#include "platform/system/World.h"
#include "platform/windows/ControlPainter.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/WindowPicture.h"

namespace winnt40test {
namespace {

// Room a check box or radio button takes before its text.
constexpr LONG kMarkWidth = 16;

bool IsContainer(const plat::Window& control) {
  return (control.className == u"Button" && (control.style & BS_TYPEMASK) == BS_GROUPBOX) ||
         (control.className == u"Static" && (control.style & SS_TYPEMASK) == SS_ETCHEDFRAME);
}

RECT ShownRect(const plat::Window& control) {
  RECT rect = control.rect;
  if (control.className == u"ComboBox") rect.bottom = rect.top + plat::ControlPainter::FieldHeight(control);
  return rect;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The text as drawn: without mnemonic marks, a doubled mark drawn once.
std::u16string Drawn(const std::u16string& text) {
  std::u16string drawn;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    drawn.push_back(text[i]);
  }
  return drawn;
}

LONG TextWidth(HWND control, const std::u16string& text) {
  HDC dc = GetDC(control);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  if (font != nullptr) SelectObject(dc, font);
  SIZE size{};
  (void)GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  ReleaseDC(control, dc);
  return size.cx;
}

// The height the text takes wrapped at the width, at the control's font.
LONG WrappedHeight(HWND control, const std::u16string& text, LONG width) {
  HDC dc = GetDC(control);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  if (font != nullptr) SelectObject(dc, font);
  RECT rect{0, 0, width, 0};
  (void)DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_WORDBREAK);
  ReleaseDC(control, dc);
  return rect.bottom - rect.top;
}

// The room (width) a control whose text wraps gives its lines; 0 for the others.
LONG WrapRoom(const plat::Window& control) {
  if (control.className == u"Static") return (control.style & SS_TYPEMASK) == SS_LEFT && control.Height() > 20 ? control.Width() : 0;
  if (control.className == u"Button" && (control.style & BS_MULTILINE) != 0) return control.Width() - kMarkWidth;
  return 0;
}

// The room a single-line control gives its text; 0 for controls whose text wraps or is
// not drawn by the control.
LONG TextRoom(const plat::Window& control) {
  if (control.className == u"Static") return (control.style & SS_TYPEMASK) == SS_LEFT && control.Height() > 20 ? 0 : control.Width();
  if (control.className != u"Button" || (control.style & BS_MULTILINE) != 0) return 0;
  const DWORD kind = control.style & BS_TYPEMASK;
  if (kind == BS_OWNERDRAW || kind == BS_GROUPBOX) return 0;
  const bool marked = kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON;
  return control.Width() - (marked ? kMarkWidth : 0);
}

// A list offers each entry once; a drop-down list, where the user can only choose, offers
// something (a list box that reports, or a combo box the user may type in, may be empty).
void CheckList(HWND dialog, const plat::Window& control, const std::string& name) {
  const std::vector<std::u16string> items = plat::ui::Items(dialog, control.id);
  const bool choiceOnly = control.className == u"ComboBox" && (control.style & 0x3) == CBS_DROPDOWNLIST;
  if (choiceOnly) {
    EXPECT_FALSE(items.empty()) << name << ": list " << control.id << " is empty";
  }
  std::set<std::u16string> seen;
  for (const std::u16string& item : items) {
    EXPECT_TRUE(seen.insert(item).second) << name << ": list " << control.id << " offers an entry twice";
  }
}

// A control that shows a picture: an owner-drawn button or static, or an icon.
bool IsPicture(const plat::Window& control) {
  if (control.className == u"Button") return (control.style & BS_TYPEMASK) == BS_OWNERDRAW;
  if (control.className != u"Static") return false;
  const DWORD kind = control.style & SS_TYPEMASK;
  return kind == SS_ICON || kind == SS_OWNERDRAW || kind == SS_BITMAP;
}

// True when the dialog's picture shows more than one colour inside the rectangle.
bool DrawsSomething(HDC picture, const RECT& rect) {
  const COLORREF first = GetPixel(picture, rect.left, rect.top);
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    for (LONG x = rect.left; x < rect.right; ++x) {
      if (GetPixel(picture, x, y) != first) return true;
    }
  }
  return false;
}

// Every visible picture control draws something: no blank icon or banner.
void CheckPictures(HWND dialog, const std::vector<std::shared_ptr<plat::Window>>& shown, const std::string& name) {
  const SIZE size = plat::WindowPicture::SizeOf(dialog);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  ASSERT_TRUE(plat::WindowPicture::Draw(dc, dialog)) << name;
  for (const auto& control : shown) {
    if (IsPicture(*control)) {
      EXPECT_TRUE(DrawsSomething(dc, control->rect)) << name << ": picture " << control->id << " is blank";
    }
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace

void CheckLayout(HWND dialog, const std::string& name) {
  auto& windows = plat::Current<plat::WindowManager>();
  auto window = windows.Find(dialog);
  ASSERT_NE(window, nullptr) << name;
  RECT client{};
  GetClientRect(dialog, &client);
  std::vector<std::shared_ptr<plat::Window>> shown;
  for (HWND child : window->children) {
    auto control = windows.Find(child);
    if ((control->style & WS_VISIBLE) == 0) continue;
    const RECT rect = ShownRect(*control);
    EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right && rect.bottom <= client.bottom)
        << name << ": control " << control->id << " leaves the dialog";
    if (const LONG room = TextRoom(*control); room > 0) {
      const std::u16string text = Drawn(control->text);
      EXPECT_LE(TextWidth(child, text), room) << name << ": the text of " << control->id << " does not fit";
    }
    if (const LONG room = WrapRoom(*control); room > 0) {
      EXPECT_LE(WrappedHeight(child, Drawn(control->text), room), control->Height())
          << name << ": the lines of " << control->id << " do not fit (" << room << " wide)";
    }
    if (control->className == u"ComboBox") {
      const LONG room = control->Width() - plat::ControlPainter::FieldHeight(*control);
      for (const std::u16string& item : plat::ui::Items(dialog, control->id)) {
        EXPECT_LE(TextWidth(child, item), room)
            << name << ": item \"" << std::string(item.begin(), item.end()) << "\" of " << control->id << " does not fit";
      }
      // What a combo box the user types in shows in its field (a hint, a typed name).
      const std::u16string shown = plat::ui::Text(dialog, control->id);
      EXPECT_LE(TextWidth(child, shown), room)
          << name << ": the text \"" << std::string(shown.begin(), shown.end()) << "\" of " << control->id << " does not fit";
    }
    if (control->className == u"ComboBox" || control->className == u"ListBox") CheckList(dialog, *control, name);
    if (!IsContainer(*control)) shown.push_back(control);
  }
  CheckPictures(dialog, shown, name);
  const auto isDefault = [](const std::shared_ptr<plat::Window>& control) {
    return control->className == u"Button" && (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  EXPECT_LE(std::count_if(shown.begin(), shown.end(), isDefault), 1) << name << ": more than one default button";
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(Overlap(ShownRect(*shown[i]), ShownRect(*shown[j])))
          << name << ": controls " << shown[i]->id << " and " << shown[j]->id << " cover each other";
    }
  }
}

}  // namespace winnt40test
