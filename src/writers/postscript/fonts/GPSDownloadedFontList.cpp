/*
 * Searches the fonts already in the printer for one that can draw a given font, so that it need
 * not be sent twice. FindFont works out the form the font needs, then tests each entry for the
 * same face, the same form and, last, the details that form depends on. The first entry that
 * passes lends a clone of its handle to the font. Bitmap renderings must agree in size, angle and
 * scales, while outlines are compared more loosely.
 */
#include "writers/postscript/fonts/GPSDownloadedFontList.h"

#include "writers/GDeviceFontDescription.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontSource.h"
#include "writers/postscript/fonts/GPSFontHandle.h"

namespace {

// Without a source the answer is 0, so RequiredState takes the font for a Type 3 one unless it
// needs no download.
uint8_t PSListCapabilities(const GDownloadableFontProxy& font) {
  GFontSource* source = GFontSource::Of(font.Font());
  return source == nullptr ? 0 : source->DownloadFlags();
}

bool PSListSameFace(const GDownloadedFontList::Entry& entry, const GFontDescriptor& font) {
  return entry.descriptor.name == font.name && entry.descriptor.italic == font.italic &&
         entry.descriptor.weight == font.weight && entry.descriptor.glyphSelector == font.glyphSelector;
}

bool PSListSameRequest(const GFontPlacement& entry, const GFontPlacement& font) {
  return entry.italicRequested == font.italicRequested && entry.requestedWeight == font.requestedWeight;
}

// Size, request, metric 22, text angle and scales: what a fixed rendering depends on.
bool PSListSameRendering(const GDownloadedFontList::Entry& entry, const GDownloadableFontProxy& font) {
  const GFontDescriptor& descriptor = font.Descriptor();
  return entry.descriptor.size == descriptor.size && PSListSameRequest(entry.placement, font.Placement()) &&
         entry.descriptor.metric22 == descriptor.metric22 && entry.placement.textAngle == font.Placement().textAngle &&
         entry.descriptor.xScale == descriptor.xScale && entry.descriptor.yScale == descriptor.yScale;
}

// Size and scales are not compared for an outline. The entry's value6 decides what else must
// agree: 2 asks for the same angle and request, 4 for the same request, other values for nothing
// more.
bool PSListOutlineMatches(const GDownloadedFontList::Entry& entry, const GDownloadableFontProxy& font) {
  if ((PSListCapabilities(font) & GFontSource::kTrueTypeDownload) == 0 ||
      entry.descriptor.metric22 != font.Descriptor().metric22) {
    return false;
  }
  const GFontPlacement& placement = font.Placement();
  switch (entry.placement.value6) {
    case 2: return entry.placement.textAngle == placement.textAngle && PSListSameRequest(entry.placement, placement);
    case 4: return PSListSameRequest(entry.placement, placement);
    default: return true;
  }
}

bool PSListEntryMatches(const GDownloadedFontList::Entry& entry, const GPSFontHandle& handle,
                        const GDownloadableFontProxy& font) {
  switch (handle.State()) {
    case GPSDownloadedFont::kResidentFont: {
      const GDeviceFontDescription* description = handle.PSFont().Description();
      // A resident font of format 1 matches at whatever size or angle; another format, or no
      // description, needs the same rendering.
      return (description != nullptr && description->Format() == 1) || PSListSameRendering(entry, font);
    }
    case GPSDownloadedFont::kType1Font: return PSListOutlineMatches(entry, font);
    case GPSDownloadedFont::kType3Font:
      return (PSListCapabilities(font) & GFontSource::kBitmapDownload) != 0 && PSListSameRendering(entry, font);
    default: return false;
  }
}

}  // namespace

int32_t GPSDownloadedFontList::RequiredState(const GDownloadableFontProxy& font) {
  const bool noDownload = (font.Placement().flags & GFontPlacement::kNoDownload) != 0;
  // The flag goes before the capabilities: a font marked so is looked up as resident even if it
  // has outlines to send.
  if (noDownload) return GPSDownloadedFont::kResidentFont;
  return (PSListCapabilities(font) & GFontSource::kTrueTypeDownload) != 0 ? GPSDownloadedFont::kType1Font
                                                                          : GPSDownloadedFont::kType3Font;
}

GFontHandle* GPSDownloadedFontList::FindFont(const GDownloadableFontProxy& font) {
  const int32_t required = RequiredState(font);
  for (const Entry& entry : Entries()) {
    auto* handle = dynamic_cast<GPSFontHandle*>(entry.handle.get());
    if (handle == nullptr || !PSListSameFace(entry, font.Descriptor()) || handle->State() != required ||
        !PSListEntryMatches(entry, *handle, font)) {
      continue;
    }
    // The parameter is const for the search, but a match changes the font's attachment.
    auto& proxy = const_cast<GDownloadableFontProxy&>(font);
    proxy.SetAttachment(handle->Clone());
    return proxy.Attachment();
  }
  return nullptr;
}

void GPSDownloadedFontList::FreeAll() {
  GDownloadedFontList::FreeAll();
  sentEncodings_.Clear();
}
