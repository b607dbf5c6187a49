/*
 * Declares the calls through which a program draws, with handles standing for contexts and
 * objects. Lines, filled shapes and text take their pen, brush, font and colours from the context,
 * so selecting and setting state must come before the drawing that relies on it. Printed output is
 * bracketed by StartDocW, then StartPage and EndPage around each page, then EndDoc.
 */
#pragma once
// The graphics device interface: device contexts for printers (which record every call)
// and for memory bitmaps and windows (which draw real pixels), the objects selected into
// them, shapes, bit-block transfers, regions, mapping modes and text.

#include "platform/gdi/GdiTypes.h"
#include "platform/spooler/DevMode.h"

// Device contexts. CreateDCW and CreateICW make a printer context for a printer of the
// spooler (driver "DISPLAY" makes a display context); the DEVMODE given, else the
// printer's own, sets its capabilities.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* devMode);
HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* devMode);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
// A positive level is one that SaveDC returned; a negative one counts back from now, so -1 undoes
// the latest save. States saved after the restored one are lost.
BOOL RestoreDC(HDC dc, int level);
int GetDeviceCaps(HDC dc, int index);
int ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output);
int StartDocW(HDC dc, const DOCINFOW* info);
int EndDoc(HDC dc);
int StartPage(HDC dc);
int EndPage(HDC dc);

// Objects.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Select the context's former object back before deleting one that is still selected.
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, LPVOID out);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
// Pass the context of the window or screen: a new memory context holds a monochrome bitmap, so a
// bitmap compatible with it is monochrome too.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits);
// The pointer stored in bits belongs to the bitmap and ends with it. A positive height in the
// header means bottom-up rows, a negative one top-down.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirectW(const LOGFONTW* font);
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// State.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);

// Mapping modes.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
// The extents count only in the isotropic and anisotropic mapping modes; the other modes fix their
// own scale.
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL GetWindowOrgEx(HDC dc, POINT* out);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL GetWindowExtEx(HDC dc, SIZE* out);
BOOL GetViewportExtEx(HDC dc, SIZE* out);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL LPtoDP(HDC dc, POINT* points, int count);

// Shapes and pixels (logical coordinates).
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
// Draws from the current position up to but not including the end point, which then becomes the
// current position, so joined lines do not draw a corner twice.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Drawn by exclusive or, so a second call with the same rectangle removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);

// Bit-block transfers.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
// Source and destination extents may differ in sign, which mirrors the picture along that axis.
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// Regions and clipping (regions in device coordinates).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// The destination must be an existing region; its former shape is replaced, and it may be one of
// the two operands.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, RECT* box);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL EqualRgn(HRGN a, HRGN b);
// The context keeps a copy, so the caller still owns the region; a null region removes the
// clipping.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* box);

// Text.
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                 const INT* spacing);
int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
int GetTextFaceW(HDC dc, int size, LPWSTR face);
int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data);


