/*
 * Turns a DEVMODE into the dot geometry of a page and answers capability queries from it. The
 * constructor settles resolution, paper and orientation in that order and stores the sheet in
 * dots; Caps derives margins and printable area from these values at each call. A DEVMODE field
 * counts only when its dmFields bit is set, otherwise a default applies.
 */
#include "platform/gdi/PrinterDevice.h"

#include <cstdint>
#include <utility>

#include "platform/spooler/BuiltinForms.h"

namespace plat {

namespace {

constexpr int kDefaultDpi = 600;
constexpr SHORT kDefaultPaper = 1;  // Letter
constexpr int64_t kMicronsPerInch = 25400;
constexpr SHORT kMonochrome = 1;

// Negative print qualities are DMRES_ codes rather than dots per inch, so they take the fallback,
// as zero does.
int ResolutionOf(bool given, SHORT value, int fallback) { return given && value > 0 ? value : fallback; }

// The sheet in thousandths of a millimetre, before orientation.
SIZEL PaperOf(const DEVMODEW& devMode) {
  if ((devMode.dmFields & DM_PAPERWIDTH) != 0 && (devMode.dmFields & DM_PAPERLENGTH) != 0 &&
      devMode.dmPaperWidth > 0 && devMode.dmPaperLength > 0) {
    // A custom size needs both sides and wins over dmPaperSize. Its unit is a tenth of a
    // millimetre: 2100 becomes 210000.
    return SIZEL{devMode.dmPaperWidth * 100, devMode.dmPaperLength * 100};
  }
  const auto forms = BuiltinForms::All();
  SHORT paper = (devMode.dmFields & DM_PAPERSIZE) != 0 ? devMode.dmPaperSize : kDefaultPaper;
  // Form numbers count from 1, the table from 0; a number outside the table means Letter.
  if (paper < 1 || static_cast<size_t>(paper) > forms.size()) paper = kDefaultPaper;
  return forms[static_cast<size_t>(paper - 1)].size;
}

// Rounds to the nearest dot, with the product in 64 bits: 210000 at 600 dpi is 4960.6 and gives
// 4961.
int Dots(LONG microns, int dpi) {
  return static_cast<int>((static_cast<int64_t>(microns) * dpi + kMicronsPerInch / 2) / kMicronsPerInch);
}

}  // namespace

PrinterDevice::PrinterDevice(std::u16string name, const DEVMODEW& devMode) : name_(std::move(name)) {
  dpiX_ = ResolutionOf((devMode.dmFields & DM_PRINTQUALITY) != 0, devMode.dmPrintQuality, kDefaultDpi);
  dpiY_ = ResolutionOf((devMode.dmFields & DM_YRESOLUTION) != 0, devMode.dmYResolution, dpiX_);
  SIZEL paper = PaperOf(devMode);
  // The sides are swapped before conversion because the two axes may differ in resolution.
  if ((devMode.dmFields & DM_ORIENTATION) != 0 && devMode.dmOrientation == DMORIENT_LANDSCAPE) {
    std::swap(paper.cx, paper.cy);
  }
  physicalWidth_ = Dots(paper.cx, dpiX_);
  physicalHeight_ = Dots(paper.cy, dpiY_);
  bitsPixel_ = (devMode.dmFields & DM_COLOR) != 0 && devMode.dmColor == kMonochrome ? 1 : 24;
}

int PrinterDevice::Caps(int index) const {
  const int offsetX = dpiX_ / kMarginPerInch;
  const int offsetY = dpiY_ / kMarginPerInch;
  const int horzRes = physicalWidth_ - 2 * offsetX;
  const int vertRes = physicalHeight_ - 2 * offsetY;
  switch (index) {
    case DRIVERVERSION: return DM_SPECVERSION;
    case TECHNOLOGY: return DT_RASPRINTER;
    // Millimetres, rounded down: 4900 dots at 600 dpi give 4900 * 254 / 6000 = 207.
    case HORZSIZE: return static_cast<int>(static_cast<int64_t>(horzRes) * 254 / (dpiX_ * 10));
    case VERTSIZE: return static_cast<int>(static_cast<int64_t>(vertRes) * 254 / (dpiY_ * 10));
    case HORZRES: return horzRes;
    case VERTRES: return vertRes;
    case BITSPIXEL: return bitsPixel_;
    case PLANES: return 1;
    case NUMCOLORS: return bitsPixel_ == 1 ? 2 : -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX: return dpiX_;
    case LOGPIXELSY: return dpiY_;
    case PHYSICALWIDTH: return physicalWidth_;
    case PHYSICALHEIGHT: return physicalHeight_;
    case PHYSICALOFFSETX: return offsetX;
    case PHYSICALOFFSETY: return offsetY;
    default: return 0;
  }
}

}  // namespace plat
