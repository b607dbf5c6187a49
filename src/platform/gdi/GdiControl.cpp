/*
 * Gives host code a way to inspect and steer the GDI beyond the Windows calls. Functions that take
 * a handle look it up in the object table as the type they need and report failure when it is
 * something else, while the escape and font functions pass straight to the current EscapeReplies
 * or FontEngine.
 */
#include "platform/gdi/GdiControl.h"

#include "platform/gdi/EscapeReplies.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiAccess.h"
#include "platform/gdi/PngFile.h"

namespace plat {

std::vector<std::string> PrinterDcLog(HDC dc) {
  auto context = gdi::Objects().Lookup<DeviceContext>(dc);
  // Records() is tested before Printer(), whose result is dereferenced below without a check of
  // its own.
  if (!context || !context->Records()) return {};
  return context->Printer()->Log();
}

void SetEscapeReply(int escape, int result, std::vector<BYTE> output) {
  Current<EscapeReplies>().Set(escape, EscapeReplies::Reply{result, std::move(output)});
}

void ClearEscapeReplies() { Current<EscapeReplies>().Clear(); }

bool SaveBitmapPng(HBITMAP bitmap, const std::string& path, std::string& problem) {
  auto object = gdi::Objects().Lookup<GdiBitmap>(bitmap);
  if (!object) {
    problem = "not a bitmap handle";
    return false;
  }
  return PngFile::Save(*object, path, problem);
}

bool SaveDcPng(HDC dc, const std::string& path, std::string& problem) {
  auto context = gdi::Objects().Lookup<DeviceContext>(dc);
  // A live context may have no surface, so both are tested before the surface is dereferenced.
  if (!context || context->Surface() == nullptr) {
    problem = "not a device context that draws";
    return false;
  }
  return PngFile::Save(*context->Surface(), path, problem);
}

HBITMAP LoadBitmapPng(const std::string& path, std::string& problem) {
  std::unique_ptr<GdiBitmap> bitmap = PngFile::Load(path, problem);
  if (!bitmap) return nullptr;
  // Load gives sole ownership, which is turned into shared ownership because that is what Adopt is
  // handed.
  return gdi::Adopt<HBITMAP>(std::shared_ptr<GdiBitmap>(std::move(bitmap)));
}

void SetFontDirectory(const std::string& directory) { Current<FontEngine>().SetDirectory(directory); }

std::string FontDirectory() { return Current<FontEngine>().Directory(); }

std::string FontProblem() { return Current<FontEngine>().Problem(); }

size_t GdiObjectCount() { return gdi::Objects().Count(); }

}  // namespace plat
