/*
 * Saves, restores, copies and compares the record of one printer font with its list of symbol-set
 * codes. Saving writes the base part, a version and then the fields in a fixed order, to a stream
 * or a file. Restoring runs one template over both media, through small adapters that turn each
 * read into a true or false answer. The read order has to mirror the save order, as the fields are
 * written without tags.
 */
#include "writers/GDeviceFontDescription.h"

#include <vector>

#include "model/core/ModelPersistence.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

// Constructed during static initialisation; it pairs the class id with the function that creates
// an empty object of this class.
const OLClassRegistration registration(&OLClassRegistration::Create<GDeviceFontDescription>,
                                       GDeviceFontDescription::kClassId, "GDeviceFontDescription");

// Version, two string lengths, primary symbol set, symbol-set count, weight, four flags,
// font value, extra value and storage code.
constexpr uint32_t kOwnPartBytes = 46;
constexpr uint32_t kFirstVersion = 1;

// The medium-specific reads, each false as soon as the data fails.
struct StreamReader {
  // Reads on a stream are judged by the stream's state afterwards, so each method reads first and
  // then asks whether the stream is still good.
  OLInStream& stream;
  bool Text(OLCString& text) {
    text.RestoreFromStream(stream);
    return stream.IsGood();
  }
  template <class T>
  bool Value(T& value) {
    stream.Get(value);
    return stream.IsGood();
  }
  bool Version(uint32_t& version) {
    stream.GetLong(version);
    return stream.IsGood();
  }
};

// The file's reads report their own success, so the results pass straight through under the same
// three method names the stream adapter has.
struct FileReader {
  OLBinaryFile& file;
  bool Text(OLCString& text) { return text.RestoreFromFile(file); }
  template <class T>
  bool Value(T& value) {
    return file.ReadValue(value);
  }
  bool Version(uint32_t& version) { return file.ReadValue(version); }
};

// Overloading on the medium picks the adapter, which lets RestoreOwnPart be written once.
StreamReader ReaderFor(OLInStream& stream) { return {stream}; }
FileReader ReaderFor(OLBinaryFile& file) { return {file}; }

// The codes one by one: a stored count is believed only as far as codes follow it.
template <class Reader>
bool ReadCodes(Reader& reader, std::vector<int32_t>& codes) {
  uint32_t count = 0;
  if (!reader.Value(count)) return false;
  // No room is reserved from the count: a record claiming a billion codes but holding ten stops at
  // the eleventh read instead of allocating for the claim.
  for (uint32_t i = 0; i < count; ++i) {
    int32_t code = 0;
    if (!reader.Value(code)) return false;
    codes.push_back(code);
  }
  return true;
}

// The fields of the first version: names, symbol sets, weight, flags and font value.
template <class Reader>
bool ReadFirstVersionFields(Reader& reader, GDeviceFontDescription::Fields& fields, std::vector<int32_t>& codes) {
  // The && chain fixes the read order and stops at the first failure. The width of each field's
  // type is part of the format: weight and font value take 2 bytes, the flags 4.
  return reader.Text(fields.name) && reader.Text(fields.data) && reader.Value(fields.primarySymbolSet) &&
         ReadCodes(reader, codes) && reader.Value(fields.weight) && reader.Value(fields.italic) &&
         reader.Value(fields.family) && reader.Value(fields.fixedPitch) && reader.Value(fields.format) &&
         reader.Value(fields.fontValue);
}

}  // namespace

GDeviceFontDescription::GDeviceFontDescription() : symbolSets_(kSymbolSetRoom) {}

GDeviceFontDescription::GDeviceFontDescription(const Fields& fields, const GIntList& symbolSets)
    : fields_(fields), symbolSets_(kSymbolSetRoom) {
  SetSymbolSets(symbolSets.Items());
}

// The codes are appended to a list with the usual room, since copying the list itself need not
// carry its spare capacity over.
GDeviceFontDescription::GDeviceFontDescription(const GDeviceFontDescription& other)
    : MPersistentObject(other), fields_(other.fields_), symbolSets_(kSymbolSetRoom) {
  SetSymbolSets(other.symbolSets_.Items());
}

GDeviceFontDescription& GDeviceFontDescription::operator=(const GDeviceFontDescription& other) {
  // Needed for correctness, not just speed: SetSymbolSets empties the list before it reads the
  // codes, so assigning an object to itself would lose them.
  if (this == &other) return *this;
  MPersistentObject::operator=(other);
  fields_ = other.fields_;
  SetSymbolSets(other.symbolSets_.Items());
  return *this;
}

GDeviceFontDescription::~GDeviceFontDescription() = default;

// The codes must not be a reference to this object's own list, which Reset empties first.
void GDeviceFontDescription::SetSymbolSets(const std::vector<int32_t>& codes) {
  symbolSets_.Reset(kSymbolSetRoom);
  for (int32_t code : codes) symbolSets_.Append(code);
}

GDeviceFontDescription* GDeviceFontDescription::CreateSameKind() const { return new GDeviceFontDescription(); }

GDeviceFontDescription* GDeviceFontDescription::CreateCopy() const { return new GDeviceFontDescription(*this); }

uint16_t GDeviceFontDescription::ClassId() const { return kClassId; }

// A name of 7 characters, data of 10 and two symbol sets add 46 + 7 + 10 + 8 = 71 bytes to the
// base size. A field added to the save methods must be counted here as well.
uint32_t GDeviceFontDescription::StoredSize() const {
  return MPersistentObject::StoredSize() + kOwnPartBytes + fields_.name.Length() + fields_.data.Length() +
         4 * static_cast<uint32_t>(symbolSets_.Count());
}

// Keeps its own forwarders: a stream stores the symbol sets as one array and the file as
// plain values, which one own part over both media cannot write.
void GDeviceFontDescription::SaveToStream(OLOutStream& stream) const {
  MPersistentObject::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
  fields_.name.SaveToStream(stream);
  fields_.data.SaveToStream(stream);
  stream.Put(fields_.primarySymbolSet);
  // The count goes ahead of the codes because ReadCodes uses it to know how many values follow.
  stream.Put(static_cast<uint32_t>(symbolSets_.Count()));
  stream.PutArray(symbolSets_.Items().data(), symbolSets_.Items().size());
  stream.Put(fields_.weight);
  for (int32_t flag : {fields_.italic, fields_.family, fields_.fixedPitch, fields_.format}) stream.Put(flag);
  stream.Put(fields_.fontValue);
  stream.Put(fields_.extraValue);
  stream.Put(fields_.storageCode);
}

void GDeviceFontDescription::SaveToFile(OLBinaryFile& file) const {
  MPersistentObject::SaveToFile(file);
  model::WriteVersion(file, kVersion);
  fields_.name.SaveToFile(file);
  fields_.data.SaveToFile(file);
  file.WriteValue(fields_.primarySymbolSet);
  file.WriteValue(static_cast<uint32_t>(symbolSets_.Count()));
  file.WriteValues(symbolSets_.Items().data(), static_cast<uint32_t>(symbolSets_.Count()));
  file.WriteValue(fields_.weight);
  for (int32_t flag : {fields_.italic, fields_.family, fields_.fixedPitch, fields_.format}) file.WriteValue(flag);
  file.WriteValue(fields_.fontValue);
  file.WriteValue(fields_.extraValue);
  file.WriteValue(fields_.storageCode);
}

void GDeviceFontDescription::RestoreFromStream(OLInStream& stream) {
  MPersistentObject::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GDeviceFontDescription::RestoreFromFile(OLBinaryFile& file) {
  MPersistentObject::RestoreFromFile(file);
  RestoreOwnPart(file);
}

// Version 0 carries nothing, version 1 everything up to the font value, version 2 and
// later everything. The description changes only when all stored fields arrived.
template <class Medium>
void GDeviceFontDescription::RestoreOwnPart(Medium& medium) {
  auto reader = ReaderFor(medium);
  uint32_t version = 0;
  // The base part has already been restored at this point, so an early return leaves just this
  // class's own fields as they were.
  if (!reader.Version(version) || version < kFirstVersion) return;
  Fields fields;
  std::vector<int32_t> codes;
  if (!ReadFirstVersionFields(reader, fields, codes)) return;
  // A version 1 record skips these reads and keeps the zeros of the fresh Fields. A version above
  // 2 is read as version 2, and whatever follows is left unread.
  if (version >= kVersion && !(reader.Value(fields.extraValue) && reader.Value(fields.storageCode))) return;
  fields_ = fields;
  SetSymbolSets(codes);
}

bool GDeviceFontDescription::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || MPersistentObject::IsDerivedFrom(classId);
}

bool GDeviceFontDescription::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // Equal class ids are required, so an object of a derived class with its own id does not match
  // even when the fields agree.
  if (other == nullptr || other->ClassId() != ClassId() || !MPersistentObject::IsEquivalentTo(other)) return false;
  auto* font = dynamic_cast<const GDeviceFontDescription*>(other);
  if (font == nullptr) return false;
  const Fields& a = fields_;
  const Fields& b = font->fields_;
  // The symbol sets are compared in order: the lists 1, 2 and 2, 1 are different.
  return a.name == b.name && a.data == b.data && a.primarySymbolSet == b.primarySymbolSet && a.weight == b.weight &&
         a.italic == b.italic && a.family == b.family && a.fixedPitch == b.fixedPitch && a.format == b.format &&
         a.fontValue == b.fontValue && a.storageCode == b.storageCode && a.extraValue == b.extraValue &&
         symbolSets_.Items() == font->symbolSets_.Items();
}
