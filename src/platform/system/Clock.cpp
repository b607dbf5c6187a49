#include "platform/system/Clock.h"

namespace plat {

Clock::TimePoint Clock::RealNow() {
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

uint64_t Clock::RealTicks() {
  auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

Clock::TimePoint Clock::Now() const {
  std::lock_guard lock(mutex_);
  return manual_ ? manualNow_ : RealNow();
}

DWORD Clock::TickCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<DWORD>(manual_ ? manualTicks_ : RealTicks());
}

void Clock::SetManual(TimePoint utc) {
  std::lock_guard lock(mutex_);
  if (!manual_) manualTicks_ = RealTicks();
  manual_ = true;
  manualNow_ = utc;
}

void Clock::Advance(std::chrono::milliseconds step) {
  std::lock_guard lock(mutex_);
  if (!manual_) {
    manual_ = true;
    manualNow_ = RealNow();
    manualTicks_ = RealTicks();
  }
  manualNow_ += step;
  manualTicks_ += static_cast<uint64_t>(step.count());
}

void Clock::SetTickCount(DWORD ticks) {
  std::lock_guard lock(mutex_);
  if (!manual_) manualNow_ = RealNow();
  manual_ = true;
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
