/*
 * Serves the winspool form calls by working on the forms vector in the machine contents that a
 * spooler session gives access to. What callers list or read comes from a temporary copy, built-in
 * forms first and stored ones after, which is laid out in their buffer as records followed by
 * names. Calls that change forms first pass a shared check of fault, handle and level, then work
 * on the stored vector itself. Built-in names are turned away before that vector is searched, so a
 * change can reach stored forms only.
 */
#include "platform/spooler/FormCalls.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/text/NameCase.h"
#include "platform/spooler/BuiltinForms.h"
#include "platform/spooler/SpoolBuffer.h"
#include "platform/spooler/SpoolerSession.h"

using plat::BuiltinForms;
using plat::SpoolBuffer;
using plat::SpoolerCall;
using plat::SpoolerFailure;
using plat::SpoolerForm;
using plat::SpoolerSession;
using plat::SpoolerText;

namespace {

bool HasName(const SpoolerForm& form, std::u16string_view name) {
  return plat::EqualsNoCase(form.name, name);
}

// Answers end() when nothing matches. The iterator points into the vector passed in, so SetFormW
// can write through it and DeleteFormW can erase it; adding a form to that vector may invalidate
// it.
std::vector<SpoolerForm>::iterator FindStored(std::vector<SpoolerForm>& forms, std::u16string_view name) {
  return std::find_if(forms.begin(), forms.end(), [&](const SpoolerForm& form) { return HasName(form, name); });
}

// Every form in enumeration order.
std::vector<SpoolerForm> AllForms(const std::vector<SpoolerForm>& stored) {
  auto builtin = BuiltinForms::All();
  std::vector<SpoolerForm> forms(builtin.begin(), builtin.end());
  forms.insert(forms.end(), stored.begin(), stored.end());
  return forms;
}

FORM_INFO_1W InfoOf(const SpoolerForm& form, LPWSTR name) {
  return {form.flags, name, form.size, form.imageableArea};
}

BOOL DeliverForms(const std::vector<SpoolerForm>& forms, LPBYTE buffer, DWORD size, LPDWORD needed) {
  // The fixed part holds one record per form and the texts go behind it: with three forms the
  // records start at 0, 1 and 2 times the record size. Text offsets are collected first, because
  // the name pointers can be made only after Deliver has accepted the caller's buffer.
  SpoolBuffer layout(forms.size() * sizeof(FORM_INFO_1W));
  std::vector<size_t> names;
  for (const SpoolerForm& form : forms) names.push_back(layout.AddText(form.name));
  if (!layout.Deliver(buffer, size, needed)) return FALSE;
  for (size_t i = 0; i < forms.size(); ++i) {
    SpoolBuffer::PutRecord(buffer, i * sizeof(FORM_INFO_1W),
                           InfoOf(forms[i], SpoolBuffer::At<WCHAR>(buffer, names[i])));
  }
  return TRUE;
}

// Checks the flags and geometry of a form a caller hands in.
DWORD CheckForm(const FORM_INFO_1W& info) {
  // Flags are compared as whole values, not tested as bits, so FORM_BUILTIN is refused, alone or
  // combined with FORM_PRINTER.
  if (info.Flags != FORM_USER && info.Flags != FORM_PRINTER) return ERROR_INVALID_PARAMETER;
  return BuiltinForms::IsValidGeometry(info.Size, info.ImageableArea) ? ERROR_SUCCESS
                                                                     : ERROR_INVALID_FORM_SIZE;
}

FORM_INFO_1W ReadForm(LPBYTE pForm) {
  FORM_INFO_1W info;
  // Copied because a byte buffer need not be aligned for the structure. The copy is shallow: pName
  // still points at the caller's text.
  std::memcpy(&info, pForm, sizeof info);
  return info;
}

// The checks shared by the calls that change forms: the fault, the handle's rights and
// the level.
DWORD StartChange(SpoolerCall call, SpoolerSession& session, HANDLE hPrinter, DWORD level) {
  // The order decides which error a caller sees: an injected fault wins over a bad handle, and a
  // bad handle over a wrong level.
  if (auto fault = SpoolerSession::InjectedFault(call)) return *fault;
  if (DWORD error = session.Open(hPrinter, PRINTER_ACCESS_ADMINISTER)) return error;
  return level == 1 ? ERROR_SUCCESS : ERROR_INVALID_LEVEL;
}

}  // namespace

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                LPDWORD pcReturned) {
  // Cleared before the first check, so that a call that fails leaves a count of 0.
  if (pcReturned) *pcReturned = 0;
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::EnumForms)) return SpoolerFailure(*fault);
  SpoolerSession session;
  if (DWORD error = session.Open(hPrinter)) return SpoolerFailure(error);
  if (Level != 1) return SpoolerFailure(ERROR_INVALID_LEVEL);
  if (!pcbNeeded || !pcReturned) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  const std::vector<SpoolerForm> forms = AllForms(session.Machine().Contents().forms);
  if (!DeliverForms(forms, pForm, cbBuf, pcbNeeded)) return FALSE;
  *pcReturned = static_cast<DWORD>(forms.size());
  return TRUE;
}

BOOL GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
              LPDWORD pcbNeeded) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::GetForm)) return SpoolerFailure(*fault);
  SpoolerSession session;
  if (DWORD error = session.Open(hPrinter)) return SpoolerFailure(error);
  if (Level != 1) return SpoolerFailure(ERROR_INVALID_LEVEL);
  if (!pcbNeeded) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  std::vector<SpoolerForm> forms = AllForms(session.Machine().Contents().forms);
  // Searching the combined copy finds built-in and stored forms alike. The match is then wrapped
  // as a list of one, so DeliverForms serves both reading calls.
  auto form = FindStored(forms, SpoolerText(pFormName));
  if (form == forms.end()) return SpoolerFailure(ERROR_INVALID_FORM_NAME);
  return DeliverForms({*form}, pForm, cbBuf, pcbNeeded);
}

BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
  SpoolerSession session;
  if (DWORD error = StartChange(SpoolerCall::AddForm, session, hPrinter, Level)) return SpoolerFailure(error);
  if (!pForm) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  const FORM_INFO_1W info = ReadForm(pForm);
  const std::u16string_view name = SpoolerText(info.pName);
  if (!SpoolerSession::IsValidName(name, u"")) return SpoolerFailure(ERROR_INVALID_FORM_NAME);
  if (DWORD error = CheckForm(info)) return SpoolerFailure(error);
  std::vector<SpoolerForm>& stored = session.Machine().Contents().forms;
  if (BuiltinForms::Contains(name) || FindStored(stored, name) != stored.end()) return SpoolerFailure(ERROR_FILE_EXISTS);
  // The name is a view of the caller's text, so the stored form takes its own copy. Appending
  // keeps the enumeration in the order of adding.
  stored.push_back({info.Flags, std::u16string(name), info.Size, info.ImageableArea});
  return TRUE;
}

BOOL SetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm) {
  SpoolerSession session;
  if (DWORD error = StartChange(SpoolerCall::SetForm, session, hPrinter, Level)) return SpoolerFailure(error);
  if (!pForm) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  const std::u16string_view name = SpoolerText(pFormName);
  if (BuiltinForms::Contains(name)) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  std::vector<SpoolerForm>& stored = session.Machine().Contents().forms;
  auto form = FindStored(stored, name);
  if (form == stored.end()) return SpoolerFailure(ERROR_INVALID_FORM_NAME);
  // The record's own pName is not read; the form is chosen by pFormName alone. The check comes
  // before the first assignment, so a refused record leaves the form as it was.
  const FORM_INFO_1W info = ReadForm(pForm);
  if (DWORD error = CheckForm(info)) return SpoolerFailure(error);
  form->flags = info.Flags;
  form->size = info.Size;
  form->imageableArea = info.ImageableArea;
  return TRUE;
}

BOOL DeleteFormW(HANDLE hPrinter, LPWSTR pFormName) {
  SpoolerSession session;
  // This call has no level parameter, so a fixed 1 satisfies the level check in StartChange.
  if (DWORD error = StartChange(SpoolerCall::DeleteForm, session, hPrinter, 1)) return SpoolerFailure(error);
  const std::u16string_view name = SpoolerText(pFormName);
  if (BuiltinForms::Contains(name)) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  std::vector<SpoolerForm>& stored = session.Machine().Contents().forms;
  auto form = FindStored(stored, name);
  if (form == stored.end()) return SpoolerFailure(ERROR_INVALID_FORM_NAME);
  stored.erase(form);
  return TRUE;
}
