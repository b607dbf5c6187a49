/*
 * Makes handles on font records: on a fresh record for a writer, or, as Clone does, on one already
 * in use.
 */
#include "writers/postscript/fonts/GPSFontHandle.h"

#include "ol/strings/OLCString.h"

GPSFontHandle::GPSFontHandle(GPageDescriptionDevice& writer)
    : GFontHandle(*new GPSDownloadedFont(writer, OLCString())) {}

GPSFontHandle::GPSFontHandle(GPSDownloadedFont& record) : GFontHandle(record) {}

std::unique_ptr<GPSFontHandle> GPSFontHandle::Clone() const { return std::make_unique<GPSFontHandle>(PSFont()); }
