#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

// The notice that tells the user under which names a stored job can be found at the
// printer, shown on a thread of its own while the document goes on printing. The thread
// works on a copy of what it shows, taken when the notice is made, and touches nothing
// of the driver object: the printing thread may change the object meanwhile.
class GJobIdentification {
 public:
  static constexpr uint16_t kNoticeId = 11540;
  static constexpr uint16_t kHelpId = 10;

  struct Snapshot {
    // Printer name, port name, user name, job name, printer location.
    std::array<OLWString, 5> texts;
    OLCString helpFile;
    OLWString resourceModule;
  };

  explicit GJobIdentification(Snapshot snapshot);
  // Waits for the thread when it still runs.
  ~GJobIdentification();
  GJobIdentification(const GJobIdentification&) = delete;
  GJobIdentification& operator=(const GJobIdentification&) = delete;

  // Starts the notice's thread; false when no thread could be started.
  [[nodiscard]] bool Start();
  // Waits without time-out for the thread to end and closes its handle. True when the
  // user asked not to be shown the notice again.
  bool Wait();

 private:
  static DWORD Run(LPVOID self);

  Snapshot snapshot_;
  HANDLE thread_ = nullptr;
  std::atomic<bool> doNotShowAgain_{false};
};
