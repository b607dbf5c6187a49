/*
 * Implements the index entry for one stored object: its class id, serial number and id, without
 * the object itself. The take, find and replace calls each build a Match and go through Take, Find
 * or Replace, which ask the implementation to act only when this record matches. Saving and
 * restoring handle the collectable base first and the own part second, with a generic path for
 * streams and a block path for binary files. The key functions convert between a serial number and
 * its lower-case hexadecimal text.
 */
#include "model/records/GRecord.h"

#include <array>

#include "model/core/FieldPersistence.h"
#include "model/core/MPersistentObject.h"
#include "model/core/ModelPersistence.h"
#include "model/ondisk/MPersistentCompositeOnDiskImp.h"
#include "model/records/GRecordRef.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/disk/OLDiskBytes.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GRecord>, GRecord::kClassId, "GRecord");

// The fields after the version word. A file holds them as its scalars are held, least
// significant byte first.
constexpr uint32_t kFieldBytes = GRecord::kOwnPartFileBytes - GRecord::kVersionBytes;
using FieldBytes = std::array<uint8_t, kFieldBytes>;
using OwnPartBytes = std::array<uint8_t, GRecord::kOwnPartFileBytes>;

}  // namespace

bool GRecord::Match::Matches(const GRecord& record) const {
  switch (kind) {
    case Kind::kClassId:
      // The three kinds share value, so it is cut to 16 bits before it is compared with a class
      // id.
      return record.classId_ == static_cast<uint16_t>(value);
    case Kind::kId:
      return record.id_ == value;
    case Kind::kSerialNumber:
      return record.serialNumber_ == value;
  }
  return false;
}

// Copies the three values once; later changes to the object do not reach the record.
GRecord::GRecord(const MPersistentObject& object)
    : classId_(object.ClassId()), serialNumber_(object.SerialNumber()), id_(object.Id()) {}

GRecord::GRecord(const GRecord& other)
    : OLCollectable(other), classId_(other.classId_), serialNumber_(other.serialNumber_), id_(other.id_) {}

GRecord* GRecord::CreateSameKind() const { return new GRecord(); }

GRecord* GRecord::CreateCopy() const { return new GRecord(*this); }

uint16_t GRecord::ClassId() const { return kClassId; }

// Must agree with what SaveToFile writes: the base part followed by the own part.
uint32_t GRecord::StoredSize() const { return OLCollectable::StoredSize() + kOwnPartFileBytes; }

template <class Medium>
void GRecord::SaveOwnPart(Medium& medium) const {
  // The version word goes first because RestoreOwnPart decides by it whether to read the fields,
  // which must then follow in this same order.
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, classId_);
  model::WriteLong(medium, static_cast<uint32_t>(serialNumber_));
  model::WriteLong(medium, static_cast<uint32_t>(id_));
}

template <class Medium>
void GRecord::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // The fields are read into locals, so a read that fails halfway leaves the members as they were
  // rather than partly replaced.
  uint16_t classId = 0;
  uint32_t serialNumber = 0;
  uint32_t id = 0;
  if (!model::ReadField(medium, classId) || !model::ReadLong(medium, serialNumber) || !model::ReadLong(medium, id)) {
    return;
  }
  classId_ = classId;
  serialNumber_ = static_cast<int32_t>(serialNumber);
  id_ = static_cast<int32_t>(id);
}

void GRecord::PutOwnPart(uint8_t* out) const {
  // The fields are packed without padding: version at 0 to 3, class id at 4 and 5, serial number
  // at 6 to 9, id at 10 to 13. The order is that of the generic SaveOwnPart.
  oldisk::StoreInt32(&out[0], static_cast<int32_t>(kVersion));
  oldisk::StoreUint16(&out[4], classId_);
  oldisk::StoreInt32(&out[6], serialNumber_);
  oldisk::StoreInt32(&out[10], id_);
}

// A file takes the own part with one write and gives the fields after the version word
// back with one read: the index of a page file holds a record per stored command.
template <>
void GRecord::SaveOwnPart(OLBinaryFile& file) const {
  OwnPartBytes bytes{};
  PutOwnPart(bytes.data());
  model::WriteBytes(file, bytes.data(), kOwnPartFileBytes);
}

template <>
void GRecord::RestoreOwnPart(OLBinaryFile& file) {
  if (!model::ReadVersion(file, kVersion)) return;
  FieldBytes fields{};
  // The members are taken over only after the whole block has been read, so a failed read leaves
  // them unchanged.
  if (file.ReadValues(fields.data(), kFieldBytes)) TakeFields(fields.data());
}

// Keeps its own forwarders: a record is a collectable, not a model object, and its base
// has no IsDerivedFrom for the template to extend.
void GRecord::SaveToStream(OLOutStream& stream) const {
  OLCollectable::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GRecord::SaveToFile(OLBinaryFile& file) const {
  OLCollectable::SaveToFile(file);
  // Picks the one-write specialisation above, which has to be declared before this call would
  // instantiate the generic template.
  SaveOwnPart(file);
}

void GRecord::RestoreFromStream(OLInStream& stream) {
  OLCollectable::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GRecord::RestoreFromFile(OLBinaryFile& file) {
  // The base part must be read first, as it was written, or the own part would start at the wrong
  // position.
  OLCollectable::RestoreFromFile(file);
  RestoreOwnPart(file);
}

// Null tells a caller that this is a single record with no children; AddRecord accordingly ignores
// what it is given.
GRecordComposite* GRecord::AsRecordComposite() { return nullptr; }

void GRecord::AddRecord(const GRecordRef&) {}

MCountedRef GRecord::TakeByClassId(const uint16_t& classId, MPersistentCompositeOnDiskImp& imp) {
  return Take(Match::ByClassId(classId), imp);
}

MCountedRef GRecord::TakeById(const int32_t& id, MPersistentCompositeOnDiskImp& imp) {
  return Take(Match::ById(id), imp);
}

MCountedRef GRecord::TakeStoredCopy(const MPersistentObject& object, MPersistentCompositeOnDiskImp& imp) {
  // The object passed in only supplies the serial number; it need not be the instance that was
  // stored.
  return Take(Match::BySerialNumber(object.SerialNumber()), imp);
}

int32_t GRecord::ReplaceByClassId(const uint16_t& classId, MPersistentObject& object,
                                  MPersistentCompositeOnDiskImp& imp, GRecordRef& replacement) {
  return Replace(Match::ByClassId(classId), object, imp, replacement);
}

int32_t GRecord::ReplaceById(const int32_t& id, MPersistentObject& object, MPersistentCompositeOnDiskImp& imp,
                             GRecordRef& replacement) {
  return Replace(Match::ById(id), object, imp, replacement);
}

int32_t GRecord::ReplaceStoredCopy(const MPersistentObject& key, MPersistentObject& object,
                                   MPersistentCompositeOnDiskImp& imp, GRecordRef& replacement) {
  return Replace(Match::BySerialNumber(key.SerialNumber()), object, imp, replacement);
}

MCountedRef GRecord::FindByClassId(const uint16_t& classId, MPersistentCompositeOnDiskImp& imp) {
  return Find(Match::ByClassId(classId), imp);
}

MCountedRef GRecord::FindById(const int32_t& id, MPersistentCompositeOnDiskImp& imp) {
  return Find(Match::ById(id), imp);
}

MCountedRef GRecord::FindStoredCopy(const MPersistentObject& object, MPersistentCompositeOnDiskImp& imp) {
  return Find(Match::BySerialNumber(object.SerialNumber()), imp);
}

MCountedRef GRecord::Take(const Match& match, MPersistentCompositeOnDiskImp& imp) {
  // An empty reference means no match here. Take and Find differ only in the call made on a match,
  // TakeRecord or LoadRecord.
  return match.Matches(*this) ? imp.TakeRecord(*this) : MCountedRef();
}

MCountedRef GRecord::Find(const Match& match, MPersistentCompositeOnDiskImp& imp) {
  return match.Matches(*this) ? imp.LoadRecord(*this) : MCountedRef();
}

int32_t GRecord::Replace(const Match& match, MPersistentObject& object, MPersistentCompositeOnDiskImp& imp,
                         GRecordRef& replacement) {
  // Without a match the result is 0 and replacement is left untouched.
  return match.Matches(*this) ? imp.ReplaceRecord(*this, object, replacement) : 0;
}

int32_t GRecord::Count() const { return 1; }

OLCString GRecord::Key() const {
  // The buffer is kept in a local because text is only a view and must stay valid until the string
  // is built.
  const KeyBuffer key = KeyText();
  const std::string_view text = key.View();
  return OLCString(text.data(), static_cast<uint32_t>(text.size()));
}

GRecord::KeyBuffer GRecord::KeyText() const { return KeyOf(serialNumber_); }

GRecord::KeyBuffer GRecord::KeyOf(int32_t serialNumber) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Digits are written from the back of the buffer: 47 puts 'f' in the last place and '2' before
  // it, and start then marks the '2', giving "2f". The loop runs at least once, so 0 gives "0".
  // The unsigned copy makes the shifts bring in zeros, so -1 ends after eight digits as
  // "ffffffff".
  KeyBuffer key{};
  auto start = static_cast<uint8_t>(sizeof key.digits);
  auto bits = static_cast<uint32_t>(serialNumber);
  do {
    key.digits[--start] = kDigits[bits & 0xF];
    bits >>= 4;
  } while (bits != 0);
  key.start = start;
  return key;
}

bool GRecord::SerialNumberOfKey(std::string_view key, int32_t& serialNumber) {
  const bool leadingZero = key.size() > 1 && key.front() == '0';
  // Accepts only the spelling that KeyOf produces, so two different keys cannot name the same
  // serial number: "0" passes, while "02f" and "2F" are refused.
  if (key.empty() || key.size() > sizeof KeyBuffer{}.digits || leadingZero) return false;
  uint32_t bits = 0;
  for (const char digit : key) {
    if (digit >= '0' && digit <= '9') {
      // Each digit moves the earlier ones up by four bits: "2f" gives 2, then 2 * 16 + 15 = 47.
      bits = bits << 4 | static_cast<uint32_t>(digit - '0');
    } else if (digit >= 'a' && digit <= 'f') {
      bits = bits << 4 | static_cast<uint32_t>(digit - 'a' + 10);
    } else {
      return false;
    }
  }
  // Set only once every digit has been accepted, so a refused key leaves the caller's value alone.
  // Eight digits starting with 8 or above become a negative number again.
  serialNumber = static_cast<int32_t>(bits);
  return true;
}
