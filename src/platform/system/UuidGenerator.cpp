/*
 * Builds UUIDs from two 64-bit draws of one engine, which the mutex guards once construction is
 * over.
 */
#include "platform/system/UuidGenerator.h"

namespace plat {

UuidGenerator::UuidGenerator() {
  std::random_device device;
  engine_.seed((static_cast<uint64_t>(device()) << 32) | device());
}

void UuidGenerator::Seed(uint64_t seed) {
  std::lock_guard lock(mutex_);
  engine_.seed(seed);
}

UUID UuidGenerator::Next() {
  uint64_t high;
  uint64_t low;
  {
    // One lock spans both draws, so that concurrent callers cannot mix their halves and a seeded
    // sequence keeps its pairs.
    std::lock_guard lock(mutex_);
    high = engine_();
    low = engine_();
  }
  UUID uuid{};
  uuid.Data1 = static_cast<uint32_t>(high >> 32);
  uuid.Data2 = static_cast<uint16_t>(high >> 16);
  uuid.Data3 = static_cast<uint16_t>((high & 0x0FFFu) | 0x4000u);  // version 4
  // Bits 12 to 15 of `high` give way to the version.
  for (int i = 0; i < 8; ++i) uuid.Data4[i] = static_cast<uint8_t>(low >> (56 - 8 * i));
  uuid.Data4[0] = static_cast<uint8_t>((uuid.Data4[0] & 0x3Fu) | 0x80u);  // variant 10
  return uuid;
}

}  // namespace plat
