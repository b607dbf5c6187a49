/*
 * Keeps driver objects in two tables, one for UI drivers and one for job drivers, and moves each
 * object between a table's entries and its single cached slot. Acquiring takes the cached object
 * if its key fits, or else creates one and loads its model, then registers it under a new handle.
 * Releasing takes the object out of the entries and, unless the server has failed, puts it in the
 * slot. The objects that a table gives up are mostly destroyed after its lock is released. Create
 * must run before Instance can answer a server.
 */
#include "driver/GDriverServer.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "driver/FatalError.h"
#include "driver/GDriver.h"
#include "driver/GLockScope.h"
#include "driver/GOSFactory.h"
#include "driver/GPrinterKey.h"
#include "driver/GSemaphoreLock.h"
#include "driver/ModelFile.h"
#include "model/values/TextConversion.h"
#include "pipeline/GPeripheral.h"
#include "writers/fonts/GFontFilePool.h"

namespace {

// Owns the server between Create and module unload.
struct ServerSingleton {
  // Guards owner while the server is made or removed; Instance reads just the atomic pointer and
  // never waits for it.
  std::mutex mutex;
  std::unique_ptr<GDriverServer> owner;
  std::atomic<GDriverServer*> instance{nullptr};
};

// A function-local static is built on first use, so Create works even during another file's static
// initialisation.
ServerSingleton& Singleton() {
  static ServerSingleton singleton;
  return singleton;
}

// Without a factory the table gets a plain semaphore lock, so the other methods can dereference
// the lock pointer without testing it.
void MakeLock(std::atomic<GLock*>& lock) {
  if (GOSFactory* factory = GOSFactory::Instance()) {
    factory->CreateLockOnce(lock);
  } else {
    lock.store(new GSemaphoreLock());
  }
}

}  // namespace

GDriverServer* GDriverServer::Create() {
  ServerSingleton& singleton = Singleton();
  std::lock_guard lock(singleton.mutex);
  if (!singleton.owner) {
    singleton.owner = std::make_unique<GDriverServer>();
    singleton.instance.store(singleton.owner.get());
  }
  return singleton.instance.load();
}

GDriverServer* GDriverServer::Instance() { return Singleton().instance.load(); }

void GDriverServer::Destroy() {
  ServerSingleton& singleton = Singleton();
  // Declared outside the locked block so that the server's destructor, which deletes all its
  // drivers, runs after the mutex is released and after Instance already answers null.
  std::unique_ptr<GDriverServer> going;
  {
    std::lock_guard lock(singleton.mutex);
    singleton.instance.store(nullptr);
    going = std::move(singleton.owner);
  }
}

GDriverServer::GDriverServer() {
  MakeLock(ui_.lock);
  MakeLock(job_.lock);
  // Installed last: MarkFailed and ReleaseMemory can be called through the link from here on, and
  // both take the table locks made above.
  GDriverServerLink::Install(this);
}

GDriverServer::~GDriverServer() {
  // Uninstalls only itself, so destroying one server leaves another one's installation in place.
  if (GDriverServerLink::Installed() == this) GDriverServerLink::Install(nullptr);
  Shutdown();
  FlushCaches();
  // The locks go last because Shutdown and FlushCaches still take them.
  delete ui_.lock.exchange(nullptr);
  delete job_.lock.exchange(nullptr);
}

GDriverServer::Handle GDriverServer::HandleSeed(const void* address) {
  const auto x = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
  // Folds the upper 16 bits onto the lower ones: 0x12345678 gives 0x12345678 ^ 0x1234 =
  // 0x1234444C. Just the low 32 bits of an address count, so two live objects can share a seed;
  // RegisterDriver resolves that.
  const uint32_t seed = x ^ (x >> 16);
  return seed == 0 ? 1 : seed;
}

GDriver* GDriverServer::AcquireDriver(std::unique_ptr<GPrinterKey> key, Handle& handle) {
  return Acquire(Kind::kUI, std::move(key), handle);
}

GDriver* GDriverServer::AcquireJobDriver(std::unique_ptr<GPrinterKey> key, Handle& handle) {
  return Acquire(Kind::kJob, std::move(key), handle);
}

// A null answer leaves the caller's handle untouched. The table lock is not held while a new
// driver is created and its model loaded, so other callers can use the table meanwhile.
GDriver* GDriverServer::Acquire(Kind kind, std::unique_ptr<GPrinterKey> key, Handle& handle) {
  if (!key) return nullptr;
  Table& table = TableOf(kind);
  std::unique_ptr<GDriver> driver = TakeCached(table, *key);
  if (!driver) driver = CreateAndInitialise(kind, *key);
  key.reset();
  if (!driver) return nullptr;
  // Taken before the move, which empties the local pointer; the object itself stays where it is.
  GDriver& registered = *driver;
  handle = RegisterDriver(std::move(driver), table);
  return Interface(kind, registered);
}

std::unique_ptr<GDriver> GDriverServer::TakeCached(Table& table, const GPrinterKey& key) {
  GLockScope scope(*table.lock.load(), __FILE__, __LINE__);
  // A key the spooler could not complete names no driver: it matches nothing cached.
  if (!table.cached || key.DriverName().IsEmpty()) return nullptr;
  // The cached driver is compared through a key it makes for itself. On a mismatch it stays cached
  // for a later caller.
  const std::unique_ptr<GPrinterKey> own = table.cached->CreateKey();
  if (!own || !own->IsSameDevice(key)) return nullptr;
  // Leaving the slot under the lock keeps two callers from getting the same object.
  std::unique_ptr<GDriver> reused = std::move(table.cached);
  reused->BindToPrinter(&key);
  return reused;
}

std::unique_ptr<GDriver> GDriverServer::CreateAndInitialise(Kind kind, const GPrinterKey& key) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return nullptr;
  std::unique_ptr<GDriver> driver(kind == Kind::kUI ? factory->CreateDriver(key) : factory->CreateJobDriver(key));
  // A driver whose model cannot be loaded is deleted here by its unique_ptr and never reaches a
  // table.
  if (!driver || !InitialiseDriver(*driver)) return nullptr;
  return driver;
}

bool GDriverServer::InitialiseDriver(GDriver& driver) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return false;
  OLWString path;
  factory->GetDataFileName(path, &driver);
  if (path.IsEmpty()) return false;
  OLCString narrowPath;
  WideToNarrow(path, narrowPath);
  driver::ModelParts parts;
  std::string why;
  if (narrowPath.IsEmpty() || !driver::ModelFile::Load(narrowPath.Data(), parts, why)) return false;
  // The setters run only once the whole file has loaded, which is what keeps the driver unchanged
  // on failure. Each release() gives up ownership of its part to the driver.
  driver.SetModel(static_cast<GPeripheral*>(parts.model.release()));
  driver.SetPaperMappings(parts.paperMappings.release());
  driver.SetSourceMappings(parts.sourceMappings.release());
  driver.SetOptionMappings(parts.optionMappings.release());
  return true;
}

GDriverServer::Handle GDriverServer::RegisterDriver(std::unique_ptr<GDriver> driver, Table& table) {
  Handle handle = HandleSeed(driver.get());
  GLockScope scope(*table.lock.load(), __FILE__, __LINE__);
  // Steps to the next free handle, skipping 0 on wrap-around: after 0xFFFFFFFF comes 1. The search
  // and the insertion share one lock scope, so no other thread can take the handle in between.
  while (table.entries.contains(handle)) {
    if (++handle == 0) handle = 1;
  }
  table.entries.emplace(handle, std::move(driver));
  return handle;
}

void GDriverServer::ReleaseDriver(Handle handle) { UnregisterDriver(handle, ui_); }

// With no job left, no font-file record can be in use by a job any more.
void GDriverServer::ReleaseJobDriver(Handle handle) {
  UnregisterDriver(handle, job_);
  // Taken afresh after UnregisterDriver has let go of it. A job registered in between makes the
  // table non-empty, and the pool is then left alone.
  GLockScope scope(*job_.lock.load(), __FILE__, __LINE__);
  if (!job_.entries.empty()) return;
  if (GFontFilePool* pool = GFontFilePool::Instance()) pool->Clear();
  failed_.store(false);
}

void GDriverServer::UnregisterDriver(Handle handle, Table& table) {
  std::unique_ptr<GDriver> asideForDeletion;
  bool found = false;
  {
    GLockScope scope(*table.lock.load(), __FILE__, __LINE__);
    auto entry = table.entries.find(handle);
    if (entry != table.entries.end()) {
      found = true;
      // Moved out first, since erasing an entry that still owned the driver would destroy it under
      // the lock.
      std::unique_ptr<GDriver> released = std::move(entry->second);
      table.entries.erase(entry);
      // Read under the lock, while MarkFailed sets the flag before flushing: a release that still
      // sees false caches its driver before that flush takes the lock, so the flush deletes it.
      if (failed_.load()) {
        asideForDeletion = std::move(released);
      } else {
        released->PrepareForReuse();
        // Releasing A and then B caches A first, then puts B in the slot and sets A aside for
        // deletion.
        asideForDeletion = std::exchange(table.cached, std::move(released));
      }
    }
  }
  // Deleted outside the lock: a driver object's destructor may take time and locks.
  asideForDeletion.reset();
  // Raised without the lock, because failure handling can come back through MarkFailed, which
  // takes it.
  if (!found && !failed_.load()) FatalError(kFatalAbort, kErrorHandleNotRegistered, __FILE__, __LINE__);
}

GDriver* GDriverServer::FindDriver(Handle handle) {
  GDriver* found = Find(ui_, handle);
  return found == nullptr ? nullptr : Interface(Kind::kUI, *found);
}

GDriver* GDriverServer::FindJobDriver(Handle handle) {
  GDriver* found = Find(job_, handle);
  return found == nullptr ? nullptr : Interface(Kind::kJob, *found);
}

// The lock covers just the lookup. The answered pointer stays valid until the handle is released
// or Shutdown deletes the object.
GDriver* GDriverServer::Find(Table& table, Handle handle) {
  GLockScope scope(*table.lock.load(), __FILE__, __LINE__);
  auto entry = table.entries.find(handle);
  return entry == table.entries.end() ? nullptr : entry->second.get();
}

bool GDriverServer::FindDriverHandle(Handle& handle, const GDriver* driver) { return FindHandle(ui_, handle, driver); }

bool GDriverServer::FindJobDriverHandle(Handle& handle, const GDriver* driver) {
  return FindHandle(job_, handle, driver);
}

bool GDriverServer::FindDriverHandleOfObject(Handle& handle, const void* object) {
  GLockScope scope(*ui_.lock.load(), __FILE__, __LINE__);
  for (const auto& [registered, driver] : ui_.entries) {
    // The cast yields the start of the complete object, which can differ from the GDriver pointer
    // when that base lies at an offset.
    if (dynamic_cast<const void*>(driver.get()) == object) {
      handle = registered;
      return true;
    }
  }
  return false;
}

// Leaves the handle unchanged when nothing matches.
bool GDriverServer::FindHandle(Table& table, Handle& handle, const GDriver* driver) {
  GLockScope scope(*table.lock.load(), __FILE__, __LINE__);
  for (const auto& [registered, object] : table.entries) {
    if (object.get() == driver) {
      handle = registered;
      return true;
    }
  }
  return false;
}

bool GDriverServer::FlushCaches() {
  // Both results are computed first; writing the calls directly into the || would skip the job
  // cache whenever the UI cache held something.
  const bool ui = FlushCache(ui_);
  const bool job = FlushCache(job_);
  return ui || job;
}

bool GDriverServer::FlushCache(Table& table) {
  // Outlives the lock scope, so the driver is destroyed with the lock free.
  std::unique_ptr<GDriver> flushed;
  {
    GLockScope scope(*table.lock.load(), __FILE__, __LINE__);
    flushed = std::move(table.cached);
  }
  return flushed != nullptr;
}

void GDriverServer::MarkFailed() {
  // Once only: a lock that cannot be taken while flushing comes back here.
  if (failed_.exchange(true)) return;
  FlushCaches();
}

bool GDriverServer::ReleaseMemory() {
  if (FlushCaches()) return true;
  // Job drivers are asked only when no UI driver freed anything.
  return ReleaseRegisteredMemory(ui_) || ReleaseRegisteredMemory(job_);
}

bool GDriverServer::ReleaseRegisteredMemory(Table& table) {
  // Held during the calls so that no other thread can release a driver while it is freeing memory.
  GLockScope scope(*table.lock.load(), __FILE__, __LINE__);
  for (const auto& [handle, object] : table.entries) {
    if (object->ReleaseMemory() != 0) return true;
  }
  return false;
}

void GDriverServer::Shutdown() {
  DeleteRegistered(ui_, false);
  DeleteRegistered(job_, true);
}

// The swap empties the table under the lock, and the drivers die with the local map afterwards.
// Handles still held then find nothing, and releasing one counts as unregistered.
void GDriverServer::DeleteRegistered(Table& table, bool prepareFirst) {
  std::map<Handle, std::unique_ptr<GDriver>> going;
  {
    GLockScope scope(*table.lock.load(), __FILE__, __LINE__);
    if (prepareFirst) {
      for (const auto& [handle, object] : table.entries) object->PrepareForReuse();
    }
    going.swap(table.entries);
  }
}

GDriver* GDriverServer::Interface(Kind kind, GDriver& driver) {
  return kind == Kind::kUI ? driver.AsUIDriver() : driver.AsJobDriver();
}
