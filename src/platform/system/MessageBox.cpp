/*
 * Both entry points turn their strings into UTF-16 and pass the box to the current world's log,
 * which finds an answer and then files the box with it. Answers come from the queue first, then
 * from the responder, then from the process-wide handler, and last from the box's own default
 * button. Each log guards its state with its own mutex, while the handler, shared by all logs, has
 * a separate one.
 */
#include "platform/system/MessageBox.h"

#include <cstdio>

#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace plat {

namespace {

std::mutex unscriptedMutex;
std::function<int(const MessageBoxRecord&)> unscriptedHandler;

int AnswerUnscripted(const MessageBoxRecord& box) {
  {
    std::lock_guard lock(unscriptedMutex);
    // Called with the lock held, so a concurrent SetUnscriptedHandler waits until the running
    // handler has returned.
    if (unscriptedHandler) return unscriptedHandler(box);
  }
  std::fprintf(stderr, "[message box] %s: %s\n", ToUtf8(box.caption).c_str(),
               ToUtf8(box.text).c_str());
  return MessageBoxLog::DefaultButton(box.type);
}

// A null pointer becomes an empty string, since building a std::u16string from null is undefined.
std::u16string FromNullable(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

}  // namespace

void MessageBoxLog::Expect(int answer) {
  std::lock_guard lock(mutex_);
  expected_.push_back(answer);
}

void MessageBoxLog::SetResponder(std::function<int(const MessageBoxRecord&)> responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

std::vector<MessageBoxRecord> MessageBoxLog::Shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

size_t MessageBoxLog::PendingAnswers() const {
  std::lock_guard lock(mutex_);
  return expected_.size();
}

int MessageBoxLog::Show(HWND owner, std::u16string text, std::u16string caption, UINT type) {
  MessageBoxRecord box{owner, std::move(text), std::move(caption), type, 0};
  // Answer takes mutex_ itself, and std::mutex is not recursive, so the lock below must come after
  // it. A box is therefore missing from Shown() while its responder is still running.
  box.answer = Answer(box);
  std::lock_guard lock(mutex_);
  shown_.push_back(box);
  return box.answer;
}

int MessageBoxLog::Answer(const MessageBoxRecord& box) {
  std::function<int(const MessageBoxRecord&)> responder;
  {
    std::lock_guard lock(mutex_);
    if (!expected_.empty()) {
      int answer = expected_.front();
      expected_.pop_front();
      return answer;
    }
    // The responder is copied out and called after the lock is released, so it may call back into
    // this log, for instance Expect or Shown.
    responder = responder_;
  }
  return responder ? responder(box) : AnswerUnscripted(box);
}

void MessageBoxLog::SetUnscriptedHandler(std::function<int(const MessageBoxRecord&)> handler) {
  std::lock_guard lock(unscriptedMutex);
  unscriptedHandler = std::move(handler);
}

int MessageBoxLog::DefaultButton(UINT type) {
  // Buttons of each box type in the order they appear.
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  UINT kind = type & MB_TYPEMASK;
  // MB_YESNOCANCEL | MB_DEFBUTTON2 is 0x103: kind is 3 and position is 0x100 >> 8 = 1, which picks
  // IDNO.
  UINT position = (type & MB_DEFMASK) >> 8;
  // Rows with fewer than three buttons repeat their last one, so position 2 is valid in every row;
  // only kinds above 5 and positions above 2 need this fallback.
  if (kind >= std::size(kButtons) || position > 2) return IDOK;
  return kButtons[kind][position];
}

}  // namespace plat

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return plat::Current<plat::MessageBoxLog>().Show(owner, plat::FromNullable(text),
                                                   plat::FromNullable(caption), type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return plat::Current<plat::MessageBoxLog>().Show(owner, plat::AnsiToUtf16(text ? text : ""),
                                                   plat::AnsiToUtf16(caption ? caption : ""),
                                                   type);
}
