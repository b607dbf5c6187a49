#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <random>

#include "driver/GOSFactory.h"
#include "settings/codec/GSettingsCodec.h"
#include "winnt40/GNamedObjectFormat.h"

class GValueStore;

// The Windows NT operating-system services. It makes the module's UI driver objects and
// reads the printer driver's data file name from the spooler. What the printer-data and
// named-object operations need of a driver object (its printer's name and handle, its
// configuration and its default document settings) they ask through the four driver
// questions below, which the driver objects answer; tests answer them for a stand-in.
class GNTOSFactory : public GOSFactory {
 public:
  // Offsets read from outside are clamped to this many minutes either way.
  static constexpr int32_t kMaxTimeOffset = 14 * 60;

  GNTOSFactory();
  ~GNTOSFactory() override;

  // A new UI driver object for the key's printer.
  GDriver* CreateDriver(const GPrinterKey& key) override;
  GDriver* CreateJobDriver(const GPrinterKey& key) override;
  std::unique_ptr<GOutputChannel> CreateJobOutput() override;

  // Every field of the shifted record, the day of week included, follows the shift.
  bool GetLocalTime(GTimeRecord& local, GTimeRecord& shifted, int16_t& offsetMinutes) override;
  void SetTimeOffset(int32_t minutes) override;
  GUnicodeConverter* CreateUnicodeConverter() override;
  std::unique_ptr<GLocaleInfo> GetLocaleInfo() override;

  std::unique_ptr<GInputStreamAdaptor> OpenInputBuffer(const void* bytes, uint32_t length, int kind) override;
  std::unique_ptr<GInputStreamAdaptor> OpenInputFile(const OLWString& path, int kind) override;
  std::unique_ptr<GOutputStreamAdaptor> OpenOutputBuffer(void* buffer, uint32_t length, int kind) override;
  std::unique_ptr<GOutputStreamAdaptor> OpenOutputFile(const OLWString& path, int kind) override;

  // The data file the spooler names for the driver object's printer (opened by name when
  // the object has no handle); empty when the driver has no Windows NT printer layer or the
  // spooler cannot say.
  void GetDataFileName(OLWString& path, GDriver* driver) override;
  // The printer-data string "TempDirectoryLocation", else the environment's TMP or TEMP,
  // else "\SystemRoot\System32\Spool\Printers".
  void GetSpoolDirectory(OLWString& path, GDriver* driver) override;
  // The loader of this module directory's mini-installer, started for the printer when the
  // printer's driver data asks for it.
  std::unique_ptr<GHelperModule> CreateMiniInstaller(const OLWString& printerName, HANDLE printer) override;

  // Seeds the random source once; later calls leave it running.
  void SeedRandom() override;
  int32_t Random() override;
  bool FileExists(const OLWString& path) override;
  bool CreateEmptyFile(const OLWString& path) override;

  bool SetPrinterDword(GDriver* driver, const OLWString& name, uint32_t value) override;
  bool SetPrinterString(GDriver* driver, const OLWString& name, const OLWString& value) override;
  bool SaveBlob(GDriver* driver, const OLWString& name, const void* data, uint32_t size) override;
  bool SaveNamedObject(GDriver* driver, const OLWString& name, const MPersistentObject& object) override;
  uint32_t GetPrinterDword(GDriver* driver, const OLWString& name, uint32_t defaultValue) override;
  void GetPrinterString(OLWString& value, GDriver* driver, const OLWString& name,
                        const OLWString& defaultValue) override;
  bool LoadBlob(GDriver* driver, const OLWString& name, void* buffer, uint32_t bufferSize, uint32_t& size) override;
  bool IsBlobStored(GDriver* driver, const OLWString& name) override;
  bool SetDriverDataString(GDriver* driver, const OLWString& subkey, const OLWString& valueName,
                           const OLWString& value) override;
  void GetDriverDataString(OLWString& value, GDriver* driver, const OLWString& subkey, const OLWString& valueName,
                           const OLWString& defaultValue) override;
  bool DeleteDriverDataValue(GDriver* driver, const OLWString& valueName) override;
  std::unique_ptr<MPersistentObject> LoadNamedObject(GDriver* driver, const OLWString& name, int textFlag) override;

  void GetMachineString(OLWString& value, const OLWString& keyPath, const OLWString& valueName,
                        const OLWString& defaultValue) override;
  uint32_t GetMachineDword(const OLWString& keyPath, const OLWString& valueName, uint32_t defaultValue) override;
  LONG EnsureMachineDword(const OLWString& keyPath, const OLWString& valueName, uint32_t value) override;
  bool MachineKeyExists(const OLWString& keyPath) override;
  void GetUserString(OLWString& value, const OLWString& keyPath, const OLWString& valueName,
                     const OLWString& defaultValue) override;
  bool SetUserString(const OLWString& keyPath, const OLWString& valueName, const OLWString& value) override;
  uint32_t GetUserDword(const OLWString& keyPath, const OLWString& valueName, uint32_t defaultValue) override;
  bool UserKeyExists(const OLWString& keyPath) override;
  bool SetUserValue(const OLWString& keyPath, const OLWString& valueName, uint32_t value) override;

  // Reported under the driver's name as the event source, with the printer's name and the
  // text as the event's two strings.
  bool ReportEvent(GDriver* driver, uint16_t type, uint32_t eventId, const OLWString& text) override;

  // Creates or opens the key a registry-path name names; `valueName` receives the value's
  // name whenever the name is well formed. The caller closes the key.
  [[nodiscard]] bool CreateRegistryPath(const OLWString& name, HKEY& key, OLWString& valueName);
  bool IsRegistryPath(const OLWString& name) const;

  // --- What the factory asks of a driver object (null answers nothing) ---
  // The printer handle the driver currently works with, or null.
  virtual HANDLE GetPrinterHandle(GDriver* driver);
  // The name of the driver's printer.
  virtual OLWString GetDriverPrinterName(GDriver* driver);
  // The printer's configuration (its attribute set), or null.
  virtual MPersistentObject* GetDriverConfiguration(GDriver* driver);
  // Makes the driver's default document settings, against which compact objects are read.
  virtual GSettingsCodec::DocumentSettingsFactory GetDocumentSettingsFactory(GDriver* driver);

 private:
  class PrinterAccess;

  // Runs `use` on the store a blob name refers to: a registry key for a registry-path
  // name, else the driver's printer data (opening the printer when the driver has no
  // handle). False when the store cannot be reached.
  template <class Use>
  bool WithBlobStore(GDriver* driver, const OLWString& name, Use use);

  std::atomic<int32_t> timeOffset_{0};
  std::once_flag seeded_;
  std::mutex randomMutex_;
  std::minstd_rand random_;
  GNamedObjectFormat namedObjects_;
};
