#pragma once

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/windows/WindowTypes.h"

class GNTUIDriver;

// The document-properties calls of the UI driver object: the size of the driver's DEVMODE,
// the caller's DEVMODE merged over the printer's and written back, and the reset block that
// the mode 0x100A lays over the private part it wrote.
class GNTDocumentProperties {
 public:
  // The mode that asks for the reset block, the block's size and its signature.
  static constexpr DWORD kResetMode = 0x100A;
  static constexpr uint16_t kResetBlockSize = 152;
  static constexpr char kResetSignature[4] = {'Z', 'K', 'Z', 'K'};
  // The answer of a call that failed: negative, as callers of document properties expect.
  static constexpr LONG kFailure = -1;

  explicit GNTDocumentProperties(GNTUIDriver& driver) : driver_(driver) {}

  // The DEVMODE size without a mode or an output; else IDOK, IDCANCEL or a negative failure.
  LONG DocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                          DWORD mode);
  // The DEVMODE size without an output; else 1 when the advanced sheet was confirmed, 0 otherwise.
  LONG AdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                  DEVMODEW* input);
  LONG Show(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input, DWORD mode);
  // The DEVMODE size without a mode or an output; else 1, or the handler's write result,
  // or kFailure (last error ERROR_INVALID_PARAMETER, the output untouched) when the
  // caller's DEVMODE could not be merged.
  LONG Process(const DOCUMENTPROPERTYHEADER& header);

 private:
  // Lays the reset block over the private part at dmSize, only when the DEVMODE just
  // written holds the block's bytes (a public-only DEVMODE does not).
  static void WriteResetBlock(DEVMODEW& output);

  GNTUIDriver& driver_;
};
