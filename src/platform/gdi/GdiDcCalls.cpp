// Device contexts: creation, saving, capabilities, escapes, documents, state and
// mapping modes.

#include <cstring>
#include <span>

#include "platform/gdi/EscapeReplies.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiAccess.h"
#include "platform/gdi/GdiLogText.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerSession.h"
#include "platform/text/NameCase.h"

using namespace plat;
using plat::gdi::DcOf;

namespace {

// Size in pixels of the 32-bit surface that a DISPLAY context gets.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The printer's DEVMODE: the caller's, else the one the spooler keeps, else none (all
// fields absent, which gives the defaults).
DEVMODEW DevModeFor(const SpoolerPrinter& printer, const DEVMODEW* given) {
  DEVMODEW devMode{};
  const BYTE* bytes = reinterpret_cast<const BYTE*>(given);
  // dmSize says how many bytes the caller's record holds, so no more than that is read. Without a
  // caller's record the size stays 0 unless the spooler's record supplies one.
  size_t size = given != nullptr ? given->dmSize : 0;
  if (given == nullptr && !printer.devMode.empty()) {
    bytes = printer.devMode.data();
    size = printer.devMode.size();
  }
  // The copy is bounded on both sides: a record longer than DEVMODEW is cut, and a shorter one
  // fills only the start.
  if (bytes != nullptr) std::memcpy(&devMode, bytes, std::min(size, sizeof devMode));
  if (size < sizeof devMode) {
    // Fields beyond the record's public size are absent.
    std::memset(reinterpret_cast<BYTE*>(&devMode) + size, 0, sizeof devMode - size);
  }
  return devMode;
}

// Shared by CreateDCW and CreateICW. The driver name DISPLAY, in any letter case, gives a context
// with a bitmap of its own, whatever `information` says. For other driver names, or none, the
// device name alone decides, and a name the spooler does not know fails with
// ERROR_INVALID_PRINTER_NAME.
HDC CreatePrinterContext(LPCWSTR driver, LPCWSTR device, const DEVMODEW* devMode, bool information) {
  if (driver != nullptr && EqualsNoCase(SpoolerText(driver), u"DISPLAY")) {
    auto surface = std::make_shared<GdiBitmap>(kScreenWidth, kScreenHeight, 32);
    DcState state = gdi::InitialDcState(false);
    // The surface is selected with a null handle, so GetCurrentObject answers null for it, and the
    // selection's shared pointer keeps it alive.
    state.bitmap = Selection<GdiBitmap>{nullptr, surface};
    return gdi::Adopt<HDC>(std::make_shared<DeviceContext>(DeviceContext::Kind::Display, std::move(state)));
  }
  std::unique_ptr<PrinterDevice> printer;
  {
    // `found` comes from the session, so it is used only inside this block; DevModeFor returns its
    // own copy of the settings.
    SpoolerSession session;
    const SpoolerPrinter* found = session.Machine().FindPrinter(SpoolerText(device));
    if (found == nullptr) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return nullptr;
    }
    printer = std::make_unique<PrinterDevice>(found->name, DevModeFor(*found, devMode));
  }
  const auto kind = information ? DeviceContext::Kind::Information : DeviceContext::Kind::Printer;
  auto dc = std::make_shared<DeviceContext>(kind, gdi::InitialDcState(false), std::move(printer));
  // Recorded before the context gets its handle, so the creation comes ahead of calls made through
  // that handle.
  dc->Record(std::string(information ? "CreateICW " : "CreateDCW ") + gdi::Quoted(SpoolerText(device)));
  return gdi::Adopt<HDC>(std::move(dc));
}

template <class T>
T Exchange(T& field, T value) {
  T old = field;
  field = value;
  return old;
}

// Sets one value of the state, records it on printer contexts and answers the old one
// (`failure` for a stale context).
template <class T, class Field>
T SetField(HDC handle, const char* call, Field field, T value, T failure, bool hex = false) {
  auto dc = DcOf(handle);
  if (!dc) return failure;
  // The new value is logged before it is stored, in hexadecimal for colours and in decimal
  // otherwise, such as "SetBkMode 1".
  dc->Record(std::string(call) + " " + (hex ? gdi::HexWord(static_cast<DWORD>(value)) : std::to_string(value)));
  // Exchange deduces one type from both arguments, so the state member that `field` points to must
  // have exactly the type T.
  return static_cast<T>(Exchange(dc->State().*field, value));
}

// Reads one value of the state without a log line; a stale context gives `failure`.
template <class T, class Field>
T GetField(HDC handle, Field field, T failure) {
  auto dc = DcOf(handle);
  return dc ? static_cast<T>(dc->State().*field) : failure;
}

// Sets an origin (POINT) or an extent (SIZE). The old pair is written to `old` before the extent
// checks, so it is filled in even when the new extent is ignored or refused.
template <class T>
BOOL SetPair(HDC handle, const char* call, T DcState::*field, LONG a, LONG b, T* old) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  T& value = dc->State().*field;
  if (old != nullptr) *old = value;
  // Logged ahead of the checks below, so extents that are ignored or refused also appear in a
  // printer's log.
  dc->Record(std::string(call) + " " + gdi::PointText(a, b));
  // Decided at compile time, because a SIZE cannot be assigned to a POINT member, nor a POINT to a
  // SIZE.
  if constexpr (std::is_same_v<T, SIZE>) {
    if (dc->State().mapMode == MM_TEXT) return TRUE;  // extents are fixed in MM_TEXT
    if (a == 0 || b == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    value = SIZE{a, b};
    // Called after the new extent is stored, since it takes no arguments and has only the
    // context's own state to work from.
    dc->FitIsotropic();
  } else {
    value = POINT{a, b};
  }
  return TRUE;
}

template <class T>
BOOL GetPair(HDC handle, T DcState::*field, T* out) {
  auto dc = DcOf(handle);
  if (!dc || out == nullptr) return FALSE;
  *out = dc->State().*field;
  return TRUE;
}

// Converts the points in place. A count of 0 succeeds even with null points, while a negative
// count has to be refused before the cast to size_t, where -1 would become a huge length.
BOOL ConvertPoints(HDC handle, POINT* points, int count, bool toDevice) {
  auto dc = DcOf(handle);
  if (!dc || (points == nullptr && count > 0) || count < 0) return FALSE;
  for (POINT& p : std::span(points, static_cast<size_t>(count))) {
    p = toDevice ? dc->ToDevice(p) : dc->ToLogical(p);
  }
  return TRUE;
}

// Documents and pages are only written to the log: a printer context records the line and answers
// 1. Other kinds, information contexts included, answer 0 with ERROR_INVALID_PARAMETER. The order
// of the calls is not checked here.
int RecordDocumentCall(HDC handle, const std::string& line) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  if (dc->DcKind() != DeviceContext::Kind::Printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  dc->Record(line);
  return 1;
}

}  // namespace

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* devMode) {
  return CreatePrinterContext(driver, device, devMode, false);
}

HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* devMode) {
  return CreatePrinterContext(driver, device, devMode, true);
}

HDC CreateCompatibleDC(HDC dc) {
  // A null `dc` is accepted. One that is given only has to be live; nothing of its state is
  // carried over to the new memory context.
  if (dc != nullptr && !DcOf(dc)) return nullptr;
  return gdi::Adopt<HDC>(
      std::make_shared<DeviceContext>(DeviceContext::Kind::Memory, gdi::InitialDcState(true)));
}

BOOL DeleteDC(HDC dc) {
  // The lookup as a device context comes first, so the handle of a pen or a bitmap is not removed
  // through this call.
  if (!DcOf(dc)) return FALSE;
  gdi::Objects().Remove(dc);
  return TRUE;
}

int SaveDC(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  const int depth = dc->Save();
  // Recorded after saving, because the line shows the depth reached, as in "SaveDC -> 1".
  dc->Record("SaveDC -> " + std::to_string(depth));
  return depth;
}

BOOL RestoreDC(HDC handle, int level) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // Restored before it is recorded, so that the line can tell the outcome, as in "RestoreDC 5
  // failed".
  const bool restored = dc->Restore(level);
  dc->Record("RestoreDC " + std::to_string(level) + (restored ? "" : " failed"));
  if (!restored) SetLastError(ERROR_INVALID_PARAMETER);
  return restored ? TRUE : FALSE;
}

int GetDeviceCaps(HDC handle, int index) {
  auto dc = DcOf(handle);
  return dc ? dc->Caps(index) : 0;
}

// Nothing is sent to a device: the answer comes from the replies set for the escape. A stale
// context or bad sizes give -1, and a context that keeps no log gives 0.
int ExtEscape(HDC handle, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output) {
  auto dc = DcOf(handle);
  if (!dc) return -1;
  if (inputSize < 0 || outputSize < 0 || (input == nullptr && inputSize > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!dc->Records()) return 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(input);
  // The reply is fetched before the line is built, because the line ends with the result. Escape
  // 16 with the input "AB", no output buffer and a reply of 1 is logged as "ExtEscape 0x00000010
  // in 2: 41 42 out 0 -> 1".
  const int result = Current<EscapeReplies>().Answer(escape, outputSize, output);
  std::string line = "ExtEscape " + gdi::HexWord(static_cast<DWORD>(escape)) + " in " + std::to_string(inputSize);
  if (inputSize > 0) line += ": " + gdi::HexBytes(std::span(bytes, static_cast<size_t>(inputSize)));
  line += " out " + std::to_string(outputSize) + " -> " + std::to_string(result);
  dc->Record(std::move(line));
  return result;
}

int StartDocW(HDC dc, const DOCINFOW* info) {
  // A missing DOCINFOW is logged as an empty name in quotes.
  const std::u16string_view name = info != nullptr ? SpoolerText(info->lpszDocName) : u"";
  return RecordDocumentCall(dc, "StartDocW " + gdi::Quoted(name));
}

int EndDoc(HDC dc) { return RecordDocumentCall(dc, "EndDoc"); }
int StartPage(HDC dc) { return RecordDocumentCall(dc, "StartPage"); }
int EndPage(HDC dc) { return RecordDocumentCall(dc, "EndPage"); }

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return SetField<COLORREF>(dc, "SetTextColor", &DcState::textColor, color, CLR_INVALID, true);
}
COLORREF GetTextColor(HDC dc) { return GetField<COLORREF>(dc, &DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) {
  return SetField<COLORREF>(dc, "SetBkColor", &DcState::bkColor, color, CLR_INVALID, true);
}
COLORREF GetBkColor(HDC dc) { return GetField<COLORREF>(dc, &DcState::bkColor, CLR_INVALID); }

int SetBkMode(HDC dc, int mode) {
  // The mode is checked before the context, so a bad one is never logged. Neither valid mode is 0,
  // which leaves 0 free to mean failure.
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SetField<int>(dc, "SetBkMode", &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return GetField<int>(dc, &DcState::bkMode, 0); }
UINT SetTextAlign(HDC dc, UINT align) {
  return SetField<UINT>(dc, "SetTextAlign", &DcState::textAlign, align, GDI_ERROR);
}
UINT GetTextAlign(HDC dc) { return GetField<UINT>(dc, &DcState::textAlign, GDI_ERROR); }
int SetTextCharacterExtra(HDC dc, int extra) {
  // Zero and negative spacings are real values, so failure is told by the lowest int, 0x80000000.
  return SetField<int>(dc, "SetTextCharacterExtra", &DcState::charExtra, extra, static_cast<int>(0x80000000u));
}
int GetTextCharacterExtra(HDC dc) {
  return GetField<int>(dc, &DcState::charExtra, static_cast<int>(0x80000000u));
}

int SetGraphicsMode(HDC dc, int mode) {
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SetField<int>(dc, "SetGraphicsMode", &DcState::graphicsMode, mode, 0);
}
int GetGraphicsMode(HDC dc) { return GetField<int>(dc, &DcState::graphicsMode, 0); }

int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SetField<int>(dc, "SetPolyFillMode", &DcState::polyFillMode, mode, 0);
}

int SetMapMode(HDC handle, int mode) {
  // Only these three modes are supported; the metric and inch modes are refused before the context
  // is looked at.
  if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto dc = DcOf(handle);
  if (!dc) return 0;
  dc->Record("SetMapMode " + std::to_string(mode));
  DcState& state = dc->State();
  const int old = Exchange(state.mapMode, mode);
  if (mode == MM_TEXT) {
    // MM_TEXT maps one logical unit to one pixel, so both extents go back to 1 x 1, and SetPair
    // leaves them so while the mode lasts. A change to another mode keeps the extents in force.
    state.windowExt = SIZE{1, 1};
    state.viewportExt = SIZE{1, 1};
  }
  // Runs after both the mode and the extents are stored, so that it works from the new state.
  dc->FitIsotropic();
  return old;
}
int GetMapMode(HDC dc) { return GetField<int>(dc, &DcState::mapMode, 0); }

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  // The POINT member selects the branch of SetPair without extent checks, so origins can be set in
  // each mode and may be zero.
  return SetPair(dc, "SetWindowOrgEx", &DcState::windowOrg, x, y, old);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  return SetPair(dc, "SetViewportOrgEx", &DcState::viewportOrg, x, y, old);
}
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
  return SetPair(dc, "SetWindowExtEx", &DcState::windowExt, x, y, old);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
  return SetPair(dc, "SetViewportExtEx", &DcState::viewportExt, x, y, old);
}
BOOL GetWindowOrgEx(HDC dc, POINT* out) { return GetPair(dc, &DcState::windowOrg, out); }
BOOL GetViewportOrgEx(HDC dc, POINT* out) { return GetPair(dc, &DcState::viewportOrg, out); }
BOOL GetWindowExtEx(HDC dc, SIZE* out) { return GetPair(dc, &DcState::windowExt, out); }
BOOL GetViewportExtEx(HDC dc, SIZE* out) { return GetPair(dc, &DcState::viewportExt, out); }
BOOL DPtoLP(HDC dc, POINT* points, int count) { return ConvertPoints(dc, points, count, false); }
BOOL LPtoDP(HDC dc, POINT* points, int count) { return ConvertPoints(dc, points, count, true); }
