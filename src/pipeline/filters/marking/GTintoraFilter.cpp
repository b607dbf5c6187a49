/*
 * Copies a document's colour-control settings from the job state into the states of the commands
 * that pass through. ExecuteCommand is the entry: a document start runs StartDocument, which reads
 * the settings into objects_ or page_ according to level_, and later commands get attributes built
 * from those tables added to their own state. The command handed back is the same reference that
 * came in. A document start has to come before its pages and objects, or they get whatever the
 * tables held before.
 */
#include "pipeline/filters/marking/GTintoraFilter.h"

#include <algorithm>

#include "model/attributes/AttributeIds.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "model/colour/TintoraAccessors.h"
#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageStart.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GTintoraFilter>, GTintoraFilter::kClassId,
                                       "GTintoraFilter");

constexpr uint16_t kRasterClassId = 604;
constexpr uint16_t kTextClassIds[] = {801, 804};
// Paths, graphic composites, point-list graphics and the other vector classes.
constexpr uint16_t kVectorClassIds[] = {603, 607, 702};
constexpr uint16_t kFirstPointListClassId = 651;
constexpr uint16_t kLastPointListClassId = 663;
// The tables of the settings.
constexpr int32_t kColorMapKind = 0;
constexpr int32_t kHalftoneKind = 1;
constexpr int32_t kPageKind2 = 2;
// Kind 3 is the extension for object types 0 to 2 but a value of the page itself for type kPage,
// so a kind has a meaning only together with its object type.
constexpr int32_t kExtensionKind = 3;
constexpr int32_t kPageKind3 = 3;
// Size of the int16_t that SaveOwnPart writes for the level; the two must change together.
constexpr int16_t kStoredLevelBytes = 2;

bool IsVector(uint16_t classId) {
  // The point-list range includes both ends: 651 and 663 match, 664 does not.
  return std::find(std::begin(kVectorClassIds), std::end(kVectorClassIds), classId) != std::end(kVectorClassIds) ||
         (classId >= kFirstPointListClassId && classId <= kLastPointListClassId);
}

bool IsText(uint16_t classId) {
  return std::find(std::begin(kTextClassIds), std::end(kTextClassIds), classId) != std::end(kTextClassIds);
}

// Levels 0 and 2 fail here, which makes StartDocument disable the filter.
bool IsKnownLevel(int32_t level) {
  return level == GTintoraFilter::kPerObject || level == GTintoraFilter::kEnhancedPage ||
         level == GTintoraFilter::kEnhancedPageVer2;
}

// A setting the tree does not hold leaves the value as it was; every setting is a byte.
template <class T>
void TakeSetting(uint16_t setting, T& value) {
  // The marker for an absent setting is tested before the clamp, because min would turn a marker
  // above 255 into an ordinary 255. A setting of 300 is stored as 255.
  if (setting != kNoTintoraValue) value = static_cast<T>(std::min<uint16_t>(setting, 0xFF));
}

}  // namespace

GTintoraFilter::GTintoraFilter(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                               const int32_t& id, int32_t level)
    : Persistable(name, defaultState, attributes, id, kDefaultAddOnListId, kNoAddOnType, kNoAddOnProxies),
      level_(level) {}

uint32_t GTintoraFilter::StoredSize() const {
  return GPeripheral::StoredSize() + model::kWordBytes + kStoredLevelBytes;
}

bool GTintoraFilter::IsEquivalentTo(const MPersistentObject* other) const {
  // The cast gives null for a null or foreign object, so other is dereferenced only when it is a
  // filter. The class id test then rejects a subclass that reports another id. Settings read from
  // a document take no part.
  const auto* filter = dynamic_cast<const GTintoraFilter*>(other);
  return filter != nullptr && other->ClassId() == ClassId() && GPeripheral::IsEquivalentTo(other) &&
         filter->level_ == level_;
}

template <class Medium>
void GTintoraFilter::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  // The level is narrowed to 16 bits, so it has to fit an int16_t to come back unchanged from
  // RestoreOwnPart.
  model::WriteField(medium, static_cast<int16_t>(level_));
}

template <class Medium>
void GTintoraFilter::RestoreOwnPart(Medium& medium) {
  int16_t level = 0;
  // Reads in the order SaveOwnPart writes; if either read fails, level_ keeps its former value.
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, level)) level_ = level;
}

// Clearing read_ and setting driver_ must precede ReadColorSettings, which returns at once when
// the flag is set or the driver is null. The level may have changed since the last document, so
// both branches set the enabled state afresh.
uint16_t GTintoraFilter::StartDocument(GDocumentStart* command) {
  read_ = 0;
  driver_ = command == nullptr ? nullptr : command->GetDriver();
  (void)ReadColorSettings(command == nullptr ? nullptr : command->GetState());
  if (IsKnownLevel(level_)) {
    Enable();
  } else {
    Disable();
  }
  return 0;
}

// ExecuteCommand passes null to EndDocument, so code added here cannot rely on the command.
uint16_t GTintoraFilter::EndDocument(GDocumentEnd*) { return ClearColorSettings(); }
uint16_t GTintoraFilter::FlushDocument(GCommand*) { return ClearColorSettings(); }
uint16_t GTintoraFilter::AbortJob(GJobAbort*) { return ClearColorSettings(); }

uint16_t GTintoraFilter::ClearColorSettings() {
  // Clears just the flag: objects_ and page_ keep their values until a later read replaces them.
  read_ = 0;
  return 0;
}

uint16_t GTintoraFilter::ReadColorSettings(MPersistentObject* state) {
  if (driver_ == nullptr || state == nullptr || read_ != 0) return 0;
  // Set before the level is looked at, so SettingsRead() is true even at level 0, when neither
  // table is filled.
  read_ = 1;
  if (level_ == kPerObject) {
    ReadObjectSettings(state);
  } else if (level_ == kEnhancedPage || level_ == kEnhancedPageVer2) {
    ReadPageSettings(state);
  }
  return 0;
}

void GTintoraFilter::ReadObjectSettings(MPersistentObject* state) {
  // kObjectTypes equals kPage, so the loop covers text, graphics and photo, and the type doubles
  // as the index into objects_.
  for (int32_t type = kText; type < kObjectTypes; ++type) {
    TakeSetting(GetTintoraValue(type, kHalftoneKind, state), objects_[type].halftone);
    TakeSetting(GetTintoraValue(type, kColorMapKind, state), objects_[type].colorMap);
  }
}

void GTintoraFilter::ReadPageSettings(MPersistentObject* state) {
  // Both levels ask for the same halftone and colour map kinds but through different accessors, so
  // choosing one up front lets them share the loop.
  const auto read = level_ == kEnhancedPage ? &GetTintoraEnhancedValue : &GetTintoraVer2Value;
  for (int32_t type = kText; type < kObjectTypes; ++type) {
    TakeSetting(read(type, kHalftoneKind, state), page_.halftone[type]);
    TakeSetting(read(type, kColorMapKind, state), page_.colorMap[type]);
    if (level_ == kEnhancedPageVer2) TakeSetting(read(type, kExtensionKind, state), page_.extension[type]);
  }
  TakeSetting(read(kPage, kPageKind2, state), page_.pageKind2);
  // Level 4 has no second page value; its attribute takes the three extensions instead.
  if (level_ == kEnhancedPage) TakeSetting(read(kPage, kPageKind3, state), page_.pageKind3);
}

GCommandRef GTintoraFilter::ExecuteCommand(const GCommandRef& command) {
  if (!command) return command;
  const uint16_t classId = command->ClassId();
  ObjectSettings settings;
  if (classId == GDocumentStart::kClassId) {
    (void)StartDocument(static_cast<GDocumentStart*>(command.Get()));
  } else if (classId == GDocumentEnd::kClassId) {
    (void)EndDocument(nullptr);
  } else if (classId == GPageStart::kClassId) {
    AttachPageSettings(*command.Get());
  } else if (ObjectSettingsFor(classId, settings)) {
    AttachObjectSettings(*command.Get(), settings);
  }
  return command;
}

bool GTintoraFilter::ObjectSettingsFor(uint16_t classId, ObjectSettings& settings) const {
  // At levels 3 and 4 object commands pass unchanged, since the page attribute carries the
  // settings.
  if (level_ != kPerObject) return false;
  if (IsVector(classId)) {
    settings = objects_[kGraphics];
  } else if (classId == kRasterClassId) {
    settings = objects_[kPhoto];
  } else if (IsText(classId)) {
    settings = objects_[kText];
  } else {
    return false;
  }
  return true;
}

// An object whose state chose a halftone or a colour map already keeps it.
void GTintoraFilter::AttachObjectSettings(GCommand& command, const ObjectSettings& settings) {
  MPersistentObject* state = command.GetState();
  if (state == nullptr) return;
  // The two attributes are checked separately, so an object that brought only a halftone still
  // gets the colour map of its type.
  if (state->FindByClassId(GHalftone::kClassId) == nullptr) state->Add(new GHalftone(settings.halftone, 0));
  if (state->FindByClassId(GColorMap::kClassId) == nullptr) state->Add(new GColorMap(settings.colorMap, 0));
}

void GTintoraFilter::AttachPageSettings(GCommand& pageStart) const {
  MPersistentObject* state = pageStart.GetState();
  if (state == nullptr) return;
  const PageSettings& p = page_;
  // Values go in by position: colour map then halftone for text, graphics and photo in turn, then
  // both page values, eight in all. Level 4 adds an extension after each halftone and ends with
  // pageKind2 alone, which makes ten. They are all bytes, so a swapped pair would still compile.
  if (level_ == kEnhancedPage) {
    state->Add(new GTintoraEnhancedAttribute(
        attr::kTintoraSettings, {p.colorMap[kText], p.halftone[kText], p.colorMap[kGraphics], p.halftone[kGraphics],
                                 p.colorMap[kPhoto], p.halftone[kPhoto], p.pageKind2, p.pageKind3}));
  } else if (level_ == kEnhancedPageVer2) {
    state->Add(new GTintoraEnhancedAttributeVer2(
        attr::kTintoraSettings,
        {p.colorMap[kText], p.halftone[kText], p.extension[kText], p.colorMap[kGraphics], p.halftone[kGraphics],
         p.extension[kGraphics], p.colorMap[kPhoto], p.halftone[kPhoto], p.extension[kPhoto], p.pageKind2}));
  }
}

// The header declares this instantiation extern, so it has to be made here, where the bodies of
// SaveOwnPart and RestoreOwnPart are visible.
template class PersistablePart<GTintoraFilter, GPeripheral>;
