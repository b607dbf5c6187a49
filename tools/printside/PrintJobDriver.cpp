#include "PrintJobDriver.h"

#include <cstdlib>

#include "driver/GOSFactory.h"
#include "driver/GPrinterKey.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/values/TextConversion.h"
#include "settings/extensions/GExtensionManager.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/GFontPlacement.h"
#include "writers/fonts/sources/GTrueTypeFont.h"

namespace printside {

namespace {

// Text of a job is in UTF-16 code units: the encoding the watermark's text graphic uses.
constexpr int32_t kWatermarkEncoding = 16;
constexpr int16_t kWatermarkDefaultResolution = 600;
constexpr uint16_t kWatermarkFirstCharacter = 32;
constexpr uint16_t kWatermarkLastCharacter = 0xFFFD;
// The parts of the settings the printer keeps in its data rather than in a DEVMODE.
constexpr int32_t kPrinterKeptParts[] = {attr::kPhysicalSettings, attr::kDriverData, attr::kExtensionRoot};

}  // namespace

PrintJobDriver::PrintJobDriver(const GPrinterKey& key) : GDriver(nullptr, nullptr), printer_(key.PrinterHandle()) {
  SetNames(key.PrinterName(), key.DriverName(), key.PortName());
  // The extensions' job-time hooks reach the job through the manager, as on the user
  // interface's side.
  SetExtensionManager(std::make_unique<GExtensionManager>(this));
  UpdateApplicationFlags();
}

// The extension manager refers to the object: it goes first.
PrintJobDriver::~PrintJobDriver() { SetExtensionManager(nullptr); }

OLWString PrintJobDriver::GetResourceModulePath() {
  OLWString dataFile;
  if (GOSFactory* factory = GOSFactory::Instance()) factory->GetDataFileName(dataFile, this);
  const uint32_t separator = dataFile.FindLastChar(u'\\');
  const OLWString fileName = GDriver::GetResourceModulePath();
  if (separator >= dataFile.Length() || fileName.IsEmpty()) return GNTDriver::GetResourceModulePath();
  return OLWString(dataFile.Data(), separator + 1) + fileName;
}

std::unique_ptr<GPrinterKey> PrintJobDriver::CreateKey() {
  return std::make_unique<GPrinterKey>(printer_, GetPrinterName(), GetDriverName(), GetPortName(), 0);
}

void PrintJobDriver::BindToPrinter(const GPrinterKey* key) {
  documentSettings_.reset();
  GJobDriver::BindToPrinter(key);
  if (key == nullptr) return;
  printer_ = key->PrinterHandle();
  if (key->PrinterName() != GetPrinterName()) ForgetPrinter();
  SetNames(key->PrinterName(), key->DriverName(), key->PortName());
  UpdateApplicationFlags();
}

int32_t PrintJobDriver::TakeDocument(const DEVMODEW* devMode) {
  documentSettings_.reset();
  const int32_t merged = SetDevMode(devMode);
  documentSettings_ = BuildDocumentSettings();
  ReloadSettings();
  return merged;
}

MPersistentObject* PrintJobDriver::GetDevModeSettings() {
  return documentSettings_ ? documentSettings_.get() : GNTDriver::GetDevModeSettings();
}

// The printer's settings (the handler's with the kept parts, built while no document
// settings stand in for the handler's) lend the parts the DEVMODE does not carry.
std::unique_ptr<MPersistentObject> PrintJobDriver::BuildDocumentSettings() {
  MPersistentObject* devModeSettings = GNTDriver::GetDevModeSettings();
  if (devModeSettings == nullptr) return nullptr;
  std::unique_ptr<MPersistentObject> settings(devModeSettings->DeepCopy());
  MPersistentObject* printerSettings = GetDefaultSettings();
  for (const int32_t id : kPrinterKeptParts) {
    MPersistentObject* part = printerSettings == nullptr ? nullptr : printerSettings->FindById(id);
    if (part != nullptr && settings->FindById(id) == nullptr) settings->Add(part->DeepCopy());
  }
  // The document's own custom size joins the spooler's forms in the sizes its pages can take.
  (void)RebuildCustomSizeList(settings.get());
  return settings;
}

GDownloadableFont* PrintJobDriver::MakeWatermarkFont(const pipeline::WatermarkDescription& description, float angle,
                                                     int32_t) {
  const int32_t height = std::abs(description.height);
  if (height == 0 || height > INT16_MAX || description.fontName.IsEmpty()) return nullptr;
  MPersistentObject* settings = Settings();
  MPersistentObject* printing = settings == nullptr ? nullptr : settings->FindById(attr::kPrintingSettings);
  const int16_t resolution = AttributeAccess::Value(printing, attr::kResolution).value_or(kWatermarkDefaultResolution);
  GFontDescriptor descriptor;
  descriptor.xResolution = descriptor.yResolution = resolution > 0 ? resolution : kWatermarkDefaultResolution;
  descriptor.size = static_cast<int16_t>(height);
  descriptor.weight = static_cast<uint32_t>(description.weight);
  descriptor.italic = description.italic;
  descriptor.glyphSelector = kWatermarkEncoding;
  descriptor.firstCharacter = kWatermarkFirstCharacter;
  descriptor.lastCharacter = kWatermarkLastCharacter;
  descriptor.xScale = descriptor.yScale = 1.0F;
  (void)WideToNarrow(description.fontName, descriptor.name);
  GFontPlacement placement;
  // The glyphs are turned by the angle and the text runs along it.
  placement.angleA = angle;
  placement.textAngle = angle;
  placement.requestedWeight = static_cast<int16_t>(description.weight);
  placement.italicRequested = description.italic;
  return new GTrueTypeFont(descriptor, placement, 0);
}

}  // namespace printside
