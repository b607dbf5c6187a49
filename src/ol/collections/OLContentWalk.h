#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

// Bounds the comparisons, orderings and hashes that descend into the items an object
// refers to. A collection that holds itself, directly or through other collections or
// associations (a damaged file restores such graphs), would recurse without end; an item
// shared many times over (a list that holds one list twice, nested deep) takes time
// exponential in the depth. Every operation that descends runs through one of the walks
// below, which share one path, a depth bound and a work budget per outermost call of the
// thread. A walk that meets again a step already on its path (the same object compared
// with the same other, or hashed) would repeat itself forever, and is cut short there.
//
// A walk cut short answers as for unequal objects: the outermost comparison answers
// false, and the outermost hash 0, whatever the levels below found. Two equal objects
// are never cut short while compared, so their hashes are taken over equal structures,
// visited alike, and stay equal.
class OLContentWalk {
 public:
  static constexpr uint32_t kMaximumDepth = 256;
  static constexpr uint32_t kMaximumSteps = 1U << 18;

  // `compare` tells whether `object` equals `other`, descending into their items.
  template <class Compare>
  [[nodiscard]] static bool Equal(const void* object, const void* other, Compare compare) {
    Level level({object, other, Operation::kEqual});
    if (!level.Entered()) return false;
    const bool equal = compare();
    return equal && !(level.IsOutermost() && state_.cutShort);
  }

  // `hash` hashes `object` from its items' hashes.
  template <class Hash>
  [[nodiscard]] static uint32_t HashOf(const void* object, Hash hash) {
    Level level({object, nullptr, Operation::kHash});
    if (!level.Entered()) return 0;
    const uint32_t value = hash();
    return level.IsOutermost() && state_.cutShort ? 0 : value;
  }

  // An order cut short falls back to `fallback`, an order that does not descend.
  template <class Order, class Fallback>
  [[nodiscard]] static int OrderOf(const void* object, const void* other, Order order, Fallback fallback) {
    Level level({object, other, Operation::kOrder});
    if (!level.Entered()) return fallback();
    return order();
  }

 private:
  enum class Operation : uint8_t { kEqual, kHash, kOrder };
  struct Step {
    const void* object;
    const void* other;
    Operation operation;
    bool operator==(const Step&) const = default;
  };
  struct State {
    std::array<Step, kMaximumDepth> path;
    uint32_t depth = 0;
    uint32_t steps = 0;
    bool cutShort = false;
  };

  // One step of a walk, entered unless the walk is too deep, has done too much or has
  // taken this very step already on its path.
  class Level {
   public:
    explicit Level(const Step& step) : entered_(MayEnter(step)) {
      if (!entered_) {
        state_.cutShort = true;
        return;
      }
      state_.path[state_.depth++] = step;
      ++state_.steps;
    }
    ~Level() {
      if (entered_ && --state_.depth == 0) {
        state_.steps = 0;
        state_.cutShort = false;
      }
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    [[nodiscard]] bool Entered() const { return entered_; }
    [[nodiscard]] bool IsOutermost() const { return state_.depth == 1; }

   private:
    static bool MayEnter(const Step& step) {
      if (state_.depth >= kMaximumDepth || state_.steps >= kMaximumSteps) return false;
      const auto pathEnd = state_.path.begin() + state_.depth;
      return std::find(state_.path.begin(), pathEnd, step) == pathEnd;
    }

    bool entered_;
  };

  static thread_local State state_;
};

inline thread_local OLContentWalk::State OLContentWalk::state_{};
