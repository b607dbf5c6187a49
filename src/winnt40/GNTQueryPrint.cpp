/*
 * Answers the spooler's pre-print question by handing the job's DEVMODE to the driver's mismatch
 * check and turning a non-zero result into text. Run validates the query and prepares the default
 * settings, and ReportMismatch then loads the message that MessageId selects and fits it into the
 * caller's buffer.
 */
#include "winnt40/GNTQueryPrint.h"

#include <algorithm>

#include "driver/GResourceText.h"
#include "model/attributes/GAttributeComposite.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTUIDriver.h"

namespace {

constexpr uint16_t kInvalidDevModeText = 12001;
constexpr uint16_t kInvalidResolutionText = 12002;
constexpr uint16_t kPaperSizeText = 12003;
constexpr uint16_t kTrayText = 12004;
constexpr uint16_t kDuplexText = 12005;
constexpr uint16_t kCollationText = 12006;

// The error length asked for when a message cannot be loaded.
constexpr DWORD kNoMessageLength = 2;

}  // namespace

BOOL GNTQueryPrint::Run(DEVQUERYPRINT_INFO* query) {
  if (query == nullptr || query->cbSize != plat::kDevQueryPrintInfoSize || query->Level != 1 ||
      query->hPrinter == nullptr) {
    return FALSE;
  }
  // Settled before the driver's settings are touched: without a DEVMODE there is nothing to
  // compare.
  if (query->pDevMode == nullptr) return TRUE;
  (void)driver_.SetDevMode(nullptr);
  if (driver_.GetDefaultSettings() == nullptr || driver_.GetDevModeHandler() == nullptr) return FALSE;
  const DWORD mismatch = driver_.PrintMismatch(*query->pDevMode);
  if (mismatch == 0) return TRUE;
  ReportMismatch(*query, mismatch);
  return FALSE;
}

uint16_t GNTQueryPrint::MessageId(DWORD mismatch) {
  // The whole value is compared, not its single bits. DM_PAPERLENGTH | DM_PAPERWIDTH has its own
  // case, but DM_PAPERSIZE | DM_DUPLEX matches none and gets the general text 12001.
  switch (mismatch) {
    case DM_PAPERSIZE:
    case DM_PAPERLENGTH:
    case DM_PAPERWIDTH:
    case DM_PAPERLENGTH | DM_PAPERWIDTH:
    case DM_FORMNAME:
      return kPaperSizeText;
    case DM_DEFAULTSOURCE:
      return kTrayText;
    case DM_PRINTQUALITY:
    case DM_YRESOLUTION:
    case DM_PRINTQUALITY | DM_YRESOLUTION:
      return kInvalidResolutionText;
    case DM_DUPLEX:
      return kDuplexText;
    case DM_COLLATE:
      return kCollationText;
    default:
      return kInvalidDevModeText;
  }
}

OLWString GNTQueryPrint::MismatchMessage(GNTDriver& driver, DWORD mismatch) {
  OLWString text;
  if (LoadResourceText(driver.GetResourceModulePath(), MessageId(mismatch), text) == 0) return OLWString();
  return text;
}

void GNTQueryPrint::ReportMismatch(DEVQUERYPRINT_INFO& query, DWORD mismatch) {
  // The top bit is masked off the character count: 0x80000100 leaves room for 256 characters.
  const DWORD room = query.cchErrorStr & 0x7FFFFFFF;
  const OLWString text = MismatchMessage(driver_, mismatch);
  if (text.IsEmpty()) {
    if (room > 1 && query.pszErrorStr != nullptr) {
      query.pszErrorStr[0] = 0;
      query.cchNeeded = kNoMessageLength;
    }
    return;
  }
  // The needed size includes the terminator and is set before the buffer is looked at, so a caller
  // with no buffer still learns it. A text of 20 characters with room for 10 reports 21, copies 9
  // and ends with a zero.
  query.cchNeeded = text.Length() + 1;
  if (query.pszErrorStr == nullptr || room == 0) return;
  const DWORD copied = std::min<DWORD>(text.Length(), room - 1);
  std::copy_n(text.Data(), copied, query.pszErrorStr);
  query.pszErrorStr[copied] = 0;
}
