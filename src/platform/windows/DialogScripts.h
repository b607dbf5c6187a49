#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/windows/Window.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// What a user does in modal dialogs (a world area). A test queues a script for a
// dialog before the code under test opens it; the modal run takes the first script
// queued under the dialog's resource name (a dialog made from template bytes directly
// is found by its caption) and runs it once the dialog is shown. A dialog without a
// script is cancelled, as a user pressing Escape would.
class DialogScripts {
 public:
  using Script = std::function<void(HWND dialog)>;

  struct Run {
    std::u16string key;
    bool scripted;
    // The dialog did not end itself (no EndDialog after the script and Escape).
    bool forcedEnd;
    INT_PTR result;
  };

  void QueueById(WORD templateId, Script script);
  void QueueByName(const std::u16string& templateName, Script script);
  void QueueByCaption(const std::u16string& caption, Script script);

  // The first script queued for the dialog, removed from the queue; empty when none.
  Script Take(const DialogState& dialog, const std::u16string& caption);
  size_t Pending() const;

  void Record(Run run) { runs_.push_back(std::move(run)); }
  const std::vector<Run>& Runs() const { return runs_; }

  // The key of a dialog as Runs() shows it: "#<id>", the upper-cased name, or
  // "caption:<caption>".
  static std::u16string KeyOf(const DialogState& dialog, const std::u16string& caption);

 private:
  std::map<std::u16string, std::deque<Script>> queued_;
  std::vector<Run> runs_;
};

}  // namespace plat
