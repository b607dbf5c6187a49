/*
 * Builds a dialog template in memory and supplies a dialog procedure that turns the messages it
 * gets into short text lines. A test creates a dialog from the bytes of AllControlsTemplate with
 * RecordingProc as its procedure, acts on the controls by their ids, and then compares the lines
 * that TakeSeen hands over. The log is shared by everything in the process that uses this header,
 * so lines left by one test stay until they are taken.
 */
#pragma once
// A dialog holding one control of every kind, and a dialog procedure that records the
// notifications it receives, for the window-manager tests.

#include <string>
#include <vector>

#include "platform/windows/User32.h"
#include "platform/windows/WindowTypes.h"
#include "support/DialogTemplateBuilder.h"

namespace plat::test {

// The ids start at 100 and so stay clear of 1 and 2, which the OK and Cancel buttons use.
enum AllControlsId : int {
  kLabel = 100,
  kGroup = 101,
  kName = 102,
  kDuplex = 103,
  kPortrait = 104,
  kLandscape = 105,
  kRotated = 106,
  kCollate = 107,
  kPicture = 108,
  kSortedList = 109,
  kMultiList = 110,
  kPaperList = 111,
  kSortedCombo = 112,
  kDrawnCombo = 113,
  kScroll = 114,
  kCopies = 115,
  kCopiesSpin = 116,
};

inline std::vector<uint8_t> AllControlsTemplate(bool extended = false) {
  using B = DialogTemplateBuilder;
  // The standard control classes are named by ordinal in a template. The up-down control has no
  // such ordinal and is named by its class string below.
  const auto ord = [](WORD value) { return B::Name::Ordinal(value); };
  constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
  B builder(extended);
  builder.Style(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME)
      .Rect(0, 0, 240, 160)
      .Caption(u"All controls")
      .Font(8, u"MS Shell Dlg");
  builder.Add(B::Item(ord(B::kStatic), kLabel, u"&Name:", kShown, 4, 4, 40, 8));
  builder.Add(B::Item(ord(B::kButton), kGroup, u"Orientation", kShown | BS_GROUPBOX, 4, 40, 80, 50));
  builder.Add(B::Item(ord(B::kEdit), kName, {}, kShown | WS_TABSTOP | WS_BORDER, 48, 4, 60, 12));
  builder.Add(B::Item(ord(B::kButton), kDuplex, u"Duplex", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 20, 60, 10));
  // WS_GROUP starts the radio group, which runs through Landscape and Rotated until the next
  // control with WS_GROUP, Collate. Checking one of the three by a click clears the others in that
  // range, so the order of these items matters.
  builder.Add(B::Item(ord(B::kButton), kPortrait, u"Portrait", kShown | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 8, 50, 60, 10));
  builder.Add(B::Item(ord(B::kButton), kLandscape, u"Landscape", kShown | BS_AUTORADIOBUTTON, 8, 62, 60, 10));
  builder.Add(B::Item(ord(B::kButton), kRotated, u"Rotated", kShown | BS_AUTORADIOBUTTON, 8, 74, 60, 10));
  // Unlike Duplex, this is a plain BS_CHECKBOX: a click notifies the dialog but does not change
  // the check mark by itself.
  builder.Add(B::Item(ord(B::kButton), kCollate, u"Collate", kShown | WS_GROUP | WS_TABSTOP | BS_CHECKBOX, 4, 94, 60, 10));
  builder.Add(B::Item(ord(B::kButton), kPicture, {}, kShown | BS_OWNERDRAW, 90, 40, 40, 40));
  builder.Add(B::Item(ord(B::kListBox), kSortedList, {}, kShown | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, 140, 4, 40, 40));
  builder.Add(B::Item(ord(B::kListBox), kMultiList, {}, kShown | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL, 184, 4, 40, 40));
  builder.Add(B::Item(ord(B::kComboBox), kPaperList, {}, kShown | WS_TABSTOP | CBS_DROPDOWNLIST, 140, 50, 60, 60));
  builder.Add(B::Item(ord(B::kComboBox), kSortedCombo, {}, kShown | WS_TABSTOP | CBS_DROPDOWN | CBS_SORT, 140, 66, 60, 60));
  builder.Add(B::Item(ord(B::kComboBox), kDrawnCombo, {}, kShown | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 140, 82, 60, 60));
  builder.Add(B::Item(ord(B::kScrollBar), kScroll, {}, kShown | SBS_HORZ, 4, 110, 100, 10));
  builder.Add(B::Item(ord(B::kEdit), kCopies, u"1", kShown | WS_TABSTOP | ES_NUMBER, 4, 124, 30, 12));
  // UDS_AUTOBUDDY takes the control just before this one as its buddy, so the Copies edit field
  // must stay directly above it in the template. UDS_SETBUDDYINT then writes the position into
  // that field.
  builder.Add(B::Item(u"msctls_updown32", kCopiesSpin, {}, kShown | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 34, 124, 10, 12));
  builder.Add(B::Item(ord(B::kButton), 1, u"OK", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, 130, 140, 50, 14));
  builder.Add(B::Item(ord(B::kButton), 2, u"Cancel", kShown | WS_TABSTOP, 184, 140, 50, 14));
  return builder.Bytes();
}

// What a recording dialog procedure saw, one line per message, e.g. "COMMAND 103 0".
inline std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}

// The second number defaults to 0 and is still written, so a line has the same three parts
// whatever the message.
inline std::string Line(const char* what, long long a, long long b = 0) {
  return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b);
}

// Records the dialog's notifications; ends the dialog on OK and Cancel.
inline INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: Seen().push_back("INITDIALOG"); return TRUE;
    case WM_COMMAND:
      Seen().push_back(Line("COMMAND", LOWORD(wParam), HIWORD(wParam)));
      // The line is recorded before the dialog ends, and the button's id becomes the dialog's
      // result: 1 for OK, 2 for Cancel.
      if (LOWORD(wParam) == 1 || LOWORD(wParam) == 2) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == UDN_DELTAPOS) {
        // NMUPDOWN begins with the NMHDR, so the same pointer can be read as the larger record
        // once the code is known.
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        Seen().push_back(Line("DELTAPOS", change->iPos, change->iDelta));
      } else {
        // Notification codes are negative numbers kept in an unsigned field. Through int, a code
        // of -200 is written as "-200" and not as 4294967096.
        Seen().push_back(Line("NOTIFY", static_cast<long long>(header->idFrom), static_cast<int>(header->code)));
      }
      return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      Seen().push_back(Line(message == WM_HSCROLL ? "HSCROLL" : "VSCROLL", LOWORD(wParam), HIWORD(wParam)));
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // An item number of -1, meaning no item, is likewise written as "-1" because of the cast to
      // int. Nothing is drawn here, though TRUE reports the message as handled.
      Seen().push_back(Line("DRAWITEM", item->CtlID, static_cast<int>(item->itemID)));
      return TRUE;
    }
    default: return FALSE;
  }
}

// The lines seen since the last call, and forgets them.
inline std::vector<std::string> TakeSeen() {
  std::vector<std::string> seen;
  // Swapping with an empty vector hands over the lines and leaves the log empty in one step.
  seen.swap(Seen());
  return seen;
}

}  // namespace plat::test
