#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

class GNTUIDriver;
class MPersistentObject;

// What the UI driver object does when the spooler reports a printer life-cycle event:
// connections and cache refreshes copy the font-set files from the print server, their
// removal deletes the local copies, and initialisation gives a newly installed printer its
// first settings, its update stamps and its unique id, and runs the automatic and the
// administrator configuration when the settings ask for them.
class GNTPrinterEvents {
 public:
  // How long initialisation waits between closing the printer and opening it again, so
  // that the spooler finishes with what the first open stored.
  static constexpr DWORD kReopenDelay = 3000;

  // The driver is not owned.
  explicit GNTPrinterEvents(GNTUIDriver& driver) : driver_(driver) {}

  // Dispatches the event; an event the driver does not know answers 0.
  BOOL Dispatch(LPWSTR printerName, INT event, DWORD flags, LPARAM parameter);

  BOOL OnAddConnection(const OLWString& printerName);
  BOOL OnDeleteConnection();
  // Answers the result of storing the first settings: 1 when they were stored, 0 when the
  // printer cannot be opened or the settings cannot be made.
  BOOL OnInitialize(const OLWString& printerName);

 private:
  // Steps of initialisation that run while the printer is open.
  BOOL StoreFirstSettings(const OLWString& printerName);
  void RecordAutoConfiguration(MPersistentObject* settings, const OLWString& printerName);
  void RunAdministratorConfiguration(MPersistentObject* settings, const OLWString& printerName);
  // Gives the printer a new unique id unless it has one.
  void KeepPrinterId();
  void SetPrinterText(const char16_t* name, const OLWString& value);

  GNTUIDriver& driver_;
};
