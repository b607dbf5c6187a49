#include "model/values/GBinaryData.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GBinaryData>, GBinaryData::kClassId,
                                       "GBinaryData");

// Version, size and owns flag.
constexpr uint32_t kOwnPartBytes = 3 * model::kWordBytes;
// Bytes read per step: the buffer grows only as stored bytes actually arrive.
constexpr uint32_t kChunkBytes = 64 * 1024;

bool ReadHeader(OLInStream& stream, uint32_t& size, int32_t& ownsData) {
  stream.Get(size);
  stream.Get(ownsData);
  return stream.IsGood();
}

bool ReadHeader(OLBinaryFile& file, uint32_t& size, int32_t& ownsData) {
  return file.ReadValue(size) && file.ReadValue(ownsData);
}

bool ReadBytes(OLInStream& stream, char* to, uint32_t n) {
  for (uint32_t i = 0; i < n && stream.IsGood(); ++i) stream.Get(to[i]);
  return stream.IsGood();
}

bool ReadBytes(OLBinaryFile& file, char* to, uint32_t n) { return file.ReadValues(to, n); }

// The stored bytes, read chunk by chunk; false as soon as the data ends.
template <class Medium>
bool ReadStoredBytes(Medium& medium, uint32_t size, std::vector<char>& bytes) {
  for (uint32_t done = 0; done < size;) {
    const uint32_t n = std::min(kChunkBytes, size - done);
    bytes.resize(size_t{done} + n);
    if (!ReadBytes(medium, bytes.data() + done, n)) return false;
    done += n;
  }
  return true;
}

}  // namespace

GBinaryData::GBinaryData(uint8_t* data, uint32_t size, int32_t ownsData, const int32_t& id)
    : Persistable(id) {
  SetData(data, size, ownsData);
}

GBinaryData::GBinaryData(const GBinaryData& other) : Persistable(other) {
  if (other.size_ == 0 || other.data_ == nullptr) return;
  data_ = new uint8_t[other.size_];
  std::memcpy(data_, other.data_, other.size_);
  size_ = other.size_;
  ownsData_ = 1;
}

GBinaryData::~GBinaryData() { Clear(); }

void GBinaryData::SetData(uint8_t* data, uint32_t size, int32_t ownsData) {
  if (data != data_) Clear();
  data_ = data;
  // Without a buffer there are no bytes, whatever size was given.
  size_ = data == nullptr ? 0 : size;
  ownsData_ = ownsData;
}

uint8_t* GBinaryData::Detach() {
  uint8_t* data = data_;
  data_ = nullptr;
  size_ = 0;
  ownsData_ = 0;
  return data;
}

void GBinaryData::Clear() {
  if (ownsData_ != 0) delete[] data_;
  Detach();
}

uint32_t GBinaryData::StoredSize() const { return MPersistentObject::StoredSize() + kOwnPartBytes + size_; }

template <class Medium>
void GBinaryData::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, size_);
  model::WriteField(medium, ownsData_);
  if (size_ != 0) model::WriteFields(medium, reinterpret_cast<const char*>(data_), size_);
}

// A stored size is believed only as far as bytes follow it, and the record keeps its
// present buffer until all of them arrived. Whatever the stored owns flag says, the
// restored buffer was allocated here and belongs to the record; an empty record owns
// nothing, as a new one, so that it saves the same way again.
template <class Medium>
void GBinaryData::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint32_t size = 0;
  int32_t storedOwnsFlag = 0;
  std::vector<char> bytes;
  if (!ReadHeader(medium, size, storedOwnsFlag) || !ReadStoredBytes(medium, size, bytes)) return;
  uint8_t* data = nullptr;
  if (size != 0) {
    data = new uint8_t[size];
    std::memcpy(data, bytes.data(), size);
  }
  SetData(data, size, data != nullptr ? 1 : 0);
}

bool GBinaryData::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* binary = dynamic_cast<const GBinaryData*>(other);
  if (binary == nullptr || binary->size_ != size_) return false;
  return binary->data_ == data_ || std::memcmp(binary->data_, data_, size_) == 0;
}

template class PersistablePart<GBinaryData, MPersistentObject>;
