#pragma once
// The state interface that every virtual stream carries as a virtual base. The state
// word holds bits that only accumulate: no stream operation clears one.

class OLStreamState {
 public:
  static constexpr int kEof = 1;   // the data ended
  static constexpr int kFail = 2;  // an operation failed
  static constexpr int kBad = 4;   // unrecoverable: the stream cannot be trusted

  virtual ~OLStreamState();
  virtual bool IsEof() const = 0;
  virtual bool IsFail() const = 0;
  virtual bool IsBad() const = 0;
  virtual bool IsGood() const = 0;
  virtual int State() const = 0;
  virtual void SetState(int state) = 0;
};
