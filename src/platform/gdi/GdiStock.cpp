// Stock objects and system colours.

#include <array>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiAccess.h"

using namespace plat;

namespace {

// Private indices that share the stock map with the public ones, which must stay below this base.
// System colour 5 is kept under 0x105 and built from entry 5 of the colour table, white. The
// colour count must not grow so far that its range reaches the bitmap's index.
constexpr int kSysColorBrushBase = 0x100;
constexpr int kMemoryDefaultBitmap = 0x200;

// The classic desktop scheme, the same on every machine.
constexpr std::array<COLORREF, kSystemColorCount> kSystemColors{
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(180, 180, 180), RGB(0, 0, 255),     RGB(16, 132, 208),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(192, 192, 192)};

std::shared_ptr<GdiObject> SolidBrush(COLORREF color) {
  return std::make_shared<GdiBrush>(LOGBRUSH{BS_SOLID, color, 0});
}

std::shared_ptr<GdiObject> Pen(int style, COLORREF color) {
  return std::make_shared<GdiPen>(LOGPEN{static_cast<UINT>(style), POINT{0, 0}, color});
}

std::shared_ptr<GdiObject> GuiFont(LONG height, const char16_t* face) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // Stops one short of the array's end. The structure starts zeroed, so the name stays terminated
  // even when it is cut.
  for (size_t i = 0; face[i] != 0 && i + 1 < LF_FACESIZE; ++i) font.lfFaceName[i] = face[i];
  return std::make_shared<GdiFont>(font);
}

// The factory passed to GdiObjectTable::Stock. Null for an unknown index makes Stock answer 0 and
// store nothing, so the next request tries again.
std::shared_ptr<GdiObject> MakeStock(int index) {
  if (index >= kSysColorBrushBase && index < kSysColorBrushBase + kSystemColorCount) {
    return SolidBrush(kSystemColors[static_cast<size_t>(index - kSysColorBrushBase)]);
  }
  switch (index) {
    case WHITE_BRUSH: return SolidBrush(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return SolidBrush(RGB(192, 192, 192));
    case GRAY_BRUSH: return SolidBrush(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return SolidBrush(RGB(64, 64, 64));
    case BLACK_BRUSH: return SolidBrush(RGB(0, 0, 0));
    case NULL_BRUSH: return std::make_shared<GdiBrush>(LOGBRUSH{BS_NULL, 0, 0});
    case WHITE_PEN: return Pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return Pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return Pen(PS_NULL, 0);
    // These two have the same description but not the same handle, since the table keeps one
    // object per index.
    case ANSI_VAR_FONT:
    case SYSTEM_FONT: return GuiFont(16, u"MS Sans Serif");
    case DEFAULT_GUI_FONT: return GuiFont(-11, u"MS Shell Dlg");
    case kMemoryDefaultBitmap: return std::make_shared<GdiBitmap>(1, 1, 1);
    default: return nullptr;
  }
}

template <class T>
Selection<T> StockSelection(int index) {
  // A selection carries both the handle to report and the object to use. T must match what
  // MakeStock builds for the index, otherwise the cast in Lookup leaves the object null.
  HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(gdi::Objects().Stock(index, &MakeStock));
  return Selection<T>{handle, gdi::Objects().Lookup<T>(handle)};
}

}  // namespace

namespace plat::gdi {

// Gives a new context its default selections, made on first use and then shared by all contexts.
// Only a memory context also gets a bitmap, the one by one monochrome one.
DcState InitialDcState(bool memory) {
  DcState state;
  state.pen = StockSelection<GdiPen>(BLACK_PEN);
  state.brush = StockSelection<GdiBrush>(WHITE_BRUSH);
  state.font = StockSelection<GdiFont>(SYSTEM_FONT);
  if (memory) state.bitmap = StockSelection<GdiBitmap>(kMemoryDefaultBitmap);
  return state;
}

}  // namespace plat::gdi

HGDIOBJ GetStockObject(int index) {
  // The upper bound keeps the private indices out of reach: 0x105 gives null here, and that brush
  // comes from GetSysColorBrush instead.
  if (index < 0 || index >= kSysColorBrushBase) return nullptr;
  return reinterpret_cast<HGDIOBJ>(gdi::Objects().Stock(index, &MakeStock));
}

DWORD GetSysColor(int index) {
  // An index out of range gives 0, which is also the value of black, so callers can't tell the two
  // apart.
  if (index < 0 || index >= kSystemColorCount) return 0;
  return kSystemColors[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSystemColorCount) return nullptr;
  return reinterpret_cast<HBRUSH>(gdi::Objects().Stock(kSysColorBrushBase + index, &MakeStock));
}
