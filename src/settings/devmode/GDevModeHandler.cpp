/*
 * Maps the document settings tree to the public DEVMODE fields and back, guided by the driver
 * object and its configuration tree. SettingsToPublic runs one step per group of fields, and the
 * steps set or clear the matching dmFields bits. In the other direction MergePublicFields has
 * ValidatePublic collect the bits of bad fields, strips them, and hands the rest to
 * PublicToSettings. Some steps read what an earlier one wrote, above all the orientation and the
 * resolution, so their order matters. The resolution and media-type lookups near the end serve
 * both directions.
 */
#include "settings/devmode/GDevModeHandler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentAssociation.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "settings/devmode/GDevModeDriver.h"
#include "settings/devmode/GSettingsLookup.h"

namespace {

using Layout = GDevModeLayout;
using Lookup = GSettingsLookup;

// The media code of user-defined paper, whose width and length stand in the settings themselves.
constexpr int16_t kCustomMediaCode = 0x4000;
// These two are media codes, not lengths: CustomSizeLimits asks the driver for their extents in
// the configured pool and uses those as bounds.
constexpr int16_t kLargestCustomSize = 17384;
constexpr int16_t kSmallestCustomSize = 17385;
// Bits of the driver's application flags: this one makes FixColor act, the next makes
// PaperToPublic report width and length for papers other than the custom one.
constexpr uint32_t kFlagsFixColor = 0x0080;
constexpr uint32_t kFlagsPaperExtent = 0x0200;
constexpr uint16_t kOldestSpecVersion = 0x030A;
constexpr uint16_t kSmallestDmSize = 68;
// Tenths of a millimetre in an inch.
constexpr int32_t kTenthsPerInch = 254;

bool IsPortraitAngle(int16_t angle) { return angle == 0 || angle == 180; }
bool IsLandscapeAngle(int16_t angle) { return angle == 90 || angle == 270; }

void SetField(DEVMODEW& devMode, DWORD flag, bool on) {
  if (on) {
    devMode.dmFields |= flag;
  } else {
    devMode.dmFields &= ~flag;
  }
}

// With several bits in the flag, one of them set is enough; CheckPaperExtent relies on that.
bool Has(const DEVMODEW& devMode, DWORD flag) { return (devMode.dmFields & flag) != 0; }

// Clamps instead of cutting: 40000 becomes 32767, where a plain cast would give -25536.
int16_t ToShort(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

// The value attribute's value or the string attribute's text of a table entry written
// into the settings, where the settings hold that id.
void WriteInto(GAttributeComposite& settings, MPersistentObject& attribute) {
  if (const auto* value = dynamic_cast<const GValueAttribute*>(&attribute)) {
    (void)AttributeAccess::SetValue(&settings, attribute.Id(), value->Value());
  } else if (const auto* text = dynamic_cast<const GStringAttribute*>(&attribute)) {
    if (GStringAttribute* target = AttributeAccess::Find<GStringAttribute>(&settings, attribute.Id()))
      target->SetValue(text->Value());
  }
}

// True when the settings hold an attribute of the entry's id with the same value or text.
bool SettingsMatch(GAttributeComposite& settings, MPersistentObject& attribute) {
  if (const auto* value = dynamic_cast<const GValueAttribute*>(&attribute)) {
    // An id the settings lack gives an empty optional, which never equals a value, so a missing
    // attribute is no match.
    return AttributeAccess::Value(&settings, attribute.Id()) == value->Value();
  }
  if (const auto* text = dynamic_cast<const GStringAttribute*>(&attribute)) {
    const GStringAttribute* held = AttributeAccess::Find<GStringAttribute>(&settings, attribute.Id());
    return held != nullptr && std::strcmp(held->Value().Data(), text->Value().Data()) == 0;
  }
  return false;
}

bool IsResolutionId(int32_t id) { return id == attr::kResolutionX || id == attr::kResolutionY || id == attr::kBitsPerPixel; }

// Position of the entry's ResolutionCode among its children, or its child count.
size_t CodeIndex(const std::vector<MPersistentObject*>& children) {
  // The order of an entry's children carries meaning: those before the code are conditions on the
  // settings, those after it are values that go with the code. An entry without a code gives the
  // child count, and callers skip it.
  return static_cast<size_t>(std::find_if(children.begin(), children.end(),
                                          [](const MPersistentObject* child) { return child->Id() == attr::kResolutionCode; }) -
                             children.begin());
}

// The conditions of a table entry (the attributes before its code, other than the
// resolution itself) that the settings also hold must be equivalent there.
bool ConditionsHold(GAttributeComposite* settings, const std::vector<MPersistentObject*>& children, size_t codeAt) {
  // Without settings, as when CheckPrintQuality asks, no condition is tested and the code alone
  // decides.
  if (settings == nullptr) return true;
  for (size_t i = 0; i < codeAt; ++i) {
    if (IsResolutionId(children[i]->Id())) continue;
    MPersistentObject* held = settings->FindById(children[i]->Id());
    // An attribute the settings lack does not rule the entry out; only a held one that differs
    // does.
    if (held != nullptr && !held->IsEquivalentTo(children[i])) return false;
  }
  return true;
}

// The value of a text of an association list whose key value is `key`, and the reverse.
const GStringAttribute* TextForKey(MPersistentObject* list, int16_t key) {
  if (list == nullptr) return nullptr;
  for (MPersistentObject* child : Lookup::Children(*list)) {
    const auto* association = dynamic_cast<const MPersistentAssociation*>(child);
    const auto* keyValue = association ? dynamic_cast<const GValueAttribute*>(association->Key()) : nullptr;
    // The first association with the key decides; if its value is not a string the answer is null
    // and later ones are not tried.
    if (keyValue != nullptr && keyValue->Value() == key) return dynamic_cast<const GStringAttribute*>(association->Value());
  }
  return nullptr;
}

std::optional<int16_t> KeyForText(MPersistentObject* list, const std::string& text) {
  if (list == nullptr) return std::nullopt;
  for (MPersistentObject* child : Lookup::Children(*list)) {
    const auto* association = dynamic_cast<const MPersistentAssociation*>(child);
    const auto* keyValue = association ? dynamic_cast<const GValueAttribute*>(association->Key()) : nullptr;
    const auto* value = association ? dynamic_cast<const GStringAttribute*>(association->Value()) : nullptr;
    if (keyValue != nullptr && value != nullptr && text == value->Value().Data()) return keyValue->Value();
  }
  return std::nullopt;
}

}  // namespace

GDevModeHandler::GDevModeHandler(GDevModeDriver& driver) : GDevModeConverter(driver) {}

GDevModeHandler::~GDevModeHandler() = default;

MPersistentObject* GDevModeHandler::Configuration() const { return Driver().GetConfiguration(); }

int16_t GDevModeHandler::ConfigValue(int32_t id, int16_t otherwise) const {
  return AttributeAccess::ValueOr(Configuration(), id, otherwise);
}

// Installed options are what the physical settings the printer keeps say; the
// configuration's copy of one (made when those settings are loaded) counts only where the
// printer keeps none.
bool GDevModeHandler::IsInstalled(int32_t physicalId, int32_t configurationId) const {
  // A kept value of 0 settles it: the option counts as absent even when the configuration holds 1.
  if (const std::optional<int16_t> value = Driver().GetInstalledOption(physicalId)) return *value != 0;
  return ConfigValue(configurationId, 0) != 0;
}

bool GDevModeHandler::HasCollationUnit() const { return IsInstalled(attr::kCollationUnit, attr::kMopierInstalled); }

bool GDevModeHandler::CanCollate() const { return HasCollationUnit() || Driver().MakesCollatedSetsOnHost(); }

// Whether the printer prints in colour is a fact of its configuration; settings that carry
// their own value (those of an earlier driver) keep it.
int16_t GDevModeHandler::ColorCapable(GAttributeComposite& settings) const {
  return AttributeAccess::ValueOr(&settings, attr::kColorCapable, ConfigValue(attr::kColorCapable, 0));
}

void GDevModeHandler::PutName(WCHAR (&field)[32], const std::u16string& name) {
  // Zeros go in first, so the name, cut to 31 characters, ends in a terminator and nothing of a
  // longer former name remains.
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy_n(name.begin(), std::min<size_t>(name.size(), std::size(field) - 1), std::begin(field));
}

std::u16string GDevModeHandler::FormNameOf(const DEVMODEW& devMode) {
  const auto* begin = std::begin(devMode.dmFormName);
  return {begin, std::find(begin, std::end(devMode.dmFormName), u'\0')};
}

void GDevModeHandler::Bind(GDevModeDriver& driver) {
  GDevModeConverter::Bind(driver);
  // Cut to what the field can hold, or a 40-character name would differ from its stored 31
  // characters at each call and be written again.
  const std::u16string printer = driver.GetPrinterName().substr(0, CCHDEVICENAME - 1);
  if (GetDeviceName() != printer) PutName(GetDevMode()->dmDeviceName, printer);
}

std::u16string GDevModeHandler::GetDeviceName() const {
  const auto* name = GetDevMode()->dmDeviceName;
  return {name, std::find(name, name + CCHDEVICENAME, u'\0')};
}

// ---- Defaults

void GDevModeHandler::SetDefaults() {
  DEVMODEW& devMode = *GetDevMode();
  // The whole public part starts from zeros, so no later step wipes what an earlier one set.
  devMode = DEVMODEW{};
  PutName(devMode.dmDeviceName, Driver().GetPrinterName());
  devMode.dmSpecVersion = SpecVersion();
  devMode.dmDriverVersion = DriverVersion();
  devMode.dmSize = Layout::kPublicSize;
  devMode.dmDriverExtra = Layout::kDriverExtra;
  devMode.dmPaperSize = DMPAPER_LETTER;
  PutName(devMode.dmFormName, u"Letter");
  // This assignment replaces all bits, so it must come before the ICM, color and duplex steps,
  // which change only their own.
  devMode.dmFields = DM_FORMNAME;
  SetDefaultIcm(devMode);
  devMode.dmScale = 100;
  SetDefaultColor(devMode);
  devMode.dmDuplex = DMDUP_SIMPLEX;
  devMode.dmFields |= DM_DUPLEX;
  SetDefaultPrivatePart();
  FixColor();
}

void GDevModeHandler::SetDefaultIcm(DEVMODEW& devMode) {
  if (ConfigValue(attr::kICMEnabled, 0) != 1) return;
  static constexpr std::array<DWORD, 4> kMethods{DMICMMETHOD_NONE, DMICMMETHOD_SYSTEM, DMICMMETHOD_DRIVER, DMICMMETHOD_DEVICE};
  static constexpr std::array<DWORD, 4> kIntents{DMICM_CONTRAST, DMICM_SATURATE, DMICM_COLORIMETRIC, DMICM_ABS_COLORIMETRIC};
  const int16_t method = ConfigValue(attr::kICMMethod, 0);
  const int16_t intent = ConfigValue(attr::kICMIntent, 0);
  // A configured number outside 1 to 3 falls back to index 0, that is DMICMMETHOD_NONE and
  // DMICM_CONTRAST.
  devMode.dmICMMethod = kMethods[method >= 1 && method <= 3 ? method : 0];
  devMode.dmICMIntent = kIntents[intent >= 1 && intent <= 3 ? intent : 0];
  devMode.dmFields |= DM_ICMMETHOD | DM_ICMINTENT;
}

void GDevModeHandler::SetDefaultColor(DEVMODEW& devMode) {
  // Monochrome needs both a non-zero color capability in the configuration and a device that does
  // not answer 1. A capability of 0 starts as color with DM_COLOR set, which is also how
  // ColorToPublic reports it.
  const bool monochrome = ConfigValue(attr::kColorCapable, 0) != 0 && Driver().IsColorDevice() != 1;
  devMode.dmColor = monochrome ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  SetField(devMode, DM_COLOR, !monochrome);
}

// This clears the packed settings, the reserved value and the time offset too, so the header and
// name are written after it, and Refresh must run before the record carries settings again.
void GDevModeHandler::SetDefaultPrivatePart() {
  std::fill(PrivateBytes().begin(), PrivateBytes().end(), uint8_t{0});
  WritePrivateHeader();
  WriteDriverName();
}

// Acts only under its application flag and on a record set to color: device answers 0 and 2 turn
// it to monochrome. The bit is set as well, since ColorToPublic can leave it clear for a device
// that answers 2.
void GDevModeHandler::FixColor() {
  DEVMODEW& devMode = *GetDevMode();
  if ((Driver().GetApplicationFlags() & kFlagsFixColor) == 0 || devMode.dmColor != DMCOLOR_COLOR) return;
  const int color = Driver().IsColorDevice();
  if (color != 0 && color != 2) return;
  devMode.dmColor = DMCOLOR_MONOCHROME;
  devMode.dmFields |= DM_COLOR;
}

void GDevModeHandler::FixCollate() {
  DEVMODEW& devMode = *GetDevMode();
  // The collate field counts only in records longer than 219 bytes with one of these two spec
  // versions; ValidatePublic uses the same test for its later checks.
  if (devMode.dmSize <= 219 || (devMode.dmSpecVersion != 0x0400 && devMode.dmSpecVersion != 0x0401)) return;
  // Without collation the field is withdrawn. With it, an unnamed field or a value that is neither
  // TRUE nor FALSE becomes TRUE, while a valid choice stays.
  if (!CanCollate()) {
    devMode.dmFields &= ~DM_COLLATE;
    devMode.dmCollate = DMCOLLATE_FALSE;
  } else if (!Has(devMode, DM_COLLATE)) {
    devMode.dmFields |= DM_COLLATE;
    devMode.dmCollate = DMCOLLATE_TRUE;
  } else if (devMode.dmCollate != DMCOLLATE_FALSE && devMode.dmCollate != DMCOLLATE_TRUE) {
    devMode.dmCollate = DMCOLLATE_TRUE;
  }
}

// ---- Settings to public fields

int GDevModeHandler::SettingsToPublic(GAttributeComposite& settings, DEVMODEW& devMode) {
  // Orientation goes first because DuplexToPublic reads the dmOrientation written here to choose
  // between the two duplex values.
  OrientationToPublic(settings, devMode);
  PaperToPublic(settings, devMode);
  const std::optional<int16_t> copies = AttributeAccess::Value(&settings, attr::kCopies);
  if (copies) devMode.dmCopies = *copies;
  SetField(devMode, DM_COPIES, copies.has_value());
  SourceToPublic(settings, devMode);
  ResolutionToPublic(settings, devMode);
  ColorToPublic(settings, devMode);
  IcmToPublic(settings, devMode);
  DuplexToPublic(settings, devMode);
  CollateToPublic(settings, devMode);
  return 1;
}

// Both angles of a pair give the same public value, 90 and 270 both landscape, so the record does
// not say which way the page is turned; OrientationToSettings uses the angle already in the
// settings to decide that.
void GDevModeHandler::OrientationToPublic(GAttributeComposite& settings, DEVMODEW& devMode) {
  const std::optional<int16_t> angle = AttributeAccess::Value(&settings, attr::kOrientation);
  SetField(devMode, DM_ORIENTATION, angle.has_value());
  if (!angle) return;
  if (IsPortraitAngle(*angle)) devMode.dmOrientation = DMORIENT_PORTRAIT;
  if (IsLandscapeAngle(*angle)) devMode.dmOrientation = DMORIENT_LANDSCAPE;
}

bool GDevModeHandler::TenthsOfMillimetre(int16_t mediaCode, int16_t resolutionX, int16_t resolutionY,
                                         bool configuredPool, int16_t& width, int16_t& length) {
  // Both numbers are divisors below, and callers pass 0 for a missing one. On false, width and
  // length stay as they were.
  if (resolutionX <= 0 || resolutionY <= 0) return false;
  const auto extent = Driver().GetMediaExtent(mediaCode, resolutionX, resolutionY, configuredPool);
  if (!extent) return false;
  // Dots become tenths of a millimetre, multiplied before dividing to keep precision: 5100 dots at
  // 600 per inch give 5100 * 254 / 600 = 2159, or 215.9 mm.
  width = ToShort(extent->width * kTenthsPerInch / resolutionX);
  length = ToShort(extent->height * kTenthsPerInch / resolutionY);
  return true;
}

void GDevModeHandler::PaperToPublic(GAttributeComposite& settings, DEVMODEW& devMode) {
  // All three bits are cleared first, so an early return below leaves no claim about a former
  // paper's size.
  devMode.dmFields &= ~(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH);
  const std::optional<int16_t> code = AttributeAccess::Value(&settings, attr::kPaperSize);
  if (!code) return;
  int16_t paper = 0;
  if (Driver().MediaCodeToPaperId(*code, paper)) {
    devMode.dmPaperSize = paper;
    devMode.dmFields |= DM_PAPERSIZE;
  }
  if (*code == kCustomMediaCode) {
    // The settings hold custom sizes in the same tenths of a millimetre as the record, as
    // PaperToSettings stores them, so they go out unconverted, each with its own bit.
    const auto width = AttributeAccess::Value(&settings, attr::kCustomPaperWidth);
    const auto length = AttributeAccess::Value(&settings, attr::kCustomPaperHeight);
    if (width) devMode.dmPaperWidth = *width;
    if (length) devMode.dmPaperLength = *length;
    SetField(devMode, DM_PAPERWIDTH, width.has_value());
    SetField(devMode, DM_PAPERLENGTH, length.has_value());
    return;
  }
  if ((Driver().GetApplicationFlags() & kFlagsPaperExtent) == 0) return;
  const int16_t media = Driver().TranslateMediaCode(settings, *code);
  int16_t width = 0;
  int16_t length = 0;
  const int16_t x = AttributeAccess::ValueOr(&settings, attr::kResolutionX, 0);
  const int16_t y = AttributeAccess::ValueOr(&settings, attr::kResolutionY, 0);
  if (!TenthsOfMillimetre(media, x, y, false, width, length)) return;
  devMode.dmPaperWidth = width;
  devMode.dmPaperLength = length;
  devMode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
}

void GDevModeHandler::SourceToPublic(GAttributeComposite& settings, DEVMODEW& devMode) {
  devMode.dmFields &= ~DM_DEFAULTSOURCE;
  const std::optional<int16_t> bin = AttributeAccess::Value(&settings, attr::kInputBin);
  GResourceMappingList* sources = Driver().GetSourceMappings();
  if (const GResourceMapping* mapping = bin && sources ? sources->FindByPdlId(*bin) : nullptr) {
    devMode.dmDefaultSource = static_cast<SHORT>(mapping->OsId());
    devMode.dmFields |= DM_DEFAULTSOURCE;
  }
  // dmDefaultSource serves for both bin and media type. The media type is looked at last, so when
  // it has a code that code replaces the bin's number.
  const GStringAttribute* mediaType = AttributeAccess::Find<GStringAttribute>(&settings, attr::kMediaType);
  int16_t code = 0;
  if (mediaType != nullptr && MediaTypeNameToCode(mediaType->Value().Data(), code)) {
    devMode.dmDefaultSource = code;
    devMode.dmFields |= DM_DEFAULTSOURCE;
  }
}

void GDevModeHandler::ResolutionToPublic(GAttributeComposite& settings, DEVMODEW& devMode) {
  const std::optional<int16_t> x = AttributeAccess::Value(&settings, attr::kResolutionX);
  const std::optional<int16_t> y = AttributeAccess::Value(&settings, attr::kResolutionY);
  if (!x || !y) {
    devMode.dmFields &= ~(DM_PRINTQUALITY | DM_YRESOLUTION);
    return;
  }
  const std::optional<int16_t> code = AttributeAccess::Value(&settings, attr::kResolutionCode);
  // Without a code, or with a positive one, the record carries the resolution numbers themselves.
  // With a code of 0 or less it carries the quality code that the configuration gives for them.
  if (!code || *code > 0) {
    devMode.dmPrintQuality = *x;
    devMode.dmYResolution = *y;
    devMode.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    return;
  }
  int16_t quality = 0;
  if (!ResolutionToQuality(settings, *x, *y, quality)) return;
  devMode.dmPrintQuality = quality;
  // The Y number is filled in but its bit is cleared, so the quality code stands for both
  // directions; PublicToSettings accepts a negative quality without DM_YRESOLUTION.
  devMode.dmYResolution = *y;
  devMode.dmFields |= DM_PRINTQUALITY;
  devMode.dmFields &= ~DM_YRESOLUTION;
}

void GDevModeHandler::ColorToPublic(GAttributeComposite& settings, DEVMODEW& devMode) {
  if (ColorCapable(settings) == 0) {
    devMode.dmColor = DMCOLOR_COLOR;
    devMode.dmFields |= DM_COLOR;
    return;
  }
  const std::optional<int16_t> gray = AttributeAccess::Value(&settings, attr::kPrintColorAsGray);
  if (!gray) {
    devMode.dmFields &= ~DM_COLOR;
    return;
  }
  // Gray settings 1 and 3 both mean monochrome; ColorToSettings picks between them by the device's
  // answer. A device that answers neither 0 nor 1 gets the value but not the bit.
  devMode.dmColor = *gray == 1 || *gray == 3 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  const int color = Driver().IsColorDevice();
  SetField(devMode, DM_COLOR, color == 0 || color == 1);
}

void GDevModeHandler::IcmToPublic(GAttributeComposite& settings, DEVMODEW& devMode) {
  const std::optional<int16_t> enabled = AttributeAccess::Value(&settings, attr::kICMEnabled);
  SetField(devMode, DM_ICMMETHOD, enabled.has_value());
  if (!enabled) return;
  if (*enabled != 1) {
    devMode.dmICMMethod = DMICMMETHOD_NONE;
    return;
  }
  const int16_t method = AttributeAccess::ValueOr(&settings, attr::kICMMethod, 0);
  if (method == 0) {
    devMode.dmICMMethod = DMICMMETHOD_NONE;
  } else if (method >= 1 && method <= 3) {
    // Methods 1 to 3 share one public value, which IcmToSettings turns back into 1. The intent set
    // here gives way to the settings' own valid intent below.
    devMode.dmICMMethod = DMICMMETHOD_SYSTEM;
    devMode.dmICMIntent = DMICM_CONTRAST;
  } else {
    devMode.dmFields &= ~DM_ICMMETHOD;
  }
  const std::optional<int16_t> intent = AttributeAccess::Value(&settings, attr::kICMIntent);
  // A method is not reported without an intent, so the bit set above is taken back.
  if (!intent) {
    devMode.dmFields &= ~DM_ICMMETHOD;
    return;
  }
  static constexpr std::array<DWORD, 4> kIntents{DMICM_CONTRAST, DMICM_SATURATE, DMICM_COLORIMETRIC, DMICM_ABS_COLORIMETRIC};
  devMode.dmFields |= DM_ICMINTENT;
  if (*intent >= 0 && *intent <= 3) {
    devMode.dmICMIntent = kIntents[static_cast<size_t>(*intent)];
  } else {
    devMode.dmFields &= ~DM_ICMMETHOD;
  }
}

void GDevModeHandler::DuplexToPublic(GAttributeComposite& settings, DEVMODEW& devMode) {
  const std::optional<int16_t> duplex = AttributeAccess::Value(&settings, attr::kDuplex);
  SetField(devMode, DM_DUPLEX, duplex.has_value());
  if (!duplex) return;
  // The settings' 1 and 2 trade public names with the orientation: 2 is DMDUP_VERTICAL in portrait
  // and DMDUP_HORIZONTAL in landscape. DuplexToSettings undoes this by the same rule, so the two
  // must change together.
  const bool portrait = devMode.dmOrientation == DMORIENT_PORTRAIT;
  if (*duplex == 1) {
    devMode.dmDuplex = portrait ? DMDUP_HORIZONTAL : DMDUP_VERTICAL;
  } else if (*duplex == 2) {
    devMode.dmDuplex = portrait ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
  } else {
    devMode.dmDuplex = DMDUP_SIMPLEX;
  }
}

void GDevModeHandler::CollateToPublic(GAttributeComposite& settings, DEVMODEW& devMode) {
  const std::optional<int16_t> collate = AttributeAccess::Value(&settings, attr::kCollate);
  const bool known = collate && CanCollate();
  SetField(devMode, DM_COLLATE, known);
  devMode.dmCollate = known && *collate == 1 ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
}

// ---- Public fields to settings

void GDevModeHandler::MergePublicFields(const DEVMODEW& publicPart, GAttributeComposite& settings) {
  DWORD invalid = 0;
  // A 0 without invalid bits means the record was too old or too short to judge, so nothing of it
  // is merged. Otherwise only the bad fields are dropped: a record with a good orientation and an
  // unknown source still changes the orientation.
  if (ValidatePublic(publicPart, kCheckAll, invalid) == 0 && invalid == 0) return;
  DEVMODEW valid = publicPart;
  valid.dmFields &= ~invalid;
  PublicToSettings(valid, settings);
}

void GDevModeHandler::PublicToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) {
  // Orientation comes before duplex, whose meaning depends on the angle in the settings, and
  // resolution before paper, which needs it to turn extents in dots into lengths.
  if (Has(devMode, DM_ORIENTATION)) OrientationToSettings(devMode, settings);
  if (Has(devMode, DM_DEFAULTSOURCE)) SourceToSettings(devMode, settings);
  // A positive quality is a dot count and needs the Y number beside it; a negative one is a code
  // that stands for both. So 600 without DM_YRESOLUTION is ignored, while DMRES_HIGH alone is
  // taken.
  if (Has(devMode, DM_PRINTQUALITY) && (Has(devMode, DM_YRESOLUTION) || devMode.dmPrintQuality < 0)) {
    ResolutionToSettings(devMode, settings);
  }
  if (Has(devMode, DM_PAPERSIZE)) PaperToSettings(devMode, settings);
  if (Has(devMode, DM_COPIES))
    (void)AttributeAccess::SetValue(&settings, attr::kCopies, devMode.dmCopies > 0 ? devMode.dmCopies : 1);
  if (Has(devMode, DM_COLOR)) ColorToSettings(devMode, settings);
  IcmToSettings(devMode, settings);
  if (Has(devMode, DM_DUPLEX)) DuplexToSettings(devMode, settings);
  // Like every other field, collation is taken only when the record names it: the driver's
  // own DEVMODE leaves it unnamed when the driver cannot collate, while its settings may
  // still ask for collated copies.
  if (Has(devMode, DM_COLLATE)) CollateToSettings(devMode, settings);
}

void GDevModeHandler::OrientationToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) {
  if (devMode.dmOrientation != DMORIENT_PORTRAIT && devMode.dmOrientation != DMORIENT_LANDSCAPE) return;
  const bool rotated = ConfigValue(attr::kOrientationRotation, 0) != 0;
  const int16_t current = AttributeAccess::ValueOr(&settings, attr::kOrientation, 0);
  const bool portrait = devMode.dmOrientation == DMORIENT_PORTRAIT;
  // Each public orientation has two angles. A page already at 180 or 270 stays turned: with the
  // settings at 180, a landscape record prefers 270 over 90. Where the configuration sets rotation
  // the turned angle is preferred too, unless the settings already hold the upright one.
  const int16_t upright = portrait ? 0 : 90;
  const int16_t turned = portrait ? 180 : 270;
  const bool preferTurned = current == 180 || current == 270 || (rotated && current != upright);
  const int16_t preferred = preferTurned ? turned : upright;
  const int16_t other = preferTurned ? upright : turned;
  MPersistentObject* offered = Configuration() ? Configuration()->FindById(attr::kOrientationList) : nullptr;
  // The configuration's list has the last word: the preferred angle, else its opposite, else the
  // settings keep what they have.
  if (Lookup::ListHolds(offered, preferred)) {
    (void)AttributeAccess::SetValue(&settings, attr::kOrientation, preferred);
  } else if (Lookup::ListHolds(offered, other)) {
    (void)AttributeAccess::SetValue(&settings, attr::kOrientation, other);
  }
}

void GDevModeHandler::SourceToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) {
  GResourceMappingList* sources = Driver().GetSourceMappings();
  // Sources are searched before media types, so a number that both use is taken as a source. The
  // cast makes the signed field comparable with the mappings' unsigned ids.
  if (const GResourceMapping* mapping = sources ? sources->FindByOsId(static_cast<uint16_t>(devMode.dmDefaultSource)) : nullptr) {
    (void)AttributeAccess::SetValue(&settings, attr::kInputBin, mapping->PdlId());
    return;
  }
  std::string name;
  if (!MediaTypeCodeToName(devMode.dmDefaultSource, name)) return;
  if (GStringAttribute* mediaType = AttributeAccess::Find<GStringAttribute>(&settings, attr::kMediaType))
    mediaType->SetValue(name.c_str());
}

void GDevModeHandler::ResolutionToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) {
  MPersistentObject* resolution = settings.FindById(attr::kResolution);
  if (resolution == nullptr) return;
  const int16_t currentX = AttributeAccess::ValueOr(resolution, attr::kResolutionX, 0);
  const int16_t currentY = AttributeAccess::ValueOr(resolution, attr::kResolutionY, 0);
  // Starting from the current numbers makes an unsupported request leave the resolution as it is.
  int16_t x = currentX;
  int16_t y = currentY;
  int16_t bits = 0;
  if (devMode.dmPrintQuality < 0) {
    // A match in the table may also write the entry's further values into the settings, and the
    // ResolutionToQuality call below then compares them there.
    if (!QualityToResolution(&settings, devMode.dmPrintQuality, x, y, bits)) {
      x = currentX;
      y = currentY;
    }
  } else if (Driver().SupportsResolution(devMode.dmPrintQuality, devMode.dmYResolution)) {
    x = devMode.dmPrintQuality;
    y = devMode.dmYResolution;
  }
  // Settings that keep a code need one that belongs to the numbers. If no entry fits the new pair,
  // the request is given up and the former pair is looked up instead.
  if (AttributeAccess::Find<GValueAttribute>(resolution, attr::kResolutionCode) != nullptr) {
    int16_t code = 0;
    if (!ResolutionToQuality(settings, x, y, code)) {
      x = currentX;
      y = currentY;
      (void)ResolutionToQuality(settings, x, y, code);
    }
    (void)AttributeAccess::SetValue(resolution, attr::kResolutionCode, code);
  }
  (void)AttributeAccess::SetValue(resolution, attr::kResolutionX, x);
  (void)AttributeAccess::SetValue(resolution, attr::kResolutionY, y);
  // This waits until the numbers are final, because depth and level are chosen among the list
  // entries with exactly this pair.
  BitsAndLevelToSettings(*resolution, x, y);
}

// Keeps the bit depth and level if the list offers them at this resolution, else takes those of
// the last matching entry. Say 600 by 600 is listed with depth 1 at level 0 and depth 2 at level
// 1: a held depth of 4 becomes 2, and a held level of 0 then becomes 1, as no entry pairs it with
// depth 2.
void GDevModeHandler::BitsAndLevelToSettings(MPersistentObject& resolution, int16_t x, int16_t y) {
  MPersistentObject* list = Configuration() ? Configuration()->FindById(attr::kResolutionList) : nullptr;
  if (list == nullptr) return;
  const std::vector<MPersistentObject*> entries = Lookup::Children(*list);
  std::vector<MPersistentObject*> matching;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(matching), [&](MPersistentObject* entry) {
    return AttributeAccess::Value(entry, attr::kResolutionX) == x &&
           AttributeAccess::Value(entry, attr::kResolutionY) == y;
  });
  // With no entry at this resolution the fallback depth of 1 is written, since none_of over an
  // empty range is true.
  const int16_t candidateBits =
      matching.empty() ? 1 : AttributeAccess::ValueOr(matching.back(), attr::kBitsPerPixel, 1);
  const int16_t candidateLevel =
      matching.empty() ? 0 : AttributeAccess::ValueOr(matching.back(), attr::kResolutionLevel, 0);
  const auto bits = AttributeAccess::Value(&resolution, attr::kBitsPerPixel);
  if (std::none_of(matching.begin(), matching.end(), [&](MPersistentObject* entry) {
        return AttributeAccess::Value(entry, attr::kBitsPerPixel) == bits;
      })) {
    (void)AttributeAccess::SetValue(&resolution, attr::kBitsPerPixel, candidateBits);
  }
  const auto level = AttributeAccess::Value(&resolution, attr::kResolutionLevel);
  // Read again, since the step above may have changed the depth that the level has to go with.
  const auto newBits = AttributeAccess::Value(&resolution, attr::kBitsPerPixel);
  if (!level || entries.empty() || !AttributeAccess::Value(entries.back(), attr::kResolutionLevel)) return;
  if (std::none_of(matching.begin(), matching.end(), [&](MPersistentObject* entry) {
        return AttributeAccess::Value(entry, attr::kBitsPerPixel) == newBits &&
               AttributeAccess::Value(entry, attr::kResolutionLevel) == level;
      })) {
    (void)AttributeAccess::SetValue(&resolution, attr::kResolutionLevel, candidateLevel);
  }
}

GDevModeHandler::Limits GDevModeHandler::CustomSizeLimits() {
  Limits limits;
  Limits found;
  // These come from the converter's own settings, so during a merge they already include the
  // resolution that PublicToSettings wrote before the paper.
  const int16_t x = GetResolutionX();
  const int16_t y = GetResolutionY();
  // The looked-up bounds replace the defaults only as a whole: both extents must be known and in
  // order, since std::clamp in PaperToSettings needs a lower bound not above the upper one.
  if (TenthsOfMillimetre(kSmallestCustomSize, x, y, true, found.minWidth, found.minLength) &&
      TenthsOfMillimetre(kLargestCustomSize, x, y, true, found.maxWidth, found.maxLength) &&
      found.minWidth <= found.maxWidth && found.minLength <= found.maxLength) {
    limits = found;
  }
  return limits;
}

void GDevModeHandler::PaperToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) {
  int16_t code = 0;
  // A paper id the driver cannot map becomes the locale's default media instead of being ignored.
  if (!Driver().PaperIdToMediaCode(devMode.dmPaperSize, code)) code = Driver().GetDefaultMediaForLocale();
  (void)AttributeAccess::SetValue(&settings, attr::kPaperSize, code);
  if (code != kCustomMediaCode) return;
  int16_t width = 0;
  int16_t length = 0;
  if (Has(devMode, DM_PAPERWIDTH)) {
    const Limits limits = CustomSizeLimits();
    width = std::clamp(devMode.dmPaperWidth, limits.minWidth, limits.maxWidth);
    length = std::clamp(devMode.dmPaperLength, limits.minLength, limits.maxLength);
  } else {
    // Custom paper without a named width takes the size of the locale's default media. A width
    // that failed CheckPaperExtent also ends here, because MergePublicFields strips its bit.
    const int16_t media = Driver().TranslateMediaCode(settings, Driver().GetDefaultMediaForLocale());
    const int16_t x = AttributeAccess::ValueOr(&settings, attr::kResolutionX, 0);
    const int16_t y = AttributeAccess::ValueOr(&settings, attr::kResolutionY, 0);
    if (!TenthsOfMillimetre(media, x, y, false, width, length)) return;
  }
  // Settings that lack these two attributes get them here, so that PaperToPublic finds a size for
  // the custom code.
  AttributeAccess::SetOrAddValue(&settings, attr::kCustomPaperWidth, width);
  AttributeAccess::SetOrAddValue(&settings, attr::kCustomPaperHeight, length);
}

void GDevModeHandler::ColorToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) {
  if (ColorCapable(settings) != 1 || !AttributeAccess::Find<GValueAttribute>(&settings, attr::kPrintColorAsGray))
    return;
  const int color = Driver().IsColorDevice();
  // Monochrome is stored as 3 for device answer 2 and as 1 for the others. A color request gives 0
  // only for answer 1; answer 0 gives 1 and the rest 3, so such devices stay gray.
  if (devMode.dmColor == DMCOLOR_MONOCHROME) {
    (void)AttributeAccess::SetValue(&settings, attr::kPrintColorAsGray, color == 2 ? 3 : 1);
  } else if (devMode.dmColor == DMCOLOR_COLOR) {
    (void)AttributeAccess::SetValue(&settings, attr::kPrintColorAsGray, color == 1 ? 0 : color == 0 ? 1 : 3);
  }
}

void GDevModeHandler::IcmToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) {
  // A record cannot switch ICM on: settings where it is not 1 keep their method and intent.
  if (AttributeAccess::ValueOr(&settings, attr::kICMEnabled, 0) != 1) return;
  if (Has(devMode, DM_ICMMETHOD)) {
    // Only the methods from SYSTEM to DEVICE count as managed; a higher, driver-defined number is
    // stored as 0, like NONE.
    const bool managed = devMode.dmICMMethod >= DMICMMETHOD_SYSTEM && devMode.dmICMMethod <= DMICMMETHOD_DEVICE;
    (void)AttributeAccess::SetValue(&settings, attr::kICMMethod, managed ? 1 : 0);
  }
  if (Has(devMode, DM_ICMINTENT)) {
    const DWORD intent = devMode.dmICMIntent;
    const int16_t value = intent == DMICM_SATURATE ? 1 : intent == DMICM_COLORIMETRIC ? 2 : intent == DMICM_ABS_COLORIMETRIC ? 3 : 0;
    (void)AttributeAccess::SetValue(&settings, attr::kICMIntent, value);
  }
}

// Two-sided printing is taken only where the printer can print it; a request it cannot
// print leaves the document one-sided, as the job check refuses such a record.
void GDevModeHandler::DuplexToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) {
  // The angle is read from the settings, not from the record, so OrientationToSettings must have
  // run before this.
  const bool sideways = IsLandscapeAngle(AttributeAccess::ValueOr(&settings, attr::kOrientation, 0));
  int16_t duplex = 0;
  if (devMode.dmDuplex == DMDUP_VERTICAL) duplex = sideways ? 1 : 2;
  if (devMode.dmDuplex == DMDUP_HORIZONTAL) duplex = sideways ? 2 : 1;
  if (!CanPrintDuplex()) duplex = 0;
  (void)AttributeAccess::SetValue(&settings, attr::kDuplex, duplex);
  // The margins setting follows the scaling setting only for two-sided output; one-sided documents
  // keep theirs.
  const std::optional<int16_t> scaling = AttributeAccess::Value(&settings, attr::kKZAutoDuplexScaling);
  if (duplex != 0 && scaling)
    (void)AttributeAccess::SetValue(&settings, attr::kKZSymmetricalMargins, *scaling == 1 ? 1 : 0);
}

void GDevModeHandler::CollateToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) {
  // FALSE is taken on any printer; TRUE only where collation can be had, and otherwise the
  // settings keep their value.
  if (devMode.dmCollate == DMCOLLATE_FALSE) {
    (void)AttributeAccess::SetValue(&settings, attr::kCollate, 0);
  } else if (devMode.dmCollate == DMCOLLATE_TRUE && CanCollate()) {
    (void)AttributeAccess::SetValue(&settings, attr::kCollate, 1);
  }
}

// ---- Validation

int GDevModeHandler::ValidatePublic(const DEVMODEW& callerDevMode, int mode, DWORD& invalid) {
  // There are three outcomes: 1 when no check failed, 0 with the failed fields' bits in invalid,
  // and 0 with invalid left at 0 when the record was not judged at all.
  invalid = 0;
  const DEVMODEW devMode = Layout::ReadablePublicPart(callerDevMode);
  if (devMode.dmSpecVersion < kOldestSpecVersion || devMode.dmSize < kSmallestDmSize) return 0;
  static constexpr std::array<Check, 8> kChecks{
      &GDevModeHandler::CheckOrientation, &GDevModeHandler::CheckPrintQuality, &GDevModeHandler::CheckPaperExtent,
      &GDevModeHandler::CheckPaperSize,   &GDevModeHandler::CheckDefaultSource, &GDevModeHandler::CheckCopies,
      &GDevModeHandler::CheckColor,       &GDevModeHandler::CheckDuplex};
  static constexpr std::array<Check, 2> kLaterChecks{&GDevModeHandler::CheckCollate, &GDevModeHandler::CheckFormName};
  // Collate and form name are judged only in records that pass this test; in others their bits go
  // through unexamined.
  const bool laterFields = devMode.dmSize > 219 && (devMode.dmSpecVersion == 0x0400 || devMode.dmSpecVersion == 0x0401);
  for (const Check check : kChecks) {
    invalid |= (this->*check)(devMode);
    if (invalid != 0 && mode == kStopAtFirst) return 0;
  }
  for (const Check check : kLaterChecks) {
    if (laterFields) invalid |= (this->*check)(devMode);
    if (invalid != 0 && mode == kStopAtFirst) return 0;
  }
  return invalid == 0 ? 1 : 0;
}

// Like the checks that follow, this answers with the dmFields bits to strike, and with 0 when the
// record does not name the field, whatever value it holds.
DWORD GDevModeHandler::CheckOrientation(const DEVMODEW& devMode) {
  const bool valid = devMode.dmOrientation == DMORIENT_PORTRAIT || devMode.dmOrientation == DMORIENT_LANDSCAPE;
  return Has(devMode, DM_ORIENTATION) && !valid ? DM_ORIENTATION : 0;
}

DWORD GDevModeHandler::CheckPrintQuality(const DEVMODEW& devMode) {
  if (!Has(devMode, DM_PRINTQUALITY)) return 0;
  // A positive pair is checked as real dot counts. Anything else is looked up as a code, with null
  // settings so that no condition applies and nothing is written.
  if (devMode.dmPrintQuality > 0 && Has(devMode, DM_YRESOLUTION)) {
    return Driver().SupportsResolution(devMode.dmPrintQuality, devMode.dmYResolution) ? 0 : DM_PRINTQUALITY | DM_YRESOLUTION;
  }
  int16_t x = 0;
  int16_t y = 0;
  int16_t bits = 0;
  return QualityToResolution(nullptr, devMode.dmPrintQuality, x, y, bits) ? 0 : devMode.dmFields & (DM_PRINTQUALITY | DM_YRESOLUTION);
}

DWORD GDevModeHandler::CheckPaperExtent(const DEVMODEW& devMode) {
  if (!Has(devMode, DM_PAPERWIDTH | DM_PAPERLENGTH)) return 0;
  // Width and length are judged apart, with both bounds allowed, so a bad length does not strike a
  // good width.
  const Limits limits = CustomSizeLimits();
  DWORD invalid = 0;
  if (Has(devMode, DM_PAPERWIDTH) && (devMode.dmPaperWidth < limits.minWidth || devMode.dmPaperWidth > limits.maxWidth)) {
    invalid |= DM_PAPERWIDTH;
  }
  if (Has(devMode, DM_PAPERLENGTH) && (devMode.dmPaperLength < limits.minLength || devMode.dmPaperLength > limits.maxLength)) {
    invalid |= DM_PAPERLENGTH;
  }
  return invalid;
}

DWORD GDevModeHandler::CheckPaperSize(const DEVMODEW& devMode) {
  if (!Has(devMode, DM_PAPERSIZE)) return 0;
  // The custom size is no form: its width and length are checked against the custom limits.
  int16_t code = 0;
  if (Driver().PaperIdToMediaCode(devMode.dmPaperSize, code) && code == kCustomMediaCode) return 0;
  const int16_t angle = devMode.dmOrientation == DMORIENT_PORTRAIT ? 0 : 90;
  // Flag 1 also asks for the custom size limits. A paper that fails only those is still accepted
  // where the configuration allows scaling from larger paper.
  if (Driver().MatchMediaSize(angle, devMode.dmPaperSize, 1)) return 0;
  const bool scales = ConfigValue(attr::kScaleFromLargePaper, 0) != 0;
  return scales && Driver().MatchMediaSize(angle, devMode.dmPaperSize, 0) ? 0 : DM_PAPERSIZE;
}

DWORD GDevModeHandler::CheckDefaultSource(const DEVMODEW& devMode) {
  if (!Has(devMode, DM_DEFAULTSOURCE)) return 0;
  MPersistentObject* table = Configuration() ? Configuration()->FindById(attr::kFormToTrayTable) : nullptr;
  const auto* assignments = dynamic_cast<const GFormToTrayDatabase*>(table);
  const bool formSource = devMode.dmDefaultSource == DMBIN_FORMSOURCE;
  // With tray assignments in the table, the form source is the only one accepted; without them any
  // known source or media type will do, but not the form source.
  if (assignments != nullptr && assignments->HasTrayAssignments()) return formSource ? 0 : DM_DEFAULTSOURCE;
  const bool known = !formSource && (Driver().HasMedia(devMode.dmDefaultSource) || Driver().IsMappedMediaType(devMode.dmDefaultSource));
  return known ? 0 : DM_DEFAULTSOURCE;
}

DWORD GDevModeHandler::CheckCopies(const DEVMODEW& devMode) {
  if (!Has(devMode, DM_COPIES)) return 0;
  const GRangeAttribute* limits = AttributeAccess::Find<GRangeAttribute>(Configuration(), attr::kCopiesLimits);
  // Without configured limits 1 to 32767 copies pass, so 0 and negative counts are struck.
  const int16_t minimum = limits ? limits->Min() : 1;
  const int16_t maximum = limits ? limits->Max() : INT16_MAX;
  return devMode.dmCopies < minimum || devMode.dmCopies > maximum ? DM_COPIES : 0;
}

DWORD GDevModeHandler::CheckColor(const DEVMODEW& devMode) {
  const bool valid = devMode.dmColor == DMCOLOR_MONOCHROME || devMode.dmColor == DMCOLOR_COLOR;
  return Has(devMode, DM_COLOR) && !valid ? DM_COLOR : 0;
}

DWORD GDevModeHandler::CheckDuplex(const DEVMODEW& devMode) {
  if (!Has(devMode, DM_DUPLEX)) return 0;
  const bool portrait = GetDevMode()->dmOrientation == DMORIENT_PORTRAIT;
  // Simplex keeps this 0 and is measured against the limits too: limits of 1 to 2 would strike a
  // one-sided record, limits of 0 to 0 both two-sided values.
  int16_t duplex = 0;
  if (devMode.dmDuplex == DMDUP_VERTICAL) {
    duplex = portrait ? 2 : 1;
  } else if (devMode.dmDuplex == DMDUP_HORIZONTAL) {
    duplex = portrait ? 1 : 2;
  } else if (devMode.dmDuplex != DMDUP_SIMPLEX) {
    return DM_DUPLEX;
  }
  const GRangeAttribute* limits = AttributeAccess::Find<GRangeAttribute>(Configuration(), attr::kDuplexLimits);
  const int16_t maximum = limits ? limits->Max() : 2;
  const int16_t minimum = limits ? limits->Min() : 0;
  return duplex < minimum || duplex > maximum ? DM_DUPLEX : 0;
}

bool GDevModeHandler::CanPrintDuplex() const {
  // Either a duplex unit or manual duplex is enough; the manual one uses a single id for both the
  // printer's kept value and the configuration's.
  return IsInstalled(attr::kDuplexUnit, attr::kDuplexUnitInstalled) || IsInstalled(attr::kManualDuplex, attr::kManualDuplex);
}

bool GDevModeHandler::AsksForDuplexItCannotPrint(const DEVMODEW& callerDevMode) const {
  const DEVMODEW devMode = Layout::ReadablePublicPart(callerDevMode);
  return Has(devMode, DM_DUPLEX) && devMode.dmDuplex != DMDUP_SIMPLEX && !CanPrintDuplex();
}

DWORD GDevModeHandler::CheckCollate(const DEVMODEW& devMode) {
  if (!Has(devMode, DM_COLLATE) || devMode.dmCollate == DMCOLLATE_FALSE) return 0;
  const bool valid = devMode.dmCollate == DMCOLLATE_TRUE && CanCollate();
  return valid ? 0 : DM_COLLATE;
}

DWORD GDevModeHandler::CheckFormName(const DEVMODEW& devMode) {
  return Has(devMode, DM_FORMNAME) && !IsFormNameValid(devMode) ? DM_FORMNAME : 0;
}

bool GDevModeHandler::IsFormNameValid(const DEVMODEW& devMode) {
  const std::u16string name = FormNameOf(devMode);
  // A length below CCHFORMNAME means a terminator was found inside the field; a name that fills
  // all 32 characters has none and is refused.
  return !name.empty() && name.size() < CCHFORMNAME;
}

bool GDevModeHandler::IsSameDevMode(const DEVMODEW& devMode) const {
  const DEVMODEW& own = *GetDevMode();
  // Equal sizes are required before any bytes are compared, so no more of the caller's record is
  // read than its own size fields declare. The private part is compared as well, packed settings
  // included.
  if (devMode.dmSize != own.dmSize || devMode.dmDriverExtra != own.dmDriverExtra) return false;
  const size_t length = std::min<size_t>(size_t{own.dmSize} + own.dmDriverExtra, Bytes().size());
  return std::memcmp(&devMode, Bytes().data(), length) == 0;
}

// ---- Resolution and media-type tables

int GDevModeHandler::QualityToResolution(GAttributeComposite* settings, int16_t code, int16_t& x, int16_t& y, int16_t& bits) {
  MPersistentObject* configuration = Configuration();
  if (configuration == nullptr) return 0;
  // Where the configuration has a table it alone decides; a code missing from it fails without a
  // look at the plain list.
  if (MPersistentObject* table = configuration->FindById(attr::kResolutionTable)) {
    for (MPersistentObject* entry : Lookup::Children(*table)) {
      const std::vector<MPersistentObject*> children = Lookup::Children(*entry);
      const size_t codeAt = CodeIndex(children);
      // Entries whose conditions contradict the settings are passed over, so several entries may
      // share one code and the settings pick among them.
      if (codeAt == children.size() || !ConditionsHold(settings, children, codeAt)) continue;
      if (AttributeAccess::Value(entry, attr::kResolutionCode) != code) continue;
      x = AttributeAccess::ValueOr(entry, attr::kResolutionX, x);
      y = AttributeAccess::ValueOr(entry, attr::kResolutionY, y);
      bits = AttributeAccess::ValueOr(entry, attr::kBitsPerPixel, bits);
      if (settings != nullptr) {
        // What follows the code belongs to this quality and goes into the settings; a mere check
        // passes null and changes nothing.
        for (size_t i = codeAt + 1; i < children.size(); ++i) WriteInto(*settings, *children[i]);
      }
      return 1;
    }
    return 0;
  }
  MPersistentObject* list = configuration->FindById(attr::kResolutionList);
  if (list == nullptr || code < DMRES_HIGH || code > DMRES_DRAFT) return 0;
  const std::vector<MPersistentObject*> entries = Lookup::Children(*list);
  if (entries.empty()) return 0;
  // DMRES_HIGH is -4 and DMRES_DRAFT -1, so the codes give positions 0 to 3, cut to the last
  // entry: with two entries, DMRES_LOW (-2) gives 2 and is cut to 1.
  MPersistentObject* entry = entries[std::min<size_t>(static_cast<size_t>(code - DMRES_HIGH), entries.size() - 1)];
  x = AttributeAccess::ValueOr(entry, attr::kResolutionX, 0);
  y = AttributeAccess::ValueOr(entry, attr::kResolutionY, 0);
  bits = AttributeAccess::ValueOr(entry, attr::kBitsPerPixel, 1);
  return 1;
}

int GDevModeHandler::ResolutionToQuality(GAttributeComposite& settings, int16_t x, int16_t y, int16_t& code) {
  MPersistentObject* configuration = Configuration();
  if (configuration == nullptr) return 0;
  MPersistentObject* table = configuration->FindById(attr::kResolutionTable);
  MPersistentObject* list = table != nullptr ? table : configuration->FindById(attr::kResolutionList);
  if (list == nullptr) return 0;
  for (MPersistentObject* entry : Lookup::Children(*list)) {
    if (AttributeAccess::Value(entry, attr::kResolutionX) != x ||
        AttributeAccess::Value(entry, attr::kResolutionY) != y)
      continue;
    const std::vector<MPersistentObject*> children = Lookup::Children(*entry);
    const size_t codeAt = CodeIndex(children);
    if (codeAt == children.size()) continue;
    // In a table the same numbers can stand under several codes, told apart by the attributes
    // after the code, and all of those must match the settings. In the plain list the numbers are
    // enough.
    const bool settingsAgree = table == nullptr || std::all_of(children.begin() + static_cast<std::ptrdiff_t>(codeAt) + 1, children.end(),
                                                               [&](MPersistentObject* later) { return SettingsMatch(settings, *later); });
    if (!settingsAgree) continue;
    code = AttributeAccess::ValueOr(entry, attr::kResolutionCode, 0);
    return 1;
  }
  return 0;
}

int GDevModeHandler::MediaTypeCodeToName(int16_t code, std::string& name) {
  MPersistentObject* mediaMap = Configuration() ? Configuration()->FindById(attr::kDevModeMediaMap) : nullptr;
  GResourceMappingList* options = Driver().GetOptionMappings();
  if (const GResourceMapping* mapping = options ? options->FindByOsId(static_cast<uint16_t>(code)) : nullptr) {
    // The driver's mapping turns the record's number into the id that serves as key in the media
    // map. A mapped number without a text there ends the search; the built mappings are not tried.
    const GStringAttribute* text = TextForKey(mediaMap, mapping->PdlId());
    if (text == nullptr) return 0;
    name = text->Value().Data();
    return 1;
  }
  GResourceMappingList* built = Driver().BuildOptionMappings();
  if (built == nullptr) return 0;
  const std::vector<MPersistentObject*> mappings = Lookup::Children(*built);
  // Built mappings and default names correspond by position alone, so the index of the match picks
  // the name. Children of another type still count in the position.
  const auto at = std::find_if(mappings.begin(), mappings.end(), [&](MPersistentObject* child) {
    const auto* mapping = dynamic_cast<const GResourceMapping*>(child);
    return mapping != nullptr && mapping->OsId() == static_cast<uint16_t>(code);
  });
  const std::vector<std::string> names = Driver().GetDefaultMediaTypeNames();
  const auto position = static_cast<size_t>(at - mappings.begin());
  if (at == mappings.end() || position >= names.size()) return 0;
  name = names[position];
  return 1;
}

int GDevModeHandler::MediaTypeNameToCode(const std::string& name, int16_t& code) {
  if (name.empty()) return 0;
  // The reverse path: name to key through the media map, then key to number through the driver's
  // mappings or, failing that, the built ones.
  const std::optional<int16_t> key =
      KeyForText(Configuration() ? Configuration()->FindById(attr::kDevModeMediaMap) : nullptr, name);
  if (!key) return 0;
  GResourceMappingList* options = Driver().GetOptionMappings();
  const GResourceMapping* mapping = options ? options->FindByPdlId(*key) : nullptr;
  if (mapping == nullptr) {
    GResourceMappingList* built = Driver().BuildOptionMappings();
    mapping = built ? built->FindByPdlId(*key) : nullptr;
  }
  if (mapping == nullptr) return 0;
  // The cast keeps the bits, and MediaTypeCodeToName casts back: id 33000 goes out as -32536 and
  // is found again as 33000.
  code = static_cast<int16_t>(mapping->OsId());
  return 1;
}

// ---- Private accessors

int16_t GDevModeHandler::GetTimeOffset() const {
  // The field is stored unsigned and the cast brings the sign back: -60 minutes are kept as 65476
  // and read as -60.
  return static_cast<int16_t>(Layout::U16(PrivateBytes(), Layout::kTimeOffsetAt));
}

void GDevModeHandler::SetTimeOffset(int16_t minutes) {
  Layout::PutU16(PrivateBytes(), Layout::kTimeOffsetAt, static_cast<uint16_t>(minutes));
}

// MergeIn copies this value and the time offset from a caller's record that is the driver's own,
// so a merge can replace what was set here.
uint32_t GDevModeHandler::GetReservedValue() const { return Layout::U32(PrivateBytes(), Layout::kReservedAt); }

void GDevModeHandler::SetReservedValue(uint32_t value) { Layout::PutU32(PrivateBytes(), Layout::kReservedAt, value); }
