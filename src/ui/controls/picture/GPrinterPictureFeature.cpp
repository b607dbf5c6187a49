/*
 * Provides what the printer pictures have in common: the shared canvas, the accessory flags, the
 * click test and the tray highlight. The first feature built for a context creates the canvas and
 * registers it, and later ones pick it up, so a handle set through one is seen by the others.
 * Derived classes supply the tray points and the selected tray that Highlight paints.
 */
#include "ui/controls/picture/GPrinterPictureFeature.h"

#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GPaperHandlingDevice.h"
#include "ol/strings/OLCString.h"
#include "platform/gdi/Gdi32.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/paper/GBackCoverFeature.h"
#include "ui/controls/rules/RuleReasons.h"

namespace {

// The key of the shared canvas among the context's shared records.
constexpr int32_t kCanvasKey = 0x40000061;

// True when the bin pool holds an installed input accessory of that name.
bool InstalledInputDevice(MPersistentObject* pool, const OLCString& name) {
  std::unique_ptr<MCountedPtrIterator> devices(pool != nullptr ? pool->NewIterator() : nullptr);
  while (devices != nullptr && devices->Advance()) {
    const auto* device = dynamic_cast<GPaperHandlingDevice*>(devices->Current());
    if (device != nullptr && device->IsOptional() != 0 && device->IsInstalled() != 0 &&
        device->DeviceType() == GPaperHandlingDevice::kInputDevice && device->Name() == name) {
      return true;
    }
  }
  return false;
}

}  // namespace

GPrinterPictureFeature::GPrinterPictureFeature(GUIContext* context) : GFeature(context) {
  // The cast is unchecked, so a record stored under this key has to be a PrinterPictureCanvas.
  canvas_ = std::static_pointer_cast<PrinterPictureCanvas>(context->FindSharedRecord(kCanvasKey));
  if (canvas_ == nullptr) {
    canvas_ = std::make_shared<PrinterPictureCanvas>();
    context->SetSharedRecord(kCanvasKey, canvas_);
  }
}

PrinterPictureCanvas& GPrinterPictureFeature::Canvas() { return *canvas_; }

int16_t GPrinterPictureFeature::AccessoryFlags() {
  int16_t flags = 0;
  if (GetSettingValue(attr::kDuplexUnit) == 1) flags |= kDuplexUnit;
  OLCString sources;
  (void)Context()->SettingsView().GetString(attr::kOptionalPaperSources, sources);
  // The tray flag needs both a name in the settings and an installed device of that name. With a
  // duplex unit as well, the result is 0x1 | 0x2 = 3.
  if (sources.Length() != 0 && InstalledInputDevice(Context()->DeviceView().FindComposite(attr::kBinPool), sources)) {
    flags |= kOptionalTray;
  }
  return flags;
}

bool GPrinterPictureFeature::IsClickable() {
  int tab = 0;
  (void)Context()->StateView().GetValue(rules::kPaperTabPage, &tab);
  return tab != rules::kBackCoverTab || GetSettingValue(attr::kBackCoverChoice) == GBackCoverFeature::kAlternateSource;
}

void GPrinterPictureFeature::Highlight(const DRAWITEMSTRUCT& item) {
  const POINT point = TrayPoint(GetValue());
  // (0, 0) stands for no tray and must be tested before the origin is added.
  if (point.x == 0 && point.y == 0) return;
  const int x = origin_.x + point.x;
  const int y = origin_.y + point.y;
  // The fill spreads over the connected area that has the colour found under the point, so the
  // tray's outline must differ from that colour to contain it.
  HBRUSH green = CreateSolidBrush(kHighlight);
  const HGDIOBJ old = SelectObject(item.hDC, green);
  (void)ExtFloodFill(item.hDC, x, y, GetPixel(item.hDC, x, y), FLOODFILLSURFACE);
  // The old brush goes back first, because a brush must not be deleted while it is selected into a
  // device context.
  SelectObject(item.hDC, old);
  DeleteObject(green);
}
