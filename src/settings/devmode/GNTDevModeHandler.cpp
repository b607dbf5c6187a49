/*
 * Fetches a printer's DEVMODE from the spooler, accepts it only in the exact current layout, and
 * unpacks its private bytes into settings, with defaults when nothing can be loaded. The
 * conversions between settings and public fields run the base class first and then add the form
 * name, which matters only when the paper source is DMBIN_FORMSOURCE. Form lookups tie the two
 * directions together through 1-based positions in the driver's list of form names.
 */
#include "settings/devmode/GNTDevModeHandler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "platform/spooler/Winspool.h"
#include "settings/devmode/GDevModeDriver.h"

namespace {

using Layout = GDevModeLayout;

// CopyOut tests this as a mask, so either of its two bits is enough.
constexpr uint32_t kFlagsPublicOnly = 0x40100;

bool IsEmfName(const char16_t* datatype) {
  static constexpr std::array<std::u16string_view, 4> kEmf{u"NT EMF 1.003", u"NT EMF 1.006", u"NT EMF 1.007", u"NT EMF 1.008"};
  return std::find(kEmf.begin(), kEmf.end(), std::u16string_view(datatype)) != kEmf.end();
}

}  // namespace

GNTDevModeHandler::GNTDevModeHandler(GDevModeDriver& driver, HANDLE printer) : GDevModeHandler(driver) {
  if (printer != nullptr && LoadFromPrinter(printer)) {
    std::unique_ptr<GAttributeComposite> settings = UnpackSettings(PrivateBytes(), 0);
    if (!settings) settings = UnpackOlderForm(PrivateBytes());
    // Tested before the move below, which may empty the pointer; null here means that neither
    // unpacking form succeeded.
    damagedPrivatePart_ = settings == nullptr;
    AdoptSettings(std::move(settings));
  } else {
    SetDefaults();
  }
  (void)EnsureSettings();
}

GNTDevModeHandler::~GNTDevModeHandler() = default;

void GNTDevModeHandler::TakeOwnPublicFields() {
  MergePublicFields(Layout::ReadablePublicPart(*GetDevMode()), EnsureSettings());
}

// A null datatype leaves the EMF flag as it was; any other name sets or clears it by exact,
// case-sensitive comparison.
void GNTDevModeHandler::TakePrinterDatatype(const char16_t* datatype) {
  if (datatype != nullptr) SetEmfDatatype(IsEmfName(datatype));
}

int GNTDevModeHandler::LoadFromPrinter(HANDLE printer) {
  // The first call has no buffer and only learns the size, which includes the strings and DEVMODE
  // that the structure points to.
  DWORD needed = 0;
  (void)GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return 0;
  std::vector<BYTE> record(needed);
  if (!GetPrinterW(printer, 2, record.data(), needed, &needed)) return 0;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(record.data());
  // Taken before the DEVMODE is judged, so the datatype counts even when the load then returns 0.
  TakePrinterDatatype(info->pDatatype);
  const DEVMODEW* devMode = info->pDevMode;
  if (devMode == nullptr || !IsCurrentLayout(*devMode)) return 0;
  // The layout check fixed the declared sizes at 220 + 952 = 1172, the length copied. The copy is
  // needed because devMode points into the local buffer.
  std::memcpy(GetDevMode(), devMode, Layout::kTotalSize);
  SetLoaded();
  FixColor();
  return 1;
}

bool GNTDevModeHandler::IsCurrentLayout(const DEVMODEW& devMode) {
  // Must come before the private reads: only a dmDriverExtra of 952 guarantees that offsets up to
  // 49 lie inside the span.
  if (devMode.dmSpecVersion != Layout::kSpecVersion || devMode.dmSize != Layout::kPublicSize ||
      devMode.dmDriverExtra != Layout::kDriverExtra) {
    return false;
  }
  const std::span<const uint8_t> privatePart = Layout::PrivatePart(devMode);
  return Layout::U16(privatePart, Layout::kTotalAt) == Layout::kTotalSize &&
         Layout::U16(privatePart, Layout::kHeaderSizeAt) == Layout::kHeaderSize &&
         Layout::U16(privatePart, Layout::kFormatMarkAt) == Layout::kFormatMark &&
         Layout::U16(privatePart, Layout::kCapacityAt) == Layout::kCapacity;
}

int GNTDevModeHandler::CopyOut(DEVMODEW* devMode) const {
  if (devMode == nullptr || (Driver().GetApplicationFlags() & kFlagsPublicOnly) == 0) return GDevModeHandler::CopyOut(devMode);
  std::memcpy(devMode, GetDevMode(), Layout::kPublicSize);
  devMode->dmSize = Layout::kPublicSize;
  // Without this the receiver would look for private bytes that were not copied.
  devMode->dmDriverExtra = 0;
  return 1;
}

int GNTDevModeHandler::SettingsToPublic(GAttributeComposite& settings, DEVMODEW& devMode) {
  const int result = GDevModeHandler::SettingsToPublic(settings, devMode);
  // The flag is set again only if a form is found below; every early return leaves it clear.
  devMode.dmFields &= ~DM_FORMNAME;
  if (devMode.dmDefaultSource != DMBIN_FORMSOURCE) return result;
  int16_t formIndex = 0;
  const std::optional<int16_t> code = AttributeAccess::Value(&settings, attr::kPaperSize);
  if (!code || !Driver().MediaCodeToPaperId(*code, formIndex) || formIndex < 1) return result;
  const std::vector<std::u16string> forms = Driver().EnumFormNames();
  // The index is 1-based: 3 takes forms[2] and needs at least three names.
  if (forms.size() < static_cast<size_t>(formIndex)) return result;
  PutName(devMode.dmFormName, forms[static_cast<size_t>(formIndex) - 1]);
  devMode.dmFields |= DM_FORMNAME;
  return result;
}

void GNTDevModeHandler::PublicToSettings(const DEVMODEW& devMode, GAttributeComposite& settings) {
  GDevModeHandler::PublicToSettings(devMode, settings);
  if (devMode.dmDefaultSource != DMBIN_FORMSOURCE || (devMode.dmFields & DM_FORMNAME) == 0) return;
  // A scale value of 0, also assumed when the configuration has none, asks for the fit test.
  const int fit = AttributeAccess::ValueOr(Driver().GetConfiguration(), attr::kScaleFromLargePaper, 0) == 0 ? 1 : 0;
  int index = 0;
  int16_t code = 0;
  // An unknown or unsupported form, or one without a media code, falls back to the locale's
  // default paper, so the paper size is set either way.
  if (!FindFormForSettings(FormNameOf(devMode), index, fit) || !Driver().PaperIdToMediaCode(static_cast<int16_t>(index), code)) {
    code = Driver().GetDefaultMediaForLocale();
  }
  (void)AttributeAccess::SetValue(&settings, attr::kPaperSize, code);
}

bool GNTDevModeHandler::IsFormNameValid(const DEVMODEW& devMode) {
  // The base check comes first, so an empty or unterminated name is refused without listing the
  // forms.
  if (!GDevModeHandler::IsFormNameValid(devMode)) return false;
  const std::vector<std::u16string> forms = Driver().EnumFormNames();
  return std::find(forms.begin(), forms.end(), FormNameOf(devMode)) != forms.end();
}

int GNTDevModeHandler::FindForm(const std::u16string& name, int& index, int16_t resolutionX, int16_t resolutionY,
                                int16_t orientation, int fit) {
  const std::vector<std::u16string> forms = Driver().EnumFormNames();
  const auto at = std::find(forms.begin(), forms.end(), name);
  if (at == forms.end()) return 0;
  const auto position = static_cast<size_t>(at - forms.begin());
  // The support test takes the 0-based position while callers get position + 1, leaving 0 free to
  // mean not found; index is untouched on failure.
  if (!Driver().IsFormSupported(position, resolutionX, resolutionY, orientation, fit)) return 0;
  index = static_cast<int>(position) + 1;
  return index;
}

int GNTDevModeHandler::FindFormForSettings(const std::u16string& name, int& index, int fit) {
  // Orientation is read from the DEVMODE held here, not from the record that supplied the name.
  const int16_t orientation = GetDevMode()->dmOrientation == DMORIENT_LANDSCAPE ? 90 : 0;
  return FindForm(name, index, GetResolutionX(), GetResolutionY(), orientation, fit);
}
