#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "driver/GPrinterDataAccess.h"
#include "driver/GTimeRecord.h"
#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

class GDriver;
class GHelperModule;
class GInputStreamAdaptor;
class GLocaleInfo;
class GLock;
class GOSVersionInfo;
class GOutputChannel;
class GOutputStreamAdaptor;
class GPrinterKey;
class GUnicodeConverter;
class MPersistentObject;

// The one object through which the framework reaches the operating system: it makes the
// per-printer driver objects and locks, opens the persistence streams, answers time,
// version, locale and directory questions, makes unique file names, and reads and writes
// printer data and registry values. Every subsystem reaches it through Instance().
//
// Answers: true/false for success and failure; getters with a default answer the default
// on every failure. A driver argument names the printer whose data is meant; the
// implementation asks the driver for its printer name and handle.
class GOSFactory {
 public:
  // The installed factory, or null before start-up installs one.
  static GOSFactory* Instance();
  // Makes `factory` the instance, deleting the one installed before; null uninstalls.
  // The installed factory is deleted at module unload.
  static GOSFactory* Install(std::unique_ptr<GOSFactory> factory);

  GOSFactory();
  GOSFactory(const GOSFactory&) = delete;
  GOSFactory& operator=(const GOSFactory&) = delete;
  // Deletes the factory lock.
  virtual ~GOSFactory();

  // --- Driver objects ---
  // A new per-printer UI driver object for the key, or null; the caller owns it. (A raw
  // pointer: the driver classes are defined above this header's reach.)
  [[nodiscard]] virtual GDriver* CreateDriver(const GPrinterKey& key) = 0;
  // A new job driver, or null (the user-interface module makes none); the caller owns it.
  [[nodiscard]] virtual GDriver* CreateJobDriver(const GPrinterKey& key) = 0;
  // The driver as the job side sees it: the driver itself.
  virtual GDriver* GetJobDriverInterface(GDriver* driver);
  // The output channel of a job, or null.
  [[nodiscard]] virtual std::unique_ptr<GOutputChannel> CreateJobOutput() = 0;

  // --- Time, version, locale ---
  // The local time, and the local time shifted by the time offset (minutes) that is
  // also handed out; false when the time cannot be read.
  [[nodiscard]] virtual bool GetLocalTime(GTimeRecord& local, GTimeRecord& shifted, int16_t& offsetMinutes) = 0;
  // The offset GetLocalTime applies; the base ignores it.
  virtual void SetTimeOffset(int32_t minutes);
  // The running system's version record (zeroed when it cannot be queried).
  virtual void GetOSVersion(GOSVersionInfo& info);
  // A new converter between Unicode and code pages, or null; the caller (the process-wide
  // accessor) owns it.
  [[nodiscard]] virtual GUnicodeConverter* CreateUnicodeConverter() = 0;
  // The user's regional settings.
  [[nodiscard]] virtual std::unique_ptr<GLocaleInfo> GetLocaleInfo() = 0;

  // --- Persistence streams (kind 0 portable text, 1 binary, 2 endian-tagged) ---
  [[nodiscard]] virtual std::unique_ptr<GInputStreamAdaptor> OpenInputBuffer(const void* bytes, uint32_t length,
                                                                             int kind) = 0;
  [[nodiscard]] virtual std::unique_ptr<GInputStreamAdaptor> OpenInputFile(const OLWString& path, int kind) = 0;
  [[nodiscard]] virtual std::unique_ptr<GOutputStreamAdaptor> OpenOutputBuffer(void* buffer, uint32_t length,
                                                                               int kind) = 0;
  [[nodiscard]] virtual std::unique_ptr<GOutputStreamAdaptor> OpenOutputFile(const OLWString& path, int kind) = 0;

  // --- Locks ---
  // Stores a new semaphore lock into `lock` unless it already holds one; two threads
  // racing here make one lock. A failed wait on the factory lock is fatal error 301, a
  // failed release fatal error 302.
  virtual void CreateLockOnce(std::atomic<GLock*>& lock);
  // A new binary semaphore lock (initial count 1, maximum 1).
  [[nodiscard]] virtual std::unique_ptr<GLock> CreateSemaphoreLock();

  // --- Module and directories ---
  virtual void SetModuleHandle(HMODULE module);
  virtual HMODULE GetModuleHandle() const;
  // The printer driver's data file named by the spooler; empty when unknown.
  virtual void GetDataFileName(OLWString& path, GDriver* driver) = 0;
  // Where the driver spools temporary files.
  virtual void GetSpoolDirectory(OLWString& path, GDriver* driver) = 0;
  // The directory of this module without a trailing separator; empty when the module's
  // path has no separator. Read once, then kept.
  virtual void GetModuleDirectory(OLWString& path);
  // The loader of the mini-installer library for a printer, or null.
  [[nodiscard]] virtual std::unique_ptr<GHelperModule> CreateMiniInstaller(const OLWString& printerName,
                                                                           HANDLE printer);

  // --- Files ---
  // A name that no file has yet: the directory, a separator unless it is empty or ends in
  // one, then the template (the default one when empty; at most 259 characters) with
  // every '&' replaced by a random digit or upper-case letter. With `create`, the file is
  // created empty, only when no file of that name exists. False, with an empty path, when
  // no free name was found within a bounded number of tries.
  [[nodiscard]] virtual bool MakeUniqueFileName(OLWString& path, const OLWString& directory,
                                                const OLWString& nameTemplate, bool create);
  virtual void SeedRandom() = 0;
  // 0 to 32767.
  virtual int32_t Random() = 0;
  [[nodiscard]] virtual bool FileExists(const OLWString& path) = 0;
  // Creates an empty file of that name, only when none exists yet.
  [[nodiscard]] virtual bool CreateEmptyFile(const OLWString& path) = 0;
  virtual char16_t GetPathSeparator() const;
  virtual OLWString GetUniqueNameTemplate() const;

  // --- Memory ---
  virtual void* Allocate(size_t size);
  // Null is ignored.
  virtual void Free(void* block);

  // --- Printer data of the driver's printer ---
  // The printer data of the driver's printer through this factory.
  [[nodiscard]] virtual std::unique_ptr<GPrinterDataAccess> CreatePrinterDataAccess(GDriver* driver);
  virtual bool SetPrinterDword(GDriver* driver, const OLWString& name, uint32_t value) = 0;
  // Stores the text without its terminating null.
  virtual bool SetPrinterString(GDriver* driver, const OLWString& name, const OLWString& value) = 0;
  // Stores data of any length under one name as a chunked blob.
  virtual bool SaveBlob(GDriver* driver, const OLWString& name, const void* data, uint32_t size) = 0;
  virtual bool SaveNamedObject(GDriver* driver, const OLWString& name, const MPersistentObject& object) = 0;
  virtual uint32_t GetPrinterDword(GDriver* driver, const OLWString& name, uint32_t defaultValue) = 0;
  virtual void GetPrinterString(OLWString& value, GDriver* driver, const OLWString& name,
                                const OLWString& defaultValue) = 0;
  // With no buffer (or size 0), `size` receives an upper bound of the blob's size. With a
  // buffer, `size` receives the blob's size, or the upper bound when the buffer is too
  // small (answer false). Any other failure leaves `size` unchanged.
  [[nodiscard]] virtual bool LoadBlob(GDriver* driver, const OLWString& name, void* buffer, uint32_t bufferSize,
                                      uint32_t& size) = 0;
  // Text under the printer's machine key followed by `subkey`.
  virtual bool SetDriverDataString(GDriver* driver, const OLWString& subkey, const OLWString& valueName,
                                   const OLWString& value) = 0;
  virtual void GetDriverDataString(OLWString& value, GDriver* driver, const OLWString& subkey,
                                   const OLWString& valueName, const OLWString& defaultValue) = 0;
  virtual bool DeleteDriverDataValue(GDriver* driver, const OLWString& valueName) = 0;
  // The stored object, or null when none is stored or it cannot be read. A non-zero text
  // flag reads the portable text format of earlier driver versions.
  [[nodiscard]] virtual std::unique_ptr<MPersistentObject> LoadNamedObject(GDriver* driver, const OLWString& name,
                                                                           int textFlag) = 0;
  // True when something of a blob is stored under the name, readable or not: a count
  // whose chunks are missing or damaged, or chunks without their count, are stored. The
  // base knows no more than LoadBlob's size query tells.
  [[nodiscard]] virtual bool IsBlobStored(GDriver* driver, const OLWString& name);

  // --- Event log ---
  // Reports an event of the type (EVENTLOG_ERROR_TYPE 1, EVENTLOG_WARNING_TYPE 2,
  // EVENTLOG_INFORMATION_TYPE 4) about the driver's printer to the machine's event log;
  // false when it could not be reported. The base keeps no log.
  virtual bool ReportEvent(GDriver* driver, uint16_t type, uint32_t eventId, const OLWString& text);

  // --- Machine (HKEY_LOCAL_MACHINE) and user (HKEY_CURRENT_USER) registry ---
  virtual void GetMachineString(OLWString& value, const OLWString& keyPath, const OLWString& valueName,
                                const OLWString& defaultValue) = 0;
  virtual uint32_t GetMachineDword(const OLWString& keyPath, const OLWString& valueName, uint32_t defaultValue) = 0;
  // Writes the value only when the key has no value of that name; the Windows error code
  // of opening the key, else 0.
  virtual LONG EnsureMachineDword(const OLWString& keyPath, const OLWString& valueName, uint32_t value) = 0;
  virtual bool MachineKeyExists(const OLWString& keyPath) = 0;
  virtual void GetUserString(OLWString& value, const OLWString& keyPath, const OLWString& valueName,
                             const OLWString& defaultValue) = 0;
  virtual bool SetUserString(const OLWString& keyPath, const OLWString& valueName, const OLWString& value) = 0;
  virtual uint32_t GetUserDword(const OLWString& keyPath, const OLWString& valueName, uint32_t defaultValue) = 0;
  virtual bool UserKeyExists(const OLWString& keyPath) = 0;
  virtual bool SetUserValue(const OLWString& keyPath, const OLWString& valueName, uint32_t value) = 0;

 private:
  std::atomic<HMODULE> module_{nullptr};
  std::mutex directoryMutex_;
  OLWString moduleDirectory_;
  std::unique_ptr<GLock> factoryLock_;
};
