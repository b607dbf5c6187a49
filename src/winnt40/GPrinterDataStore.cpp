/*
 * Keeps one printer's named values by way of the spooler, and falls back to the registry for
 * deletion. Reading, writing and probing go through the open printer handle. Deleting instead
 * builds a registry path from the printer's name, so handle and name must belong to the same
 * printer.
 */
#include "winnt40/GPrinterDataStore.h"

#include "platform/registry/RegistryApi.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/LastError.h"

namespace {

// Ends in a backslash, so the printer's key name can be appended directly.
constexpr const char16_t* kPrintersKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\";

// The spooler calls take a non-const name pointer, hence the cast.
LPWSTR Name(const OLWString& name) { return const_cast<LPWSTR>(name.Data()); }

}  // namespace

std::optional<std::vector<BYTE>> GPrinterDataStore::ReadBytes(const OLWString& name, DWORD type, uint32_t limit) {
  std::vector<BYTE> bytes(limit);
  DWORD storedType = 0;
  DWORD size = 0;
  // The buffer is exactly limit bytes, so a larger value makes the call fail and ends as nullopt,
  // never as a truncated value.
  if (GetPrinterDataW(printer_, Name(name), &storedType, bytes.data(), limit, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (storedType != type || size > limit) return std::nullopt;
  bytes.resize(size);
  return bytes;
}

bool GPrinterDataStore::WriteBytes(const OLWString& name, DWORD type, std::span<const BYTE> bytes) {
  return SetPrinterDataW(printer_, Name(name), type, const_cast<LPBYTE>(bytes.data()),
                         static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool GPrinterDataStore::DeleteValue(const OLWString& name) {
  HKEY key = nullptr;
  const std::u16string path = MachineKeyPath(printerName_, OLWString(u"PrinterDriverData"));
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  const bool deleted = RegDeleteValueW(key, name.Data()) == ERROR_SUCCESS;
  RegCloseKey(key);
  return deleted;
}

bool GPrinterDataStore::HoldsValue(const OLWString& name) {
  DWORD type = 0;
  DWORD size = 0;
  // Asked for its size only: a value of any size answers that more room is needed.
  const DWORD answer = GetPrinterDataW(printer_, Name(name), &type, nullptr, 0, &size);
  return answer == ERROR_SUCCESS || answer == ERROR_MORE_DATA;
}

// The name \\srv\laser with the subkey PrinterDriverData gives the printers key followed by
// ,,srv,laser\PrinterDriverData. Only the printer name is translated; backslashes in the subkey
// stay and act as key separators.
std::u16string GPrinterDataStore::MachineKeyPath(const OLWString& printerName, const OLWString& subkey) {
  std::u16string path = kPrintersKey;
  // A network printer's name holds backslashes, which its key name keeps as commas.
  for (uint32_t i = 0; i < printerName.Length(); ++i) {
    const char16_t ch = printerName.CharAt(i);
    path.push_back(ch == u'\\' ? u',' : ch);
  }
  if (!subkey.IsEmpty()) {
    path.push_back(u'\\');
    path.append(subkey.Data(), subkey.Length());
  }
  return path;
}
