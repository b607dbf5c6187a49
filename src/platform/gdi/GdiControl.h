#pragma once
// What tests and host programs steer and read of the GDI beyond the Windows calls:
// the log of a printer device context, scripted escape replies, pictures as PNG files
// and the font directory.

#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace plat {

// The calls made on a printer or information context, one line each, in order; empty
// for other contexts.
std::vector<std::string> PrinterDcLog(HDC dc);
// Sets what ExtEscape of `escape` answers on printer contexts: `result`, and `output`
// copied into the caller's buffer.
void SetEscapeReply(int escape, int result, std::vector<BYTE> output = {});
void ClearEscapeReplies();

// Writes the bitmap (or the bitmap selected into a memory or display context) as a PNG
// picture at a host path; false with the reason in `problem`.
[[nodiscard]] bool SaveBitmapPng(HBITMAP bitmap, const std::string& path, std::string& problem);
[[nodiscard]] bool SaveDcPng(HDC dc, const std::string& path, std::string& problem);
// A 32-bit bitmap of a PNG picture at a host path; null with the reason.
HBITMAP LoadBitmapPng(const std::string& path, std::string& problem);

// The directory the font files are found in (FaceMap's paths are relative to it), and
// why the last font could not be opened.
void SetFontDirectory(const std::string& directory);
std::string FontDirectory();
std::string FontProblem();

// The number of GDI objects open, stock objects included.
size_t GdiObjectCount();

}  // namespace plat
