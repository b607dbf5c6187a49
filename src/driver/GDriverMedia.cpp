// The media and paper-source services of the driver base.
#include <algorithm>
#include <memory>
#include <vector>

#include "driver/GDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/TreeLookup.h"
#include "model/host/GLocaleInfo.h"
#include "model/media/CustomMedia.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaFilterIterator.h"
#include "model/media/GMediaPool.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GTray.h"
#include "model/values/TextConversion.h"
#include "pipeline/GPeripheral.h"

// Bounds on a medium's size in dots, both ends included where MatchMediaSize compares against
// them. Left at its defaults the range sets no real limit, since 32767 is the largest int16_t.
struct GDriver::SizeRange {
  GPoint minimum{0, 0};
  GPoint maximum{32767, 32767};
};

namespace {

// The DEVMODE media type numbers and model media type ids given to the default settings'
// media types, in their order.
constexpr uint16_t kFirstMediaTypeNumber = 16690;
// Media type n, counted from 0, gets both numbers by adding n: the third type (n = 2) has model id
// 52 and DEVMODE number 16692.
constexpr int16_t kFirstMediaTypeId = 50;

// Default paper for the user's country: Letter in the countries of codes 0-2, 50-59 and
// 500-599 (the Americas), A4 elsewhere.
constexpr int16_t kLetterCode = 1;
constexpr int16_t kA4Code = 23;

bool IsLetterCountry(int32_t country) {
  return (country >= 0 && country <= 2) || (country >= 50 && country <= 59) || (country >= 500 && country <= 599);
}

struct SettingsResolution {
  int16_t orientation = 0;
  int16_t x = 0;
  int16_t y = 0;
};

// The settings' Orientation and the x and y of their Resolution (0 when absent).
SettingsResolution ResolutionOf(MPersistentObject* settings) {
  MPersistentObject* resolution = model::FindIn(settings, attr::kResolution);
  return {AttributeAccess::Value(settings, attr::kOrientation).value_or(0),
          AttributeAccess::Value(resolution, attr::kResolutionX).value_or(0),
          AttributeAccess::Value(resolution, attr::kResolutionY).value_or(0)};
}

// Visits one item: with no context, every visit is a hit; else the callback decides.
template <class Call>
bool Visit(void* context, int32_t& hit, Call call) {
  // The callback is not called at all here, so an enumeration without a context serves to count
  // the items and to learn whether there are any.
  if (context == nullptr) {
    hit = 1;
    return true;
  }
  // Each item gets a fresh flag, so a later miss cannot clear a hit already recorded in `hit`.
  int32_t itemHit = 0;
  const int32_t goOn = call(&itemHit);
  if (itemHit == 1) hit = 1;
  return goOn == 1;
}

// The context points to the wanted paper number. The enumeration must run with its mapping flag
// set: without a mapping there is no number to compare and nothing matches. The first match stops
// the search.
int32_t MatchPaperIdCallback(GMedia*, GResourceMapping* mapping, int32_t, void* context, int32_t* hit) {
  if (mapping != nullptr && mapping->OsId() == *static_cast<uint16_t*>(context)) {
    *hit = 1;
    return 0;
  }
  return 1;
}

int32_t MatchSourceIdCallback(GTray*, GResourceMapping* mapping, int32_t, void* context, int32_t* hit) {
  if (mapping != nullptr && mapping->OsId() == *static_cast<uint16_t*>(context)) {
    *hit = 1;
    return 0;
  }
  return 1;
}

}  // namespace

// Chooses the pool that the media services work on. Emulated margins win over symmetrical ones,
// and with neither set the configured pool is used. The cached settings are read directly, not
// through GetDefaultSettings, so asking for the pool never builds them.
GMediaPool* GDriver::GetMediaPool() {
  const int16_t emulateMargins = AttributeAccess::Value(defaultSettings_.get(), attr::kKZEmulateVXMargins).value_or(0);
  const int16_t symmetricMargins =
      AttributeAccess::Value(defaultSettings_.get(), attr::kKZSymmetricalMargins).value_or(0);
  MPersistentObject* configuration = GetConfiguration();
  if (configuration == nullptr) return nullptr;
  if (emulateMargins != 0) return dynamic_cast<GMediaPool*>(configuration->FindById(attr::kAlternativeMediaPool));
  GMediaPool* pool = GetConfiguredMediaPool();
  if (pool == nullptr || symmetricMargins == 0) return pool;
  return SymmetricPool(*pool);
}

// Builds the pool on the first call and keeps it in symmetricPool_. Later calls return the kept
// one whatever `pool` is, so it has to be dropped when the model behind it changes.
GMediaPool* GDriver::SymmetricPool(GMediaPool& pool) {
  if (symmetricPool_) return symmetricPool_.get();
  auto symmetric = std::make_unique<GMediaPool>(0);
  for (MPersistentObject* item : model::ItemsOf(&pool)) {
    auto* media = dynamic_cast<GMedia*>(item);
    if (media == nullptr) continue;
    const GPoint size = media->Size();
    const GPoint origin = media->PrintableOrigin();
    const GPoint extent = media->PrintableExtent();
    // Both sides take the larger of the two margins, so the printable area can shrink but not
    // grow. With a width of 5100, an origin of 100 and an extent of 4850, the right margin is 150;
    // the copy gets origin 150 and extent 4800.
    const auto horizontal = static_cast<int16_t>(std::max<int32_t>(origin.x, size.x - extent.x - origin.x));
    const auto vertical = static_cast<int16_t>(std::max<int32_t>(origin.y, size.y - extent.y - origin.y));
    auto copy = std::make_unique<GMedia>(media->Name().Data(), size,
                   GPoint(static_cast<int16_t>(size.x - 2 * horizontal), static_cast<int16_t>(size.y - 2 * vertical)),
                   GPoint(horizontal, vertical), media->Rotation(), media->MediaCode(), media->XResolution(),
                   media->YResolution(), media->Id(), media->AuxCode(), media->AuxName().Data(),
                   media->MediaType().Data());
    symmetric->Add(copy.release());
  }
  symmetricPool_ = std::move(symmetric);
  return symmetricPool_.get();
}

// Reads the limits from the pool's own limit entries for this rotation and resolution. A zero
// `sizeLimit`, or an entry that is not found, leaves the matching default bound in place.
GDriver::SizeRange GDriver::LimitRange(GMediaPool& pool, int32_t rotation, uint16_t resolution,
                                       int32_t sizeLimit) const {
  SizeRange range;
  if (sizeLimit == 0) return range;
  if (GMedia* smallest = pool.FindByCode(kSmallestCustomSize, rotation, resolution)) range.minimum = smallest->Size();
  if (GMedia* largest = pool.FindByCode(kLargestCustomSize, rotation, resolution)) range.maximum = largest->Size();
  return range;
}

// Answers 1 when some visit was a hit, and -1 when none was or there is no pool. `count` ends as
// the number of media visited, including the one that stopped the run: a search that stops at the
// third medium saw index 2 there and leaves 3.
int32_t GDriver::EnumMedia(MediaCallback callback, void* context, int32_t rotation, uint16_t resolution,
                           int32_t mapFlag, int32_t sizeLimit, int32_t& count) {
  count = 0;
  GMediaPool* pool = GetMediaPool();
  if (pool == nullptr) return -1;
  const SizeRange range = LimitRange(*pool, rotation, resolution, sizeLimit);
  std::unique_ptr<GMediaFilterIterator> media(
      pool->NewFilteredIterator(rotation, resolution, resolution, range.minimum, range.maximum));
  int32_t hit = 0;
  while (media && media->Advance()) {
    auto* medium = dynamic_cast<GMedia*>(media->Current());
    if (medium == nullptr) continue;
    GResourceMapping* mapping = nullptr;
    if (mapFlag != 0) {
      mapping = paperMappings_ ? paperMappings_->FindByPdlId(medium->MediaCode()) : nullptr;
      // Media without a mapping are passed over before the count, so the indexes given to the
      // callback have no gaps.
      if (mapping == nullptr) continue;
    }
    const bool goOn = Visit(context, hit, [&](int32_t* itemHit) {
      return callback(medium, mapping, count, context, itemHit);
    });
    ++count;
    if (!goOn) break;
  }
  return hit == 1 ? 1 : -1;
}

// Offers one tray to the callback. A tray that needs a mapping and has none is skipped: it is not
// counted and `stop` keeps the caller's value.
int32_t GDriver::VisitSource(GTray& tray, SourceCallback callback, void* context, int32_t mapFlag, int32_t& count,
                             int32_t& hit, bool& stop) {
  GResourceMapping* mapping = nullptr;
  if (mapFlag != 0) {
    mapping = sourceMappings_ ? sourceMappings_->FindByPdlId(tray.TrayNumber()) : nullptr;
    if (mapping == nullptr) return 0;
  }
  stop = !Visit(context, hit, [&](int32_t* itemHit) { return callback(&tray, mapping, count, context, itemHit); });
  ++count;
  return 1;
}

int32_t GDriver::EnumSources(SourceCallback callback, void* context, int32_t mapFlag, int32_t& count) {
  count = 0;
  MPersistentObject* binPool = GetBinPool();
  if (binPool == nullptr) return -1;
  // Trays of installed input devices are gathered first, because the order list below may name
  // them in a sequence unrelated to the bin pool's.
  std::vector<GTray*> trays;
  for (MPersistentObject* item : model::ItemsOf(binPool)) {
    auto* device = dynamic_cast<GPaperHandlingDevice*>(item);
    if (device == nullptr || device->IsInstalled() == 0 || device->DeviceType() != GPaperHandlingDevice::kInputDevice) {
      continue;
    }
    for (MPersistentObject* entry : model::ItemsOf(device)) {
      if (auto* tray = dynamic_cast<GTray*>(entry)) trays.push_back(tray);
    }
  }
  int32_t hit = 0;
  MPersistentObject* order = model::FindIn(GetConfiguration(), attr::kTraySourceList);
  if (order == nullptr) {
    for (GTray* tray : trays) {
      bool stop = false;
      (void)VisitSource(*tray, callback, context, mapFlag, count, hit, stop);
      if (stop) break;
    }
    return hit == 1 ? 1 : -1;
  }
  // With an order list, a stop ends only the scan for the current entry.
  for (MPersistentObject* entry : model::ItemsOf(order)) {
    // An order entry's value, read under its own id, is a tray number. With trays 1, 2 and 3 and
    // the order 3, 1, the visits are 3 and then 1; tray 2 is not visited. A number listed twice is
    // visited twice.
    const std::optional<int16_t> number = AttributeAccess::Value(entry, entry->Id());
    if (!number) continue;
    for (GTray* tray : trays) {
      if (tray->TrayNumber() != *number) continue;
      bool stop = false;
      (void)VisitSource(*tray, callback, context, mapFlag, count, hit, stop);
      if (stop) break;
    }
  }
  return hit == 1 ? 1 : -1;
}

// Adds a mapping for each media type of the default settings and returns the type list itself, so
// that a caller can pair names with mappings. Ids already in `list` keep their mapping. Null means
// there is no type list and nothing was added.
MPersistentObject* GDriver::BuildOptionMappings(GResourceMappingList& list) {
  MPersistentObject* types = model::FindIn(GetDefaultSettings(), attr::kMediaTypeList);
  if (types == nullptr) return nullptr;
  const size_t typeCount = model::ItemsOf(types).size();
  for (size_t n = 0; n < typeCount; ++n) {
    const auto pdlId = static_cast<int16_t>(kFirstMediaTypeId + n);
    if (list.FindByPdlId(pdlId) == nullptr) {
      (void)list.AddUniquePdlId(
          new GResourceMapping(0, static_cast<uint16_t>(kFirstMediaTypeNumber + n), pdlId, 0));
    }
  }
  return types;
}

// Runs over the stored option mappings first and then over the default settings' media types, with
// one index across both. With 2 stored mappings and 3 types, the types get indexes 2 to 4 and
// `count` ends at 5. A stop ends the first run only; the types are visited regardless.
int32_t GDriver::EnumMediaTypes(MediaTypeCallback callback, void* context, int32_t mappingFlag, int32_t& count) {
  count = 0;
  int32_t hit = 0;
  for (MPersistentObject* item : model::ItemsOf(optionMappings_.get())) {
    auto* mapping = dynamic_cast<GResourceMapping*>(item);
    const bool goOn = Visit(context, hit, [&](int32_t* itemHit) {
      return callback(mappingFlag != 0 ? mapping : nullptr, count, context, itemHit, nullptr);
    });
    ++count;
    if (!goOn) break;
  }
  // Works in a local list so that the stored option mappings stay unchanged. Pairing type i with
  // mapping i below relies on this list starting empty and being filled in the order of the types.
  GResourceMappingList built(attr::kDriverResourceMap);
  const std::vector<MPersistentObject*> types = model::ItemsOf(BuildOptionMappings(built));
  const std::vector<MPersistentObject*> mappings = model::ItemsOf(&built);
  for (size_t i = 0; i < types.size() && i < mappings.size(); ++i) {
    auto* mapping = dynamic_cast<GResourceMapping*>(mappings[i]);
    // The name lives for one visit only; a callback that needs it longer must copy it.
    OLWString name;
    if (auto* text = dynamic_cast<GStringAttribute*>(types[i])) (void)NarrowToWide(text->Value(), name);
    (void)Visit(context, hit, [&](int32_t* itemHit) {
      return callback(mappingFlag != 0 ? mapping : nullptr, count, context, itemHit,
                      mappingFlag != 0 ? &name : nullptr);
    });
    ++count;
  }
  return hit == 1 ? 1 : -1;
}

// Looks at the stored mappings first and builds the derived ones only on a miss. With three media
// types in the default settings, the numbers 16690 to 16692 are accepted this way.
int32_t GDriver::IsMappedMediaType(uint16_t mediaType) {
  if (optionMappings_ && optionMappings_->FindByOsId(mediaType) != nullptr) return 1;
  GResourceMappingList built(attr::kDriverResourceMap);
  (void)BuildOptionMappings(built);
  return built.FindByOsId(mediaType) != nullptr ? 1 : 0;
}

// Searches the mapped media of the pool first, then the custom sizes in the default settings,
// which must also fit the size limits.
int32_t GDriver::MatchMediaSize(int32_t rotation, uint16_t resolution, int32_t sizeLimit, uint16_t paperNumber) {
  int32_t count = 0;
  if (EnumMedia(&MatchPaperIdCallback, &paperNumber, rotation, resolution, 1, sizeLimit, count) == 1) return 1;
  MPersistentObject* settings = GetDefaultSettings();
  if (settings == nullptr) return 0;
  SizeRange range;
  if (GMediaPool* pool = GetMediaPool()) range = LimitRange(*pool, 0, resolution, sizeLimit);
  for (MPersistentObject* item : model::ItemsOf(model::FindIn(settings, attr::kCustomMediaSizes))) {
    auto* custom = dynamic_cast<GCustomMediaSize*>(item);
    uint16_t number = 0;
    // The media code is turned into a paper number by a virtual call, so a derived driver's own
    // numbering of custom sizes applies here.
    if (custom == nullptr || MediaCodeToPaperId(custom->MediaCode(), number) == 0 || number != paperNumber) continue;
    const MediaSizePair dots = custom->SizeInDots(resolution, resolution);
    // A negative minimum is raised to 0 before the unsigned cast; -1 would otherwise become
    // 4294967295 and refuse every size.
    if (dots.width >= static_cast<uint32_t>(std::max<int16_t>(range.minimum.x, 0)) &&
        dots.height >= static_cast<uint32_t>(std::max<int16_t>(range.minimum.y, 0)) &&
        dots.width <= static_cast<uint32_t>(range.maximum.x) && dots.height <= static_cast<uint32_t>(range.maximum.y)) {
      return 1;
    }
  }
  return 0;
}

int32_t GDriver::HasPaperSource(uint16_t sourceNumber) {
  int32_t count = 0;
  return EnumSources(&MatchSourceIdCallback, &sourceNumber, 1, count) == 1 ? 1 : 0;
}

// Both values must match within the same list entry. An entry lacking either one cannot match,
// because an empty optional equals no number.
int32_t GDriver::SupportsResolution(int16_t x, int16_t y) {
  for (MPersistentObject* entry : model::ItemsOf(model::FindIn(GetConfiguration(), attr::kResolutionList))) {
    if (AttributeAccess::Value(entry, attr::kResolutionX) == x &&
        AttributeAccess::Value(entry, attr::kResolutionY) == y)
      return 1;
  }
  return 0;
}

// `mediaCode` is written only on success, so a caller must check the answer before using it.
int32_t GDriver::PaperIdToMediaCode(uint16_t paperNumber, int16_t& mediaCode) {
  GResourceMapping* mapping = paperMappings_ ? paperMappings_->FindByOsId(paperNumber) : nullptr;
  if (mapping == nullptr) return 0;
  mediaCode = mapping->PdlId();
  return 1;
}

int32_t GDriver::MediaCodeToPaperId(int16_t mediaCode, uint16_t& paperNumber) {
  GResourceMapping* mapping = paperMappings_ ? paperMappings_->FindByPdlId(mediaCode) : nullptr;
  if (mapping == nullptr) return 0;
  paperNumber = mapping->OsId();
  return 1;
}

// Goes through the virtual MediaCodeToPaperId, so a driver that overrides that method changes this
// answer too.
int32_t GDriver::MediaCodeToFormPaperId(int16_t mediaCode, uint16_t& paperNumber) {
  return MediaCodeToPaperId(mediaCode, paperNumber);
}

// Asks the system once and keeps the answer; 0 can mark "not asked yet" because neither paper code
// is 0. Country 52 gives Letter (1) and 49 gives A4 (23). Without locale information the answer is
// Letter.
int16_t GDriver::GetDefaultMediaForLocale() {
  if (localeMedia_ != 0) return localeMedia_;
  std::unique_ptr<GLocaleInfo> locale(services_->GetLocaleInfo());
  localeMedia_ = locale == nullptr || IsLetterCountry(locale->Get(GLocaleInfo::kICountry)) ? kLetterCode : kA4Code;
  return localeMedia_;
}

// On success the list owns `size`; on 0 it stays with the caller. `size` must not be in the list
// already, since an entry of the same name is deleted before the new one is added.
int32_t GDriver::DefineCustomMedia(GCustomMediaSize* size, MPersistentObject* list) {
  if (size == nullptr || list == nullptr) return 0;
  const std::vector<MPersistentObject*> items = model::ItemsOf(list);
  auto inUse = [&](int16_t code) {
    return std::any_of(items.begin(), items.end(), [&](MPersistentObject* item) {
      auto* custom = dynamic_cast<GCustomMediaSize*>(item);
      return custom != nullptr && custom->MediaCode() == code;
    });
  };
  // Takes the first gap: with 16385 and 16387 in use the new code is 16386. The entry about to be
  // replaced still counts as in use, so redefining a size does not give it its old code back.
  int16_t code = kFirstCustomCode;
  while (code <= kLastCustomCode && inUse(code)) ++code;
  if (code > kLastCustomCode) return 0;
  size->SetMediaCode(code);
  size->SetChanged(1);
  for (MPersistentObject* item : items) {
    auto* custom = dynamic_cast<GCustomMediaSize*>(item);
    if (custom != nullptr && custom->Name().CompareWithString(size->Name()) == 0) {
      delete list->Remove(custom);
      break;
    }
  }
  list->Add(size);
  return 1;
}

// A size that is found is deleted as well as removed, so after an answer of 1 the caller's pointer
// must not be used.
int32_t GDriver::DeleteCustomMedia(GCustomMediaSize* size, MPersistentObject* list, MPersistentObject*) {
  if (size == nullptr || list == nullptr) return 0;
  std::unique_ptr<MPersistentObject> removed(list->Remove(size));
  return removed ? 1 : 0;
}

// Answers 1 for a code that is in the paper name table, or when there is no table to ask, and 2
// otherwise. Form and custom codes, from 16384 up, and negative ones get 2 without a lookup. The
// base ignores the settings, orientation and resolution; overrides may use them.
int32_t GDriver::FindMediaCode(MPersistentObject*, int16_t mediaCode, int16_t, int16_t, int16_t) {
  if (mediaCode >= kFirstFormCode || mediaCode < 0) return 2;
  auto* names = dynamic_cast<MAssociationList*>(model::FindIn(GetConfiguration(), attr::kPJLPaperNames));
  if (names == nullptr) return 1;
  GValueAttribute key(mediaCode, 0);
  return names->ValueOf(&key) != nullptr ? 1 : 2;
}

int32_t GDriver::FindMediaForSettings(MPersistentObject* settings, int16_t mediaCode) {
  const SettingsResolution at = ResolutionOf(settings);
  return FindMediaCode(settings, mediaCode, at.orientation, at.x, at.y);
}

// Only custom sizes can pass: a code not found among the default settings' custom sizes answers 0.
// `settings` supplies just the orientation and resolution, with the defaults standing in when it
// is null.
int32_t GDriver::IsDuplexableSize(int16_t mediaCode, MPersistentObject* settings) {
  MPersistentObject* defaults = GetDefaultSettings();
  if (settings == nullptr) settings = defaults;
  if (settings == nullptr) return 0;
  const SettingsResolution at = ResolutionOf(settings);
  GCustomMediaSize* custom = nullptr;
  for (MPersistentObject* item : model::ItemsOf(model::FindIn(defaults, attr::kCustomMediaSizes))) {
    custom = dynamic_cast<GCustomMediaSize*>(item);
    if (custom != nullptr && custom->MediaCode() == mediaCode) break;
    // Cleared after each mismatch so that a non-null pointer after the loop means a match, not
    // merely the last item looked at.
    custom = nullptr;
  }
  if (custom == nullptr) return 0;
  // The size is built as a medium under the same settings that select the limit entries below, so
  // the two can be compared directly.
  std::unique_ptr<GMedia> built(CustomMediaFromSettings(*custom, settings, GetConfiguration()));
  GMediaPool* pool = GetConfiguredMediaPool();
  if (built == nullptr || pool == nullptr) return 0;
  const auto x = static_cast<uint16_t>(at.x);
  const auto y = static_cast<uint16_t>(at.y);
  GMedia* largest = pool->FindByCode(kLargestDuplexSize, at.orientation, x, y);
  GMedia* smallest = pool->FindByCode(kSmallestDuplexSize, at.orientation, x, y);
  if (largest == nullptr || smallest == nullptr) return 0;
  const GPoint size = built->Size();
  // Both limits are inclusive, and width and height must each lie within them; a size equal to the
  // largest entry still passes.
  return size.x >= smallest->Size().x && size.y >= smallest->Size().y && size.x <= largest->Size().x &&
                 size.y <= largest->Size().y
             ? 1
             : 0;
}

// The configuration lists the exceptions, so a name that is not on the list counts as duplexable,
// even one the driver does not know.
int32_t GDriver::IsDuplexableMedia(const OLCString& mediaTypeName) {
  for (MPersistentObject* item : model::ItemsOf(model::FindIn(GetConfiguration(), attr::kSimplexOnlyMediaTypes))) {
    auto* text = dynamic_cast<GStringAttribute*>(item);
    if (text != nullptr && text->Value().CompareWithString(mediaTypeName) == 0) return 0;
  }
  return 1;
}
