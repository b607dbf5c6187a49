#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/CommonDialogs.h"

namespace plat {

// What the user picks in the next open-file dialogs (a world area). Each dialog takes
// the first queued answer; with none the user cancels. Every dialog shown is recorded.
class FileDialogScripts {
 public:
  struct Answer {
    bool ok = false;
    std::u16string directory;  // without a trailing backslash
    std::vector<std::u16string> names;
    DWORD filterIndex = 0;  // 0 keeps the caller's
  };
  using Script = std::function<Answer(const OPENFILENAMEW& dialog)>;

  struct Shown {
    std::u16string title;
    std::u16string initialDirectory;
    DWORD flags;
  };

  void Queue(Script script) { scripts_.push_back(std::move(script)); }
  // An answer picking these files in that directory.
  void QueuePick(std::u16string directory, std::vector<std::u16string> names);
  // Records the dialog and answers it with the next script (a cancel when none).
  Answer Show(const OPENFILENAMEW& dialog);
  const std::vector<Shown>& ShownDialogs() const { return shown_; }

  DWORD LastError() const { return lastError_; }
  void SetLastError(DWORD error) { lastError_ = error; }

 private:
  std::deque<Script> scripts_;
  std::vector<Shown> shown_;
  DWORD lastError_ = 0;
};

}  // namespace plat
