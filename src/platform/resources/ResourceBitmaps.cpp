/*
 * Finds a bitmap resource, locks its bytes, decodes them with DibReader and wraps the result in a
 * GDI handle. When the lookup fails, its error code is left in place.
 */
#include "platform/resources/ResourceBitmaps.h"

#include <span>
#include <string>

#include "platform/gdi/DibReader.h"
#include "platform/gdi/GdiAccess.h"
#include "platform/resources/Resources.h"

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  HRSRC resource = FindResourceW(module, name, RT_BITMAP);
  if (resource == nullptr) return nullptr;
  HGLOBAL data = LoadResource(module, resource);
  const DWORD size = SizeofResource(module, resource);
  const auto* bytes = static_cast<const uint8_t*>(LockResource(data));
  if (bytes == nullptr) return nullptr;
  std::string problem;
  std::unique_ptr<plat::GdiBitmap> bitmap = plat::DibReader::Read(std::span(bytes, size), problem);
  if (!bitmap) {
    // The decoder's problem text stays here; the caller gets only the error code.
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return plat::gdi::Adopt<HBITMAP>(std::shared_ptr<plat::GdiBitmap>(std::move(bitmap)));
}
