/*
 * Works out the time as a base plus the milliseconds the waits have skipped. In real mode the base
 * is the host's clock and the whole skip counts; in manual mode it is a stored reading and only
 * the skip since that reading counts. Public methods take mutex_ and the private helpers assume it
 * is held, because std::mutex cannot be locked twice by one thread.
 */
#include "platform/system/Clock.h"

#include "platform/threads/MachineWaits.h"

namespace plat {

Clock::TimePoint Clock::RealNow() {
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// The same milliseconds as the machine's waits count.
uint64_t Clock::RealTicks() {
  auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

Clock::TimePoint Clock::CurrentNow(std::chrono::milliseconds skipped) const {
  // If the clock stopped when 500 ms had been skipped and 700 ms are skipped now, the manual time
  // has moved on by 200 ms.
  return manual_ ? manualNow_ + (skipped - manualSkipped_) : RealNow() + skipped;
}

uint64_t Clock::CurrentTicks(std::chrono::milliseconds skipped) const {
  const uint64_t base = manual_ ? manualTicks_ : RealTicks();
  const std::chrono::milliseconds since = manual_ ? skipped - manualSkipped_ : skipped;
  return base + static_cast<uint64_t>(since.count());
}

void Clock::StopHere() {
  // Read once, so that the time, the ticks and manualSkipped_ all refer to the same moment.
  const std::chrono::milliseconds skipped = MachineWaits::Skipped();
  manualNow_ = CurrentNow(skipped);
  manualTicks_ = CurrentTicks(skipped);
  manualSkipped_ = skipped;
  // Set last: the two readings above must still be taken in the old mode, or a real clock would
  // stop at stale manual values.
  manual_ = true;
}

Clock::TimePoint Clock::Now() const {
  std::lock_guard lock(mutex_);
  return CurrentNow(MachineWaits::Skipped());
}

DWORD Clock::TickCount() const {
  std::lock_guard lock(mutex_);
  // The cast keeps the low 32 bits, so 2^32 + 5 ticks read as 5.
  return static_cast<DWORD>(CurrentTicks(MachineWaits::Skipped()));
}

void Clock::SetManual(TimePoint utc) {
  std::lock_guard lock(mutex_);
  StopHere();
  // Replaces only the time; the ticks keep the reading StopHere has just taken.
  manualNow_ = utc;
}

void Clock::Advance(std::chrono::milliseconds step) {
  std::lock_guard lock(mutex_);
  StopHere();
  manualNow_ += step;
  manualTicks_ += static_cast<uint64_t>(step.count());
}

void Clock::SetTickCount(DWORD ticks) {
  std::lock_guard lock(mutex_);
  StopHere();
  manualTicks_ = ticks;
}

void Clock::SetReal() {
  std::lock_guard lock(mutex_);
  manual_ = false;
}

bool Clock::IsManual() const {
  std::lock_guard lock(mutex_);
  return manual_;
}

LONG Clock::BiasMinutes() const {
  std::lock_guard lock(mutex_);
  return biasMinutes_;
}

void Clock::SetBiasMinutes(LONG bias) {
  std::lock_guard lock(mutex_);
  biasMinutes_ = bias;
}

bool Clock::TimeZoneFails() const {
  std::lock_guard lock(mutex_);
  return timeZoneFails_;
}

void Clock::SetTimeZoneFails(bool fails) {
  std::lock_guard lock(mutex_);
  timeZoneFails_ = fails;
}

}  // namespace plat
