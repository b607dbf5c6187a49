#include "winnt40/GNTDriver.h"

#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "driver/GApplicationFlags.h"
#include "driver/GOSFactory.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentAssociation.h"
#include "model/values/TextConversion.h"
#include "pipeline/GPeripheral.h"
#include "platform/registry/RegistryApi.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/SpoolerRecords.h"
#include "platform/text/Locale.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTDevModeDriver.h"

namespace {

constexpr const char16_t* kDevModeSwitchKey = u"SOFTWARE\\Corvanne\\KZ FA Drivers";
constexpr const char16_t* kDevModeSwitchValue = u"EnableDevmodeAppflag";
constexpr const char16_t* kUserDevModeCache = u"Printers\\DevModes2";
constexpr const char16_t* kNoValue = u"<none>";
constexpr uint32_t kNoDword = 0xFFFFFFFF;
constexpr uint32_t kFarEastCodePages[] = {932, 936, 949, 950, 1361};
// What the event log says is shown in place of a damaged settings part.
constexpr const char16_t* kStandInText = u"The model's defaults are shown in its place.";
// The printer's default DEVMODE, as the event log names it when its private part is damaged.
constexpr const char16_t* kDevModeName = u"default DEVMODE";
constexpr const char16_t* kDevModeStandInText = u"Its public fields are shown over the model's defaults.";

// The named objects the settings keep in the printer's data, detached from the tree the
// DEVMODE carries, in the order they are stored.
constexpr int32_t kStoredParts[] = {attr::kExtensionRoot, attr::kDriverData, attr::kPhysicalSettings};

// The settings parts are stored under their attribute id in decimal, so id 12 has the name "12".
// The damage records use the same names.
OLWString DecimalText(int32_t id) { return OLWString(std::to_string(id).c_str(), OLWString::ascii); }

// The REG_DWORD of the name under the key, when there is one of that type.
std::optional<DWORD> ReadRegistryDword(HKEY root, const char16_t* keyPath, const char16_t* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  const LONG read = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  (void)RegCloseKey(key);
  // A value of another type or length counts as absent, so the switch lookup goes on to the next
  // hive.
  if (read != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value)) return std::nullopt;
  return value;
}

// The user's switch decides before the machine's; with neither, public-only DEVMODEs stay on.
bool IsDevModeAppFlagEnabled() {
  for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    if (const std::optional<DWORD> value = ReadRegistryDword(hive, kDevModeSwitchKey, kDevModeSwitchValue)) {
      return *value != 0;
    }
  }
  return true;
}

bool IsFarEastCodePage(UINT codePage) {
  for (uint32_t farEast : kFarEastCodePages) {
    if (codePage == farEast) return true;
  }
  return false;
}

// The preset name a driver name carries: the text before the blank that precedes the
// marker ("Z410 Series PCL 6" gives "Z410" for "series", "Z410 Series" for "pcl").
OLWString PresetNameIn(const OLWString& driverName, const char16_t* marker) {
  // The upper-case copy serves only for the search. The name is cut from the original text at the
  // same index, so it keeps its own letter case.
  const std::u16string upper = [&] {
    const OLWString text = OLWString::ToUpper(driverName);
    return std::u16string(text.Data(), text.Length());
  }();
  const OLWString upperMarker = OLWString::ToUpper(OLWString(marker));
  const size_t at = upper.find(std::u16string(upperMarker.Data(), upperMarker.Length()));
  // A marker at the very start has no name before it, and at - 1 would wrap around. In "Z410
  // Series PCL 6" the marker "series" is found at 5, so the first 4 characters are taken.
  if (at == std::u16string::npos || at == 0) return OLWString();
  return OLWString(driverName.Data(), static_cast<uint32_t>(at - 1));
}

// The target's type decides how the printer's data is read: a number for values and ranges, text
// for strings. A missing entry leaves the target as it was, and so does a target of another type.
// A stored 0xFFFFFFFF cannot be told from a missing number.
void OverrideFromPrinterData(GOSFactory& factory, GDriver& driver, MPersistentObject& target, const OLWString& name) {
  if (auto* value = dynamic_cast<GValueAttribute*>(&target)) {
    const uint32_t stored = factory.GetPrinterDword(&driver, name, kNoDword);
    if (stored != kNoDword) (void)value->SetValue(static_cast<int16_t>(stored));
  } else if (auto* text = dynamic_cast<GStringAttribute*>(&target)) {
    OLWString stored;
    factory.GetPrinterString(stored, &driver, name, OLWString(kNoValue));
    OLCString narrow;
    // Text that does not convert to the narrow form is dropped, and the target keeps its value.
    if (stored.CompareWithWString(kNoValue) != 0 && WideToNarrow(stored, narrow) != 0) text->SetValue(narrow);
  } else if (auto* range = dynamic_cast<GRangeAttribute*>(&target)) {
    const uint32_t stored = factory.GetPrinterDword(&driver, name, kNoDword);
    const auto value = static_cast<int32_t>(stored);
    // The check uses the full 32 bits before the value is narrowed to 16. With a range of 1 to 99,
    // a stored 65537 is refused here, while narrowing first would have turned it into 1.
    if (stored != kNoDword && value >= range->Min() && value <= range->Max()) {
      range->SetValue(static_cast<int16_t>(value));
    }
  }
}

// The printer opened by name for reading, closed again at the end; no handle when the
// name is empty or the printer cannot be opened.
class ReadOnlyPrinter {
 public:
  explicit ReadOnlyPrinter(const OLWString& name) {
    // A failed open sets the handle back to null, so the destructor does not close a handle that
    // was never opened.
    if (!name.IsEmpty() && !OpenPrinterW(const_cast<char16_t*>(name.Data()), &handle_, nullptr)) handle_ = nullptr;
  }
  // Two copies would close the same handle twice.
  ReadOnlyPrinter(const ReadOnlyPrinter&) = delete;
  ReadOnlyPrinter& operator=(const ReadOnlyPrinter&) = delete;
  ~ReadOnlyPrinter() {
    if (handle_ != nullptr) (void)ClosePrinter(handle_);
  }
  HANDLE Handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace

GNTDriver::GNTDriver() : GDriver(nullptr, nullptr), devModeDriver_(std::make_unique<GNTDevModeDriver>(*this)) {}

// The handler refers to the adapter: it goes first.
GNTDriver::~GNTDriver() { handler_.reset(); }

// Returns 1 when the settings now stand for the DEVMODE given, or for the printer's default when
// it is null, and otherwise the merge's result, where 0 is a failure. Whatever the result, a
// handler is in place afterwards.
int32_t GNTDriver::SetDevMode(const DEVMODEW* devMode) {
  if (handler_) {
    if (devMode != nullptr) {
      // The DEVMODE already in use needs no work: the handler and the change flags stay as they
      // are.
      if (handler_->IsSameDevMode(*devMode)) return 1;
    } else if (printerDefault_ == 1) {
      // A repeated request for the printer's default reads the printer's DEVMODE again but marks
      // only the papers as changed, not everything.
      RenewPrinterDefault();
      changeFlags_ |= kPapersChanged;
      return 1;
    }
  }
  printerDefault_ = devMode == nullptr ? 1 : 0;
  changeFlags_ = kAllChanged;
  ReplaceHandler();
  const bool tookPrinterDevMode = handler_->IsLoaded();
  if (tookPrinterDevMode) {
    TakePrinterDevMode();
  } else {
    // The printer has no DEVMODE of this driver. The fresh settings are packed into the handler,
    // and stored parts that do not exist yet are written.
    TakeFreshSettings(1);
  }
  int32_t result = 1;
  if (devMode != nullptr) result = handler_->MergeIn(devMode);
  // A merge that failed leaves settings the private part does not carry: the printer's
  // default stands instead.
  if (result == 0) RenewPrinterDefault();
  // This must follow the fallback, so that the offset comes from the handler that finally stands.
  if (GOSFactory* factory = GOSFactory::Instance()) factory->SetTimeOffset(handler_->GetTimeOffset());
  // The flag is renewed only when a caller's DEVMODE was merged over one the printer really had;
  // in the other cases it keeps its earlier value.
  if (tookPrinterDevMode && devMode != nullptr) emf_ = handler_->IsEmfDatatype() ? 1 : 0;
  return result;
}

int32_t GNTDriver::ReloadDevMode() { return ReloadHandler(0); }

// Answers 0 when the DEVMODE can be printed as it stands, and otherwise the field bits at which
// the check stopped. kUnreadableDevMode covers both a missing handler and a failed check that
// names no field. Duplex is examined separately, after the public fields have passed.
DWORD GNTDriver::PrintMismatch(const DEVMODEW& devMode) {
  if (!handler_) return kUnreadableDevMode;
  (void)LoadTrayBinMaps(nullptr);
  DWORD invalid = 0;
  if (handler_->ValidatePublic(devMode, GDevModeHandler::kStopAtFirst, invalid) == 0) {
    return invalid != 0 ? invalid : kUnreadableDevMode;
  }
  return handler_->AsksForDuplexItCannotPrint(devMode) ? DM_DUPLEX : 0;
}

int32_t GNTDriver::ReloadPrinterDevMode() { return ReloadHandler(1); }

// Reads the printer's DEVMODE again without the fallback to fresh settings. With an answer of 0
// the new handler is in place but did not load a DEVMODE from the printer.
int32_t GNTDriver::ReloadHandler(int32_t printerDefault) {
  printerDefault_ = printerDefault;
  changeFlags_ = kAllChanged;
  ReplaceHandler();
  return handler_->IsLoaded() ? 1 : 0;
}

MPersistentObject* GNTDriver::CachedWatermarkPool() const {
  return DefaultSettings() == nullptr ? nullptr : DefaultSettings()->FindById(attr::kWatermarkPool);
}

// Returns to the state before the first SetDevMode. With no handler left, the next call cannot
// take a shortcut and reads everything anew.
void GNTDriver::ForgetPrinter() {
  handler_.reset();
  SetDefaultSettings(nullptr);
  changeFlags_ = kAllChanged;
  printerDefault_ = 0;
  emf_ = 0;
}

void GNTDriver::ReplaceHandler() {
  handler_.reset();
  HANDLE printer = GetPrinterHandle();
  // A driver reached by the printer's name alone still reads the printer's own DEVMODE:
  // without it the handler would stand for the model's defaults.
  const ReadOnlyPrinter opened(printer == nullptr ? GetPrinterName() : OLWString());
  handler_ = std::make_unique<GNTDevModeHandler>(*devModeDriver_, printer != nullptr ? printer : opened.Handle());
  if (handler_->TookDamagedPrivatePart()) StandInForDamagedDevMode();
}

void GNTDriver::StandInForDamagedDevMode() {
  // A private part that does not unpack loses only what it carried: the public fields kept
  // beside it are laid over the defaults, read against the printer's own paper sources.
  TakePrinterDevMode();
  handler_->TakeOwnPublicFields();
  // Packed as every settings tree the handler is given. The DEVMODE this makes is what an
  // untouched sheet writes back, so that one is not stored over the damaged DEVMODE.
  std::unique_ptr<MPersistentObject> settings(handler_->GetSettings()->DeepCopy());
  SettingsAside aside;
  (void)PackIntoHandler(*settings, aside);
  DamagedStore().Report(OLWString(kDevModeName), OLWString(kDevModeStandInText));
  const std::span<const uint8_t> bytes = handler_->Bytes();
  // The bytes are recorded after packing, as they are what IsUnchangedDamagedDevMode later
  // compares with the handler's bytes.
  DamagedStore().SetStandInBytes(OLWString(kDevModeName), std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool GNTDriver::IsUnchangedDamagedDevMode() const {
  if (!handler_) return false;
  const std::span<const uint8_t> bytes = handler_->Bytes();
  return DamagedStore().IsUnchangedStandInBytes(OLWString(kDevModeName), std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool GNTDriver::HoldsDamagedDevMode() const { return DamagedStore().IsDamaged(OLWString(kDevModeName)); }

void GNTDriver::DevModeStored() { DamagedStore().Mended(OLWString(kDevModeName)); }

void GNTDriver::TakePrinterDevMode() {
  // The tray maps are loaded from the physical settings stored for the printer, as the DEVMODE
  // does not carry them. With none stored, the maps are left alone.
  if (std::unique_ptr<MPersistentObject> physical = LoadSettingsObject(attr::kPhysicalSettings)) {
    (void)LoadTrayBinMaps(physical.get());
  }
}

void GNTDriver::RenewPrinterDefault() {
  printerDefault_ = 1;
  ReplaceHandler();
  // A printer without a DEVMODE of this driver has the fresh settings as its default; they
  // were stored with the first handler, so they are only packed again.
  if (!handler_->IsLoaded()) TakeFreshSettings(0);
}

// With save set to 1, the stored parts are settled first: existing ones replace the fresh ones and
// missing ones are written. ApplySettings is therefore told not to store anything itself.
void GNTDriver::TakeFreshSettings(int32_t save) {
  std::unique_ptr<MPersistentObject> settings(CreateDocumentSettings());
  if (!settings) return;
  if (save == 1) KeepStoredParts(*settings);
  (void)ApplySettings(settings.get(), 0);
}

// Each part has one of three outcomes: an intact stored part replaces the fresh one, a damaged one
// is left in storage, and a missing one is written from the fresh settings.
void GNTDriver::KeepStoredParts(MPersistentObject& settings) {
  for (int32_t id : kStoredParts) {
    if (std::unique_ptr<MPersistentObject> stored = LoadSettingsObject(id)) {
      // The fresh part is removed and freed first, or the tree would hold two children with the
      // same id.
      std::unique_ptr<MPersistentObject>(settings.RemoveById(id)).reset();
      settings.Add(stored.release());
      continue;
    }
    // A damaged part is left as it is: the fresh one only stands in for it.
    if (DamagedStore().IsDamaged(DecimalText(id))) continue;
    MPersistentObject* fresh = settings.FindById(id);
    // If the fresh settings lack the part too, an empty one is stored under its id, so that the
    // next load finds something.
    GState empty(id);
    (void)StoreSettingsPart(fresh != nullptr ? *fresh : empty);
    changeFlags_ |= kDefaultsChanged;
  }
}

bool GNTDriver::StoreSettingsPart(MPersistentObject& part) {
  return part.Id() == attr::kDriverData ? SaveDriverData(part) : StoreUnlessStandIn(part);
}

bool GNTDriver::StoreUnlessStandIn(const MPersistentObject& part) {
  const OLWString name = DecimalText(part.Id());
  if (DamagedStore().IsUnchangedStandIn(name, part)) return true;
  if (!SaveSettingsObject(part)) return false;
  DamagedStore().Mended(name);
  return true;
}

// Reduces the tree to what the DEVMODE carries and refreshes the handler from it. The UI state and
// stored parts move to aside, from where the caller may put them back. The custom sizes and serial
// numbers are cleared for good. Fails for a tree that is not an attribute composite.
bool GNTDriver::PackIntoHandler(MPersistentObject& settings, SettingsAside& aside) {
  aside.uiState.reset(settings.RemoveById(attr::kUIState));
  aside.storedParts.clear();
  // A missing part leaves a null entry, so the positions in the list keep matching kStoredParts.
  for (int32_t id : kStoredParts) aside.storedParts.emplace_back(settings.RemoveById(id));
  if (MPersistentObject* sizes = settings.FindById(attr::kCustomMediaSizes)) sizes->RemoveAll();
  settings.ClearSerialNumbers();
  const auto* composite = dynamic_cast<const GAttributeComposite*>(&settings);
  return composite != nullptr && handler_->Refresh(composite) != 0;
}

// Packs the caller's tree into the handler and, with save set to 1, stores the detached parts. The
// tree remains the caller's and gets its parts back even when packing or storing fails. Returns 1
// only if both succeeded.
int32_t GNTDriver::ApplySettings(MPersistentObject* settings, int32_t save) {
  if (settings == nullptr || !handler_) return 0;
  (void)LoadTrayBinMaps(settings);
  SettingsAside aside;
  const bool packed = PackIntoHandler(*settings, aside);
  bool stored = true;
  for (size_t i = 0; i < aside.storedParts.size(); ++i) {
    std::unique_ptr<MPersistentObject>& part = aside.storedParts[i];
    // An empty part takes the place of a missing one, so the tree ends up with all the stored
    // parts whatever it came with.
    if (!part) part = std::make_unique<GState>(kStoredParts[i]);
    // The store call stands before the && so that one failed part does not keep the later ones
    // from being stored.
    if (save == 1) stored = StoreSettingsPart(*part) && stored;
  }
  if (aside.uiState) settings->Add(aside.uiState.release());
  for (auto& part : aside.storedParts) settings->Add(part.release());
  // The defaults are built from the stored parts and the DEVMODE's settings: once they are
  // stored, the defaults built before are out of date.
  if (save == 1) changeFlags_ |= kDefaultsChanged;
  return stored && packed ? 1 : 0;
}

std::unique_ptr<MPersistentObject> GNTDriver::LoadSettingsObject(int32_t id) {
  // An object that loads but is not derived from the attribute composite is not accepted as a
  // settings part.
  return DamagedStore().Load(DecimalText(id), OLWString(kStandInText), [](const MPersistentObject& object) {
    return object.IsDerivedFrom(GAttributeComposite::kClassId);
  });
}

bool GNTDriver::SaveSettingsObject(const MPersistentObject& composite) {
  return SaveNamedSettings(DecimalText(composite.Id()), composite);
}

bool GNTDriver::SaveNamedSettings(const OLWString& name, const MPersistentObject& settings) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return false;
  // The serial numbers are cleared on a copy, as the caller's object is const and must keep its
  // own.
  const std::unique_ptr<MPersistentObject> unnumbered(settings.DeepCopy());
  if (!unnumbered) return false;
  unnumbered->ClearSerialNumbers();
  return factory->SaveNamedObject(this, name, *unnumbered);
}

// Lays values from the printer's data over the physical settings. The configuration's map pairs an
// attribute id with the name of a printer data value, and the id picks the attribute to change.
// Entries with an unknown id, a missing name or a name that does not convert are skipped.
void GNTDriver::ApplyPrinterDataOverrides(MPersistentObject* settings) {
  MPersistentObject* physical = settings == nullptr ? nullptr : settings->FindById(attr::kPhysicalSettings);
  MPersistentObject* configuration = GetConfiguration();
  GOSFactory* factory = GOSFactory::Instance();
  if (physical == nullptr || configuration == nullptr || factory == nullptr) return;
  if (MPersistentObject* map = configuration->FindById(attr::kPrinterDataSettingsMap)) {
    std::unique_ptr<MCountedPtrIterator> entries(map->NewIterator());
    while (entries->Advance()) {
      const auto* entry = dynamic_cast<const MPersistentAssociation*>(entries->Current());
      const auto* key = entry == nullptr ? nullptr : dynamic_cast<const GValueAttribute*>(entry->Key());
      const auto* name = entry == nullptr ? nullptr : dynamic_cast<const GStringAttribute*>(entry->Value());
      MPersistentObject* target = key == nullptr ? nullptr : physical->FindById(key->Value());
      OLWString valueName;
      if (target == nullptr || name == nullptr || NarrowToWide(name->Value(), valueName) == 0) continue;
      OverrideFromPrinterData(*factory, *this, *target, valueName);
    }
  }
  (void)AttributeAccess::SetValue(configuration, attr::kFarEastCodePage, IsFarEastCodePage(GetOEMCP()) ? 1 : 0);
}

void GNTDriver::UpdateApplicationFlags() {
  uint32_t flags = GApplicationFlags::Get();
  // The registry is asked only when a public-only bit is set. A switch value of 0 clears those
  // bits, and GetDevModeSize then answers the full size.
  if ((flags & kPublicOnlyFlags) != 0 && !IsDevModeAppFlagEnabled()) flags &= ~kPublicOnlyFlags;
  SetApplicationFlags(flags);
}

// Builds a complete settings tree from copies of the configuration's defaults and the printer's
// default job and page states. The caller owns the result, which is null when the configuration
// has no defaults.
MPersistentObject* GNTDriver::CreateDocumentSettings() {
  MPersistentObject* configuration = GetConfiguration();
  MPersistentObject* defaults = configuration == nullptr ? nullptr : configuration->FindById(attr::kDefaultSettings);
  if (defaults == nullptr) return nullptr;
  std::unique_ptr<MPersistentObject> result(defaults->DeepCopy());
  result->SetId(attr::kDocumentSettings);
  const auto* printer = dynamic_cast<const GPeripheral*>(GetPrinter());
  if (MPersistentObject* state = printer == nullptr ? nullptr : printer->GetDefaultState()) {
    if (MPersistentObject* job = state->FindById(attr::kJobState)) {
      std::unique_ptr<MPersistentObject> printing(job->DeepCopy());
      // The default state's page media is replaced by the paper size usual for the locale.
      std::unique_ptr<MPersistentObject>(printing->RemoveById(attr::kPageMedia)).reset();
      printing->Add(new GValueAttribute(GetDefaultMediaForLocale(), attr::kPaperSize));
      printing->SetId(attr::kPrintingSettings);
      result->Add(printing.release());
    }
    if (MPersistentObject* page = state->FindById(attr::kPageState)) {
      std::unique_ptr<MPersistentObject> pageSettings(page->DeepCopy());
      pageSettings->SetId(attr::kPageSettings);
      result->Add(pageSettings.release());
    }
  }
  // The order sets the precedence: the printer's data is applied after the preset and so wins
  // where both set the same attribute.
  ApplyPreset(*result);
  ApplyPrinterDataOverrides(result.get());
  // The user's custom sizes live in the spooler's forms: the settings list them afresh.
  (void)RebuildCustomSizeList(result.get());
  return result.release();
}

void GNTDriver::ApplyPreset(MPersistentObject& settings) {
  auto* target = dynamic_cast<GAttribute*>(&settings);
  if (target == nullptr) return;
  // A "Base" entry in the printer's data names the preset outright. The driver's name is consulted
  // only without one, even if the named preset is not found.
  const OLWString base = Services()->GetPrinterString(*this, OLWString(u"Base"), OLWString(kNoValue));
  if (base.CompareWithWString(kNoValue) != 0) {
    (void)FindNamedEntry(base, target);
    return;
  }
  const bool byFamily = AttributeAccess::Value(GetConfiguration(), attr::kPersonalityFlags) == 1;
  const OLWString preset = PresetNameIn(GetDriverName(), byFamily ? u"series" : u"pcl");
  if (!preset.IsEmpty()) (void)FindNamedEntry(preset, target);
}

MPersistentObject* GNTDriver::GetDefaultSettings() {
  // A rebuild puts another tree in place, so callers should ask again after a change and not hold
  // on to the pointer.
  if (DefaultSettings() == nullptr || (changeFlags_ & kDefaultsChanged) != 0) SetDefaultSettings(BuildDefaultSettings());
  return DefaultSettings();
}

// Combines a copy of the DEVMODE's settings with the parts stored apart from it. Without a handler
// it falls back to fresh document settings. The caller owns the result.
MPersistentObject* GNTDriver::BuildDefaultSettings() {
  std::unique_ptr<MPersistentObject> physical = LoadSettingsObject(attr::kPhysicalSettings);
  if (physical) (void)LoadTrayBinMaps(physical.get());
  std::unique_ptr<MPersistentObject> result;
  if (MPersistentObject* current = GetDevModeSettings()) {
    result.reset(current->DeepCopy());
    // The model's defaults, made only when a stored part is missing or damaged: they stand
    // in for that part alone, and everything intact is used as it is.
    std::unique_ptr<MPersistentObject> fresh;
    std::unique_ptr<MPersistentObject> parts[] = {std::move(physical), LoadSettingsObject(attr::kDriverData),
                                                  LoadSettingsObject(attr::kExtensionRoot)};
    // The ids must stay in the same order as the parts above, as the index pairs them; the driver
    // data is also picked by its position, 1.
    const int32_t ids[] = {attr::kPhysicalSettings, attr::kDriverData, attr::kExtensionRoot};
    for (size_t i = 0; i < std::size(parts); ++i) {
      if (!parts[i]) parts[i] = DefaultPart(ids[i], fresh);
    }
    MPersistentObject& driverData = *parts[1];
    if (localWatermarks_ == 1) MergeLocalWatermarks(MarkSharedWatermarks(&driverData));
    for (auto& part : parts) {
      RememberStandIn(*part);
      result->Add(part.release());
    }
    (void)RebuildCustomSizeList(result.get());
  }
  if (!result) result.reset(CreateDocumentSettings());
  ClearChangeFlags(kDefaultsChanged);
  return result.release();
}

// The caller keeps the fresh settings between calls, so several missing parts are taken from one
// tree. Each part is moved out of it, and an empty part is returned when the tree has none.
std::unique_ptr<MPersistentObject> GNTDriver::DefaultPart(int32_t id, std::unique_ptr<MPersistentObject>& fresh) {
  if (!fresh) fresh.reset(CreateDocumentSettings());
  std::unique_ptr<MPersistentObject> part(fresh ? fresh->RemoveById(id) : nullptr);
  return part ? std::move(part) : std::make_unique<GState>(id);
}

void GNTDriver::RememberStandIn(const MPersistentObject& part) {
  const OLWString name = DecimalText(part.Id());
  if (!DamagedStore().IsDamaged(name)) return;
  if (part.Id() == attr::kDriverData && localWatermarks_ == 1) {
    DamagedStore().SetStandIn(name, *SharedDriverData(part));
  } else {
    DamagedStore().SetStandIn(name, part);
  }
}

MPersistentObject* GNTDriver::GetDevModeSettings() { return handler_ ? handler_->GetSettings() : nullptr; }

// Any public-only bit selects the short size. With flag 1, that answer also trims the user's
// cached DEVMODE for this printer, so the call is not a plain query.
uint32_t GNTDriver::GetDevModeSize(int32_t flag) {
  if ((GetApplicationFlags() & kPublicOnlyFlags) == 0) return kFullDevModeSize;
  if (flag == 1) TrimUserDevModeCache();
  return kPublicDevModeSize;
}

// Cuts the DEVMODE cached for this printer in the user's registry down to its public part. An
// entry that is missing, not binary or already short enough is left alone.
void GNTDriver::TrimUserDevModeCache() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserDevModeCache, 0, KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  std::vector<BYTE> bytes(kFullDevModeSize);
  DWORD type = 0;
  // An entry larger than the full DEVMODE does not fit the buffer, so the query fails and the
  // entry stays untouched.
  DWORD size = kFullDevModeSize;
  const OLWString& name = GetPrinterName();
  if (RegQueryValueExW(key, name.Data(), nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS && type == REG_BINARY &&
      size > kPublicDevModeSize) {
    auto put16 = [&](size_t at, uint16_t value) {
      bytes[at] = static_cast<BYTE>(value);
      bytes[at + 1] = static_cast<BYTE>(value >> 8);
    };
    // Both size fields must match the shortened entry, or a reader would expect private data after
    // its end.
    put16(offsetof(DEVMODEW, dmSize), static_cast<uint16_t>(kPublicDevModeSize));
    put16(offsetof(DEVMODEW, dmDriverExtra), 0);
    (void)RegSetValueExW(key, name.Data(), 0, REG_BINARY, bytes.data(), kPublicDevModeSize);
  }
  (void)RegCloseKey(key);
}

OLWString GNTDriver::GetResourceModulePath() { return InModuleDirectory(GDriver::GetResourceModulePath()); }

OLWString GNTDriver::InModuleDirectory(const OLWString& fileName) {
  GOSFactory* factory = GOSFactory::Instance();
  OLWString directory;
  if (factory != nullptr) factory->GetModuleDirectory(directory);
  // Without a known directory the bare file name is returned. A null factory leaves the directory
  // empty, so this return also protects the use of the factory below.
  if (directory.IsEmpty() || fileName.IsEmpty()) return fileName;
  const char16_t separator[] = {factory->GetPathSeparator(), 0};
  return directory + OLWString(separator) + fileName;
}

// Asks for the size first, then for the record itself. The record's string pointers point into the
// same buffer, so the vector must outlive every use of them. An empty result means failure,
// including a record that grew between the two calls.
std::vector<BYTE> GNTDriver::ReadPrinterRecord(HANDLE printer) {
  DWORD needed = 0;
  (void)GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> record(needed);
  if (!GetPrinterW(printer, 2, record.data(), needed, &needed)) return {};
  return record;
}

int32_t GNTDriver::IsRemotePrinter() {
  const std::vector<BYTE> record = GetPrinterRecord();
  // The spooler gives a server name only for a printer reached through a server. A record that
  // could not be read counts as local.
  return !record.empty() && reinterpret_cast<const PRINTER_INFO_2W*>(record.data())->pServerName != nullptr ? 1 : 0;
}
