#pragma once
// Message boxes. No window appears: every box is recorded and answered from a script.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON1 = 0x0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;
inline constexpr UINT MB_APPLMODAL = 0x0;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;
inline constexpr UINT MB_RIGHT = 0x80000;
inline constexpr UINT MB_RTLREADING = 0x100000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace plat {

struct MessageBoxRecord {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  int answer;
};

// The message boxes shown in the current world and the answers scripted for them.
class MessageBoxLog {
 public:
  // Queues the answer for the next box that is shown.
  void Expect(int answer);
  // Answers every box without a queued answer (for runs that script all boxes alike).
  void SetResponder(std::function<int(const MessageBoxRecord&)> responder);

  std::vector<MessageBoxRecord> Shown() const;
  size_t PendingAnswers() const;

  int Show(HWND owner, std::u16string text, std::u16string caption, UINT type);

  // Process-wide: called for a box that nobody scripted. Tests install one that fails
  // the running test; without one the box is printed to stderr and answered with its
  // default button.
  static void SetUnscriptedHandler(std::function<int(const MessageBoxRecord&)> handler);

  static int DefaultButton(UINT type);

 private:
  int Answer(const MessageBoxRecord& box);

  mutable std::mutex mutex_;
  std::deque<int> expected_;
  std::function<int(const MessageBoxRecord&)> responder_;
  std::vector<MessageBoxRecord> shown_;
};

}  // namespace plat
