/*
 * Serves the Windows printer calls against the simulated spooler: opening and closing a printer,
 * reading and changing it, its data values and its driver. Each call asks for an injected fault
 * before it does its work. The calls on an open printer, except closing, then open the handle
 * through a SpoolerSession, with the administer right for changes, and only then judge their other
 * arguments, so the order of checks decides which error a caller sees. Printer records are read
 * and changed through the session, while printer data lives in the registry under the printer's
 * name.
 */
#include "platform/spooler/PrinterCalls.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "platform/text/NameCase.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryNames.h"
#include "platform/system/Rpc.h"
#include "platform/system/World.h"
#include "platform/spooler/DevModeBytes.h"
#include "platform/spooler/SpoolBuffer.h"
#include "platform/spooler/SpoolerSession.h"

using plat::SpoolBuffer;
using plat::SpoolerCall;
using plat::SpoolerFailure;
using plat::SpoolerPrinter;
using plat::SpoolerSession;
using plat::SpoolerText;

namespace {

// Works in two passes. The first lays the texts and the device mode out behind the fixed record
// and yields offsets, which need no buffer, so the same code answers a size query. Only when
// Deliver has accepted the buffer are the offsets turned into pointers into it.
BOOL DeliverPrinterInfo2(const SpoolerPrinter& printer, LPBYTE buffer, DWORD size, LPDWORD needed) {
  SpoolBuffer layout(sizeof(PRINTER_INFO_2W));
  const size_t server = layout.AddOptionalText(printer.serverName);
  const size_t name = layout.AddText(printer.name);
  const size_t share = layout.AddOptionalText(printer.shareName);
  const size_t port = layout.AddText(printer.portName);
  const size_t driver = layout.AddText(printer.driverName);
  const size_t comment = layout.AddOptionalText(printer.comment);
  const size_t location = layout.AddOptionalText(printer.location);
  const size_t devMode = layout.AddBytes(printer.devMode);
  const size_t sepFile = layout.AddOptionalText(printer.sepFile);
  const size_t processor = layout.AddText(printer.printProcessor);
  const size_t datatype = layout.AddText(printer.datatype);
  const size_t parameters = layout.AddOptionalText(printer.parameters);
  if (!layout.Deliver(buffer, size, needed)) return FALSE;
  // Members not assigned below, such as pSecurityDescriptor, go out as zero or null.
  PRINTER_INFO_2W info{};
  info.pServerName = SpoolBuffer::At<WCHAR>(buffer, server);
  info.pPrinterName = SpoolBuffer::At<WCHAR>(buffer, name);
  info.pShareName = SpoolBuffer::At<WCHAR>(buffer, share);
  info.pPortName = SpoolBuffer::At<WCHAR>(buffer, port);
  info.pDriverName = SpoolBuffer::At<WCHAR>(buffer, driver);
  info.pComment = SpoolBuffer::At<WCHAR>(buffer, comment);
  info.pLocation = SpoolBuffer::At<WCHAR>(buffer, location);
  info.pDevMode = SpoolBuffer::At<DEVMODEW>(buffer, devMode);
  info.pSepFile = SpoolBuffer::At<WCHAR>(buffer, sepFile);
  info.pPrintProcessor = SpoolBuffer::At<WCHAR>(buffer, processor);
  info.pDatatype = SpoolBuffer::At<WCHAR>(buffer, datatype);
  info.pParameters = SpoolBuffer::At<WCHAR>(buffer, parameters);
  info.Attributes = printer.attributes;
  info.Priority = printer.priority;
  info.DefaultPriority = printer.defaultPriority;
  info.StartTime = printer.startTime;
  info.UntilTime = printer.untilTime;
  // The record goes in at offset 0, in the room the layout set aside when it was constructed with
  // the record's size.
  SpoolBuffer::PutRecord(buffer, 0, info);
  return TRUE;
}

BOOL DeliverPrinterInfo7(const SpoolerPrinter& printer, LPBYTE buffer, DWORD size, LPDWORD needed) {
  SpoolBuffer layout(sizeof(PRINTER_INFO_7W));
  const size_t guid = layout.AddOptionalText(printer.objectGuid);
  // As at level 2, no pointer is formed and no record written unless the buffer was accepted.
  if (!layout.Deliver(buffer, size, needed)) return FALSE;
  PRINTER_INFO_7W info{};
  info.pszObjectGUID = SpoolBuffer::At<WCHAR>(buffer, guid);
  info.dwAction = printer.publication;
  SpoolBuffer::PutRecord(buffer, 0, info);
  return TRUE;
}

// A required name of a level-2 change: null keeps the current one.
std::u16string KeptOrNew(LPCWSTR text, const std::u16string& current) {
  // Only null keeps the current name; an empty text counts as a new, empty name, which callers
  // must judge for themselves.
  return text ? std::u16string(text) : current;
}

// Builds the changed printer without touching the stored one, so that a refused change
// changes nothing.
DWORD ChangedPrinter(SpoolerSession& session, const PRINTER_INFO_2W& info, SpoolerPrinter& changed) {
  changed = session.Printer();
  // A printer cannot be renamed through this change. A name that differs only in case is accepted,
  // but the stored spelling stays.
  if (info.pPrinterName && !plat::EqualsNoCase(info.pPrinterName, changed.name)) {
    return ERROR_INVALID_PRINTER_NAME;
  }
  changed.driverName = KeptOrNew(info.pDriverName, changed.driverName);
  // Checked after the fallback, so keeping the current driver by passing null also needs that
  // driver to be still installed.
  if (!session.Machine().FindDriver(changed.driverName)) return ERROR_UNKNOWN_PRINTER_DRIVER;
  changed.portName = KeptOrNew(info.pPortName, changed.portName);
  // Catches an empty name that the caller passed as a new one, which KeptOrNew lets through.
  if (changed.portName.empty()) return ERROR_UNKNOWN_PORT;
  changed.printProcessor = KeptOrNew(info.pPrintProcessor, changed.printProcessor);
  changed.datatype = KeptOrNew(info.pDatatype, changed.datatype);
  // These five texts have no fallback to the current value, unlike the names above: a caller that
  // wants to keep the comment must pass it back.
  changed.shareName = SpoolerText(info.pShareName);
  changed.comment = SpoolerText(info.pComment);
  changed.location = SpoolerText(info.pLocation);
  changed.sepFile = SpoolerText(info.pSepFile);
  changed.parameters = SpoolerText(info.pParameters);
  // A null device mode keeps the stored one; one that cannot be copied refuses the whole change.
  if (info.pDevMode) {
    auto devMode = plat::DevModeBytes::Copy(*info.pDevMode);
    if (!devMode) return ERROR_INVALID_PARAMETER;
    changed.devMode = std::move(*devMode);
  }
  // The published bit changes only through level 7, where the GUID and the publication state
  // change with it. The caller's bit is dropped and the stored one kept: attributes 0x2040 on an
  // unpublished printer are stored as 0x0040.
  const DWORD published = changed.attributes & PRINTER_ATTRIBUTE_PUBLISHED;
  changed.attributes = (info.Attributes & ~PRINTER_ATTRIBUTE_PUBLISHED) | published;
  changed.priority = info.Priority;
  changed.defaultPriority = info.DefaultPriority;
  changed.startTime = info.StartTime;
  changed.untilTime = info.UntilTime;
  return ERROR_SUCCESS;
}

// Gives the GUID in braces, or an empty text when either call returns anything but RPC_S_OK.
std::u16string NewObjectGuid() {
  UUID uuid{};
  RPC_WSTR text = nullptr;
  if (UuidCreate(&uuid) != RPC_S_OK || UuidToStringW(&uuid, &text) != RPC_S_OK) return {};
  std::u16string guid = u"{" + std::u16string(text) + u"}";
  // The text was allocated by UuidToStringW and has been copied into the result by now, so it can
  // be released.
  RpcStringFreeW(&text);
  return guid;
}

// Publishing again keeps the GUID the printer has; a new one is drawn when asked for or when there
// is none. The GUID, the publication state and the attribute bit must agree, so they are set
// together here and taken back together on unpublishing.
void Publish(SpoolerPrinter& printer, bool newEntry) {
  if (newEntry || printer.objectGuid.empty()) printer.objectGuid = NewObjectGuid();
  printer.publication = DSPRINT_PUBLISH;
  printer.attributes |= PRINTER_ATTRIBUTE_PUBLISHED;
}

DWORD ChangePublication(SpoolerPrinter& printer, DWORD action) {
  switch (action) {
    case DSPRINT_PUBLISH:
      Publish(printer, false);
      return ERROR_SUCCESS;
    case DSPRINT_REPUBLISH:
      Publish(printer, true);
      return ERROR_SUCCESS;
    case DSPRINT_UPDATE:
      // Brings a published entry up to date; an unpublished printer stays unpublished.
      return ERROR_SUCCESS;
    case DSPRINT_UNPUBLISH:
      printer.publication = DSPRINT_UNPUBLISH;
      // With the GUID gone, a later publish draws a new one instead of reviving this entry's.
      printer.objectGuid.clear();
      printer.attributes &= ~PRINTER_ATTRIBUTE_PUBLISHED;
      return ERROR_SUCCESS;
    // Any other action is refused before the printer is touched.
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

BOOL OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  if (!phPrinter) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  // The caller's handle is already null here, so this failure and each later one leave no stale
  // value in it.
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::OpenPrinter)) return SpoolerFailure(*fault);
  SpoolerSession session;
  const SpoolerPrinter* printer = session.Machine().FindPrinter(SpoolerText(pPrinterName));
  if (!printer) return SpoolerFailure(ERROR_INVALID_PRINTER_NAME);
  ACCESS_MASK access = pDefault ? pDefault->DesiredAccess : 0;
  // Missing defaults and a desired access of 0 both ask for plain use.
  if (access == 0) access = PRINTER_ACCESS_USE;
  // Every requested bit must be among the user's rights. With rights of 0x8 (use), a request for
  // 0xC (use and administer) leaves 0x4 and is denied as a whole, not cut down to use.
  if ((access & ~printer->userRights) != 0) return SpoolerFailure(ERROR_ACCESS_DENIED);
  // The handle carries the printer's name and the granted access, not a pointer to the printer
  // found in this session.
  const uintptr_t value = plat::World::Current().Handles().Insert(
      std::make_shared<plat::PrinterHandle>(printer->name, access));
  *phPrinter = plat::ToHandle<HANDLE>(value);
  return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::ClosePrinter)) return SpoolerFailure(*fault);
  auto& handles = plat::World::Current().Handles();
  // The typed look-up comes first because Remove takes only the value: a handle of another kind
  // must be refused here, not closed.
  if (!handles.Lookup<plat::PrinterHandle>(plat::HandleValue(hPrinter))) {
    return SpoolerFailure(ERROR_INVALID_HANDLE);
  }
  // Another thread may have closed it since the look-up.
  if (!handles.Remove(plat::HandleValue(hPrinter))) return SpoolerFailure(ERROR_INVALID_HANDLE);
  return TRUE;
}

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::GetPrinter)) return SpoolerFailure(*fault);
  SpoolerSession session;
  if (DWORD error = session.Open(hPrinter)) return SpoolerFailure(error);
  // Checked only after the handle, so a bad handle is reported first when both are wrong. The
  // Deliver functions receive this pointer as it is.
  if (!pcbNeeded) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  switch (Level) {
    case 2:
      return DeliverPrinterInfo2(session.Printer(), pPrinter, cbBuf, pcbNeeded);
    case 7:
      return DeliverPrinterInfo7(session.Printer(), pPrinter, cbBuf, pcbNeeded);
    default:
      return SpoolerFailure(ERROR_INVALID_LEVEL);
  }
}

BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::SetPrinter)) return SpoolerFailure(*fault);
  SpoolerSession session;
  if (DWORD error = session.Open(hPrinter, PRINTER_ACCESS_ADMINISTER)) return SpoolerFailure(error);
  // The level is settled before the buffer is looked at, because it decides which record the bytes
  // are read as.
  if (Level != 2 && Level != 7) return SpoolerFailure(ERROR_INVALID_LEVEL);
  if (!pPrinter || Command != 0) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  if (Level == 7) {
    PRINTER_INFO_7W info;
    // Copied out because a byte pointer from the caller need not be aligned for the record.
    std::memcpy(&info, pPrinter, sizeof info);
    if (DWORD error = ChangePublication(session.Printer(), info.dwAction)) return SpoolerFailure(error);
    return TRUE;
  }
  PRINTER_INFO_2W info;
  std::memcpy(&info, pPrinter, sizeof info);
  SpoolerPrinter changed;
  if (DWORD error = ChangedPrinter(session, info, changed)) return SpoolerFailure(error);
  // The stored printer is replaced in one assignment, after every check has passed.
  session.Printer() = std::move(changed);
  return TRUE;
}

DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                      DWORD nSize, LPDWORD pcbNeeded) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::GetPrinterData)) return *fault;
  SpoolerSession session;
  if (DWORD error = session.Open(hPrinter)) return error;
  if (!pcbNeeded) return ERROR_INVALID_PARAMETER;
  auto value = plat::Current<plat::Registry>().GetValue(
      HKEY_LOCAL_MACHINE, plat::Spooler::PrinterDataPath(session.Printer().name), SpoolerText(pValueName));
  if (!value) return ERROR_FILE_NOT_FOUND;
  // Type and size are given before the buffer is judged, so a caller that gets ERROR_MORE_DATA
  // knows what to allocate. For a 10-byte value and a 4-byte buffer the size says 10 and the
  // buffer is left alone.
  if (pType) *pType = value->type;
  *pcbNeeded = static_cast<DWORD>(value->data.size());
  // No buffer asks for the size, whatever size comes with it.
  if (!pData) nSize = 0;
  if (nSize < value->data.size()) return ERROR_MORE_DATA;
  // An empty value gets this far even without a buffer, as 0 is not less than 0, so the copy is
  // skipped for it.
  if (!value->data.empty()) std::copy(value->data.begin(), value->data.end(), pData);
  return ERROR_SUCCESS;
}

DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::SetPrinterData)) return *fault;
  SpoolerSession session;
  if (DWORD error = session.Open(hPrinter, PRINTER_ACCESS_ADMINISTER)) return error;
  // Null data is accepted only with a length of 0, which stores an empty value; with any other
  // length the span below would cover memory that is not there.
  if ((!pData && cbData != 0) || !plat::IsValidRegistryValueName(SpoolerText(pValueName))) {
    return ERROR_INVALID_PARAMETER;
  }
  std::span<const BYTE> data(pData, cbData);
  // The value goes to the registry and not into the printer's record, at the same path
  // GetPrinterDataW reads from.
  if (!plat::Current<plat::Registry>().SetValue(HKEY_LOCAL_MACHINE,
                                                plat::Spooler::PrinterDataPath(session.Printer().name),
                                                SpoolerText(pValueName), Type, data)) {
    return ERROR_INVALID_PARAMETER;
  }
  return ERROR_SUCCESS;
}

BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                       DWORD cbBuf, LPDWORD pcbNeeded) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::GetPrinterDriver)) return SpoolerFailure(*fault);
  SpoolerSession session;
  if (DWORD error = session.Open(hPrinter)) return SpoolerFailure(error);
  if (!SpoolerSession::IsOwnEnvironment(pEnvironment)) return SpoolerFailure(ERROR_INVALID_ENVIRONMENT);
  if (Level != 2) return SpoolerFailure(ERROR_INVALID_LEVEL);
  if (!pcbNeeded) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  // The printer holds its driver by name only, so the driver is looked up on each call and may
  // turn out to be missing.
  const plat::SpoolerDriver* driver = session.Machine().FindDriver(session.Printer().driverName);
  if (!driver) return SpoolerFailure(ERROR_UNKNOWN_PRINTER_DRIVER);
  // Follows the same two passes as the printer records: the texts are laid out, the buffer is
  // accepted, and only then are pointers made.
  SpoolBuffer layout(sizeof(DRIVER_INFO_2W));
  const size_t name = layout.AddText(driver->name);
  const size_t environment = layout.AddText(driver->environment);
  const size_t driverPath = layout.AddText(driver->driverPath);
  const size_t dataFile = layout.AddText(driver->dataFile);
  const size_t configFile = layout.AddText(driver->configFile);
  if (!layout.Deliver(pDriverInfo, cbBuf, pcbNeeded)) return FALSE;
  DRIVER_INFO_2W info{};
  // The version is a plain number inside the record, so it needs no place in the layout.
  info.cVersion = driver->version;
  info.pName = SpoolBuffer::At<WCHAR>(pDriverInfo, name);
  info.pEnvironment = SpoolBuffer::At<WCHAR>(pDriverInfo, environment);
  info.pDriverPath = SpoolBuffer::At<WCHAR>(pDriverInfo, driverPath);
  info.pDataFile = SpoolBuffer::At<WCHAR>(pDriverInfo, dataFile);
  info.pConfigFile = SpoolBuffer::At<WCHAR>(pDriverInfo, configFile);
  SpoolBuffer::PutRecord(pDriverInfo, 0, info);
  return TRUE;
}
