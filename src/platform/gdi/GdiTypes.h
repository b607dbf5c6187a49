/*
 * Supplies names and layouts only; the code that runs is four small constexpr colour helpers. The
 * numbers are those of the Windows API, which callers pass as plain integers, so a changed value
 * still compiles but means something else to them. Many constants belong to one record field or
 * call: BS_ values go in lbStyle, HS_ values in lbHatch, PS_ values in lopnStyle, charsets in
 * lfCharSet. Records must keep their field order and sizes, and two of them have their size
 * asserted.
 */
#pragma once
// Types and constants of the graphics device interface: device contexts, the objects
// selected into them (bitmaps, pens, brushes, fonts, regions) and the records they are
// described by, with the values the driver's code sends and expects.

#include "platform/WinTypes.h"
#include "platform/spooler/SpoolerRecords.h"
#include "platform/windows/WindowTypes.h"

PLAT_DECLARE_HANDLE(HBITMAP);
PLAT_DECLARE_HANDLE(HPEN);
PLAT_DECLARE_HANDLE(HRGN);
// Any object that SelectObject, DeleteObject and GetObjectW take; every object handle
// converts to it.
using HGDIOBJ = void*;

struct SIZE {
  LONG cx;
  LONG cy;
};

// Red sits in the low byte: RGB(0x12, 0x34, 0x56) is 0x00563412. The Pixel values in the PNG code
// keep red in the high byte, so the two forms can't be mixed without a conversion.
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// Has the top byte set, which RGB leaves zero, so it can't be mistaken for a colour made there.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// Object types (GetObjectType).
inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
// A memory device context has a type of its own, so a test for "any device context" has to accept
// this as well as OBJ_DC.
inline constexpr DWORD OBJ_MEMDC = 10;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
// Same value as NULL_BRUSH, so a switch can't have a case for each.
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// GetDeviceCaps indexes.
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
// Windows reports -1 here for devices of more than 8 bits per pixel, so the answer is not usable
// as a count without a check.
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
// The physical sizes and offsets are in device pixels and cover the whole sheet, whereas HORZRES
// and VERTRES cover only the printable area. The offsets give the distance from the sheet's edge
// to that area.
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
// Answers to TECHNOLOGY, unrelated to the DrawTextW flags that share the prefix: DT_RASPRINTER and
// DT_RIGHT are both 2.
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_STRETCHBLT = 0x0800;

// Raster operations: the low byte of the high word is the truth table over pattern,
// source and destination.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// 0xEE lacks only bits 0 and 4, the two cases where source and destination are both clear, so the
// result is source OR destination.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD PATCOPY = 0x00F00021;
// 0x5A sets bits 1, 3, 4 and 6, the cases where pattern and destination differ; the source has no
// effect.
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Pens and brushes.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;
// Keeps the low four bits, enough for styles 0 to 6; Windows puts cap, join and pen type flags
// above them.
inline constexpr int PS_STYLE_MASK = 0xF;
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

struct LOGPEN {
  UINT lopnStyle;
  // Windows takes the pen width from x and ignores y.
  POINT lopnWidth;
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Pointer-sized because Windows also passes handles and pointers here for pattern brushes; for
  // BS_HATCHED it is an HS_ value.
  ULONG_PTR lbHatch;
};

// Background modes, text alignment, graphics and mapping modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// Includes the bit of TA_RIGHT, so compare (align & TA_CENTER) with a value instead of testing one
// bit: 2 is right, 6 is centred. TA_BASELINE includes TA_BOTTOM in the same way.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
inline constexpr int GM_COMPATIBLE = 1;
inline constexpr int GM_ADVANCED = 2;
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Regions and clipping.
inline constexpr int ERROR = 0;
// An empty region is a success, distinct from ERROR, which is 0.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// Flood fill kinds.
inline constexpr UINT FLOODFILLBORDER = 0;
// The colour given is the one to be replaced; with FLOODFILLBORDER it is the one that stops the
// fill.
inline constexpr UINT FLOODFILLSURFACE = 1;

// Bitmaps: the record GetObjectW fills, and device-independent bitmaps.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // Bytes from one row to the next, padding included; step through rows with this, not with a
  // value worked out from bmWidth.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // Positive means the rows are stored bottom-up, negative top-down, so take the absolute value
  // before using it as a size.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// Holds only while LONG and DWORD are 4 bytes: nine such fields and two WORDs make 40. A LONG of 8
// bytes on the host would stop the build here.
static_assert(sizeof(BITMAPINFOHEADER) == 40);
struct RGBQUAD {
  // Blue comes first in memory, the opposite of a little-endian COLORREF, so entries can't be
  // copied across as they are.
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a table of variable length: 256 colours need 40 + 256 * 4 = 1064 bytes, not
  // sizeof(BITMAPINFO).
  RGBQUAD bmiColors[1];
};
inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;

// Fonts.
inline constexpr size_t LF_FACESIZE = 32;
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE HANGEUL_CHARSET = 129;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE CHINESEBIG5_CHARSET = 136;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr DWORD TRUETYPE_FONTTYPE = 4;

struct LOGFONTW {
  // Negative asks for an em height, positive for a cell height including internal leading, and 0
  // for a default size.
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // Counts the terminating zero, so a name has at most 31 characters.
  WCHAR lfFaceName[LF_FACESIZE];
};
// 20 bytes of LONG, 8 of BYTE and 64 of name; a 4-byte WCHAR would give 156.
static_assert(sizeof(LOGFONTW) == 92);

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  // The lowest bit is set for a variable pitch font and clear for a fixed pitch one, the reverse
  // of what its Windows name suggests.
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

using FONTENUMPROCW = int (*)(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM);

// Text output and DrawTextW.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
// Takes effect only together with DT_SINGLELINE.
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
// Measures the text and adjusts the rectangle without drawing.
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// System colours (GetSysColor, GetSysColorBrush).
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
// Indexes run from 0 to 30. The names above have gaps and stop at 24, so size a table by this
// count.
inline constexpr int kSystemColorCount = 31;

inline constexpr int QUERYESCSUPPORT = 8;
