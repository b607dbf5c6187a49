/*
 * Keeps the process-wide factory and supplies the parts of it that need no particular system
 * access. Install publishes a factory and, with it, the version, lock and job-driver services that
 * the pipeline layers use; uninstalling withdraws them together. The base methods build on the
 * virtual ones, so a derived class that changes Random, FileExists or LoadBlob also changes the
 * file names and blob answers made here. Locks are created once under the factory's own lock, and
 * the module directory is kept under a separate mutex.
 */
#include "driver/GOSFactory.h"

#include <new>

#include "driver/GHelperModule.h"
#include "driver/GLockScope.h"
#include "driver/GOSLockSource.h"
#include "driver/GOSVersionInfo.h"
#include "driver/GOSVersionSource.h"
#include "driver/GSemaphoreLock.h"
#include "driver/job/GJobDriverDirectory.h"
#include "pipeline/services/Services.h"
#include "platform/modules/Modules.h"

namespace {

constexpr uint32_t kModulePathLength = 260;
constexpr uint32_t kTemplateLimit = 259;
// Names drawn before MakeUniqueFileName gives up: a directory that cannot take a file,
// or one that is full of such names, must not keep it looping.
constexpr int kUniqueNameTries = 100;

// Owns the installed factory; deleting it at module unload deletes the factory.
struct InstalledFactory {
  std::mutex mutex;
  std::unique_ptr<GOSFactory> owner;
  // Repeats the pointer held by `owner`, so that Instance() can read it without taking the mutex.
  std::atomic<GOSFactory*> instance{nullptr};
  // The pipeline's version source, installed while a factory is.
  GOSVersionSource versionSource;
  // The lower layers' lock source, installed while a factory is.
  GOSLockSource lockSource;
  // The driver server's job drivers, found by handle, installed while a factory is.
  GJobDriverDirectory jobDrivers;
};

InstalledFactory& Installed() {
  static InstalledFactory installed;
  return installed;
}

// Maps 0-9 to digits and 10-35 to letters: 45 gives 9 and so '9', 46 gives 10 and so 'A'. The
// argument must not be negative, because % keeps the sign and the result would fall below '0'.
char16_t RandomDigit(int32_t random) {
  const int32_t r = random % 36;
  return static_cast<char16_t>(r < 10 ? u'0' + r : u'A' + r - 10);
}

}  // namespace

GOSFactory* GOSFactory::Instance() { return Installed().instance.load(); }

GOSFactory* GOSFactory::Install(std::unique_ptr<GOSFactory> factory) {
  InstalledFactory& installed = Installed();
  // Declared ahead of the lock so that it is destroyed after it: the replaced factory is deleted
  // once the mutex is free, and its destructor may call Install or take its time without blocking
  // others.
  std::unique_ptr<GOSFactory> before;
  std::lock_guard lock(installed.mutex);
  installed.instance.store(factory.get());
  pipeline::Services::InstallSystemVersionSource(factory != nullptr ? &installed.versionSource : nullptr);
  pipeline::Services::InstallLockSource(factory != nullptr ? &installed.lockSource : nullptr);
  pipeline::Services::InstallJobDriverDirectory(factory != nullptr ? &installed.jobDrivers : nullptr);
  before = std::exchange(installed.owner, std::move(factory));
  return installed.instance.load();
}

// The call is qualified because a virtual call from a constructor could not reach a derived
// override anyway; the factory lock is the base's semaphore.
GOSFactory::GOSFactory() : factoryLock_(GOSFactory::CreateSemaphoreLock()) {}

GOSFactory::~GOSFactory() = default;

GDriver* GOSFactory::GetJobDriverInterface(GDriver* driver) { return driver; }

void GOSFactory::SetTimeOffset(int32_t) {}

void GOSFactory::GetOSVersion(GOSVersionInfo& info) {
  GOSVersionInfo queried;
  if (!queried.Query()) queried = GOSVersionInfo();
  info = queried;
}

void GOSFactory::CreateLockOnce(std::atomic<GLock*>& lock) {
  if (lock.load() != nullptr) return;
  auto create = [&] {
    // Checked again because another thread may have stored a lock while this one waited for the
    // factory lock. release() hands the new lock over to the holder of the atomic; the factory
    // does not delete it.
    if (lock.load() == nullptr) lock.store(CreateSemaphoreLock().release());
  };
  if (!factoryLock_) return create();
  GLockScope scope(*factoryLock_, __FILE__, __LINE__);
  create();
}

std::unique_ptr<GLock> GOSFactory::CreateSemaphoreLock() { return std::make_unique<GSemaphoreLock>(); }

void GOSFactory::SetModuleHandle(HMODULE module) { module_.store(module); }

HMODULE GOSFactory::GetModuleHandle() const { return module_.load(); }

// The directory is kept after the first non-empty answer, so SetModuleHandle has to come before
// that; a later handle changes nothing. For "C:\drv\a.dll" the last separator is at 6, which
// leaves "C:\drv". An empty result looks the same as unread, so the next call asks the system
// again.
void GOSFactory::GetModuleDirectory(OLWString& path) {
  std::lock_guard lock(directoryMutex_);
  if (moduleDirectory_.IsEmpty()) {
    char16_t buffer[kModulePathLength + 1] = {};
    const DWORD length = GetModuleFileNameW(GetModuleHandle(), buffer, kModulePathLength);
    OLWString full(buffer, length < kModulePathLength ? length : kModulePathLength);
    const uint32_t separator = full.FindLastChar(GetPathSeparator());
    moduleDirectory_ = separator < full.Length() ? OLWString(full.Data(), separator) : OLWString();
  }
  path = moduleDirectory_;
}

std::unique_ptr<GHelperModule> GOSFactory::CreateMiniInstaller(const OLWString&, HANDLE) { return nullptr; }

bool GOSFactory::MakeUniqueFileName(OLWString& path, const OLWString& directory, const OLWString& nameTemplate,
                                    bool create) {
  const OLWString pattern = nameTemplate.IsEmpty() ? GetUniqueNameTemplate() : nameTemplate;
  const uint32_t patternLength = pattern.Length() < kTemplateLimit ? pattern.Length() : kTemplateLimit;
  OLWString prefix = directory;
  const char16_t separator = GetPathSeparator();
  if (!prefix.IsEmpty() && prefix.CharAt(prefix.Length() - 1) != separator) prefix.Append(&separator, 1);
  SeedRandom();
  for (int attempt = 0; attempt < kUniqueNameTries; ++attempt) {
    OLWString candidate = prefix;
    for (uint32_t i = 0; i < patternLength; ++i) {
      const char16_t ch = pattern.CharAt(i) == u'&' ? RandomDigit(Random()) : pattern.CharAt(i);
      candidate.Append(&ch, 1);
    }
    if (FileExists(candidate)) continue;
    // Another process may take the name after the FileExists test; creation then fails and the
    // next attempt draws a new name. Without `create` the name is only known to have been free at
    // the test.
    if (!create || CreateEmptyFile(candidate)) {
      path = candidate;
      return true;
    }
  }
  path = OLWString();
  return false;
}

char16_t GOSFactory::GetPathSeparator() const { return u'\\'; }

OLWString GOSFactory::GetUniqueNameTemplate() const { return OLWString(u"&&&&&&&&.&&&"); }

// The access object calls back into this factory and must not outlive it.
std::unique_ptr<GPrinterDataAccess> GOSFactory::CreatePrinterDataAccess(GDriver* driver) {
  return std::make_unique<GPrinterDataAccess>(driver, *this);
}

// Answers null instead of throwing when memory runs out, so callers have to test the result.
void* GOSFactory::Allocate(size_t size) { return ::operator new(size, std::nothrow); }

void GOSFactory::Free(void* block) { ::operator delete(block); }

bool GOSFactory::IsBlobStored(GDriver* driver, const OLWString& name) {
  uint32_t size = 0;
  return LoadBlob(driver, name, nullptr, 0, size);
}

bool GOSFactory::ReportEvent(GDriver* /*driver*/, uint16_t /*type*/, uint32_t /*eventId*/, const OLWString& /*text*/) {
  return false;
}
