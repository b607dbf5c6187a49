#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ol/strings/OLWString.h"
#include "settings/admin/GDMCBuffer.h"
#include "settings/admin/GDMCLibrary.h"

class GAttributeComposite;
class GDMCFeature;
class GDriver;
class MPersistentObject;

// The bridge between the administrator configuration library and one printer's settings:
// opens an exchange, walks the features of a library context, lets the feature handler of
// each key import the administrator's choice into the settings tree (recording every
// change) or export the tree's choice, and keeps the books: the device configuration is
// re-derived after a physical change, the resolution fitted to the media after a printing
// change, and the change list stored as "DMCQuickset".
class GDMCUpdater {
 public:
  virtual ~GDMCUpdater();
  GDMCUpdater(const GDMCUpdater&) = delete;
  GDMCUpdater& operator=(const GDMCUpdater&) = delete;

  // 1 when the "physical" context was walked.
  virtual int32_t ImportPhysical();
  // 1 when the "printing" context's feature list was read.
  virtual int32_t ImportPrinting();
  // 1 when the context was walked for export.
  virtual int32_t ExportContext(const char16_t* context);
  // 1 when settings were imported.
  virtual int32_t Run(const OLWString& printerName, int32_t mode) = 0;
  // Non-zero stops the import: the printer is marked stale, or is not found.
  virtual int32_t IsStale();
  virtual void SetContextPath(const OLWString& printerName);
  // 1 when the automatic configuration has filled the device configuration.
  virtual int32_t IsAutoConfigured();
  // Stores the change list as the printer's "DMCQuickset"; a null list stores nothing.
  virtual int32_t SaveQuickset(MPersistentObject* changes);

  // The handler of a feature key, or null when the key has none.
  [[nodiscard]] std::unique_ptr<GDMCFeature> CreateHandler(std::u16string_view key);
  // Writes the date of a run that imported something as "DMCLastUpdate".
  int32_t WriteLastUpdateStamp(int32_t result);
  // Fits the resolution to the quality and the media after a printing import.
  void FixResolutionForMedia();

  GDMCLibrary& Library() { return *library_; }
  GAttributeComposite& Changes() { return *changes_; }
  bool PrintingChanged() const { return printingChanged_; }
  bool PhysicalChanged() const { return physicalChanged_; }
  const OLWString& LibraryName() const { return libraryName_; }
  const OLWString& CommaName() const { return commaName_; }
  const OLWString& LastElement() const { return lastElement_; }

  static constexpr const char16_t* kDriverTag = u"DMC_DRIVER";

 protected:
  // `tree` and `driver` stay the caller's; `library` is loaded by the caller.
  GDMCUpdater(MPersistentObject* tree, GDriver* driver, std::unique_ptr<GDMCLibrary> library);

  MPersistentObject* Tree() const { return tree_; }
  GDriver* Driver() const { return driver_; }
  int32_t Mode() const { return mode_; }
  void SetMode(int32_t mode) { mode_ = mode; }
  // Writes a printer-data string of the driver's printer.
  void SetPrinterString(const char16_t* name, const OLWString& value);

 private:
  // Walks the keys of the feature list, giving each handler to `visit`.
  template <class Visit>
  void WalkKeys(GDMCWideBuffer& list, Visit visit);
  bool IsStaleMachinePrinter();
  bool IsStaleConnection();

  MPersistentObject* tree_;
  GDriver* driver_;
  std::unique_ptr<GDMCLibrary> library_;
  int32_t mode_ = 0;
  OLWString libraryName_;
  OLWString name_;
  OLWString commaName_;
  OLWString lastElement_;
  bool printingChanged_ = false;
  bool physicalChanged_ = false;
  std::unique_ptr<GAttributeComposite> changes_;
};
