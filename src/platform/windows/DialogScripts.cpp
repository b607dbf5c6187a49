/*
 * Keeps a first-in, first-out queue of scripts per dialog key. The queueing methods must build the
 * same key that KeyOf derives from the live dialog, or Take finds nothing.
 */
#include "platform/windows/DialogScripts.h"

#include "platform/text/NameCase.h"
#include "platform/windows/DialogTemplateSource.h"

namespace plat {

void DialogScripts::QueueById(WORD templateId, Script script) {
  queued_[DialogTemplateSource::KeyOf(MAKEINTRESOURCEW(templateId))].push_back(std::move(script));
}

void DialogScripts::QueueByName(const std::u16string& templateName, Script script) {
  queued_[FoldCase(templateName)].push_back(std::move(script));
}

void DialogScripts::QueueByCaption(const std::u16string& caption, Script script) {
  // The caption is not case-folded, so it must match exactly.
  queued_[u"caption:" + caption].push_back(std::move(script));
}

std::u16string DialogScripts::KeyOf(const DialogState& dialog, const std::u16string& caption) {
  // Ordinal, then name, then caption: a script queued by caption is found only for a dialog with
  // neither of the others.
  if (dialog.templateOrdinal) {
    return DialogTemplateSource::KeyOf(MAKEINTRESOURCEW(*dialog.templateOrdinal));
  }
  if (!dialog.templateName.empty()) return FoldCase(dialog.templateName);
  return u"caption:" + caption;
}

DialogScripts::Script DialogScripts::Take(const DialogState& dialog, const std::u16string& caption) {
  auto it = queued_.find(KeyOf(dialog, caption));
  // A drained queue stays in the map, so an empty one also means no script.
  if (it == queued_.end() || it->second.empty()) return {};
  Script script = std::move(it->second.front());
  it->second.pop_front();
  return script;
}

size_t DialogScripts::Pending() const {
  size_t count = 0;
  for (const auto& [key, scripts] : queued_) count += scripts.size();
  return count;
}

}  // namespace plat
