/*
 * Reads and writes attributes of a composite by id. Lookups go through Find and then test the
 * class id, which is what makes the static casts in the getters and setters valid. A recorded
 * write runs in a fixed order: find the current attribute, compare, pass the old one to the
 * context through NoteChange, then replace it with a changed copy. The view holds plain pointers
 * and owns neither composite nor context, so it must not outlive them.
 */
#include "ui/context/GAttributeView.h"

#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "model/values/TextConversion.h"
#include "ui/context/GUIContext.h"

namespace {

// The custom range is 0x4000 (16384) to 17383 inclusive, 1000 codes.
constexpr int16_t kFirstCustomCode = 0x4000;
constexpr int16_t kLastUserCustomCode = 17383;

bool IsContainer(const MPersistentObject* object) {
  return object != nullptr &&
         (object->ClassId() == GAttributeComposite::kClassId || object->ClassId() == GEnumAttribute::kClassId);
}

// Writes `*out` in both cases, 0 when the attribute is missing, so callers may pass an
// uninitialised variable; dynamic_cast of a null pointer yields null.
template <class Field>
int ReadRange(const MPersistentObject* found, int16_t* out, Field field) {
  const auto* range = dynamic_cast<const GRangeAttribute*>(found);
  *out = range != nullptr ? field(*range) : 0;
  return range != nullptr ? 1 : 0;
}

}  // namespace

MPersistentObject* GAttributeView::Find(const int32_t& id) const {
  return composite_ != nullptr ? composite_->FindById(id) : nullptr;
}

bool GAttributeView::IsUIState() const { return composite_ != nullptr && composite_->Id() == attr::kUIState; }

MPersistentObject* GAttributeView::FindAttribute(const int32_t& id, uint16_t classId) const {
  MPersistentObject* found = Find(id);
  return found != nullptr && found->ClassId() == classId ? found : nullptr;
}

MPersistentObject* GAttributeView::FindValue(const int32_t& id) const {
  return FindAttribute(id, GValueAttribute::kClassId);
}
MPersistentObject* GAttributeView::FindRange(const int32_t& id) const {
  return FindAttribute(id, GRangeAttribute::kClassId);
}
MPersistentObject* GAttributeView::FindString(const int32_t& id) const {
  return FindAttribute(id, GStringAttribute::kClassId);
}
MPersistentObject* GAttributeView::FindEnum(const int32_t& id) const {
  return FindAttribute(id, GEnumAttribute::kClassId);
}

// Enumerations count as containers too, so EnterComposite can step into either kind.
MPersistentObject* GAttributeView::FindComposite(const int32_t& id) const {
  MPersistentObject* found = Find(id);
  return IsContainer(found) ? found : nullptr;
}

MPersistentObject* GAttributeView::FindCustomPaperList() const { return FindEnum(attr::kCustomMediaSizes); }
MPersistentObject* GAttributeView::FindQuicksetList() const { return Find(attr::kQuicksetList); }

int GAttributeView::Exists(const int32_t& id) const { return Find(id) != nullptr ? 1 : 0; }

int GAttributeView::HasValueOfClass(const int32_t& id, uint16_t classId) const {
  return FindAttribute(id, classId) != nullptr ? 1 : 0;
}

int GAttributeView::GetValue(const int32_t& id, int* out) const {
  const auto* value = static_cast<const GValueAttribute*>(FindValue(id));
  *out = value != nullptr ? value->Value() : 0;
  return value != nullptr ? 1 : 0;
}

// An equal value returns before NoteChange, so rewriting the same value starts no further round of
// rules.
int GAttributeView::SetValue(const int32_t& id, int16_t value) {
  if (readOnly_) return 0;
  // Creation needs the id to be wholly absent, whatever the class. The new attribute already has
  // `value`, so the equality test below then returns 1 and nothing is recorded.
  if (IsUIState() && Find(id) == nullptr) (void)AddValue(value, id);
  const auto* current = static_cast<const GValueAttribute*>(FindValue(id));
  if (current == nullptr) return 0;
  if (current->Value() == value) return 1;
  (void)NoteChange(*current, {});
  // The change is made on a local copy; the attribute in the composite stays untouched until
  // ReplaceById, which stores its own copy.
  GValueAttribute changed(*current);
  changed.SetValue(value);
  composite_->ReplaceById(id, &changed);
  return 1;
}

int GAttributeView::GetString(const int32_t& id, OLCString& out) const {
  const auto* text = static_cast<const GStringAttribute*>(FindString(id));
  out = text != nullptr ? text->Value() : OLCString();
  return text != nullptr ? 1 : 0;
}

// Clears `out` before converting, so a missing string never leaves the caller's old text behind.
int GAttributeView::GetWString(const int32_t& id, OLWString& out) const {
  OLCString narrow;
  const int found = GetString(id, narrow);
  out = OLWString();
  if (found != 0) (void)NarrowToWide(narrow, out);
  return found;
}

int GAttributeView::SetString(const int32_t& id, const OLCString& text) {
  if (readOnly_) return 0;
  const auto* current = static_cast<const GStringAttribute*>(FindString(id));
  if (current == nullptr) return 0;
  if (current->Value() != text) {
    (void)NoteChange(*current, {});
    const GStringAttribute changed(text, id);
    composite_->ReplaceById(id, &changed);
  }
  return 1;
}

// The comparison with the current text happens in SetString on the narrow form, so two wide texts
// that convert to the same narrow text count as equal.
int GAttributeView::SetWString(const int32_t& id, const OLWString& text) {
  OLCString narrow;
  (void)WideToNarrow(text, narrow);
  return SetString(id, narrow);
}

int GAttributeView::GetRangeMaximum(const int32_t& id, int16_t* out) const {
  return ReadRange(FindRange(id), out, [](const GRangeAttribute& r) { return r.Max(); });
}
int GAttributeView::GetRangeMinimum(const int32_t& id, int16_t* out) const {
  return ReadRange(FindRange(id), out, [](const GRangeAttribute& r) { return r.Min(); });
}
int GAttributeView::GetRangeStep(const int32_t& id, int16_t* out) const {
  return ReadRange(FindRange(id), out, [](const GRangeAttribute& r) { return r.Step(); });
}
int GAttributeView::GetRangeValue(const int32_t& id, int16_t* out) const {
  return ReadRange(FindRange(id), out, [](const GRangeAttribute& r) { return r.Value(); });
}

// An existing attribute of this id keeps its value and the answer is still 1; use SetValue to
// change it. The composite takes ownership of the new object.
int GAttributeView::AddValue(int16_t value, const int32_t& id) {
  if (readOnly_ || composite_ == nullptr) return 0;
  if (Find(id) == nullptr) composite_->Add(new GValueAttribute(value, id));
  return 1;
}

// The search starts at the current composite, so calling this for one id after another walks down
// a path, as the context does when it restores a record.
int GAttributeView::EnterComposite(const int32_t& id) {
  MPersistentObject* inner = FindComposite(id);
  if (inner == nullptr) return 0;
  composite_ = inner;
  return 1;
}

// Asks with an empty path, so a change recorded with a path to an inner composite does not count
// here.
int GAttributeView::HasChanged(const int32_t& id) const {
  return context_ != nullptr ? context_->FindChangeRecord(id, {}) : 0;
}

int GAttributeView::NoteChange(const MPersistentObject& attribute, const GAttributePath& path) {
  if (context_ != nullptr) context_->RecordChange(attribute, path);
  return 1;
}

// The media pool must exist even for a custom code. Code 16389, for example, goes to the context
// first; if that gives nothing, paper id 1 is looked up at the same orientation and resolution.
// The caller does not own the result, and a custom media is replaced by the next one the context
// makes.
GMedia* GAttributeView::GetMedia(int16_t mediaId, int32_t orientation, int16_t xResolution,
                                 int16_t yResolution) const {
  auto* pool = dynamic_cast<GMediaPool*>(Find(attr::kMediaPool));
  if (pool == nullptr) return nullptr;
  if (mediaId >= kFirstCustomCode && mediaId <= kLastUserCustomCode) {
    GMedia* custom = context_ != nullptr ? context_->FindCustomMedia(mediaId, xResolution, yResolution) : nullptr;
    if (custom != nullptr) return custom;
    mediaId = 1;
  }
  return pool->FindByCode(mediaId, orientation, static_cast<uint16_t>(xResolution),
                          static_cast<uint16_t>(yResolution));
}

GMedia* GAttributeView::GetMedia(int16_t mediaId, int32_t orientation, int16_t resolution) const {
  return GetMedia(mediaId, orientation, resolution, resolution);
}

MPersistentObject* GAttributeView::CopyAttribute(const int32_t& id) const {
  const MPersistentObject* found = Find(id);
  return found != nullptr ? found->DeepCopy() : nullptr;
}

// Leaves no change record, which lets the context put saved attributes back without recording the
// undo itself.
bool GAttributeView::ReplaceAttribute(const int32_t& id, const MPersistentObject& attribute) {
  return composite_ != nullptr && composite_->ReplaceById(id, &attribute);
}
