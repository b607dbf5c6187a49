#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "driver/GDriver.h"
#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/spooler/DevMode.h"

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
  // printer's default DEVMODE. 1, or the handler's merge result (never 0 for a merge that
  // ran).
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
  // Takes the values the configuration maps to printer-data names into the physical
  // settings, and sets the configuration's far-east code page switch.
  virtual void ApplyPrinterDataOverrides(MPersistentObject* settings);
  // The printer handle the driver currently works with, or null.
  virtual HANDLE GetPrinterHandle() = 0;
  // Replaces the handler by one made for the current printer handle, which takes the
  // printer's stored DEVMODE when it is of this driver's kind and otherwise holds the
  // defaults; nothing is stored. 1 when it took the printer's DEVMODE.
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

  // The DEVMODE handler, null until the first SetDevMode.
  GNTDevModeHandler* GetDevModeHandler() const { return handler_.get(); }
  uint32_t GetChangeFlags() const { return changeFlags_; }
  void ClearChangeFlags(uint32_t flags) { changeFlags_ &= ~flags; }
  // 1 while the handler holds the printer's default DEVMODE rather than a caller's.
  int32_t IsPrinterDefault() const { return printerDefault_; }
  // 1 when the printer spools EMF.
  int32_t IsEmf() const { return emf_; }
  // 1 when watermarks the user creates go to the user's own pool.
  int32_t UsesLocalWatermarks() const { return localWatermarks_; }
  void SetLocalWatermarks(int32_t on) { localWatermarks_ = on; }

 protected:
  // The file name with this module's directory in front; the bare name when the module's
  // path has no directory.
  static OLWString InModuleDirectory(const OLWString& fileName);
  // The printer's PRINTER_INFO_2 record as the spooler gives it (with the strings it points
  // to); empty when the spooler cannot give it.
  std::vector<BYTE> GetPrinterRecord();
  // Drops everything kept for the printer served before: the handler with its DEVMODE
  // and settings, and the cached default settings. The next DEVMODE starts afresh.
  void ForgetPrinter();

 private:
  void ReplaceHandler();
  // The handler took the printer's stored DEVMODE: the physical settings stored beside it
  // are laid over the model.
  void TakePrinterDevMode();
  // First use of the printer: settings from the model's defaults, stored.
  void StoreFreshSettings();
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
