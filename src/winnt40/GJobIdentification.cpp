/*
 * Shows a dialog on a second thread and brings the user's choice back through an atomic flag. The
 * thread receives the object's own address, so the object must outlive it; the destructor sees to
 * that by waiting.
 */
#include "winnt40/GJobIdentification.h"

#include <utility>

#include "platform/system/Handles.h"
#include "platform/threads/Synchronization.h"
#include "platform/threads/Threads.h"
#include "ui/utilities/GTimedDialog.h"

GJobIdentification::GJobIdentification(Snapshot snapshot) : snapshot_(std::move(snapshot)) {}

GJobIdentification::~GJobIdentification() { (void)Wait(); }

bool GJobIdentification::Start() {
  // A repeated Start keeps the one thread; only after Wait can another begin.
  if (thread_ != nullptr) return true;
  DWORD id = 0;
  thread_ = CreateThread(nullptr, 0, &GJobIdentification::Run, this, 0, &id);
  return thread_ != nullptr;
}

bool GJobIdentification::Wait() {
  if (thread_ != nullptr) {
    (void)WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    // Clearing the handle lets a later Wait return the stored answer at once.
    thread_ = nullptr;
  }
  return doNotShowAgain_.load();
}

DWORD GJobIdentification::Run(LPVOID parameter) {
  auto* self = static_cast<GJobIdentification*>(parameter);
  GTimedDialog notice(kNoticeId, kHelpId, self->snapshot_.texts);
  notice.SetHelpFile(self->snapshot_.helpFile);
  (void)notice.Run(nullptr, self->snapshot_.resourceModule);
  self->doNotShowAgain_.store(notice.ShowAgain() == 0);
  return 1;
}
