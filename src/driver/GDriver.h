#pragma once

#include <cstdint>
#include <memory>

#include "driver/DriverServices.h"
#include "driver/GDamagedStore.h"
#include "driver/ExtensionRegistrar.h"
#include "model/media/GResourceMappingList.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

class GAttribute;
class GCustomMediaSize;
class GDeviceFontListComposite;
class GMedia;
class GMediaPool;
class GPeripheral;
class GPrinterKey;
class GResourceMapping;
class GTray;
class MPersistentObject;

// The per-printer driver base that every driver object shares as its one virtual base:
// the printer's names, the printer model restored from the driver data file, the three
// mapping lists, the cached default settings and the services on paper and sources that
// DEVMODE handling, device capabilities and the property pages ask for. Every other
// subsystem reaches the printer's configuration through it.
//
// The model as restored is kept apart from the working model the driver reads and
// changes: loading the tray and bin maps applies one printer's settings to the working
// model, and rebinding the object to another printer starts that printer from the
// restored model again, so that no printer sees another's installed options.
class GDriver {
 public:
  // An enumeration callback answers 1 to go on, anything else to stop; setting the hit
  // flag to 1 makes the enumeration answer 1. The index counts the items visited before.
  using MediaCallback = int32_t (*)(GMedia* media, GResourceMapping* mapping, int32_t index, void* context,
                                    int32_t* hit);
  using SourceCallback = int32_t (*)(GTray* tray, GResourceMapping* mapping, int32_t index, void* context,
                                     int32_t* hit);
  using MediaTypeCallback = int32_t (*)(GResourceMapping* mapping, int32_t index, void* context, int32_t* hit,
                                        const OLWString* mediaTypeName);
  // A form offered as paper: its place among those offered (from 1), its driver media code
  // and its name. Answers 1 to go on.
  using FormCallback = int32_t (*)(int32_t number, int16_t mediaCode, const OLWString& name, void* context);
  // A built-in form by name; answers 0 to stop.
  using BuiltinFormCallback = int32_t (*)(const OLWString& name, void* context);

  // Status of UpdateFromDevice when no device answers for the port.
  static constexpr uint16_t kNoDeviceSession = 603;
  // Status of RegisterExtension when the configuration does not allow extensions.
  static constexpr uint16_t kExtensionsNotAllowed = 5;
  // Driver media codes: standard sizes lie below kFirstCustomCode; custom sizes take codes
  // up to kLastCustomCode; four limit entries of the media pool follow.
  static constexpr int16_t kFirstFormCode = 0x4000;
  static constexpr int16_t kFirstCustomCode = 16385;
  static constexpr int16_t kLastCustomCode = 17383;
  static constexpr int16_t kLargestCustomSize = 17384;
  static constexpr int16_t kSmallestCustomSize = 17385;
  static constexpr int16_t kLargestDuplexSize = 17388;
  static constexpr int16_t kSmallestDuplexSize = 17389;

  // `services` is not owned; null takes the operating-system services factory's
  // (FactoryServices). `extensions` may be null: then no extension can be registered.
  GDriver(DriverServices* services, std::unique_ptr<ExtensionRegistrar> extensions);
  virtual ~GDriver();
  GDriver(const GDriver&) = delete;
  GDriver& operator=(const GDriver&) = delete;

  // Operations only a derived driver defines.
  virtual void UpdateApplicationFlags() = 0;
  virtual GDriver* AsJobDriver() = 0;
  virtual GDriver* AsUIDriver() = 0;
  [[nodiscard]] virtual MPersistentObject* CreateDocumentSettings() = 0;
  // The default document settings, built on first use (see SetDefaultSettings).
  virtual MPersistentObject* GetDefaultSettings() = 0;
  virtual void PrepareForReuse() = 0;

  // 603: the base has no device to ask (no provider answers for the port).
  [[nodiscard]] virtual uint16_t UpdateFromDevice(int32_t flag);
  // Applies the physical settings and the stored tray and bin maps to the working model.
  virtual int32_t LoadTrayBinMaps(MPersistentObject* settings);
  // Rebound: the symmetric media pool is dropped, the colour answer recomputed, and the
  // working model and paper-source mappings start from the restored ones again.
  virtual void BindToPrinter(const GPrinterKey* key);
  virtual int32_t ReleaseMemory() { return 0; }
  virtual int32_t IsColorDevice();
  virtual int32_t IsRemotePrinter() { return 0; }
  virtual int32_t MatchMediaSize(int32_t rotation, uint16_t resolution, int32_t sizeLimit, uint16_t paperNumber);
  virtual int32_t HasPaperSource(uint16_t sourceNumber);
  virtual int32_t SupportsResolution(int16_t x, int16_t y);
  virtual int32_t PaperIdToMediaCode(uint16_t paperNumber, int16_t& mediaCode);
  virtual int32_t MediaCodeToPaperId(int16_t mediaCode, uint16_t& paperNumber);
  // The DEVMODE paper number of a media code, the inverse of PaperIdToMediaCode over the
  // spooler's forms as the derived driver numbers them (form i is paper number i + 1, a
  // form that is not built in has the code i + 0x4000); 0 when no paper has the code.
  int32_t MediaCodeToFormPaperId(int16_t mediaCode, uint16_t& paperNumber);
  virtual int16_t GetDefaultMediaForLocale();
  // Gives the custom size the lowest free custom code, drops an earlier size of the same
  // name from the list and appends the new one (the list takes it). 0, with nothing
  // changed, when every custom code is taken.
  virtual int32_t DefineCustomMedia(GCustomMediaSize* size, MPersistentObject* list);
  // Removes the size from the list (`settings` serves drivers that rebuild the list).
  virtual int32_t DeleteCustomMedia(GCustomMediaSize* size, MPersistentObject* list, MPersistentObject* settings);
  // The forms offered as paper, with and without the settings' form-to-tray filter; the
  // number of callbacks made. The base knows no forms.
  virtual int32_t EnumMediaForms(FormCallback, void*, int32_t /*test*/, MPersistentObject* /*settings*/) { return 0; }
  virtual int32_t EnumMediaFormsEx(FormCallback, void*, int32_t /*test*/, MPersistentObject* /*settings*/) {
    return 0;
  }
  virtual int32_t FindMediaCode(MPersistentObject* settings, int16_t mediaCode, int16_t orientation,
                                int16_t xResolution, int16_t yResolution);
  virtual OLWString GetResourceModulePath();
  virtual int32_t FindNamedEntry(const OLWString& name, GAttribute* target);
  // The model's media code a form's code stands for under the settings.
  virtual int16_t TranslateMediaCode(MPersistentObject* /*settings*/, int16_t mediaCode) { return mediaCode; }
  [[nodiscard]] virtual uint16_t RegisterExtension(const OLCString& name, int32_t flag);
  virtual int32_t EnumBuiltinForms(BuiltinFormCallback, void*) { return 0; }
  virtual int32_t IsBuiltinForm(const GCustomMediaSize&) { return 0; }
  virtual int32_t MapMediaToForm(int16_t /*mediaCode*/, uint16_t& /*paperNumber*/) { return 0; }
  // A new key naming the printer the driver serves (the caller's); the base knows none.
  [[nodiscard]] virtual std::unique_ptr<GPrinterKey> CreateKey();
  // The settings tree of the driver's current DEVMODE (lent), or null; the base has none.
  virtual MPersistentObject* GetDevModeSettings() { return nullptr; }

  // Names and model.
  const OLWString& GetPrinterName() const { return printerName_; }
  const OLWString& GetDriverName() const { return driverName_; }
  const OLWString& GetPortName() const { return portName_; }
  GPeripheral* GetModel() const { return model_.get(); }
  GResourceMappingList* GetPaperMappings() const { return paperMappings_.get(); }
  GResourceMappingList* GetSourceMappings() const { return sourceMappings_.get(); }
  GResourceMappingList* GetOptionMappings() const { return optionMappings_.get(); }
  uint32_t GetApplicationFlags() const { return applicationFlags_; }
  ExtensionRegistrar* GetExtensionManager() const { return extensions_.get(); }
  // Each setter deletes what it replaces. The model and the paper-source mappings given
  // are kept as restored; the driver works on copies of them, which a printer's stored
  // maps change.
  void SetModel(GPeripheral* model);
  void SetPaperMappings(GResourceMappingList* mappings) { paperMappings_.reset(mappings); }
  void SetSourceMappings(GResourceMappingList* mappings);
  void SetOptionMappings(GResourceMappingList* mappings) { optionMappings_.reset(mappings); }
  int32_t SetNoticeFlag(int32_t value) { return noticeFlag_ = value; }

  // Model access; each answers null when a step finds nothing.
  MPersistentObject* GetPrinter() const;
  MPersistentObject* GetConfiguration() const;
  GPeripheral* GetPageDescriptionDevice() const;
  GMediaPool* GetConfiguredMediaPool() const;
  MPersistentObject* GetBinPool() const;
  uint16_t GetFarEastCodePage() const;
  // True when the model's output chain prints a document's collated copies as whole sets
  // made on the host (its copies filter), so that a printer without a collation unit
  // still gets collated copies.
  [[nodiscard]] bool MakesCollatedSetsOnHost() const;

  // Media and paper sources.
  GMediaPool* GetMediaPool();
  int32_t EnumMedia(MediaCallback callback, void* context, int32_t rotation, uint16_t resolution, int32_t mapFlag,
                    int32_t sizeLimit, int32_t& count);
  int32_t EnumSources(SourceCallback callback, void* context, int32_t mapFlag, int32_t& count);
  int32_t EnumMediaTypes(MediaTypeCallback callback, void* context, int32_t mappingFlag, int32_t& count);
  MPersistentObject* BuildOptionMappings(GResourceMappingList& list);
  int32_t IsMappedMediaType(uint16_t mediaType);
  int32_t FindMediaForSettings(MPersistentObject* settings, int16_t mediaCode);
  int32_t IsDuplexableSize(int16_t mediaCode, MPersistentObject* settings);
  int32_t IsDuplexableMedia(const OLCString& mediaTypeName);

  // 1 when the settings still agree with the physical-settings snapshot ("PhySetting")
  // stored when the configuration was last updated (also when there is no snapshot).
  int32_t IsPhysicalSettingUnchanged(MPersistentObject* settings);
  // Rebuilds each quick-set entry of the old pool on the configuration's QuicksetList
  // template and adds it to the new pool. Answers 1.
  int32_t ConvertQuicksetList(MPersistentObject& oldPool, MPersistentObject& newPool);

  static MPersistentObject* CopyLinkedSettings(MPersistentObject* from, MPersistentObject* to);

  // The fonts added on the printer's storage ("AddedFonts"), brought up to date with the
  // font sets' files: a set in use whose file is newer than its stored list gets the
  // file's list, a set out of use loses its list (unless the printer is a connection to a
  // remote one), and the changed list is stored again with "MassStorageFonts" saying
  // whether it holds any. Null when there are no added fonts and the switch is off.
  [[nodiscard]] std::unique_ptr<GDeviceFontListComposite> UpdateAddedFonts();

  // The printer's stored parts found damaged, and what is shown in their place.
  GDamagedStore& DamagedStore() { return damagedStore_; }
  const GDamagedStore& DamagedStore() const { return damagedStore_; }

 protected:
  void SetNames(const OLWString& printer, const OLWString& driver, const OLWString& port);
  void SetApplicationFlags(uint32_t flags) { applicationFlags_ = flags; }
  // The derived driver's GetDefaultSettings keeps what it builds here (owned).
  void SetDefaultSettings(MPersistentObject* settings);
  MPersistentObject* DefaultSettings() const { return defaultSettings_.get(); }
  DriverServices* Services() const { return services_; }
  // A derived driver that can only make its extension manager once it exists itself hands
  // it over here; it replaces the one given at construction.
  void SetExtensionManager(std::unique_ptr<ExtensionRegistrar> extensions) { extensions_ = std::move(extensions); }

 private:
  struct SizeRange;
  SizeRange LimitRange(GMediaPool& pool, int32_t rotation, uint16_t resolution, int32_t sizeLimit) const;
  GMediaPool* SymmetricPool(GMediaPool& pool);
  int32_t VisitSource(GTray& tray, SourceCallback callback, void* context, int32_t mapFlag, int32_t& count,
                      int32_t& hit, bool& stop);
  // The physical settings may be null: then nothing is copied and every optional
  // paper-handling device ends uninstalled.
  void ApplyPhysicalSettings(MPersistentObject* physical);
  void LayStoredMaps();
  void InstallPaperHandlingDevices(MPersistentObject* physical);
  // Brings the list of one font set up to date in `added` (made when needed); true when it
  // changed.
  bool UpdateFontSet(int set, std::unique_ptr<GDeviceFontListComposite>& added);

  DriverServices* services_;
  OLWString printerName_;
  OLWString driverName_;
  OLWString portName_;
  uint32_t applicationFlags_ = 0;
  std::unique_ptr<GPeripheral> restoredModel_;
  std::unique_ptr<GPeripheral> model_;
  int32_t rebound_ = 1;
  int32_t colorDevice_ = 0;
  std::unique_ptr<GResourceMappingList> paperMappings_;
  std::unique_ptr<GResourceMappingList> restoredSourceMappings_;
  std::unique_ptr<GResourceMappingList> sourceMappings_;
  std::unique_ptr<GResourceMappingList> optionMappings_;
  std::unique_ptr<MPersistentObject> defaultSettings_;
  std::unique_ptr<GMediaPool> symmetricPool_;
  int16_t localeMedia_ = 0;
  std::unique_ptr<ExtensionRegistrar> extensions_;
  int32_t noticeFlag_ = 0;
  GDamagedStore damagedStore_{*this};
};
