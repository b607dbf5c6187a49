/*
 * Holds a display text together with its string id and module name, and makes it persistent. Both
 * media use the same field order: base part, version, module name, text, string id. RestoreFields
 * is one template over both media, with small read overloads hiding their differences, so a change
 * to the order must be made in both save methods and in that template.
 */
#include "model/GDisplayString.h"

#include "model/ModelPersistence.h"
#include "ol/OLBinaryFile.h"
#include "ol/OLClassRegistration.h"
#include "ol/OLInStream.h"
#include "ol/OLOutStream.h"

namespace {

// Runs during static initialisation and ties the class id to a creation function, through which an
// object can be made from its id alone.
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
  // Reading goes into locals first, so data that ends after the module name leaves all three
  // members untouched.
  OLCString storedModule;
  OLCString storedText;
  uint16_t storedId = 0;
  if (!ReadText(medium, storedModule) || !ReadText(medium, storedText) || !ReadStringId(medium, storedId)) return;
  moduleName = storedModule;
  text = storedText;
  stringId = storedId;
}

}  // namespace

GDisplayString::GDisplayString(uint16_t stringId, const char* text, const char* moduleName)
    : stringId_(stringId), text_(text), moduleName_(moduleName) {}

GDisplayString& GDisplayString::operator=(const GDisplayString& other) {
  // Assigning an object to itself returns before the base part or any string is touched.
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

uint32_t GDisplayString::StoredSize() const {
  // The fixed part covers the version, both length words and the 2-byte id; the characters come on
  // top. A text of 4 characters and a module name of 2 add 6 bytes.
  return MPersistentObject::StoredSize() + kOwnPartBytes + text_.Length() + moduleName_.Length();
}

void GDisplayString::SaveToStream(OLOutStream& stream) const {
  MPersistentObject::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
  moduleName_.SaveToStream(stream);
  text_.SaveToStream(stream);
  stream.Put(stringId_);
}

void GDisplayString::SaveToFile(OLBinaryFile& file) const {
  MPersistentObject::SaveToFile(file);
  model::WriteVersion(file, kVersion);
  moduleName_.SaveToFile(file);
  text_.SaveToFile(file);
  file.WriteValue(stringId_);
}

void GDisplayString::RestoreFromStream(OLInStream& stream) {
  MPersistentObject::RestoreFromStream(stream);
  // The own part is read only when the version check passes; otherwise the three members keep
  // their values.
  if (model::ReadVersion(stream, kVersion)) RestoreFields(stream, stringId_, text_, moduleName_);
}

void GDisplayString::RestoreFromFile(OLBinaryFile& file) {
  MPersistentObject::RestoreFromFile(file);
  if (model::ReadVersion(file, kVersion)) RestoreFields(file, stringId_, text_, moduleName_);
}

bool GDisplayString::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || MPersistentObject::IsDerivedFrom(classId);
}

bool GDisplayString::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // Comparing class ids first means that an object of a derived class with its own id is not
  // equivalent, even with equal fields.
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* display = dynamic_cast<const GDisplayString*>(other);
  return display != nullptr && display->stringId_ == stringId_ && display->text_ == text_ &&
         display->moduleName_ == moduleName_;
}
