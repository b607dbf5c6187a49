/*
 * Keeps a map from printer handle to server handle behind one lock that the constructor makes. The
 * lock is held until an operation has formed its answer, so the count from Remove belongs to the
 * same moment as the erase.
 */
#include "winnt40/GDocumentEventTable.h"

#include <utility>

#include "driver/GLockScope.h"
#include "driver/GOSFactory.h"
#include "driver/GSemaphoreLock.h"

GDocumentEventTable::GDocumentEventTable() {
  if (GOSFactory* factory = GOSFactory::Instance()) {
    factory->CreateLockOnce(lock_);
  } else {
    lock_.store(new GSemaphoreLock());
  }
}

GDocumentEventTable::~GDocumentEventTable() { delete lock_.exchange(nullptr); }

bool GDocumentEventTable::Insert(HANDLE printer, ServerHandle handle, ServerHandle& replaced) {
  GLockScope scope(*lock_.load(), __FILE__, __LINE__);
  // try_emplace leaves an existing entry untouched, so a second handle for the same printer is
  // swapped in below and the old one goes back to the caller.
  auto [entry, added] = entries_.try_emplace(printer, handle);
  if (added) return false;
  replaced = std::exchange(entry->second, handle);
  return true;
}

bool GDocumentEventTable::Find(HANDLE printer, ServerHandle& handle) {
  GLockScope scope(*lock_.load(), __FILE__, __LINE__);
  auto entry = entries_.find(printer);
  if (entry == entries_.end()) return false;
  handle = entry->second;
  return true;
}

size_t GDocumentEventTable::Remove(HANDLE printer) {
  GLockScope scope(*lock_.load(), __FILE__, __LINE__);
  entries_.erase(printer);
  return entries_.size();
}

size_t GDocumentEventTable::Count() {
  GLockScope scope(*lock_.load(), __FILE__, __LINE__);
  return entries_.size();
}
