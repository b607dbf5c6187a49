#include "writers/fonts/GFontSource.h"

#include "writers/fonts/GDownloadableFont.h"

GFontSource* GFontSource::Of(GDownloadableFont* font) { return dynamic_cast<GFontSource*>(font); }
