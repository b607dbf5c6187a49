/*
 * Answers the driver interface from small constant tables and from attribute trees built once in
 * the constructor, so DEVMODE handlers can run without a printer. Paper, size and source numbers
 * outside the tables are reported as failures. New document settings are a deep copy of the public
 * template, so a later change to the template does not reach settings already handed out. The
 * model and configuration trees are handed out themselves, so a change to them is seen by everyone
 * who uses the same driver.
 */
#include "FakeDevModeDriver.h"

#include <algorithm>
#include <map>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/media/GResourceMapping.h"

namespace devmode::test {

namespace {

struct Size {
  int16_t width;
  int16_t length;
};

// Paper numbers of the spooler and the media codes of the model.
const std::map<int16_t, int16_t> kPaperToMedia{{1, 1}, {5, 3}, {9, 26}, {256, 0x4000}};
// Media sizes in tenths of a millimetre; 17385 and 17384 are the custom size limits.
const std::map<int16_t, Size> kMediaSizes{
    {1, {2159, 2794}}, {3, {2159, 3556}}, {26, {2100, 2970}}, {17385, {762, 1270}}, {17384, {2159, 3556}}};

// The template's own resolution repeats the values of the 600 dpi entry: 600, 600, 1, 2. The raw
// pointer has no owner until the caller adds it to a tree.
GAttributeComposite* ResolutionEntry(int16_t x, int16_t y, int16_t bits, int16_t level) {
  auto* entry = new GAttributeComposite(attr::kResolution);
  entry->Add(new GValueAttribute(x, attr::kResolutionX));
  entry->Add(new GValueAttribute(y, attr::kResolutionY));
  entry->Add(new GValueAttribute(bits, attr::kBitsPerPixel));
  entry->Add(new GValueAttribute(level, attr::kResolutionLevel));
  return entry;
}

std::unique_ptr<MPersistentObject> Configuration() {
  auto configuration = std::make_unique<GConfiguration>(attr::kDeviceConfiguration);
  configuration->Add(new GValueAttribute(1, attr::kColorCapable));
  configuration->Add(new GValueAttribute(1, attr::kMopierInstalled));
  configuration->Add(new GValueAttribute(1, attr::kDuplexUnitInstalled));
  configuration->Add(new GValueAttribute(0, attr::kManualDuplex));
  configuration->Add(new GValueAttribute(1, attr::kICMEnabled));
  configuration->Add(new GValueAttribute(2, attr::kICMMethod));
  configuration->Add(new GValueAttribute(1, attr::kICMIntent));
  configuration->Add(new GValueAttribute(0, attr::kScaleFromLargePaper));
  auto* orientations = new GAttributeComposite(attr::kOrientationList);
  for (int16_t angle : {0, 90, 180, 270}) orientations->Add(new GValueAttribute(angle, attr::kOrientation));
  configuration->Add(orientations);
  auto* resolutions = new GAttributeComposite(attr::kResolutionList);
  resolutions->Add(ResolutionEntry(600, 600, 1, 2));
  resolutions->Add(ResolutionEntry(300, 300, 1, 1));
  configuration->Add(resolutions);
  configuration->Add(new GRangeAttribute(1, 999, 1, 1, attr::kCopiesLimits));
  configuration->Add(new GRangeAttribute(0, 2, 1, 0, attr::kDuplexLimits));
  auto* mediaMap = new MAssociationList(attr::kDevModeMediaMap);
  const char* names[] = {"Plain", "Labels", "Glossy"};
  // Keys start at 1 and the array at 0, so key 2 is paired with names[1], "Labels". The order
  // matches GetDefaultMediaTypeNames, and the two must change together.
  for (int16_t key = 1; key <= 3; ++key) {
    mediaMap->Add(new MPersistentAssociation(new GValueAttribute(key, 0), new GStringAttribute(names[key - 1], 0), 0));
  }
  configuration->Add(mediaMap);
  return configuration;
}

std::unique_ptr<GAttributeComposite> DocumentSettings() {
  auto settings = std::make_unique<GAttributeComposite>(attr::kDocumentSettings);
  // Tests measure merges against these values: copies 1 and symmetric margins 0 mean that nothing
  // was taken from the caller. The custom size 2159 by 2794 equals the size listed for media code
  // 1.
  const std::pair<int32_t, int16_t> values[] = {
      {attr::kOrientation, 0},  {attr::kPaperSize, 1},        {attr::kCustomPaperWidth, 2159}, {attr::kCustomPaperHeight, 2794},
      {attr::kCopies, 1},       {attr::kInputBin, 7},         {attr::kColorCapable, 1},         {attr::kPrintColorAsGray, 0},
      {attr::kICMEnabled, 1},   {attr::kICMMethod, 1},        {attr::kICMIntent, 0},            {attr::kDuplex, 0},
      {attr::kKZAutoDuplexScaling, 1}, {attr::kKZSymmetricalMargins, 0}, {attr::kCollate, 0}};
  for (const auto& [id, value] : values) settings->Add(new GValueAttribute(value, id));
  settings->Add(new GStringAttribute("", attr::kMediaType));
  auto* resolution = new GAttributeComposite(attr::kResolution);
  resolution->Add(new GValueAttribute(600, attr::kResolutionX));
  resolution->Add(new GValueAttribute(600, attr::kResolutionY));
  resolution->Add(new GValueAttribute(1, attr::kBitsPerPixel));
  resolution->Add(new GValueAttribute(2, attr::kResolutionLevel));
  settings->Add(resolution);
  settings->Add(new GStringAttribute("Document", attr::kJobName));
  return settings;
}

// The first constructor argument is derived from pdlId, so code 2 gives 1002. A mapping that
// AddUnique refuses still belongs to this function and is deleted here; an accepted one belongs to
// the list.
void AddMapping(GResourceMappingList& list, uint16_t osId, int16_t pdlId) {
  auto* mapping = new GResourceMapping(1000 + pdlId, osId, pdlId, 0);
  if (!list.AddUnique(mapping)) delete mapping;
}

}  // namespace

FakeDevModeDriver::FakeDevModeDriver()
    : settingsTemplate(DocumentSettings()), model(std::make_unique<GConfiguration>(attr::kDriverModel)), configuration(Configuration()) {
  auto* defaults = new GAttributeComposite(attr::kDefaultSettings);
  defaults->Add(new GValueAttribute(1, attr::kCompactSettingsFormat));
  model->Add(defaults);
  // Only {2, 4} pairs two different numbers, so it is the entry that shows a lookup made in the
  // wrong direction.
  for (const auto& [os, pdl] : std::initializer_list<std::pair<uint16_t, int16_t>>{{1, 1}, {2, 4}, {7, 7}, {15, 15}}) {
    AddMapping(sources, os, pdl);
  }
  AddMapping(options, 258, 2);
  AddMapping(options, 259, 3);
  // Gives ids 257 to 259, while the options list above has no 257. IsMappedMediaType consults this
  // list, so 257 counts as mapped although GetOptionMappings has no entry for it.
  for (int16_t pdl = 1; pdl <= 3; ++pdl) AddMapping(builtOptions, static_cast<uint16_t>(256 + pdl), pdl);
  forms = {u"Letter", u"Letter Small", u"Tabloid", u"Ledger", u"Legal", u"Statement", u"Executive", u"A3", u"A4"};
  linkedIds = {attr::kCopies, attr::kOrientation, attr::kDuplex};
}

FakeDevModeDriver::~FakeDevModeDriver() = default;

std::unique_ptr<GAttributeComposite> FakeDevModeDriver::CreateDocumentSettings() {
  return std::unique_ptr<GAttributeComposite>(static_cast<GAttributeComposite*>(settingsTemplate->DeepCopy()));
}

// An id the source lacks is skipped, and the destination keeps its own value. A value the
// destination cannot take is dropped silently.
void FakeDevModeDriver::CopyLinkedSettings(MPersistentObject& source, MPersistentObject& destination) {
  for (int32_t id : linkedIds) {
    if (const auto value = AttributeAccess::Value(&source, id))
      (void)AttributeAccess::SetValue(&destination, id, *value);
  }
}

bool FakeDevModeDriver::MediaCodeToPaperId(int16_t mediaCode, int16_t& paperId) {
  const auto at = std::find_if(kPaperToMedia.begin(), kPaperToMedia.end(), [&](const auto& pair) { return pair.second == mediaCode; });
  if (at == kPaperToMedia.end()) return false;
  paperId = at->first;
  return true;
}

bool FakeDevModeDriver::PaperIdToMediaCode(int16_t paperId, int16_t& mediaCode) {
  const auto at = kPaperToMedia.find(paperId);
  if (at == kPaperToMedia.end()) return false;
  mediaCode = at->second;
  return true;
}

bool FakeDevModeDriver::MatchMediaSize(int16_t, int16_t paperId, int) { return kPaperToMedia.contains(paperId); }

std::optional<int16_t> FakeDevModeDriver::GetInstalledOption(int32_t id) {
  const auto found = installedOptions.find(id);
  return found == installedOptions.end() ? std::nullopt : std::optional<int16_t>(found->second);
}

bool FakeDevModeDriver::HasMedia(int16_t source) { return sources.FindByOsId(static_cast<uint16_t>(source)) != nullptr; }

bool FakeDevModeDriver::IsMappedMediaType(int16_t code) {
  return builtOptions.FindByOsId(static_cast<uint16_t>(code)) != nullptr;
}

bool FakeDevModeDriver::SupportsResolution(int16_t x, int16_t y) { return x == y && (x == 600 || x == 300); }

int16_t FakeDevModeDriver::TranslateMediaCode(GAttributeComposite&, int16_t mediaCode) { return mediaCode; }

std::optional<GDevModeDriver::Extent> FakeDevModeDriver::GetMediaExtent(int16_t mediaCode, int16_t resolutionX,
                                                                        int16_t resolutionY, bool) {
  // An inch is 254 tenths of a millimetre, so code 1 at 600 dpi is 2159 * 600 / 254 = 5100 wide
  // and 2794 * 600 / 254 = 6600 long. The products are computed as int; they would not fit
  // int16_t. Code 0x4000 has a paper number but no size, so it gives nullopt.
  const auto at = kMediaSizes.find(mediaCode);
  if (at == kMediaSizes.end()) return std::nullopt;
  return Extent{at->second.width * resolutionX / 254, at->second.length * resolutionY / 254};
}

// The indexes are positions in forms: 0 is Letter, 4 Legal and 8 A4. Reordering that list changes
// which names these answers stand for.
bool FakeDevModeDriver::IsFormSupported(size_t formIndex, int16_t, int16_t, int16_t, int) {
  return formIndex == 0 || formIndex == 4 || formIndex == 8;
}

}  // namespace devmode::test
