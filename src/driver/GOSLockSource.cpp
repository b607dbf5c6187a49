/*
 * Routes lock requests to the installed factory; with none installed, CreateLockOnce leaves the
 * pointer as it was.
 */
#include "driver/GOSLockSource.h"

#include "driver/FatalError.h"
#include "driver/GOSFactory.h"

void GOSLockSource::CreateLockOnce(std::atomic<GLock*>& lock) {
  if (GOSFactory* factory = GOSFactory::Instance()) factory->CreateLockOnce(lock);
}

void GOSLockSource::LockFailed(uint16_t error, const char* file, int line) {
  FatalError(kFatalCritical, error, file, line);
}
