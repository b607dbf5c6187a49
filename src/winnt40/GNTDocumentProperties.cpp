/*
 * Answers size queries and carries out document-properties requests for the UI driver object. Both
 * public entry points fill one header through Show, which hands prompting modes to the driver's
 * sheet and the rest to Process. Process has the driver merge the caller's DEVMODE, copies the
 * result out and, for one exact mode, overlays the reset block. The driver must have merged before
 * the handler's CopyOut is used, since the merge may replace the handler.
 */
#include "winnt40/GNTDocumentProperties.h"

#include <algorithm>
#include <cstring>

#include "model/attributes/GAttributeComposite.h"
#include "platform/system/LastError.h"
#include "platform/system/MessageBox.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTUIDriver.h"

namespace {

// Either input bit is enough for Process to read the caller's DEVMODE.
constexpr DWORD kTakeInput = DM_IN_BUFFER | DM_IN_PROMPT;
constexpr DWORD kWriteOutput = DM_UPDATE | DM_COPY;
constexpr DWORD kAdvancedMode = DM_PROMPT | DM_COPY | DM_ADVANCED;

}  // namespace

LONG GNTDocumentProperties::DocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                               DEVMODEW* input, DWORD mode) {
  if (mode == 0 || output == nullptr) return static_cast<LONG>(driver_.GetDevModeSize(1));
  const LONG result = Show(window, printer, deviceName, output, input, mode);
  // A prompt answers the sheet's IDOK or IDCANCEL as they stand.
  if (result < 0 || (mode & DM_PROMPT) != 0) return result;
  // Without a prompt, Process answers 1 for success, which becomes IDOK; a 0 from the handler's
  // write becomes IDCANCEL.
  return result > 0 ? IDOK : IDCANCEL;
}

LONG GNTDocumentProperties::AdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                                       DEVMODEW* output, DEVMODEW* input) {
  if (output == nullptr) return static_cast<LONG>(driver_.GetDevModeSize(1));
  // Only OK accepts the sheet: Cancel (IDCANCEL, 2) is no success.
  return Show(window, printer, deviceName, output, input, kAdvancedMode) == IDOK ? 1 : 0;
}

LONG GNTDocumentProperties::Show(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                                 DWORD mode) {
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = plat::kDocumentPropertyHeaderSize;
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = input;
  header.pdmOut = output;
  // The caller's output holds the size the size query answered; a header saying 0 bytes
  // would make the sheet's OK write nothing.
  header.cbOut = output == nullptr ? 0 : driver_.GetDevModeSize(1);
  header.fMode = mode;
  if ((mode & DM_PROMPT) != 0) return driver_.PromptDocumentSheet(window, header);
  return Process(header);
}

LONG GNTDocumentProperties::Process(const DOCUMENTPROPERTYHEADER& header) {
  if (header.fMode == 0 || header.pdmOut == nullptr) return static_cast<LONG>(driver_.GetDevModeSize(1));
  // Without an input bit the caller's DEVMODE is ignored, and the null passed on makes SetDevMode
  // use the printer's default.
  const DEVMODEW* input = (header.fMode & kTakeInput) != 0 ? header.pdmIn : nullptr;
  if (driver_.SetDevMode(input) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFailure;
  }
  LONG result = 1;
  if ((header.fMode & kWriteOutput) != 0) result = driver_.GetDevModeHandler()->CopyOut(header.pdmOut);
  // The comparison is exact: a mode with further bits gets no reset block.
  if (header.fMode == kResetMode && result > 0) WriteResetBlock(*header.pdmOut);
  return result;
}

void GNTDocumentProperties::WriteResetBlock(DEVMODEW& output) {
  const uint32_t blockAt = output.dmSize;
  // With dmSize cancelled on both sides, this asks for at least 152 bytes of private data.
  if (size_t{output.dmSize} + output.dmDriverExtra < blockAt + size_t{kResetBlockSize}) return;
  // The private size is set so that dmSize plus dmDriverExtra gives kFullDevModeSize, but never
  // less than the block itself.
  const uint32_t extra = GNTDriver::kFullDevModeSize > blockAt ? GNTDriver::kFullDevModeSize - blockAt : 0;
  output.dmDriverExtra = static_cast<WORD>(std::max<uint32_t>(extra, kResetBlockSize));
  auto* block = reinterpret_cast<uint8_t*>(&output) + blockAt;
  std::memset(block, 0, kResetBlockSize);
  std::memcpy(block, kResetSignature, sizeof kResetSignature);
  // The block size follows the four signature bytes, low byte first: 152 is stored as 0x98, 0x00.
  block[4] = static_cast<uint8_t>(kResetBlockSize & 0xFF);
  block[5] = static_cast<uint8_t>(kResetBlockSize >> 8);
}
