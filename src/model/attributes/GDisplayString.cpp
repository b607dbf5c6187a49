/*
 * Saves, restores, copies and compares a display string: a string id, its text and a module name.
 * Stream and file methods are thin forwarders that handle the base part first and then call one
 * shared template, so both media carry the same layout. Saving and restoring must name the fields
 * in the same order, and StoredSize must count the same fields. Restoring goes through local
 * copies, so the string's own fields never end up half replaced.
 */
#include "model/attributes/GDisplayString.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GDisplayString>, GDisplayString::kClassId,
                                       "GDisplayString");

// Version, the two string lengths and the string id.
constexpr uint32_t kOwnPartBytes = 3 * model::kWordBytes + 2;

bool ReadStringId(OLInStream& stream, uint16_t& id) {
  stream.Get(id);
  return stream.IsGood();
}

bool ReadStringId(OLBinaryFile& file, uint16_t& id) { return file.ReadValue(id); }

bool ReadText(OLInStream& stream, OLCString& text) {
  text.RestoreFromStream(stream);
  return stream.IsGood();
}

bool ReadText(OLBinaryFile& file, OLCString& text) { return text.RestoreFromFile(file); }

// The fields change only when all of them arrived.
template <class Medium>
void RestoreFields(Medium& medium, uint16_t& stringId, OLCString& text, OLCString& moduleName) {
  OLCString storedModule;
  OLCString storedText;
  uint16_t storedId = 0;
  // The order is that of SaveOwnPart (module name, text, id), not that of the parameters. The ||
  // stops at the first read that fails, so no later field is read from a wrong position.
  if (!ReadText(medium, storedModule) || !ReadText(medium, storedText) || !ReadStringId(medium, storedId)) return;
  moduleName = storedModule;
  text = storedText;
  stringId = storedId;
}

}  // namespace

GDisplayString::GDisplayString(uint16_t stringId, const char* text, const char* moduleName)
    : stringId_(stringId), text_(text), moduleName_(moduleName) {}

// Only the MPersistentObject base is assigned, not EmbeddedPart, so a string marked as embedded in
// its owner needs no new mark after an assignment.
GDisplayString& GDisplayString::operator=(const GDisplayString& other) {
  if (this == &other) return *this;
  MPersistentObject::operator=(other);
  stringId_ = other.stringId_;
  text_ = other.text_;
  moduleName_ = other.moduleName_;
  return *this;
}

GDisplayString* GDisplayString::CreateSameKind() const { return new GDisplayString(); }

GDisplayString* GDisplayString::CreateCopy() const { return new GDisplayString(*this); }

uint16_t GDisplayString::ClassId() const { return kClassId; }

// Must agree with what SaveOwnPart writes: a text of length 5 and a module name of length 3 add 8
// bytes to the fixed part.
uint32_t GDisplayString::StoredSize() const {
  return MPersistentObject::StoredSize() + kOwnPartBytes + text_.Length() + moduleName_.Length();
}

template <class Medium>
void GDisplayString::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, moduleName_);
  model::WriteField(medium, text_);
  model::WriteField(medium, stringId_);
}

template <class Medium>
void GDisplayString::RestoreOwnPart(Medium& medium) {
  // When the version is not accepted, none of the three fields is read and they keep their present
  // values.
  if (model::ReadVersion(medium, kVersion)) RestoreFields(medium, stringId_, text_, moduleName_);
}

// Keeps its own forwarders: it has two bases (the object and the embedded part), and the
// template extends one.
void GDisplayString::SaveToStream(OLOutStream& stream) const {
  MPersistentObject::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GDisplayString::SaveToFile(OLBinaryFile& file) const {
  MPersistentObject::SaveToFile(file);
  SaveOwnPart(file);
}

void GDisplayString::RestoreFromStream(OLInStream& stream) {
  MPersistentObject::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GDisplayString::RestoreFromFile(OLBinaryFile& file) {
  MPersistentObject::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GDisplayString::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || MPersistentObject::IsDerivedFrom(classId);
}

bool GDisplayString::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The null test comes first because the later tests call through the pointer. Comparing class
  // ids in both directions of the hierarchy keeps an object of a derived class with its own id
  // from matching a plain display string.
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* display = dynamic_cast<const GDisplayString*>(other);
  return display != nullptr && display->stringId_ == stringId_ && display->text_ == text_ &&
         display->moduleName_ == moduleName_;
}
