/*
 * Passes the Tls calls to one shared slot table and turns its true or false into their results and
 * last-error codes.
 */
#include "platform/threads/ThreadLocalStorage.h"

#include "platform/system/LastError.h"
#include "platform/threads/TlsSlotTable.h"

namespace {

// TRUE when the table call succeeded, else FALSE with ERROR_INVALID_PARAMETER.
BOOL Checked(bool succeeded) {
  if (succeeded) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

DWORD TlsAlloc() {
  DWORD index = 0;
  if (plat::TlsSlotTable::Instance().Allocate(&index)) return index;
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

LPVOID TlsGetValue(DWORD index) {
  LPVOID value = nullptr;
  // Checked has already set the error when Get fails, so ERROR_SUCCESS is written only after a
  // success and cannot hide it.
  if (Checked(plat::TlsSlotTable::Instance().Get(index, &value))) SetLastError(ERROR_SUCCESS);
  return value;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  return Checked(plat::TlsSlotTable::Instance().Set(index, value));
}

BOOL TlsFree(DWORD index) { return Checked(plat::TlsSlotTable::Instance().Free(index)); }
