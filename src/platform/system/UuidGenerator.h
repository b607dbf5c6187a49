#pragma once
// The source of the world's UUIDs: random by default; a test seeds it to make the
// sequence of UUIDs repeatable.

#include <cstdint>
#include <mutex>
#include <random>

#include "platform/system/Rpc.h"

namespace plat {

class UuidGenerator {
 public:
  UuidGenerator();

  void Seed(uint64_t seed);
  // The next version-4 UUID.
  UUID Next();

 private:
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

}  // namespace plat
