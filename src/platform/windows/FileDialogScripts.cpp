/*
 * Plays the user of open-file dialogs: every dialog shown is logged first, then the oldest queued
 * script is used up to answer it, and with an empty queue the default Answer, whose ok is false,
 * stands for a cancel.
 */
#include "platform/windows/FileDialogScripts.h"

namespace plat {

namespace {

std::u16string Text(LPCWSTR text) { return text == nullptr ? std::u16string() : std::u16string(text); }

}  // namespace

void FileDialogScripts::QueuePick(std::u16string directory, std::vector<std::u16string> names) {
  Queue([directory = std::move(directory), names = std::move(names)](const OPENFILENAMEW&) {
    FileDialogScripts::Answer answer;
    answer.ok = true;
    answer.directory = directory;
    answer.names = names;
    return answer;
  });
}

FileDialogScripts::Answer FileDialogScripts::Show(const OPENFILENAMEW& dialog) {
  shown_.push_back({Text(dialog.lpstrTitle), Text(dialog.lpstrInitialDir), dialog.Flags});
  if (scripts_.empty()) return {};
  // The script leaves the queue before it runs, so it can queue further answers itself.
  Script script = std::move(scripts_.front());
  scripts_.pop_front();
  return script(dialog);
}

}  // namespace plat
