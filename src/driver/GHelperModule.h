#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

// Base of the objects that load and drive a sibling library for one printer. The derived
// class loads the library, records it here and answers its start and stop with the
// library's own results.
class GHelperModule {
 public:
  GHelperModule(const OLWString& printerName, HANDLE printer);
  GHelperModule(const GHelperModule&) = delete;
  GHelperModule& operator=(const GHelperModule&) = delete;
  virtual ~GHelperModule();

  virtual int32_t Initialise() = 0;
  virtual int32_t Shutdown() = 0;

  bool IsLoaded() const { return loaded_; }
  const OLWString& PrinterName() const { return printerName_; }
  HANDLE Printer() const { return printer_; }
  const OLWString& ModulePath() const { return modulePath_; }
  HMODULE Module() const { return module_; }

 protected:
  void SetLoaded(bool loaded) { loaded_ = loaded; }
  void SetPrinter(HANDLE printer) { printer_ = printer; }
  void SetModule(const OLWString& path, HMODULE module) {
    modulePath_ = path;
    module_ = module;
  }

 private:
  OLWString printerName_;
  HANDLE printer_;
  bool loaded_ = false;
  OLWString modulePath_;
  HMODULE module_ = nullptr;
};
