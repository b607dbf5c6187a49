#pragma once

#include "ol/streams/OLStreamState.h"

// The state interface over a state word of its own, for code that keeps a stream's
// state apart from any stream buffer. Unlike a bound stream, it counts only the failure
// bit as a failure: a word holding the bad bit alone is bad but not failed.
class OLStreamStateWord : public virtual OLStreamState {
 public:
  explicit OLStreamStateWord(int state = 0) : state_(state) {}

  bool IsEof() const override { return (state_ & kEof) != 0; }
  bool IsFail() const override { return (state_ & kFail) != 0; }
  bool IsBad() const override { return (state_ & kBad) != 0; }
  bool IsGood() const override { return state_ == 0; }
  int State() const override { return state_; }
  void SetState(int state) override { state_ = state; }

 private:
  int state_;
};
