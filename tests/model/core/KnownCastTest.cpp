#include "model/core/KnownCast.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Base {
  virtual ~Base() = default;
  int base = 1;
};
struct Other {
  virtual ~Other() = default;
  int other = 2;
};
// Other's part lies after Base's: a cast to it moves the pointer.
struct Both : Base, Other {};
struct OnlyBase : Base {};

// The answer kept for a type is the cast's own, for every object of that type, the
// second time as the first, and on another thread too.
TEST(KnownCastTest, AnswersAsTheCastDoesForEveryObjectOfAType) {
  Both first;
  Both second;
  OnlyBase plain;
  for (int round = 0; round < 2; ++round) {
    for (Both* both : {&first, &second}) {
      Base* asBase = both;
      EXPECT_EQ(KnownCast<Other>::From(asBase), static_cast<Other*>(both));
      EXPECT_EQ(KnownCast<const Other>::From(static_cast<const Base*>(asBase)), static_cast<const Other*>(both));
    }
    Base* asBase = &plain;
    EXPECT_EQ(KnownCast<Other>::From(asBase), nullptr);
    EXPECT_EQ(KnownCast<Other>::From(static_cast<Base*>(nullptr)), nullptr);
  }
  std::thread([&] {
    Base* asBase = &second;
    EXPECT_EQ(KnownCast<Other>::From(asBase), static_cast<Other*>(&second));
  }).join();
}

}  // namespace
