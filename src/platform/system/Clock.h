#pragma once
// The simulated machine's clock. By default it follows the host's real UTC time and
// monotonic tick count, plus the time the machine's waits skipped (plat::MachineWaits); a
// test switches it to manual time, which stands still until the test advances it or the
// waits skip time. The time-zone bias is the world's own (UTC = local time + bias, in
// minutes; 0 by default): the host's time zone is never consulted.

#include <chrono>
#include <cstdint>
#include <mutex>

#include "platform/WinTypes.h"

namespace plat {

class Clock {
 public:
  using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

  // Current UTC time.
  TimePoint Now() const;
  // Milliseconds since the machine started, wrapping at 2^32.
  DWORD TickCount() const;

  // Stops the clock at `utc`; the tick count keeps its current value.
  void SetManual(TimePoint utc);
  // Moves a manual clock and its tick count forward; a real clock is first stopped at
  // the current real time.
  void Advance(std::chrono::milliseconds step);
  // Sets the tick count of a manual clock; a real clock is first stopped.
  void SetTickCount(DWORD ticks);
  void SetReal();
  bool IsManual() const;

  LONG BiasMinutes() const;
  void SetBiasMinutes(LONG bias);

  // While set, GetTimeZoneInformation fails.
  bool TimeZoneFails() const;
  void SetTimeZoneFails(bool fails);

 private:
  static TimePoint RealNow();
  static uint64_t RealTicks();

  // With the lock held: the time and ticks now, and a clock stopped there.
  TimePoint CurrentNow(std::chrono::milliseconds skipped) const;
  uint64_t CurrentTicks(std::chrono::milliseconds skipped) const;
  void StopHere();

  mutable std::mutex mutex_;
  bool manual_ = false;
  // A manual clock's time and ticks when the waits had skipped `manualSkipped_`.
  TimePoint manualNow_{};
  uint64_t manualTicks_ = 0;
  std::chrono::milliseconds manualSkipped_{0};
  LONG biasMinutes_ = 0;
  bool timeZoneFails_ = false;
};

}  // namespace plat
