/*
 * Looks up a font of the current job among those already downloaded or resident, so that it need
 * not be sent twice. FindFont works out the kind of record wanted, passes over entries of another
 * kind or face, and then applies the test of that kind. The first match in list order wins.
 */
#include "writers/pcl5/fonts/GPcl5DownloadedFontList.h"

#include "writers/GDeviceFontDescription.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GFontSource.h"
#include "writers/pcl5/fonts/GPcl5FontHandle.h"

namespace {

// A font without a source has no flags: WantedKind then says bitmap, and the bitmap case of
// FindFont refuses it, so it matches no downloaded entry.
uint8_t Pcl5ListDownloadFlags(const GDownloadableFontProxy& font) {
  GFontSource* source = GFontSource::Of(font.Font());
  return source == nullptr ? 0 : source->DownloadFlags();
}

bool Pcl5ListSameFace(const GFontDescriptor& stored, const GFontDescriptor& wanted) {
  return stored.name == wanted.name && stored.italic == wanted.italic && stored.weight == wanted.weight &&
         stored.glyphSelector == wanted.glyphSelector;
}

// Reals compare exactly: the same font at the same placement gives the same values.
bool Pcl5ListSameSize(const GDownloadedFontList::Entry& entry, const GFontDescriptor& descriptor,
                      const GFontPlacement& placement) {
  // A bitmap is made for one size, angle and scale, so a difference in one of them calls for
  // another record.
  return entry.descriptor.size == descriptor.size && entry.placement.requestedWeight == placement.requestedWeight &&
         entry.placement.italicRequested == placement.italicRequested &&
         entry.descriptor.metric22 == descriptor.metric22 &&
         entry.placement.textAngle == placement.textAngle &&
         entry.descriptor.xScale == descriptor.xScale && entry.descriptor.yScale == descriptor.yScale;
}

}  // namespace

int32_t GPcl5DownloadedFontList::WantedKind(const GDownloadableFontProxy& font) {
  // Tested before the download flags, so a font that must not be downloaded counts as resident
  // even when its source offers TrueType.
  if ((font.Placement().flags & GFontPlacement::kNoDownload) != 0) return GPcl5DownloadedFont::kResidentFont;
  return (Pcl5ListDownloadFlags(font) & GFontSource::kTrueTypeDownload) != 0 ? GPcl5DownloadedFont::kTrueTypeFont
                                                                            : GPcl5DownloadedFont::kBitmapFont;
}

GFontHandle* GPcl5DownloadedFontList::FindFont(const GDownloadableFontProxy& font) {
  const GFontDescriptor& descriptor = font.Descriptor();
  const GFontPlacement& placement = font.Placement();
  const int32_t wanted = WantedKind(font);
  const uint8_t flags = Pcl5ListDownloadFlags(font);
  for (const Entry& entry : Entries()) {
    auto* handle = dynamic_cast<GPcl5FontHandle*>(entry.handle.get());
    if (handle == nullptr || handle->Kind() != wanted || !Pcl5ListSameFace(entry.descriptor, descriptor)) continue;
    bool match = false;
    switch (wanted) {
      case GPcl5DownloadedFont::kResidentFont:
        // Format 1 is a scalable font, which serves any size; a handle without a description has
        // to match in size instead.
        match = (handle->Description() != nullptr && handle->Description()->Format() == 1) ||
                Pcl5ListSameSize(entry, descriptor, placement);
        break;
      case GPcl5DownloadedFont::kTrueTypeFont:
        // Outlines scale, so size, angle and requested weight are left out of the comparison.
        match = (flags & GFontSource::kTrueTypeDownload) != 0 && entry.descriptor.metric22 == descriptor.metric22;
        break;
      default:
        match = (flags & GFontSource::kBitmapDownload) != 0 && Pcl5ListSameSize(entry, descriptor, placement);
        break;
    }
    // The entry keeps ownership of the handle; the caller only borrows it.
    if (match) return handle;
  }
  return nullptr;
}
