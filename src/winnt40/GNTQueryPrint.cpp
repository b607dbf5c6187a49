#include "winnt40/GNTQueryPrint.h"

#include <algorithm>

#include "driver/AttributeAccess.h"
#include "driver/GResourceText.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/MPersistentObject.h"
#include "settings/devmode/GDevModeLayout.h"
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

// Reads only what the caller's record holds.
bool AsksForDuplex(const DEVMODEW& devMode) {
  return (devMode.dmFields & DM_DUPLEX) != 0 && devMode.dmDuplex != DMDUP_SIMPLEX;
}

}  // namespace

BOOL GNTQueryPrint::Run(DEVQUERYPRINT_INFO* query) {
  if (query == nullptr || query->cbSize != plat::kDevQueryPrintInfoSize || query->Level != 1 ||
      query->hPrinter == nullptr) {
    return FALSE;
  }
  if (query->pDevMode == nullptr) return TRUE;
  (void)driver_.SetDevMode(nullptr);
  if (driver_.GetDefaultSettings() == nullptr || driver_.GetDevModeHandler() == nullptr) return FALSE;
  (void)driver_.LoadTrayBinMaps(nullptr);
  const DWORD mismatch = Mismatch(*query->pDevMode);
  if (mismatch == 0) return TRUE;
  ReportMismatch(*query, mismatch);
  return FALSE;
}

DWORD GNTQueryPrint::Mismatch(const DEVMODEW& devMode) {
  DWORD invalid = 0;
  if (driver_.GetDevModeHandler()->ValidatePublic(devMode, GDevModeHandler::kStopAtFirst, invalid) == 0) {
    return invalid != 0 ? invalid : kUnreadableDevMode;
  }
  MPersistentObject* configuration = driver_.GetConfiguration();
  MPersistentObject* device = configuration == nullptr ? nullptr : configuration->FindById(attr::kDeviceConfiguration);
  if (AsksForDuplex(GDevModeLayout::ReadablePublicPart(devMode)) && driver::ValueOf(device, attr::kDuplexUnitInstalled).value_or(0) == 0) {
    return DM_DUPLEX;
  }
  return 0;
}

uint16_t GNTQueryPrint::MessageId(DWORD mismatch) {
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

void GNTQueryPrint::ReportMismatch(DEVQUERYPRINT_INFO& query, DWORD mismatch) {
  const DWORD room = query.cchErrorStr & 0x7FFFFFFF;
  OLWString text;
  if (LoadResourceText(driver_.GetResourceModulePath(), MessageId(mismatch), text) == 0) {
    if (room > 1 && query.pszErrorStr != nullptr) {
      query.pszErrorStr[0] = 0;
      query.cchNeeded = kNoMessageLength;
    }
    return;
  }
  query.cchNeeded = text.Length() + 1;
  if (query.pszErrorStr == nullptr || room == 0) return;
  const DWORD copied = std::min<DWORD>(text.Length(), room - 1);
  std::copy_n(text.Data(), copied, query.pszErrorStr);
  query.pszErrorStr[copied] = 0;
}
