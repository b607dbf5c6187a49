/*
 * Searches the job's font entries for one that can serve a font request without another download.
 * The request is first reduced to the kind of record it needs, then compared with the entries in
 * list order, and the first match is returned. Bitmap matches also depend on the page scale, which
 * has to be set before the search.
 */
#include "writers/pclxl/fonts/GXLDownloadedFontList.h"

#include "writers/GDeviceFontDescription.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontSource.h"
#include "writers/pclxl/fonts/GXLFontHandle.h"

namespace {

bool SameRequest(const GDownloadedFontList::Entry& entry, const GFontDescriptor& descriptor,
                 const GFontPlacement& placement) {
  return entry.descriptor.name == descriptor.name && entry.placement.requestedWeight == placement.requestedWeight &&
         entry.placement.italicRequested == placement.italicRequested &&
         entry.descriptor.glyphSelector == descriptor.glyphSelector;
}

bool SameSize(const GDownloadedFontList::Entry& entry, const GFontDescriptor& descriptor,
              const GFontPlacement& placement) {
  return entry.descriptor.size == descriptor.size && entry.descriptor.xResolution == descriptor.xResolution &&
         entry.descriptor.yResolution == descriptor.yResolution && entry.placement.value3 == placement.value3 &&
         entry.descriptor.xScale == descriptor.xScale && entry.descriptor.yScale == descriptor.yScale;
}

}  // namespace

// The placement's no-download flag wins over the font's own flags; a font without a source counts
// as a bitmap font.
int32_t GXLDownloadedFontList::WantedKind(const GDownloadableFontProxy& font) {
  if ((font.Placement().flags & GFontPlacement::kNoDownload) != 0) return GXLDownloadedFont::kDeviceFont;
  GFontSource* source = GFontSource::Of(font.Font());
  const bool trueType = source != nullptr && (source->DownloadFlags() & GFontSource::kTrueTypeDownload) != 0;
  return trueType ? GXLDownloadedFont::kTrueTypeFont : GXLDownloadedFont::kBitmapFont;
}

GFontHandle* GXLDownloadedFontList::FindFont(const GDownloadableFontProxy& font) {
  const GFontDescriptor& descriptor = font.Descriptor();
  const GFontPlacement& placement = font.Placement();
  const int32_t wanted = WantedKind(font);
  for (const Entry& entry : Entries()) {
    auto* handle = dynamic_cast<GXLFontHandle*>(entry.handle.get());
    if (handle == nullptr || handle->Kind() != wanted || !SameRequest(entry, descriptor, placement)) continue;
    // Size, resolutions and scales are not compared for TrueType, so one download serves several
    // sizes.
    if (wanted == GXLDownloadedFont::kTrueTypeFont) {
      if (entry.placement.value3 == placement.value3) return handle;
      continue;
    }
    // A device font without a description, or with format 0, is not taken as scalable and must
    // pass the size test below.
    const bool scalableDevice = wanted == GXLDownloadedFont::kDeviceFont && handle->Description() != nullptr &&
                                handle->Description()->Format() != 0;
    if (scalableDevice) return handle;
    // Bitmap glyphs are fixed pixels, so a different page scale rules the entry out even at equal
    // size.
    if (SameSize(entry, descriptor, placement) &&
        (wanted != GXLDownloadedFont::kBitmapFont || handle->XLFont().PageScale() == pageScale_)) {
      return handle;
    }
  }
  return nullptr;
}
