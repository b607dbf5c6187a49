/*
 * Makes handles on font records: one constructor creates a record with an empty name and stores
 * the kind as its state, while Clone puts a second handle on the same record and copies the
 * borrowed description pointer.
 */
#include "writers/pcl5/fonts/GPcl5FontHandle.h"

#include "ol/strings/OLCString.h"

GPcl5FontHandle::GPcl5FontHandle(GPageDescriptionDevice& writer, GPcl5DownloadedFont::Kind kind)
    : GFontHandle(*new GPcl5DownloadedFont(writer, OLCString())) {
  Font().SetState(kind);
}

GPcl5FontHandle::GPcl5FontHandle(GPcl5DownloadedFont& font) : GFontHandle(font) {}

std::unique_ptr<GPcl5FontHandle> GPcl5FontHandle::Clone() const {
  auto clone = std::make_unique<GPcl5FontHandle>(Pcl5Font());
  clone->description_ = description_;
  return clone;
}
