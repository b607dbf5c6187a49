/*
 * Holds one printer's model, settings and resource mappings, and answers questions about them by
 * searching the model's tree. A pristine model and mappings are kept beside working copies, so
 * that binding to a printer can start afresh. LoadTrayBinMaps then changes the working copies: it
 * applies the physical settings, lays the stored maps over them and marks the paper devices that
 * are installed. The lookups go from the printer to its attributes, the configuration, and on to
 * the pools inside it.
 */
#include "driver/GDriver.h"

#include "driver/FactoryServices.h"
#include "driver/GPrinterKey.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/TreeLookup.h"
#include "model/media/GMediaPool.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "model/values/TextConversion.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/filters/spooling/GCopyPageFilter.h"

namespace {

// The class of the page-description writers' base.
constexpr uint16_t kPageDescriptionDeviceClass = 765;

// The tray number of the envelope feeder's tray, which EnvFeeder installs.
constexpr int16_t kEnvelopeFeederTray = 5;

// Settings values that live in two containers and are kept equal: n-up choices of the
// printing settings copied into the n-up settings.
struct SettingsLink {
  // Ids of the value and of the container searched for it, on the side read and on the side
  // written.
  int32_t sourceAttribute;
  int32_t sourceContainer;
  int32_t destinationAttribute;
  int32_t destinationContainer;
};

constexpr SettingsLink kSettingsLinks[] = {
    {attr::kNUpChoice, attr::kPrintingSettings, attr::kNUpChoice, attr::kNUpSettings},
    {attr::kNUpBordersChoice, attr::kPrintingSettings, attr::kNUpBordersChoice, attr::kNUpSettings},
    {attr::kNUpPageOrderChoice, attr::kPrintingSettings, attr::kNUpPageOrderChoice, attr::kNUpSettings},
};

GPeripheral* AsPeripheral(MPersistentObject* object) { return dynamic_cast<GPeripheral*>(object); }

GResourceMappingList* CopyOf(const GResourceMappingList* mappings) {
  return mappings == nullptr ? nullptr : dynamic_cast<GResourceMappingList*>(mappings->DeepCopy());
}

// Null both for a null object and for one that is not a peripheral, so lookups can be chained
// without a check at each step.
MPersistentObject* AttributesOf(MPersistentObject* object) {
  GPeripheral* peripheral = AsPeripheral(object);
  return peripheral == nullptr ? nullptr : peripheral->GetAttributes();
}

bool SameText(const OLCString* text, const OLCString& other) {
  return text != nullptr && text->CompareWithString(other) == 0;
}

// The first tray of the device's selected configuration, or null.
GTray* FirstTray(GPaperHandlingDevice& device) {
  std::unique_ptr<MCountedPtrIterator> items(device.NewIterator());
  while (items->Advance()) {
    // Items that are not trays are passed over.
    if (auto* tray = dynamic_cast<GTray*>(items->Current())) return tray;
  }
  return nullptr;
}

void SelectIfPresent(GPaperHandlingDevice& device, std::optional<int16_t> number) {
  // The sign is checked before the cast, since -1 would turn into configuration 65535. A number
  // the device does not offer leaves its selection alone.
  if (number && *number >= 0 && device.HasConfiguration(static_cast<uint16_t>(*number))) {
    (void)device.SelectConfiguration(static_cast<uint16_t>(*number));
  }
}

bool EqualIgnoringCase(const OLWString& a, const OLWString& b) {
  return OLWString::ToUpper(a) == OLWString::ToUpper(b);
}

}  // namespace

// Services are borrowed and must outlive the driver, while the extension registrar is owned.
GDriver::GDriver(DriverServices* services, std::unique_ptr<ExtensionRegistrar> extensions)
    : services_(services != nullptr ? services : &FactoryServices::Shared()), extensions_(std::move(extensions)) {}

GDriver::~GDriver() = default;

void GDriver::SetNames(const OLWString& printer, const OLWString& driver, const OLWString& port) {
  printerName_ = printer;
  driverName_ = driver;
  portName_ = port;
}

// Takes ownership; LoadTrayBinMaps falls back on these settings when it is given none.
void GDriver::SetDefaultSettings(MPersistentObject* settings) { defaultSettings_.reset(settings); }

// Takes ownership of the model as the pristine one and works on a deep copy, so later changes to
// model_ never reach the original.
void GDriver::SetModel(GPeripheral* model) {
  restoredModel_.reset(model);
  model_.reset(model == nullptr ? nullptr : AsPeripheral(model->DeepCopy()));
  // Makes the next IsColorDevice read the new model.
  rebound_ = 1;
}

uint16_t GDriver::UpdateFromDevice(int32_t) { return kNoDeviceSession; }

std::unique_ptr<GPrinterKey> GDriver::CreateKey() { return nullptr; }

void GDriver::SetSourceMappings(GResourceMappingList* mappings) {
  restoredSourceMappings_.reset(mappings);
  sourceMappings_.reset(CopyOf(mappings));
}

// Throws away what the previous printer's settings and stored maps did to the model and mappings
// by copying the pristine ones again. Pointers obtained earlier from the old model are invalid
// afterwards. LoadTrayBinMaps has to run again to apply this printer's settings.
void GDriver::BindToPrinter(const GPrinterKey*) {
  rebound_ = 1;
  symmetricPool_.reset();
  if (restoredModel_) model_.reset(AsPeripheral(restoredModel_->DeepCopy()));
  sourceMappings_.reset(CopyOf(restoredSourceMappings_.get()));
}

// Reads the model once after each rebinding and answers from colorDevice_ until the next. A model
// without the attribute leaves the previous answer standing.
int32_t GDriver::IsColorDevice() {
  if (rebound_ != 0) {
    if (const std::optional<int16_t> color = AttributeAccess::Value(AttributesOf(model_.get()), attr::kColorDevice)) {
      colorDevice_ = *color;
    }
    rebound_ = 0;
  }
  return colorDevice_;
}

MPersistentObject* GDriver::GetPrinter() const { return model::FindIn(model_.get(), attr::kPrinter); }

MPersistentObject* GDriver::GetConfiguration() const { return AttributesOf(GetPrinter()); }

// Searches by base class, so whichever page-description writer the printer holds is found.
GPeripheral* GDriver::GetPageDescriptionDevice() const {
  MPersistentObject* printer = GetPrinter();
  return printer == nullptr ? nullptr : AsPeripheral(printer->FindDerivedFrom(kPageDescriptionDeviceClass));
}

GMediaPool* GDriver::GetConfiguredMediaPool() const {
  return dynamic_cast<GMediaPool*>(model::FindIn(GetConfiguration(), attr::kMediaPool));
}

MPersistentObject* GDriver::GetBinPool() const { return model::FindIn(GetConfiguration(), attr::kBinPool); }

uint16_t GDriver::GetFarEastCodePage() const {
  // The attribute is a signed 16-bit value, so the cast restores numbers above 32767: -535 reads
  // as 65001. A missing attribute gives 0.
  return static_cast<uint16_t>(AttributeAccess::Value(GetConfiguration(), attr::kFarEastCodePage).value_or(0));
}

// The presence of the copy page filter anywhere in the model is the whole test.
bool GDriver::MakesCollatedSetsOnHost() const {
  return model_ != nullptr && model_->FindByClassId(GCopyPageFilter::kClassId) != nullptr;
}

// Returns 0 with nothing changed when there are neither given nor default settings, otherwise 1,
// whatever was found to apply.
int32_t GDriver::LoadTrayBinMaps(MPersistentObject* settings) {
  MPersistentObject* chosen = settings != nullptr ? settings : defaultSettings_.get();
  if (chosen == nullptr) return 0;
  // The caller may pass the physical settings themselves or a larger tree that contains them.
  MPersistentObject* physical =
      chosen->Id() == attr::kPhysicalSettings ? chosen : chosen->FindById(attr::kPhysicalSettings);
  ApplyPhysicalSettings(physical);
  // Must come before the devices are installed: it may replace the whole bin pool, and installed
  // marks set on the old pool would be lost with it.
  LayStoredMaps();
  InstallPaperHandlingDevices(physical);
  MPersistentObject* configuration = GetConfiguration();
  // Looked up here rather than handed on from the steps above, which find their own containers.
  MPersistentObject* device = model::FindIn(configuration, attr::kDeviceConfiguration);
  AttributeAccess::CopyValue(physical, attr::kJobRetentionAvailable, device, attr::kJobRetentionAvailable);
  AttributeAccess::CopyValue(physical, attr::kScaleFromLargePaper, configuration, attr::kScaleFromLargePaper);
  AttributeAccess::CopyValue(physical, attr::kPhysicalItem976, device, attr::kPhysicalItem976);
  return 1;
}

void GDriver::ApplyPhysicalSettings(MPersistentObject* physical) {
  MPersistentObject* configuration = GetConfiguration();
  MPersistentObject* device = model::FindIn(configuration, attr::kDeviceConfiguration);
  MPersistentObject* pdl = AttributesOf(model::FindIn(GetPrinter(), attr::kPDLDevice));
  // The page-description device gets its own copy of the workspace setting first, so that the copy
  // below has an attribute to write to. One already there is kept, which stops repeated calls from
  // adding more.
  if (pdl != nullptr && pdl->FindById(attr::kDriverWorkSpaceSetting) == nullptr) {
    if (MPersistentObject* workspace = model::FindIn(device, attr::kDriverWorkSpaceSetting)) {
      pdl->Add(workspace->DeepCopy());
    }
  }
  AttributeAccess::CopyValue(physical, attr::kDriverWorkSpace, pdl, attr::kDriverWorkSpaceSetting);
  AttributeAccess::CopyValue(physical, attr::kMemory, device, attr::kInstalledMemory);
  AttributeAccess::CopyValue(physical, attr::kScannerChoice, device, attr::kScannerInstalled);
  AttributeAccess::CopyValue(physical, attr::kDuplexUnit, device, attr::kDuplexUnitInstalled);
  AttributeAccess::CopyValue(physical, attr::kManualDuplex, configuration, attr::kManualDuplex);
  AttributeAccess::CopyValue(physical, attr::kCollationUnit, device, attr::kMopierInstalled);
  AttributeAccess::CopyValue(physical, attr::kOutputAccessoryInstalled, configuration, attr::kOutputAccessoryInstalled);
  // Only 1 means installed; any other value, such as 2, is written as 0. Without the setting the
  // device keeps its value.
  if (const std::optional<int16_t> disk = AttributeAccess::Value(physical, attr::kPrinterHardDisk)) {
    (void)AttributeAccess::SetValue(device, attr::kHardDiskInstalled, *disk == 1 ? 1 : 0);
  }
  AttributeAccess::CopyValue(physical, attr::kFontDIMMInstalled, pdl, attr::kFontDIMMInstalled);
}

// Lays the maps saved in the printer's data over the model's own. Each one is optional: when it is
// missing or its target is not in the model, the model's version stays.
void GDriver::LayStoredMaps() {
  auto load = [&](const char16_t* name) {
    return std::unique_ptr<MPersistentObject>(services_->LoadNamedObject(*this, OLWString(name), 0));
  };
  MPersistentObject* device = model::FindIn(GetConfiguration(), attr::kDeviceConfiguration);
  if (auto binPool = load(u"ZIRBinPool"); binPool && device != nullptr) {
    (void)device->ReplaceById(attr::kBinPool, binPool.get());
  }
  if (auto trayMap = load(u"DODORTrayMap")) {
    // Only an object of the right class is taken over; any other is deleted with trayMap. The
    // pristine mappings are untouched, so the next binding drops this map.
    if (auto* mappings = dynamic_cast<GResourceMappingList*>(trayMap.get())) {
      (void)trayMap.release();  // this printer's source mappings now
      sourceMappings_.reset(mappings);
    }
  }
  // Each stored map belongs to one device of the printer and replaces the map of that id within
  // the device's resource maps.
  const struct {
    const char16_t* name;
    int32_t device;
    int32_t map;
  } deviceMaps[] = {{u"DEKPDLTrayMap", attr::kPDLDevice, attr::kPDLTrayMap},
                    {u"DEKPJLBinMap", attr::kPJLDevice, attr::kPJLBinMap}};
  for (const auto& deviceMap : deviceMaps) {
    auto stored = load(deviceMap.name);
    MPersistentObject* maps =
        model::FindIn(AttributesOf(model::FindIn(GetPrinter(), deviceMap.device)), attr::kResourceMaps);
    if (stored && maps != nullptr) (void)maps->ReplaceById(deviceMap.map, stored.get());
  }
}

// Decides for each device of the bin pool whether it is installed and which of its configurations
// is selected. Fixed devices only get a configuration, output devices are matched by name, and
// optional input devices by name or by the envelope feeder's tray.
void GDriver::InstallPaperHandlingDevices(MPersistentObject* physical) {
  const OLCString* accessoryBins = AttributeAccess::String(physical, attr::kAccessoryOutputBins);
  const OLCString* paperSources = AttributeAccess::String(physical, attr::kOptionalPaperSources);
  // This and trayCount are not const because a device that uses them up resets them.
  std::optional<int16_t> envelopeFeeder = AttributeAccess::Value(physical, attr::kEnvFeeder);
  const std::optional<int16_t> tray1 = AttributeAccess::Value(physical, attr::kTray1Installed);
  std::optional<int16_t> trayCount = AttributeAccess::Value(physical, attr::kOptionalTrayCount);
  MPersistentObject* binPool =
      model::FindIn(model::FindIn(GetConfiguration(), attr::kDeviceConfiguration), attr::kBinPool);
  if (binPool == nullptr) return;
  std::unique_ptr<MCountedPtrIterator> devices(binPool->NewIterator());
  while (devices->Advance()) {
    auto* device = dynamic_cast<GPaperHandlingDevice*>(devices->Current());
    if (device == nullptr) continue;
    // A device that is not optional is never marked; tray 1's setting matters only where there is
    // a choice of configurations.
    if (device->IsOptional() == 0) {
      if (device->ConfigurationCount() > 1) SelectIfPresent(*device, tray1);
    } else if (device->DeviceType() == GPaperHandlingDevice::kOutputDevice) {
      // The name is not used up here, so every output device of that name is installed.
      const bool installed = SameText(accessoryBins, device->Name());
      (void)device->SetInstalled(installed ? 1 : 0);
      if (installed) SelectIfPresent(*device, AttributeAccess::Value(physical, attr::kDeviceInstalled));
    } else {
      (void)device->SetInstalled(0);
      // The device was just marked as not installed, so one left over from earlier settings does
      // not stay on; only a match below turns it on again.
      if (SameText(paperSources, device->Name())) {
        (void)device->SetInstalled(1);
        if (device->ConfigurationCount() > 1) SelectIfPresent(*device, trayCount);
        paperSources = nullptr;  // used up: no later device matches them
        trayCount.reset();
      }
      // Read after the selection above, since the first tray depends on the configuration chosen.
      GTray* first = FirstTray(*device);
      if (envelopeFeeder && *envelopeFeeder == 1 && first != nullptr && first->TrayNumber() == kEnvelopeFeederTray) {
        (void)device->SetInstalled(1);
        // Used up as well, so only the first device with that tray is installed as the feeder.
        envelopeFeeder.reset();
      }
    }
  }
}

// An empty name is a query: it returns the configuration's allowed value and registers nothing.
// With a name, flag 0 registers the extension and any other flag removes it, provided extensions
// are allowed and a registrar is present.
uint16_t GDriver::RegisterExtension(const OLCString& name, int32_t flag) {
  const auto allowed =
      static_cast<uint16_t>(AttributeAccess::Value(GetConfiguration(), attr::kExtensionsAllowed).value_or(0));
  if (name.Length() == 0) return allowed;
  if (allowed == 0 || extensions_ == nullptr) return kExtensionsNotAllowed;
  return flag == 0 ? extensions_->Register(name) : extensions_->Remove(name);
}

// The path is empty when the configuration names no module file.
OLWString GDriver::GetResourceModulePath() {
  OLWString path;
  if (const OLCString* file = AttributeAccess::String(GetConfiguration(), attr::kResourceModuleFile)) {
    (void)NarrowToWide(*file, path);
  }
  return path;
}

// Searches the bundles for the first whose name matches without regard to case, and copies its
// document settings into the target.
int32_t GDriver::FindNamedEntry(const OLWString& name, GAttribute* target) {
  MPersistentObject* bundles = model::FindIn(GetConfiguration(), attr::kBundleList);
  if (bundles == nullptr) return 0;
  std::unique_ptr<MCountedPtrIterator> entries(bundles->NewIterator());
  while (entries->Advance()) {
    MPersistentObject* bundle = entries->Current();
    const OLCString* bundleName = AttributeAccess::String(bundle, attr::kBundleName);
    // A bundle without a name can never match, not even an empty name.
    if (bundleName == nullptr) continue;
    OLWString wide;
    (void)NarrowToWide(*bundleName, wide);
    if (!EqualIgnoringCase(wide, name)) continue;
    auto* settings = dynamic_cast<GAttribute*>(model::FindIn(bundle, attr::kDocumentSettings));
    // The answer 1 means that the name exists; it is given even when there is no target or the
    // bundle has no settings to copy.
    if (settings != nullptr && target != nullptr) target->AssignFrom(settings);
    return 1;
  }
  return 0;
}

// Copies each linked value whose two containers are both present, skips the others, and returns
// the destination tree in either case.
MPersistentObject* GDriver::CopyLinkedSettings(MPersistentObject* from, MPersistentObject* to) {
  for (const SettingsLink& link : kSettingsLinks) {
    MPersistentObject* source = model::FindIn(from, link.sourceContainer);
    MPersistentObject* destination = model::FindIn(to, link.destinationContainer);
    if (source != nullptr && destination != nullptr) {
      AttributeAccess::CopyValue(source, link.sourceAttribute, destination, link.destinationAttribute);
    }
  }
  return to;
}
