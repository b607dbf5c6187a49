/*
 * Answers the DEVMODE handler's questions by passing them to the driver object. On the way it
 * converts between the handler's signed 16-bit numbers and the driver's unsigned ones, turns
 * integer results into bool, and copies driver strings into standard ones. The one result kept
 * here is builtOptions_, whose address is handed out. The two form methods belong together: the
 * position of a name in EnumFormNames is the index IsFormSupported takes.
 */
#include "winnt40/GNTDevModeDriver.h"

#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "platform/spooler/SpoolerRecords.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTDriver.h"

namespace {

// The model's media pools hold every size upright; orientation does not change whether a
// size is taken.
constexpr int32_t kUpright = 0;

// Copies by length, so the result neither depends on a terminator nor on how long the driver's
// string lives.
std::u16string Text(const OLWString& text) { return std::u16string(text.Data(), text.Length()); }

}  // namespace

GNTDevModeDriver::GNTDevModeDriver(GNTDriver& driver) : driver_(driver) {}

GNTDevModeDriver::~GNTDevModeDriver() = default;

std::u16string GNTDevModeDriver::GetPrinterName() const { return Text(driver_.GetPrinterName()); }

std::u16string GNTDevModeDriver::GetDriverName() const { return Text(driver_.GetDriverName()); }

// The model and the configuration are the same tree here, so a change made through one pointer
// shows through the other.
MPersistentObject* GNTDevModeDriver::GetModel() { return driver_.GetConfiguration(); }

MPersistentObject* GNTDevModeDriver::GetConfiguration() { return driver_.GetConfiguration(); }

uint32_t GNTDevModeDriver::GetApplicationFlags() const { return driver_.GetApplicationFlags(); }

int GNTDevModeDriver::IsColorDevice() { return driver_.IsColorDevice(); }

std::optional<int16_t> GNTDevModeDriver::GetInstalledOption(int32_t id) {
  // The loaded settings belong to this call and are freed on return; the option goes back by
  // value, so nothing points into the freed tree.
  const std::unique_ptr<MPersistentObject> physical = driver_.LoadSettingsObject(attr::kPhysicalSettings);
  return AttributeAccess::Value(physical.get(), id);
}

bool GNTDevModeDriver::MakesCollatedSetsOnHost() { return driver_.MakesCollatedSetsOnHost(); }

std::unique_ptr<GAttributeComposite> GNTDevModeDriver::CreateDocumentSettings() {
  std::unique_ptr<MPersistentObject> settings(driver_.CreateDocumentSettings());
  // The type is tested before ownership is released: a tree of another type is still held by the
  // first pointer and is deleted on return.
  if (dynamic_cast<GAttributeComposite*>(settings.get()) == nullptr) return nullptr;
  return std::unique_ptr<GAttributeComposite>(static_cast<GAttributeComposite*>(settings.release()));
}

void GNTDevModeDriver::CopyLinkedSettings(MPersistentObject& source, MPersistentObject& destination) {
  (void)GDriver::CopyLinkedSettings(&source, &destination);
}

bool GNTDevModeDriver::MediaCodeToPaperId(int16_t mediaCode, int16_t& paperId) {
  uint16_t number = 0;
  // The caller's paperId is written only on success. A number above 32767 wraps in the signed
  // type: 40000 arrives as -25536.
  if (driver_.MediaCodeToPaperId(mediaCode, number) == 0) return false;
  paperId = static_cast<int16_t>(number);
  return true;
}

bool GNTDevModeDriver::PaperIdToMediaCode(int16_t paperId, int16_t& mediaCode) {
  // The cast undoes the wrap of the opposite lookup, so -25536 is looked up as 40000 again.
  return driver_.PaperIdToMediaCode(static_cast<uint16_t>(paperId), mediaCode) != 0;
}

// The orientation argument is ignored, since sizes are matched upright. The resolution is the
// handler's X value; without a handler, or when that value is zero or negative, 600 is used.
bool GNTDevModeDriver::MatchMediaSize(int16_t, int16_t paperId, int flag) {
  const GNTDevModeHandler* handler = driver_.GetDevModeHandler();
  const int16_t resolution = handler != nullptr && handler->GetResolutionX() > 0 ? handler->GetResolutionX()
                                                                                 : kDefaultResolution;
  return driver_.MatchMediaSize(kUpright, static_cast<uint16_t>(resolution), flag, static_cast<uint16_t>(paperId)) != 0;
}

// The number asked about is a paper source, although the name speaks of media.
bool GNTDevModeDriver::HasMedia(int16_t source) { return driver_.HasPaperSource(static_cast<uint16_t>(source)) != 0; }

bool GNTDevModeDriver::IsMappedMediaType(int16_t code) {
  return driver_.IsMappedMediaType(static_cast<uint16_t>(code)) != 0;
}

bool GNTDevModeDriver::SupportsResolution(int16_t x, int16_t y) { return driver_.SupportsResolution(x, y) != 0; }

int16_t GNTDevModeDriver::GetDefaultMediaForLocale() { return driver_.GetDefaultMediaForLocale(); }

int16_t GNTDevModeDriver::TranslateMediaCode(GAttributeComposite& settings, int16_t mediaCode) {
  return driver_.TranslateMediaCode(&settings, mediaCode);
}

std::optional<GDevModeDriver::Extent> GNTDevModeDriver::GetMediaExtent(int16_t mediaCode, int16_t resolutionX,
                                                                       int16_t resolutionY, bool configuredPool) {
  GMediaPool* pool = configuredPool ? driver_.GetConfiguredMediaPool() : driver_.GetMediaPool();
  // Resolutions must be positive before the unsigned casts below, where -1 would turn into 65535.
  if (pool == nullptr || resolutionX <= 0 || resolutionY <= 0) return std::nullopt;
  const GMedia* media =
      pool->FindByCode(mediaCode, kUpright, static_cast<uint16_t>(resolutionX), static_cast<uint16_t>(resolutionY));
  if (media == nullptr) return std::nullopt;
  // The extent is in dots at the resolution passed in, not in a physical unit.
  return Extent{media->Size().x, media->Size().y};
}

GResourceMappingList* GNTDevModeDriver::GetSourceMappings() { return driver_.GetSourceMappings(); }

GResourceMappingList* GNTDevModeDriver::GetOptionMappings() { return driver_.GetOptionMappings(); }

GResourceMappingList* GNTDevModeDriver::BuildOptionMappings() {
  (void)driver_.BuildOptionMappings(builtOptions_);
  // The list is a member, so the pointer is good as long as this object lives, but a later call
  // works on the same list and may change what an earlier caller sees.
  return &builtOptions_;
}

std::vector<std::string> GNTDevModeDriver::GetDefaultMediaTypeNames() {
  std::vector<std::string> names;
  MPersistentObject* settings = driver_.GetDefaultSettings();
  MPersistentObject* types = settings == nullptr ? nullptr : settings->FindById(attr::kMediaTypeList);
  if (types == nullptr) return names;
  std::unique_ptr<MCountedPtrIterator> items(types->NewIterator());
  while (items->Advance()) {
    const auto* text = dynamic_cast<const GStringAttribute*>(items->Current());
    // An entry that is not a string still adds an empty name, so that positions in the result
    // match positions in the list.
    names.emplace_back(text == nullptr ? std::string() : std::string(text->Value().Data(), text->Value().Length()));
  }
  return names;
}

std::vector<std::u16string> GNTDevModeDriver::EnumFormNames() {
  std::vector<std::u16string> names;
  const GFormList forms = driver_.EnumForms();
  for (uint32_t i = 0; i < forms.Count(); ++i) names.push_back(Text(forms.NameOf(i)));
  return names;
}

bool GNTDevModeDriver::IsFormSupported(size_t formIndex, int16_t resolutionX, int16_t resolutionY, int16_t orientation,
                                       int fit) {
  const GFormList forms = driver_.EnumForms();
  // The forms are enumerated again for this call, so an index from an earlier enumeration may lie
  // past the end.
  if (formIndex >= forms.Count()) return false;
  // Zero and negative values, such as the DEVMODE's symbolic qualities, become 600 before the
  // unsigned cast: 300 stays 300, while -4 gives 600 and not 65532.
  const auto resolution = [](int16_t value) {
    return static_cast<uint16_t>(value > 0 ? value : kDefaultResolution);
  };
  return driver_.IsFormSupported(forms, static_cast<uint32_t>(formIndex), resolution(resolutionX),
                                 resolution(resolutionY), orientation, fit) != 0;
}
