#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "driver/GDriver.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/SpoolerRecords.h"
#include "winnt40/GFormList.h"

class GMedia;
class GNTDevModeDriver;
class GNTDevModeHandler;
class MPersistentObject;

// The Windows NT printer layer of the per-printer UI driver object. It owns the DEVMODE
// handler that holds the current DEVMODE with the document settings packed into it, and
// decides how the printer's document settings are built and where each piece of them is
// kept: printing, page and document settings in the DEVMODE; the physical settings ("365"),
// the driver data ("366") and the extension root ("368") as named objects in the printer's
// data.
//
// The driver base is a virtual base: the most-derived class constructs it.
class GNTDriver : public virtual GDriver {
 public:
  // Change flags: the cached default settings, and the paper arrays, are out of date.
  static constexpr uint32_t kDefaultsChanged = 0x1;
  static constexpr uint32_t kPapersChanged = 0x2;
  static constexpr uint32_t kAllChanged = 0xFFFFFFFF;
  // Application flags that ask for DEVMODEs without their private part.
  static constexpr uint32_t kPublicOnlyFlags = 0x40100;
  static constexpr uint32_t kFullDevModeSize = 1172;
  static constexpr uint32_t kPublicDevModeSize = 220;

  GNTDriver();
  ~GNTDriver() override;

  // Makes the handler hold the caller's DEVMODE merged over the printer's, or (null) the
  // printer's default DEVMODE. 1, or the handler's merge result: 0 when the caller's
  // DEVMODE could not be merged, and the handler then holds the printer's default again.
  virtual int32_t SetDevMode(const DEVMODEW* devMode);
  // Hands the settings tree to the handler, which packs it; with `save` 1 the extension
  // root, driver data and physical settings are stored as named objects first. The tree is
  // given back whole, its custom sizes list emptied. 1 when every store and the packing
  // succeeded; 0, with nothing done, before the handler exists (SetDevMode makes it).
  virtual int32_t ApplySettings(MPersistentObject* settings, int32_t save);
  // The named object of the attribute id, when it is an attribute composite; else null.
  [[nodiscard]] virtual std::unique_ptr<MPersistentObject> LoadSettingsObject(int32_t id);
  // Stores the composite under the decimal text of its id; true on success.
  [[nodiscard]] virtual bool SaveSettingsObject(const MPersistentObject& composite);
  // Stores a copy of the settings object under the name with every serial number 0 (what a
  // load takes as "none stored"): the numbers come from a process-wide counter, so equal
  // settings are stored as equal bytes. The caller's object keeps its numbers.
  [[nodiscard]] bool SaveNamedSettings(const OLWString& name, const MPersistentObject& settings);
  // Takes the values the configuration maps to printer-data names into the physical
  // settings, and sets the configuration's far-east code page switch.
  virtual void ApplyPrinterDataOverrides(MPersistentObject* settings);
  // The printer handle the driver currently works with, or null.
  virtual HANDLE GetPrinterHandle() = 0;
  // Replaces the handler by one made for the current printer handle, which takes the
  // printer's stored DEVMODE when it is of this driver's kind and otherwise holds the
  // defaults; nothing is stored. 1 when it took the printer's DEVMODE. The handler then
  // stands for the printer's default, as after SetDevMode without a DEVMODE.
  int32_t ReloadPrinterDevMode();

  // Copies the process's application flags, less the public-only bits when the registry
  // switch "EnableDevmodeAppflag" turns them off.
  void UpdateApplicationFlags() override;
  // New settings from the model's defaults (the caller's).
  [[nodiscard]] MPersistentObject* CreateDocumentSettings() override;
  // The printer's current settings: the handler's with the named objects added, or the
  // model's defaults; built again after any change of DEVMODE, then kept.
  MPersistentObject* GetDefaultSettings() override;
  // The resource module's file name with this module's directory in front.
  OLWString GetResourceModulePath() override;
  // 1 when the spooler names a server for the printer.
  int32_t IsRemotePrinter() override;

  // The handler's settings tree (the handler keeps it), or null before the first DEVMODE.
  MPersistentObject* GetDevModeSettings() override;
  // 1172, or 220 for an application that gets public-only DEVMODEs; with `flag` 1 such an
  // application's cached per-user DEVMODE of the printer is trimmed to 220 bytes too.
  uint32_t GetDevModeSize(int32_t flag);

  // The PRINTER_INFO_2 record of a printer handle, with the strings it points to; empty
  // when the spooler cannot give it.
  static std::vector<BYTE> ReadPrinterRecord(HANDLE printer);

  // The DEVMODE handler, null until the first SetDevMode.
  GNTDevModeHandler* GetDevModeHandler() const { return handler_.get(); }
  // The job check: the fields of a job's DEVMODE the printer as configured cannot print,
  // as DEVMODE field flags (0: none; kUnreadableDevMode: a record the checks cannot read).
  // The fields are checked against the model first, the first invalid one deciding, then
  // against the installed options (two-sided printing). Without a handler (before the first
  // SetDevMode) nothing can be read. The printer's installed options are applied to the
  // model first.
  [[nodiscard]] DWORD PrintMismatch(const DEVMODEW& devMode);
  static constexpr DWORD kUnreadableDevMode = 0x80000000;
  // As ReloadPrinterDevMode, but the handler stands for a caller's DEVMODE: the next
  // SetDevMode without one builds the printer's default again.
  int32_t ReloadDevMode();
  // True while the handler holds the stand-in of the printer's damaged default DEVMODE as
  // it was made: storing it as the printer's default would only write defaults over it.
  [[nodiscard]] bool IsUnchangedDamagedDevMode() const;
  // True while the printer's default DEVMODE is known to be damaged (not stored since).
  [[nodiscard]] bool HoldsDamagedDevMode() const;
  // The handler's DEVMODE was stored as the printer's default: it is whole again.
  void DevModeStored();
  // The watermark pool of the cached default settings; null when none are cached.
  MPersistentObject* CachedWatermarkPool() const;
  uint32_t GetChangeFlags() const { return changeFlags_; }
  void ClearChangeFlags(uint32_t flags) { changeFlags_ &= ~flags; }
  // 1 while the handler holds the printer's default DEVMODE rather than a caller's.
  int32_t IsPrinterDefault() const { return printerDefault_; }
  // 1 when the printer spools EMF.
  int32_t IsEmf() const { return emf_; }
  // 1 when watermarks the user creates go to the user's own pool.
  int32_t UsesLocalWatermarks() const { return localWatermarks_; }
  void SetLocalWatermarks(int32_t on) { localWatermarks_ = on; }
  // Builds the cached default settings again, whether or not they are out of date.
  MPersistentObject* RefreshDefaultSettings();

  // --- Spooler forms, DEVMODE paper numbers and driver media codes ---
  // Form i (0-based, in the spooler's order) is paper number i + 1; a form that is not
  // built in has the media code i + 0x4000. The settings' custom size is paper number 256
  // and code 0x4000. Form sizes are in thousandths of a millimetre.
  static constexpr uint16_t kCustomPaperNumber = 256;

  // Where sizes are looked at: resolutions in dots per inch and a rotation in degrees.
  struct Placement {
    uint16_t xResolution = 600;
    uint16_t yResolution = 600;
    int32_t rotation = 0;
  };
  // The handler's resolution, and rotation 0 for a portrait DEVMODE, else 90.
  Placement HandlerPlacement() const;
  // The settings' Resolution and Orientation.
  static Placement SettingsPlacement(MPersistentObject* settings);

  [[nodiscard]] GFormList EnumForms();
  [[nodiscard]] GFormList GetFormByName(const OLWString& name);
  // 1 when the form lies between the device's smallest and largest paper (always with test 0).
  int32_t FormFitsDevice(const FORM_INFO_1W& form, uint16_t xResolution, uint16_t yResolution, int32_t rotation,
                         int32_t test);
  // 1 when form `index` fits the device and the model or the form-to-tray table offers it.
  int32_t IsFormSupported(const GFormList& forms, uint32_t index, uint16_t xResolution, uint16_t yResolution,
                          int32_t rotation, int32_t test);
  int32_t MatchMediaSize(int32_t rotation, uint16_t resolution, int32_t test, uint16_t paperNumber) override;
  int32_t PaperIdToMediaCode(uint16_t paperNumber, int16_t& mediaCode) override;
  int32_t MediaCodeToPaperId(int16_t mediaCode, uint16_t& paperNumber) override;
  int16_t TranslateMediaCode(MPersistentObject* settings, int16_t mediaCode) override;
  // Puts the custom size into the spooler as a user form and the list; 0 when the form
  // cannot be put (a built-in form of that name is never changed).
  int32_t DefineCustomMedia(GCustomMediaSize* size, MPersistentObject* list) override;
  // Deletes the size's form and fills the list again from the forms.
  int32_t DeleteCustomMedia(GCustomMediaSize* size, MPersistentObject* list, MPersistentObject* settings) override;
  int32_t IsBuiltinForm(const GCustomMediaSize& size) override;
  int32_t EnumMediaForms(FormCallback callback, void* context, int32_t test, MPersistentObject* settings) override;
  int32_t EnumMediaFormsEx(FormCallback callback, void* context, int32_t test, MPersistentObject* settings) override;
  int32_t EnumBuiltinForms(BuiltinFormCallback callback, void* context) override;
  // Refills the settings' custom sizes list: their custom size, then the forms; the
  // number of forms added (0 without a list).
  int32_t RebuildCustomSizeList(MPersistentObject* settings);
  // Appends a custom size for every form that is not built in and fits; the number appended.
  int32_t AddFormSizes(MPersistentObject* list, const Placement& at, int32_t test);
  // New media (the caller's), null when there is none.
  [[nodiscard]] std::unique_ptr<GMedia> MediaForCode(int16_t mediaCode, const Placement& at);
  [[nodiscard]] std::unique_ptr<GMedia> MediaForForm(uint16_t paperNumber, const Placement& at);
  [[nodiscard]] std::unique_ptr<GMedia> MediaFromForm(const FORM_INFO_1W& form, const Placement& at);
  int32_t FindMediaCode(MPersistentObject* settings, int16_t mediaCode, int16_t orientation, int16_t xResolution,
                        int16_t yResolution) override;
  // 1 when a model media has the form's size, else 2 when the form fits the device, else 0.
  int32_t CheckFormAgainstMedia(const FORM_INFO_1W& form, const Placement& at, int32_t test);
  int32_t IsFormUsable(const FORM_INFO_1W& form, int32_t test);
  int32_t IsFormNameUsable(const OLWString& name, int32_t test);
  int32_t FormFitsDeviceNow(const FORM_INFO_1W& form, int32_t test);
  int32_t FormNameFitsDevice(const OLWString& name, int32_t test);

  // --- The user's own watermarks (restricted users keep theirs apart from the printer's) ---
  // The per-user registry path, in the named-object form, of the user's own pool for this
  // printer (which its "PrinterUUID" tells apart).
  OLWString GetLocalWatermarkPoolPath();
  // Gives every record of the driver data's pool that has no origin the printer's origin
  // (1); the pool, or null when the driver data has none.
  MPersistentObject* MarkSharedWatermarks(MPersistentObject* driverData);
  // Lays the user's own records over the pool: each replaces the pool's record of its
  // name and is appended with the user's origin (2). Stored data that is no pool of
  // watermark records changes nothing.
  void MergeLocalWatermarks(MPersistentObject* pool);
  // Stores the user's own records (origin 2) of the driver data's pool as the user's
  // pool; true when stored. A pool that was never merged with the user's (no pool, or a
  // record without origin) leaves the user's pool as it is, and answers true.
  [[nodiscard]] bool SaveLocalWatermarks(MPersistentObject* driverData);
  // Stores the user's own watermarks of the settings' driver data in the user's pool when
  // that pool is in use, and nothing of the printer's; true when stored or nothing was due.
  [[nodiscard]] bool SaveUserWatermarksOf(MPersistentObject* settings);
  // Stores the driver data as the printer's. With the user's own pool in use, the user's
  // records go to that pool first and the printer's copy is stored without them, so that
  // no user's watermarks reach the printer's pool (nor, from there, another user's).
  // True when everything was stored.
  [[nodiscard]] bool SaveDriverData(MPersistentObject& driverData);
  // Stores the pool under the user's pool path; true when stored.
  [[nodiscard]] bool StoreLocalWatermarkPool(const MPersistentObject& pool);
  // The first watermark record of the pool whose name is the name; null when none (or
  // no pool).
  static MPersistentObject* FindWatermarkByName(const OLCString& name, MPersistentObject* pool);

 protected:
  // The file name with this module's directory in front; the bare name when the module's
  // path has no directory.
  static OLWString InModuleDirectory(const OLWString& fileName);
  // The printer's PRINTER_INFO_2 record as the spooler gives it (with the strings it points
  // to); empty when the spooler cannot give it.
  std::vector<BYTE> GetPrinterRecord() { return ReadPrinterRecord(GetPrinterHandle()); }
  // Drops everything kept for the printer served before: the handler with its DEVMODE
  // and settings, and the cached default settings. The next DEVMODE starts afresh.
  void ForgetPrinter();
  // Code c below 0x4000 as a paper number: by the paper-size mappings, else by the first
  // form that is not built in and has the size of the model's media c (or, with
  // `byName`, the name of its mapping's resource string).
  int32_t StandardCodeToPaperId(int16_t mediaCode, uint16_t& paperNumber, bool byName);
  // Adds or updates a form of the custom size's name; 1 when done.
  int32_t PutFormFromCustomSize(const GCustomMediaSize& size, DWORD flags, int32_t update);

 private:
  int32_t ReloadHandler(int32_t printerDefault);
  void ReplaceHandler();
  // What packing takes out of a settings tree: the parts stored beside the DEVMODE (in
  // kStoredParts' order, null where the tree has none) and the UI state.
  struct SettingsAside {
    std::vector<std::unique_ptr<MPersistentObject>> storedParts;
    std::unique_ptr<MPersistentObject> uiState;
  };
  // Packs the settings into the handler as every settings tree is packed: the parts kept
  // beside the DEVMODE and the UI state taken out into `aside`, the custom sizes emptied
  // and the serial numbers cleared. False when the handler refuses them.
  [[nodiscard]] bool PackIntoHandler(MPersistentObject& settings, SettingsAside& aside);
  // The handler took a DEVMODE whose private part is damaged: reports it and packs the
  // stand-in settings as an untouched sheet would.
  void StandInForDamagedDevMode();
  // The handler took the printer's stored DEVMODE: the physical settings stored beside it
  // are laid over the model.
  void TakePrinterDevMode();
  // A new handler holding the printer's default DEVMODE.
  void RenewPrinterDefault();
  // The handler packs settings from the model's defaults; with `save` 1 (first use of the
  // printer) the named objects the printer's data does not hold yet are stored too.
  void TakeFreshSettings(int32_t save);
  // What the printer keeps is never replaced by the model's defaults: each named object the
  // printer's data holds replaces the fresh one in the settings, and only a missing one is
  // stored from them.
  void KeepStoredParts(MPersistentObject& settings);
  // Stores one of the named objects the settings keep in the printer's data; true when stored.
  [[nodiscard]] bool StoreSettingsPart(MPersistentObject& part);
  // Stores the part, unless it is the unchanged stand-in of a damaged one: that stays as it
  // is stored. True when stored or left so.
  [[nodiscard]] bool StoreUnlessStandIn(const MPersistentObject& part);
  // The model's own part of that id, from `fresh` (the model's defaults, made on first use);
  // an empty state when the model has none.
  std::unique_ptr<MPersistentObject> DefaultPart(int32_t id, std::unique_ptr<MPersistentObject>& fresh);
  // Remembers the part as shown, when it stands in for a damaged one, as it would be stored.
  void RememberStandIn(const MPersistentObject& part);
  // A copy of the driver data without the user's own watermarks: what the printer keeps.
  static std::unique_ptr<MPersistentObject> SharedDriverData(const MPersistentObject& driverData);
  // The configuration's settings preset named by the printer data "Base", else by the
  // driver name.
  void ApplyPreset(MPersistentObject& settings);
  [[nodiscard]] MPersistentObject* BuildDefaultSettings();
  void TrimUserDevModeCache();

  std::unique_ptr<GNTDevModeDriver> devModeDriver_;
  std::unique_ptr<GNTDevModeHandler> handler_;
  uint32_t changeFlags_ = kAllChanged;
  int32_t printerDefault_ = 0;
  int32_t emf_ = 0;
  int32_t localWatermarks_ = 0;
};
