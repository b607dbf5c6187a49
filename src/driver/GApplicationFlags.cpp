/*
 * Keeps one process-wide flag word in an atomic, so threads can read it while another sets it.
 */
#include "driver/GApplicationFlags.h"

#include <atomic>

namespace {

std::atomic<uint32_t> processFlags{0};

}  // namespace

uint32_t GApplicationFlags::Get() { return processFlags.load(std::memory_order_acquire); }

void GApplicationFlags::Set(uint32_t flags) { processFlags.store(flags, std::memory_order_release); }
