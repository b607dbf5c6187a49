#pragma once

#include <cstddef>

// The memory reserve: a block held back at start-up and given up when an allocation
// fails, so that the driver can free its caches and the allocation can be retried.

// Installs MemoryReserveHandler as the run-time's new-handler (once) and allocates the
// reserve; a size of 0 keeps the current size. Needs the operating-system services
// factory for its lock; without one it does nothing.
void InstallMemoryReserve(size_t size);
// Puts back the new-handler found at installation, frees the reserve and its lock.
void RemoveMemoryReserve();
// The new-handler: gives up the reserve, has the driver free memory and makes a new
// reserve, then returns so that the allocation is retried. A spent reserve, or a driver
// that can free nothing, is fatal error 101.
void MemoryReserveHandler();
// Has the driver server free memory; fatal error 101 when it freed nothing.
void ReleaseDriverMemory();
// True while a reserve block is held.
bool HasMemoryReserve();
