/*
 * Moves an administrator's choices between the configuration library and a printer's settings
 * tree, one feature key at a time. SetContextPath has to run before IsStale, which looks up the
 * registry under the names derived there. The import and export walks turn each known key into a
 * short-lived handler that works on the shared tree, and imports also share one change list.
 * Reported changes set a flag, and the flags decide what follows: tray maps after physical
 * changes, resolution fitting after printing changes, a date stamp after either. The change list
 * is stored on destruction if a printing import changed something.
 */
#include "settings/admin/GDMCUpdater.h"

#include <cstdio>
#include <functional>

#include "driver/GDriver.h"
#include "driver/GOSFactory.h"
#include "driver/GTimeRecord.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/GDMCAccessoryTextFeature.h"
#include "settings/admin/GDMCBookletPrintingChoiceFeature.h"
#include "settings/admin/GDMCBundlesFeature.h"
#include "settings/admin/GDMCDriverWorkSpaceSettingFeature.h"
#include "settings/admin/GDMCDryTimeFeature.h"
#include "settings/admin/GDMCDuplexFeature.h"
#include "settings/admin/GDMCFitToOtherSizeChoiceFeature.h"
#include "settings/admin/GDMCInputBinFeature.h"
#include "settings/admin/GDMCKZAutoDuplexScalingFeature.h"
#include "settings/admin/GDMCKZTintoraFeature.h"
#include "settings/admin/GDMCMediaTypeFeature.h"
#include "settings/admin/GDMCNUpChoiceFeature.h"
#include "settings/admin/GDMCOutputBinFeature.h"
#include "settings/admin/GDMCPaperSizeFeature.h"
#include "settings/admin/GDMCPrintColorAsGrayFeature.h"
#include "settings/admin/GDMCPrintQualityFeature.h"
#include "settings/admin/GDMCResolutionFeature.h"
#include "settings/admin/GDMCScaleFromLargePaperFeature.h"
#include "settings/admin/GDMCSpecFeature.h"
#include "settings/admin/GDMCStaplerChoiceFeature.h"
#include "settings/admin/GDMCStaplingFeature.h"
#include "settings/admin/GDMCStraightPaperPathFeature.h"
#include "settings/admin/GDMCTextAsBlackFeature.h"
#include "settings/admin/GDMCTray1Feature.h"
#include "settings/admin/GDMCUseDiffFirstPageChoiceFeature.h"
#include "settings/admin/GDMCWatermarksFeature.h"

namespace {

// With one separator between keys, 512 one-character keys and 511 separators fill exactly 1,023
// characters, which is where the limit below comes from.
constexpr size_t kFeatureListCapacity = 1023;
// A list of 1,023 characters holds at most 512 keys; a library that keeps answering
// beyond that is not walking its list, and the walk ends.
constexpr int kMostKeys = 512;
constexpr int16_t kAutoConfigured = 2;
constexpr int16_t kBestQuality = 1;
constexpr int16_t kFastNormalQuality = -1;

// The glossy and matte photo papers, printed at the higher resolution and marked for the
// device.
constexpr const char* kPhotoMedia[] = {"PhotoGloss", "KZ Photo Gloss", "KZ Photo Matte", "KZ Premium Photo Gloss",
                                       "KZ Premium Photo Matte"};

// The driver parameter is accepted and ignored so that handlers with and without a driver fit the
// single function pointer type in the table.
template <class Handler>
std::unique_ptr<GDMCFeature> Make(GDMCLibrary& library, GDriver*) {
  return std::make_unique<Handler>(library);
}

template <class Handler>
std::unique_ptr<GDMCFeature> MakeWithDriver(GDMCLibrary& library, GDriver* driver) {
  return std::make_unique<Handler>(library, driver);
}

// The key is compared as a whole and with case, so an entry must be spelled exactly as the library
// lists it.
struct HandlerKey {
  const char16_t* key;
  std::unique_ptr<GDMCFeature> (*make)(GDMCLibrary&, GDriver*);
};

// The feature keys of the library and their handlers; any other key is skipped.
constexpr HandlerKey kHandlers[] = {
    {u"Watermarks", Make<GDMCWatermarksFeature>},
    {u"KZTintora", Make<GDMCKZTintoraFeature>},
    {u"PrintQuality", MakeWithDriver<GDMCPrintQualityFeature>},
    {u"OptionalPaperSources", MakeWithDriver<GDMCOptionalPaperSourcesFeature>},
    {u"AccessoryOutputBins", MakeWithDriver<GDMCAccessoryOutputBinsFeature>},
    {u"StaplerChoice", Make<GDMCStaplerChoiceFeature>},
    {u"Stapling", Make<GDMCStaplingFeature>},
    {u"OutputBin", Make<GDMCOutputBinFeature>},
    {u"MediaType", Make<GDMCMediaTypeFeature>},
    {u"PrintColorAsGray", Make<GDMCPrintColorAsGrayFeature>},
    {u"InputBin", MakeWithDriver<GDMCInputBinFeature>},
    {u"PaperSize", MakeWithDriver<GDMCPaperSizeFeature>},
    {u"Duplex", Make<GDMCDuplexFeature>},
    {u"FitToOtherSizeChoice", MakeWithDriver<GDMCFitToOtherSizeChoiceFeature>},
    {u"UseDiffFirstPageChoice", MakeWithDriver<GDMCUseDiffFirstPageChoiceFeature>},
    {u"KZAutoDuplexScaling", Make<GDMCKZAutoDuplexScalingFeature>},
    {u"ScaleFromLargePaper", Make<GDMCScaleFromLargePaperFeature>},
    {u"DuplexUnit", Make<GDMCDuplexUnitFeature>},
    {u"Memory", Make<GDMCMemoryFeature>},
    {u"PrinterHardDisk", Make<GDMCPrinterHardDiskFeature>},
    {u"DeviceIsMopier", Make<GDMCDeviceIsMopierFeature>},
    {u"DriverWorkSpaceSetting", Make<GDMCDriverWorkSpaceSettingFeature>},
    {u"JobRetentionAvailable", Make<GDMCJobRetentionAvailableFeature>},
    {u"JobRetention", Make<GDMCJobRetentionFeature>},
    {u"EnvFeeder", Make<GDMCEnvFeederFeature>},
    {u"EconoMode", Make<GDMCEconoModeFeature>},
    {u"Orientation", Make<GDMCOrientationFeature>},
    {u"Copies", Make<GDMCCopiesFeature>},
    {u"TextAsBlack", Make<GDMCTextAsBlackFeature>},
    {u"NUpChoice", Make<GDMCNUpChoiceFeature>},
    {u"ScalePageChoice", Make<GDMCScalePageChoiceFeature>},
    {u"ScaleChoice", Make<GDMCScaleChoiceFeature>},
    {u"BookletPrintingChoice", Make<GDMCBookletPrintingChoiceFeature>},
    {u"TTAsBitmapSetting", Make<GDMCTTAsBitmapSettingFeature>},
    {u"BookletTargetSize", Make<GDMCBookletTargetSizeFeature>},
    {u"BinderUnit", Make<GDMCBinderUnitFeature>},
    {u"ScannerChoice", Make<GDMCScannerChoiceFeature>},
    {u"CollationUnit", Make<GDMCCollationUnitFeature>},
    {u"MonoChromeChoice", Make<GDMCMonoChromeChoiceFeature>},
    {u"Resolution", Make<GDMCResolutionFeature>},
    {u"EdgeToEdge", Make<GDMCEdgeToEdgeFeature>},
    {u"JobRetentionModeChoice", Make<GDMCJobRetentionModeChoiceFeature>},
    {u"RasterizationChoice", Make<GDMCRasterizationChoiceFeature>},
    {u"MetChoice", Make<GDMCMetChoiceFeature>},
    {u"RetChoice", Make<GDMCRetChoiceFeature>},
    {u"PatternScalingChoice", Make<GDMCPatternScalingChoiceFeature>},
    {u"BinderChoice", Make<GDMCBinderChoiceFeature>},
    {u"IgnoreCollationChoice", Make<GDMCIgnoreCollationChoiceFeature>},
    {u"PageOrder", Make<GDMCPageOrderFeature>},
    {u"Tray1", Make<GDMCTray1Feature>},
    {u"ManualDuplex", Make<GDMCManualDuplexFeature>},
    {u"StraightPaperPath", Make<GDMCStraightPaperPathFeature>},
    {u"DryTime", Make<GDMCDryTimeFeature>},
    {u"KZEmulateVXMargins", Make<GDMCKZEmulateVXMarginsFeature>},
    {u"KZSymmetricalMargins", Make<GDMCKZSymmetricalMarginsFeature>},
};

// A position at or beyond the length means the separator was not found, and the whole text comes
// back. `\\srv\laser` split at the backslash gives `laser`; a text ending in the separator gives
// an empty one.
OLWString TextAfterLast(const OLWString& text, char16_t separator) {
  const uint32_t at = text.FindLastChar(separator);
  return at < text.Length() ? OLWString(text.Data() + at + 1, text.Length() - at - 1) : text;
}

// The name must equal a table entry in full, including case; a missing attribute counts as not
// photo media.
bool IsPhotoMedia(const GStringAttribute* media) {
  if (media == nullptr) return false;
  const std::string_view name(media->Value().Data(), media->Value().Length());
  for (const char* photo : kPhotoMedia) {
    if (name == photo) return true;
  }
  return false;
}

}  // namespace

// The change list exists from the start, so handlers and the destructor can use it without a
// check. The tree and the driver are held as plain pointers and must outlive this object, because
// the destructor still saves through the driver.
GDMCUpdater::GDMCUpdater(MPersistentObject* tree, GDriver* driver, std::unique_ptr<GDMCLibrary> library)
    : tree_(tree),
      driver_(driver),
      library_(std::move(library)),
      changes_(std::make_unique<GAttributeComposite>(attr::kImportedSettings)) {}

// Only a printing change triggers the save, but the list then also holds whatever the physical
// import recorded, since both use the same one. During destruction the virtual call reaches this
// class's SaveQuickset, not an override in a derived class.
GDMCUpdater::~GDMCUpdater() {
  if (printingChanged_) (void)SaveQuickset(changes_.get());
}

// Takes tokens from the list until the library returns 0 or the limit is reached. A key without a
// handler is passed over but still counts towards the limit. The handler lives for one visit only,
// so `visit` must not keep a reference to it. The key buffer is refilled after each token to be
// ready for the next.
template <class Visit>
void GDMCUpdater::WalkKeys(GDMCWideBuffer& list, Visit visit) {
  GDMCWideBuffer key(GDMCFeature::kWordCapacity);
  for (int walked = 0; walked < kMostKeys && library_->DMCEnumListToken(key.Data(), list.Data()) != 0; ++walked) {
    if (std::unique_ptr<GDMCFeature> handler = CreateHandler(key.Text())) visit(*handler);
    key.Refill();
  }
}

// The return value tells whether the context was walked, not whether anything changed; the latter
// is kept in physicalChanged_, which is set here and not cleared again.
int32_t GDMCUpdater::ImportPhysical() {
  if (!library_->IsLoaded()) return 0;
  GDMCWideBuffer list(kFeatureListCapacity);
  if (library_->DMCEnumFeatures(u"physical", list.Data()) != 1) return 0;
  // Bundles have no entry in the handler table, so the walk below would not reach them and they
  // are imported explicitly first.
  if (GDMCBundlesFeature(*library_, driver_).Import(tree_, changes_.get()) != 0) physicalChanged_ = true;
  WalkKeys(list, [this](GDMCFeature& handler) {
    if (handler.Import(tree_, changes_.get()) != 0) physicalChanged_ = true;
  });
  // This waits until the walk is over, so that the tray and bin maps are loaded once, from the
  // tree with all imported choices in place.
  if (physicalChanged_) {
    if (driver_ != nullptr) (void)driver_->LoadTrayBinMaps(tree_);
    SetPrinterString(u"LastUpdateType", OLWString(u"Admin"));
  }
  return 1;
}

// As with the physical import, 1 does not imply a change. The resolution is fitted after the whole
// walk because it depends on both quality and media, whose keys may come in either order.
int32_t GDMCUpdater::ImportPrinting() {
  GDMCWideBuffer list(kFeatureListCapacity);
  if (library_->DMCEnumFeatures(u"printing", list.Data()) == 0) return 0;
  WalkKeys(list, [this](GDMCFeature& handler) {
    if (handler.Import(tree_, changes_.get()) != 0) printingChanged_ = true;
  });
  if (printingChanged_) FixResolutionForMedia();
  return 1;
}

// Handler results are dropped, so 1 means the list was walked, not that every value was written.
// Bundles are exported only for the factory's physical context.
int32_t GDMCUpdater::ExportContext(const char16_t* context) {
  if (!library_->IsLoaded()) return 0;
  GDMCWideBuffer list(kFeatureListCapacity);
  if (library_->DMCEnumFeatures(context, list.Data()) != 1) return 0;
  if (GDMCLibrary::SameText(context, u"factory/physical")) (void)GDMCBundlesFeature(*library_, driver_).Export(tree_);
  WalkKeys(list, [this](GDMCFeature& handler) { (void)handler.Export(tree_); });
  return 1;
}

// Modes 0 and 1 look for the printer under the machine's registry keys, mode 2 among the user's
// connections; other modes are not checked and count as current. This is more than a query: a
// check that finds its key also sets libraryName_.
int32_t GDMCUpdater::IsStale() {
  switch (mode_) {
    case 0:
    case 1:
      return IsStaleMachinePrinter() ? 1 : 0;
    case 2:
      return IsStaleConnection() ? 1 : 0;
    default:
      return 0;
  }
}

// Tries two spellings of the printer's key and lets the first that exists decide. For
// `\\srv\laser` these are `laser`, then `,,srv,laser`. The library name follows the match: the
// last element for the first spelling, the full name with its backslashes for the second.
bool GDMCUpdater::IsStaleMachinePrinter() {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return true;
  const OLWString printers(u"System\\CurrentControlSet\\Control\\Print\\Printers\\");
  for (const auto& [form, libraryName] : {std::pair{&lastElement_, &lastElement_}, std::pair{&commaName_, &name_}}) {
    OLWString key = printers;
    key.Append(form->Data(), form->Length());
    if (!factory->MachineKeyExists(key)) continue;
    libraryName_ = *libraryName;
    key.Append(u"\\PrinterDriverData");
    OLWString stale;
    // FALSE is passed as the default, so a printer without the mark does not stop the import.
    factory->GetMachineString(stale, key, OLWString(u"Stale"), OLWString(u"FALSE"));
    return stale.CompareWithWString(u"TRUE") == 0;
  }
  // Neither key exists, so the printer is not found, which stops the import just as a stale mark
  // does.
  return true;
}

// A connection is looked up only under its comma spelling, and the mark is read from the
// connection's own key, with no subkey as for machine printers. A missing factory or key stops the
// import.
bool GDMCUpdater::IsStaleConnection() {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return true;
  OLWString key(u"Printers\\Connections\\");
  key.Append(commaName_.Data(), commaName_.Length());
  if (!factory->UserKeyExists(key)) return true;
  libraryName_ = name_;
  OLWString stale;
  factory->GetUserString(stale, key, OLWString(u"Stale"), OLWString(u"FALSE"));
  return stale.CompareWithWString(u"TRUE") == 0;
}

// Derives all name forms from the printer name. `\\srv\laser,extra` loses everything from its last
// comma, leaving `\\srv\laser` as name and library name, `laser` as last element and `,,srv,laser`
// as comma name. The cut has to come before the backslashes are replaced, or the new commas would
// be taken for the separator.
void GDMCUpdater::SetContextPath(const OLWString& printerName) {
  const uint32_t comma = printerName.FindLastChar(u',');
  libraryName_ = comma < printerName.Length() ? OLWString(printerName.Data(), comma) : printerName;
  name_ = libraryName_;
  lastElement_ = TextAfterLast(libraryName_, u'\\');
  commaName_ = libraryName_;
  // A backslash separates registry keys and cannot be part of a key name, so the lookups need this
  // form.
  for (uint32_t i = 0; i < commaName_.Length(); ++i) {
    if (commaName_.CharAt(i) == u'\\') commaName_.MutableCharAt(i) = u',';
  }
}

// A missing driver, configuration or device leads to the default state 0, which differs from 2 and
// so reports not configured.
int32_t GDMCUpdater::IsAutoConfigured() {
  MPersistentObject* configuration = driver_ == nullptr ? nullptr : driver_->GetConfiguration();
  MPersistentObject* device = configuration == nullptr ? nullptr : configuration->FindById(attr::kDeviceConfiguration);
  return AttributeAccess::ValueOr(device, attr::kAutoConfigState, 0) == kAutoConfigured ? 1 : 0;
}

// A null list is a success with nothing to do; 0 is left for a missing factory or a failed save.
int32_t GDMCUpdater::SaveQuickset(MPersistentObject* changes) {
  if (changes == nullptr) return 1;
  GOSFactory* factory = GOSFactory::Instance();
  return factory != nullptr && factory->SaveNamedObject(driver_, OLWString(u"DMCQuickset"), *changes) ? 1 : 0;
}

// The caller owns the handler, but the handler refers to this updater's library and must not
// outlive it.
std::unique_ptr<GDMCFeature> GDMCUpdater::CreateHandler(std::u16string_view key) {
  for (const HandlerKey& entry : kHandlers) {
    if (key == entry.key) return entry.make(*library_, driver_);
  }
  return nullptr;
}

// Returns 1 once the local time was read and the stamp handed on; whether the string was stored is
// not reported.
int32_t GDMCUpdater::WriteLastUpdateStamp(int32_t result) {
  // A run that changed nothing keeps the date of the last run that did.
  if (result == 0 || (!printingChanged_ && !physicalChanged_)) return 0;
  GOSFactory* factory = GOSFactory::Instance();
  GTimeRecord local;
  GTimeRecord shifted;
  int16_t offset = 0;
  if (factory == nullptr || !factory->GetLocalTime(local, shifted, offset)) return 0;
  char stamp[32];
  // Month and day are padded to two digits and the year to four, with a space after each slash:
  // month 3 and day 7 start the stamp as `03/ 07/ `. The usual twelve characters fit the buffer
  // easily.
  std::snprintf(stamp, sizeof stamp, "%2.2d%s%2.2d%s%4.4d", local.month, "/ ", local.day, "/ ", local.year);
  SetPrinterString(u"DMCLastUpdate", OLWString(stamp, OLWString::ascii));
  return 1;
}

// Chooses 600 or 300 for both axes. Unless a different first page is chosen, quality -1 gives 300,
// and so does any quality other than 1 on "Plain": quality 0 on "Plain" gives 300, quality 1 on
// "Plain" gives 600. With a different first page, 600 stays whatever the quality and media.
void GDMCUpdater::FixResolutionForMedia() {
  MPersistentObject* printing = tree_ == nullptr ? nullptr : tree_->FindById(attr::kPrintingSettings);
  MPersistentObject* options = tree_ == nullptr ? nullptr : tree_->FindById(attr::kDocumentOptions);
  const GValueAttribute* quality = AttributeAccess::Find<GValueAttribute>(printing, attr::kPrintQuality);
  const GStringAttribute* media = AttributeAccess::Find<GStringAttribute>(options, attr::kMediaType);
  // Without both quality and media there is no basis for a choice, and the resolution stays as it
  // is. The axes are likewise checked together below, so one is never set without the other.
  if (quality == nullptr || media == nullptr) return;
  MPersistentObject* resolution = printing->FindById(attr::kResolution);
  GValueAttribute* x = AttributeAccess::Find<GValueAttribute>(resolution, attr::kResolutionX);
  GValueAttribute* y = AttributeAccess::Find<GValueAttribute>(resolution, attr::kResolutionY);
  if (x == nullptr || y == nullptr) return;
  int16_t dotsPerInch = 600;
  if (AttributeAccess::ValueOr(options, attr::kUseDiffFirstPageChoice, 0) != 1) {
    const bool plain = media->Value().CompareWithCString("Plain") == 0;
    if (quality->Value() == kFastNormalQuality || (quality->Value() != kBestQuality && plain)) dotsPerInch = 300;
  }
  if (IsPhotoMedia(media)) {
    // The mark is recorded only if it could be set, and that success is what the unchecked lookup
    // in the next statement relies on.
    if (AttributeAccess::SetValue(printing, attr::kDMCMediaTypesImported, 1)) {
      changes_->Add(AttributeAccess::Find<GValueAttribute>(printing, attr::kDMCMediaTypesImported)->DeepCopy());
    }
  }
  // Copies go into the change list because the axes themselves remain part of the tree. They are
  // recorded even when the value was already the same.
  for (GValueAttribute* axis : {x, y}) {
    axis->SetValue(dotsPerInch);
    changes_->Add(axis->DeepCopy());
  }
}

// Without a factory the write is silently skipped, and a failed write is not reported either.
void GDMCUpdater::SetPrinterString(const char16_t* name, const OLWString& value) {
  if (GOSFactory* factory = GOSFactory::Instance()) (void)factory->SetPrinterString(driver_, OLWString(name), value);
}
