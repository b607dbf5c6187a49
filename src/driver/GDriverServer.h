#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "driver/GDriverServerLink.h"

class GDriver;
class GLock;
class GPrinterKey;

// Owns the per-printer driver objects of the process and hands them out behind 32-bit
// handles. Making a driver object restores the printer's whole model from the driver
// data file, so the object released last is kept and given to the next caller whose
// printer uses the same driver, rebound to that caller's printer: the rebinding starts
// the working model again from the model as restored, so nothing of one printer reaches
// another. UI driver objects and job drivers have one table (and one cached object)
// each; each table has its own lock, and no operation holds both.
class GDriverServer : public GDriverServerLink {
 public:
  using Handle = uint32_t;

  // Makes the server unless one exists; answers the instance.
  static GDriverServer* Create();
  // The server, or null before Create.
  static GDriverServer* Instance();
  // Deletes the server (tests and module unload); a later Create makes a new one.
  static void Destroy();

  GDriverServer();
  // Deletes every registered and cached object.
  ~GDriverServer() override;

  // The key always becomes the server's (it may be null: then no object can be made).
  // Answers the object's UI driver interface and its new handle, or null when no object
  // could be made for the key or its driver data file is missing, unreadable or damaged.
  [[nodiscard]] GDriver* AcquireDriver(std::unique_ptr<GPrinterKey> key, Handle& handle);
  // The UI driver interface of the object registered under the handle, or null.
  [[nodiscard]] GDriver* FindDriver(Handle handle);
  // Gives the object back: it becomes the cached object (the one cached before is
  // deleted), or is deleted when the server has failed. A handle that is not registered
  // is fatal error 501, unless the server has failed.
  void ReleaseDriver(Handle handle);
  // The handle under which a driver object is registered.
  [[nodiscard]] bool FindDriverHandle(Handle& handle, const GDriver* driver);
  // The same for a UI driver object given by its complete object's address, as a caller
  // keeps it: an address that names no registered object is found missing without being
  // followed.
  [[nodiscard]] bool FindDriverHandleOfObject(Handle& handle, const void* object);

  // The twins for job drivers.
  [[nodiscard]] GDriver* AcquireJobDriver(std::unique_ptr<GPrinterKey> key, Handle& handle);
  [[nodiscard]] GDriver* FindJobDriver(Handle handle);
  // Releasing the last job driver also clears the font-file pool and the failed state.
  void ReleaseJobDriver(Handle handle);
  [[nodiscard]] bool FindJobDriverHandle(Handle& handle, const GDriver* driver);

  // Deletes the cached objects; true when there was one.
  bool FlushCaches();
  void MarkFailed() override;
  // Flushes the caches; when they were empty, asks the registered objects to free
  // memory until one does. True when anything was freed.
  bool ReleaseMemory() override;
  // Deletes every registered object of both tables; the cached objects stay.
  void Shutdown();
  // Loads the printer's model from the driver data file the factory names for the
  // object. False, with the object unchanged, when the file is missing, unreadable,
  // empty or damaged.
  [[nodiscard]] static bool InitialiseDriver(GDriver& driver);

  // The handle a registration starts from for an object at that address: the address
  // folded onto itself, never 0.
  static Handle HandleSeed(const void* address);
  bool HasFailed() const { return failed_.load(); }

 private:
  struct Table {
    std::map<Handle, std::unique_ptr<GDriver>> entries;
    std::atomic<GLock*> lock{nullptr};
    std::unique_ptr<GDriver> cached;
  };
  enum class Kind { kUI, kJob };

  Table& TableOf(Kind kind) { return kind == Kind::kUI ? ui_ : job_; }
  GDriver* Acquire(Kind kind, std::unique_ptr<GPrinterKey> key, Handle& handle);
  // The cached object of the table when it can serve the key, rebound to it.
  std::unique_ptr<GDriver> TakeCached(Table& table, const GPrinterKey& key);
  static std::unique_ptr<GDriver> CreateAndInitialise(Kind kind, const GPrinterKey& key);
  Handle RegisterDriver(std::unique_ptr<GDriver> driver, Table& table);
  void UnregisterDriver(Handle handle, Table& table);
  GDriver* Find(Table& table, Handle handle);
  bool FindHandle(Table& table, Handle& handle, const GDriver* driver);
  bool FlushCache(Table& table);
  // Asks each registered object to free memory until one does.
  bool ReleaseRegisteredMemory(Table& table);
  void DeleteRegistered(Table& table, bool prepareFirst);
  static GDriver* Interface(Kind kind, GDriver& driver);

  Table ui_;
  Table job_;
  std::atomic<bool> failed_{false};
};
