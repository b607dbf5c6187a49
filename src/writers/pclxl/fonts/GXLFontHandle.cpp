/*
 * Makes handles on a new, unnamed record or on an existing one.
 */
#include "writers/pclxl/fonts/GXLFontHandle.h"

#include "ol/strings/OLCString.h"

GXLFontHandle::GXLFontHandle(GPageDescriptionDevice& writer, GXLDownloadedFont::Kind kind)
    : GFontHandle(*new GXLDownloadedFont(writer, OLCString())) {
  Font().SetState(kind);
}

GXLFontHandle::GXLFontHandle(GXLDownloadedFont& font) : GFontHandle(font) {}

std::unique_ptr<GXLFontHandle> GXLFontHandle::Clone() const {
  auto clone = std::make_unique<GXLFontHandle>(XLFont());
  // The description belongs to the handle, not the shared record, so it is carried over here.
  clone->description_ = description_;
  return clone;
}
