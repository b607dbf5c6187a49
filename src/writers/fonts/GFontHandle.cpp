/*
 * Keeps a shared font record alive through its handles: construction holds it, and the destructor
 * whose Drop returns true deletes it.
 */
#include "writers/fonts/GFontHandle.h"

#include "writers/fonts/GDownloadedFont.h"

GFontHandle::GFontHandle(GDownloadedFont& record) : record_(record) { record_.Hold(); }

GFontHandle::~GFontHandle() {
  if (record_.Drop()) delete &record_;
}

const OLCString& GFontHandle::Name() const { return record_.Name(); }

void GFontHandle::SetName(const OLCString& name) { record_.SetName(name); }
