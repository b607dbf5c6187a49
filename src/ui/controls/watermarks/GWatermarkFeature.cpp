/*
 * Edits one watermark record at a time on a copy held in a state that every feature of one UI
 * context shares, so separately built features see the same record. LoadCurrent fills that copy
 * from the selected pool record, the setters change it, and Commit puts it into the pool and
 * selects it. LoadCurrent or another source of a copy has to come first: without one the field
 * setters do nothing. Changes to the copy are recorded under the UI state path and changes to the
 * pool under an empty path, and the change queries look in the matching place.
 */
#include "ui/controls/watermarks/GWatermarkFeature.h"

#include <algorithm>

#include "driver/GDefaultWatermarks.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "platform/modules/Modules.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/watermarks/WatermarkRecords.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr uint16_t kNameSuffix = 11072;
constexpr uint16_t kPoolFullText = 11081;
// Searched both ways: by string id to store a style, by stored style to find the string. The first
// entry also answers for a stored style that the table lacks.
constexpr std::pair<uint16_t, int16_t> kStyleChoices[] = {{11061, 0}, {11062, 1}, {11063, 2}, {11064, 3}};
constexpr uint16_t kVeryLight = 11090;
constexpr int16_t kVeryLightLevel = 224;
// Level 224 with string 11090 is left out because both searches fall back to it:
// SetShadeByStringId(11090) finds no entry and stores 224, and ShadeStringId finds no 224 here and
// returns 11090. A new level needs an entry here, or it is shown as 11090.
constexpr std::pair<uint16_t, int16_t> kShadeChoices[] = {{11089, 255}, {11091, 192}, {11092, 160},
                                                    {11093, 128}, {11094, 96},  {11095, 64},
                                                    {11096, 32},  {11097, 0}};
struct Colour {
  uint16_t stringId;
  int16_t red;
  int16_t green;
  int16_t blue;
};
constexpr uint16_t kGrayText = 11067;
// Must stay different from every entry of kColourChoices: ColorStringId recognises this choice by
// finding no match, so 255, 255, 255 comes back as kGrayText.
constexpr Colour kGrayColour{kGrayText, 255, 255, 255};
constexpr Colour kColourChoices[] = {{11083, 255, 0, 0},   {11084, 255, 255, 0}, {11085, 0, 255, 0},
                               {11086, 0, 255, 255}, {11087, 0, 0, 255},   {11088, 255, 0, 255}};

constexpr int16_t kMaxAngle = 360;
const GAttributePath kEditedRecordPath{attr::kUIState};

// The ids whose change means the record shown in Watermark Details changed.
constexpr int32_t kShownFields[] = {attr::kSelectedWatermarkName, attr::kWatermarkName, attr::kWMFont,
                                    attr::kWMFontStyle,           attr::kWMFontWeight,  attr::kWMFontSize,
                                    attr::kWMFontEscapement,      attr::kWMCustomAngle, attr::kWMShadeLevel,
                                    attr::kWMColorRed,            attr::kWMColorGreen,  attr::kWMColorBlue};

// The first feature made over a context creates the state and stores it there; later ones find it
// and share it. The cast is unchecked, so nothing but a GWatermarkEditorState may be kept under
// this key.
std::shared_ptr<GWatermarkEditorState> SharedState(GUIContext& context) {
  auto state = std::static_pointer_cast<GWatermarkEditorState>(
      context.FindSharedRecord(GWatermarkFeature::kEditorStateKey));
  if (state == nullptr) {
    state = std::make_shared<GWatermarkEditorState>();
    context.SetSharedRecord(GWatermarkFeature::kEditorStateKey, state);
  }
  return state;
}

}  // namespace

GWatermarkFeature::GWatermarkFeature(GUIContext* context) : GFeature(context), state_(SharedState(*context)) {}

GWatermarkFeature::~GWatermarkFeature() = default;

int16_t GWatermarkFeature::DetailsState() const {
  int value = 0;
  (void)Context()->StateView().GetValue(kDetailsState, &value);
  return static_cast<int16_t>(value);
}

MPersistentObject* GWatermarkFeature::Pool() const { return Context()->FindWatermarkPool(); }

// Settings that were never given a pool get an empty one in their driver data, where
// the driver keeps the printer's.
MPersistentObject* GWatermarkFeature::MakePool() {
  if (MPersistentObject* pool = Pool()) return pool;
  MPersistentObject* settings = Context()->Settings();
  MPersistentObject* driverData = settings->FindById(attr::kDriverData);
  (driverData != nullptr ? driverData : settings)->Add(new GAttributeComposite(attr::kWatermarkPool));
  // Looked up afresh, so the caller gets the pool the context finds, or null if it finds none;
  // EnsureDefaults tests for that.
  return Pool();
}

// Fills only a pool with nothing in it, so repeated calls add nothing. A pool whose records have
// all been deleted is filled again at the next call.
void GWatermarkFeature::EnsureDefaults() {
  MPersistentObject* pool = MakePool();
  if (pool == nullptr || pool->Count() != 0) return;
  HMODULE resources = GetResourceModule();
  char16_t path[260] = {};
  const DWORD length = resources != nullptr ? GetModuleFileNameW(resources, path, 260) : 0;
  // Without a resource module, or when its path can't be read, length is 0 and the defaults are
  // made with code page 0.
  const uint32_t codePage = length != 0 ? GDefaultWatermarks::ResourceCodePage(OLWString(path, length)) : 0;
  int level = GDefaultWatermarks::kDefaultLevel;
  if (Context()->SettingsView().GetValue(attr::kDefaultWatermarkLevel, &level) == 0) {
    // Set again because a failed lookup gives no promise about what it left in level.
    level = GDefaultWatermarks::kDefaultLevel;
  }
  GDefaultWatermarks::AppendTo(*pool, resources, codePage, static_cast<int16_t>(level));
}

// Drops the present copy first, so an edit that was not committed is lost. The defaults must be in
// the pool before the name is looked up, or a selection naming one of them would be cleared.
void GWatermarkFeature::LoadCurrent() {
  state_->current.reset();
  EnsureDefaults();
  OLCString name = GetSelectedName();
  // An empty name is looked up too and matches a record without a name. If nothing matches, the
  // selection is cleared in the settings as well, not just here.
  if (watermark::Find(Pool(), name) == nullptr) {
    SelectByName(OLCString(""));
    name = OLCString("");
  }
  // A deep copy keeps the setters away from the pool's own record until Commit.
  if (MPersistentObject* record = watermark::Find(Pool(), name)) state_->current.reset(record->DeepCopy());
  // With an empty name the state is kNothingChosen even if a nameless record was copied.
  // NoteEdited does not move on from that state, so Commit leaves such a copy out of the pool.
  state_->editState = name.Length() != 0 ? GWatermarkEditorState::kExisting : GWatermarkEditorState::kNothingChosen;
}

// Acts only on new or changed records. The selection must still name the original when this is
// called, because that is how a changed record's original is found and removed.
void GWatermarkFeature::Commit() {
  const int16_t edit = state_->editState;
  if (edit == GWatermarkEditorState::kNothingChosen || edit == GWatermarkEditorState::kExisting) return;
  MPersistentObject* pool = Pool();
  // A record without a name is not added, and the edit state stays as it was.
  if (pool == nullptr || state_->current == nullptr || GetCurrentName().Length() == 0) return;
  // Copied before the pool takes the edited object, so that later edits work on a separate record
  // and not on the one in the pool.
  std::unique_ptr<MPersistentObject> copy(state_->current->DeepCopy());
  // The original goes before the new record is added: both may have the same name, and the search
  // by name could then find the wrong one. New records have no original, so nothing is deleted for
  // them.
  if (edit == GWatermarkEditorState::kExistingChanged) DeleteSelected();
  Context()->RecordChange(*pool, {});
  pool->Add(state_->current.release());
  // Must come before GetCurrentName below, which reads state_->current; release() has just left
  // that empty.
  state_->current = std::move(copy);
  SelectByName(GetCurrentName());
  state_->editState = GWatermarkEditorState::kExisting;
}

// In the two new-record states nothing leaves the pool and just the selection is cleared, since
// the selected name is not that of the record being made. The edited copy and the edit state are
// left for the caller to deal with.
void GWatermarkFeature::DeleteSelected() {
  const int16_t edit = state_->editState;
  if (edit == GWatermarkEditorState::kExisting || edit == GWatermarkEditorState::kExistingChanged) {
    const OLCString name = GetSelectedName();
    if (name.Length() == 0) return;
    MPersistentObject* pool = Pool();
    if (MPersistentObject* record = watermark::Find(pool, name)) {
      // Recorded before the pool changes, as Commit does before its Add.
      Context()->RecordChange(*pool, {});
      // Remove hands the record back and it is freed here, so pointers to it from Find or Records
      // are dead afterwards.
      delete pool->Remove(record);
    }
  }
  SelectByName(OLCString(""));
}

void GWatermarkFeature::SelectByName(const OLCString& name) { watermark::SelectByName(*Context(), name); }

// Keeps the page setting in step with the name. No watermark gives 2; with a watermark, 1 is kept
// and any other value becomes 0, so going from none to a named one turns 2 into 0.
void GWatermarkFeature::SetFirstPageState(const OLCString& name) {
  constexpr int16_t kNoPages = 2;
  constexpr int16_t kFirstPageOnly = 1;
  GAttributeView settings = Context()->SettingsView();
  if (watermark::IsNoneName(name)) {
    (void)settings.SetValue(attr::kWMFirstPageOnly, kNoPages);
  } else if (GetSettingValue(attr::kWMFirstPageOnly) != kFirstPageOnly) {
    (void)settings.SetValue(attr::kWMFirstPageOnly, 0);
  }
}

bool GWatermarkFeature::PoolFull() {
  const MPersistentObject* pool = Pool();
  int32_t count = pool != nullptr ? static_cast<int32_t>(pool->Count()) : 0;
  const int16_t edit = state_->editState;
  // A new record is not in the pool until Commit but already takes a place. With a limit of 31, 30
  // pool records leave room for one more, while 30 and one being made count as 31 and are full.
  if (edit == GWatermarkEditorState::kNewCreated || edit == GWatermarkEditorState::kNewTyped) ++count;
  GAttributeView ui = Context()->StateView();
  if (count < state_->limit) {
    (void)ui.SetValue(kNewTipState, 2);
    return false;
  }
  (void)ui.SetValue(kNewTipReason, static_cast<int16_t>(kPoolFullText));
  (void)ui.SetValue(kNewTipState, 1);
  return true;
}

// Writes just the text. Unlike SetField it records no change and leaves the edit state alone;
// SetName then derives the name from this text.
void GWatermarkFeature::SetText(const OLCString& text) {
  watermark::SetText(state_->current.get(), attr::kWatermarkText, text);
}

// Call after the text and the edit state are set, as both decide the name. Suppose the pool has
// "DRAFT" and "DRAFT #2", both with the text "DRAFT", and the second is edited away and back: it
// stays "DRAFT #2", where UniqueName alone would skip both taken names and give "DRAFT #3".
void GWatermarkFeature::SetName() {
  MPersistentObject* record = state_->current.get();
  if (record == nullptr) return;
  const OLCString text = GetCurrentText();
  const OLCString selected = GetSelectedName();
  const MPersistentObject* original = watermark::Find(Pool(), selected);
  // A changed record whose text is its original's again keeps its original's name.
  const bool keepsSelected = state_->editState == GWatermarkEditorState::kExistingChanged && original != nullptr &&
                             watermark::Text(original, attr::kWatermarkText) == text;
  const OLCString name =
      keepsSelected ? selected : watermark::UniqueName(text, Pool(), watermark::ResourceText(kNameSuffix));
  RecordFieldChange(watermark::TextField(record, attr::kWatermarkName));
  watermark::SetText(record, attr::kWatermarkName, name);
}

void GWatermarkFeature::MarkUserMade() {
  if (Context()->AccessBit3() != 0) watermark::SetValue(state_->current.get(), attr::kWatermarkOrigin, kUserMade);
}

void GWatermarkFeature::RecordFieldChange(MPersistentObject* field) {
  // The record edited is not part of the settings: its changes are noted under the UI
  // state, where an undo finds nothing of theirs to put back.
  if (field != nullptr) Context()->RecordChange(*field, kEditedRecordPath);
}

// New records keep their state, because kExistingChanged would make Commit delete the selected
// pool record as if it were their original.
void GWatermarkFeature::NoteEdited() {
  if (state_->editState == GWatermarkEditorState::kExisting) state_->editState = GWatermarkEditorState::kExistingChanged;
}

// The change is recorded before the value is written, and ValueField first adds a missing field
// with the value 0 so there is something to record. Values are not compared, so setting the same
// one again still counts as an edit.
void GWatermarkFeature::SetField(int32_t id, int16_t value) {
  MPersistentObject* record = state_->current.get();
  if (record == nullptr) return;
  RecordFieldChange(watermark::ValueField(record, id));
  watermark::SetValue(record, id, value);
  NoteEdited();
}

void GWatermarkFeature::SetAngleMode(int16_t mode) { SetField(attr::kWMFontEscapement, mode); }

void GWatermarkFeature::SetCustomAngle(int32_t degrees) {
  // Clamped while still 32 bits wide: 70000 becomes 360, where narrowing first would have made it
  // 4464. Negative angles become 0.
  SetField(attr::kWMCustomAngle, static_cast<int16_t>(std::clamp<int32_t>(degrees, 0, kMaxAngle)));
}

void GWatermarkFeature::SetFontSize(int32_t size) {
  const int16_t minimum = FontSizeMinimum();
  // std::clamp needs its lower bound not to exceed the upper one. If the device's maximum is below
  // its minimum, the minimum serves as both.
  const int16_t maximum = std::max(minimum, FontSizeMaximum());
  SetField(attr::kWMFontSize, static_cast<int16_t>(std::clamp<int32_t>(size, minimum, maximum)));
}

void GWatermarkFeature::SetFontName(const OLCString& face) {
  MPersistentObject* record = state_->current.get();
  if (record == nullptr) return;
  RecordFieldChange(watermark::TextField(record, attr::kWMFont));
  watermark::SetText(record, attr::kWMFont, face);
  NoteEdited();
}

void GWatermarkFeature::SetFontCharSet(int16_t charSet) {
  watermark::SetValue(state_->current.get(), attr::kWMFontCharSet, charSet);
}

void GWatermarkFeature::SetStyleByStringId(uint16_t stringId) {
  int16_t style = 0;
  for (const auto& [id, value] : kStyleChoices) {
    if (id == stringId) style = value;
  }
  SetField(attr::kWMFontStyle, style);
}

void GWatermarkFeature::SetShadeByStringId(uint16_t stringId) {
  int16_t level = kVeryLightLevel;
  for (const auto& [id, value] : kShadeChoices) {
    if (id == stringId) level = value;
  }
  SetField(attr::kWMShadeLevel, level);
}

void GWatermarkFeature::SetColorByStringId(uint16_t stringId) {
  Colour colour = kGrayColour;
  for (const Colour& entry : kColourChoices) {
    if (entry.stringId == stringId) colour = entry;
  }
  SetField(attr::kWMColorRed, colour.red);
  SetField(attr::kWMColorGreen, colour.green);
  SetField(attr::kWMColorBlue, colour.blue);
}

OLCString GWatermarkFeature::GetCurrentText() const { return watermark::Text(Current(), attr::kWatermarkText); }
OLCString GWatermarkFeature::GetCurrentName() const { return watermark::Text(Current(), attr::kWatermarkName); }
OLCString GWatermarkFeature::GetFontName() const { return watermark::Text(Current(), attr::kWMFont); }
int16_t GWatermarkFeature::FontCharSet() const { return AttributeAccess::ValueOr(Current(), attr::kWMFontCharSet, 1); }
int16_t GWatermarkFeature::AngleMode() const { return AttributeAccess::ValueOr(Current(), attr::kWMFontEscapement, 0); }
int16_t GWatermarkFeature::FontSize() const { return AttributeAccess::ValueOr(Current(), attr::kWMFontSize, 0); }
int16_t GWatermarkFeature::CurrentOrigin() const {
  return AttributeAccess::ValueOr(Current(), attr::kWatermarkOrigin, 0);
}

int16_t GWatermarkFeature::CustomAngle() const {
  const int16_t angle = AttributeAccess::ValueOr(Current(), attr::kWMCustomAngle, 0);
  if (angle >= 0 && angle <= kMaxAngle) return angle;
  // The remainder keeps the sign in C++, hence the added turn: -30 gives -30, then 330, and stays
  // 330; 725 gives 5, then 365, then 5. A stored 360 was returned above and is not turned into 0.
  return static_cast<int16_t>((angle % kMaxAngle + kMaxAngle) % kMaxAngle);
}

uint16_t GWatermarkFeature::FontStyleStringId() const {
  const int16_t style = AttributeAccess::ValueOr(Current(), attr::kWMFontStyle, 0);
  for (const auto& [id, value] : kStyleChoices) {
    if (value == style) return id;
  }
  return kStyleChoices[0].first;
}

uint16_t GWatermarkFeature::ShadeStringId() const {
  const int16_t level = AttributeAccess::ValueOr(Current(), attr::kWMShadeLevel, kVeryLightLevel);
  for (const auto& [id, value] : kShadeChoices) {
    if (value == level) return id;
  }
  return kVeryLight;
}

// All three parts must match an entry. Missing parts read as 0, so a record without colour fields
// gives 0, 0, 0, which is not in the table, and is shown as kGrayText.
uint16_t GWatermarkFeature::ColorStringId() const {
  const int16_t red = AttributeAccess::ValueOr(Current(), attr::kWMColorRed, 0);
  const int16_t green = AttributeAccess::ValueOr(Current(), attr::kWMColorGreen, 0);
  const int16_t blue = AttributeAccess::ValueOr(Current(), attr::kWMColorBlue, 0);
  for (const Colour& entry : kColourChoices) {
    if (entry.red == red && entry.green == green && entry.blue == blue) return entry.stringId;
  }
  return kGrayText;
}

OLCString GWatermarkFeature::GetSelectedName() const {
  OLCString name;
  (void)Context()->SettingsView().GetString(attr::kSelectedWatermarkName, name);
  return name;
}

// Values outside 0 to 4 are ignored and the present state stays.
void GWatermarkFeature::SetEditState(int16_t state) {
  if (state >= GWatermarkEditorState::kNothingChosen && state <= GWatermarkEditorState::kExistingChanged) {
    state_->editState = state;
  }
}

bool GWatermarkFeature::IsColorDevice() const {
  int value = 0;
  return Context()->DeviceView().GetValue(attr::kColorDevice, &value) != 0 && value == 1;
}

// The size range is the device's range 391.
int16_t GWatermarkFeature::FontSizeMinimum() const {
  int16_t minimum = 0;
  // A device that reports no range gets 1 here and 0x7FFF as the maximum, so SetFontSize still
  // keeps sizes positive and within 16 bits.
  return Context()->DeviceView().GetRangeMinimum(attr::kWatermarkCount, &minimum) != 0 ? minimum : int16_t{1};
}

int16_t GWatermarkFeature::FontSizeMaximum() const {
  int16_t maximum = 0;
  return Context()->DeviceView().GetRangeMaximum(attr::kWatermarkCount, &maximum) != 0 ? maximum : int16_t{0x7FFF};
}

void GWatermarkFeature::SetDetailsItem(int16_t value) {
  GAttributeView settings = Context()->SettingsView();
  if (settings.Exists(attr::kWatermarkItem1126) != 0) (void)settings.SetValue(attr::kWatermarkItem1126, value);
}

bool GWatermarkFeature::SelectionChanged() const {
  return Context()->FindChangeRecord(attr::kSelectedWatermarkName, {}) != 0;
}

// The name belongs to the edited copy, so its changes are under the UI state path; the selection
// and the pool are looked up with an empty path.
bool GWatermarkFeature::NameChanged() const {
  return Context()->FindChangeRecord(attr::kWatermarkName, kEditedRecordPath) != 0;
}

bool GWatermarkFeature::PoolChanged() const { return Context()->FindChangeRecord(attr::kWatermarkPool, {}) != 0; }

// Asks in both places for each id, because the selected name changes in the settings and the other
// fields in the edited copy.
bool GWatermarkFeature::AnyStateChanged() const {
  return std::any_of(std::begin(kShownFields), std::end(kShownFields), [&](int32_t id) {
    return Context()->FindChangeRecord(id, {}) != 0 || Context()->FindChangeRecord(id, kEditedRecordPath) != 0;
  });
}
