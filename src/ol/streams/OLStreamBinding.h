#pragma once
// What every concrete stream holds: the byte buffer it is bound to (not owned) and the
// state word. Bits are OR-ed into the state word; only SetState replaces it.

#include <atomic>

#include "ol/streams/OLStreamBuf.h"
#include "ol/streams/OLStreamState.h"

class OLStreamBinding : public virtual OLStreamState {
 public:
  OLStreamBinding(const OLStreamBinding&) = delete;
  OLStreamBinding& operator=(const OLStreamBinding&) = delete;

  OLStreamBuf& StreamBuf() const { return *buffer_; }

  bool IsEof() const override { return (State() & kEof) != 0; }
  bool IsFail() const override { return (State() & (kFail | kBad)) != 0; }
  bool IsBad() const override { return (State() & kBad) != 0; }
  bool IsGood() const override { return State() == 0; }
  int State() const override { return state_.load(std::memory_order_relaxed); }
  void SetState(int state) override { state_.store(state, std::memory_order_relaxed); }

 protected:
  explicit OLStreamBinding(OLStreamBuf& buffer) : buffer_(&buffer) {}

  void AddState(int bits) { state_.fetch_or(bits, std::memory_order_relaxed); }
  // Rebinds to a buffer that holds nothing and takes nothing, so that a stream whose
  // format check failed neither reads nor writes its real buffer again.
  void Detach();

 private:
  OLStreamBuf* buffer_;
  std::atomic<int> state_{0};
};
