#pragma once

#include <cstdint>

namespace plat {

// The steps a reader of outside data may take, scaled to the data's size, so that any
// input costs time linear in its bytes: a reader whose tables nest and refer to each other
// spends a step on each record it visits, and takes the data as damaged once the budget is
// spent. Beside every depth limit of such a reader stand a budget and a set of what was
// already visited (so that data a genuine file repeats is not walked twice).
class WorkBudget {
 public:
  // `stepsPerByte` steps for each byte of the data, and `floor` steps for any data.
  WorkBudget(uint64_t dataSize, uint64_t stepsPerByte, uint64_t floor)
      : limit_(dataSize * stepsPerByte + floor) {}

  // Takes one step; false once the budget is spent (and for every later step).
  [[nodiscard]] bool Spend() {
    if (spent_ >= limit_) return false;
    ++spent_;
    return true;
  }
  uint64_t Spent() const { return spent_; }
  uint64_t Limit() const { return limit_; }

 private:
  uint64_t limit_;
  uint64_t spent_ = 0;
};

}  // namespace plat
