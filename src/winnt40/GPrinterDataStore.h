#pragma once

#include "winnt40/GValueStore.h"

// The printer data of one printer, through an open printer handle (not owned). Values
// are deleted in the printer's machine key directly, as the spooler has no call for it.
class GPrinterDataStore : public GValueStore {
 public:
  GPrinterDataStore(HANDLE printer, const OLWString& printerName) : printer_(printer), printerName_(printerName) {}

  std::optional<std::vector<BYTE>> ReadBytes(const OLWString& name, DWORD type, uint32_t limit) override;
  bool WriteBytes(const OLWString& name, DWORD type, std::span<const BYTE> bytes) override;
  bool DeleteValue(const OLWString& name) override;
  bool HoldsValue(const OLWString& name) override;

  // The printer's machine key below HKEY_LOCAL_MACHINE, followed by `subkey` when given.
  static std::u16string MachineKeyPath(const OLWString& printerName, const OLWString& subkey);

 private:
  HANDLE printer_;
  OLWString printerName_;
};
