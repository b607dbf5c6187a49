/*
 * Carries a block of raw bytes to the peripheral's PassThrough, either borrowed from the builder
 * or held in a buffer of its own. The owned_ field decides whether data_ is freed: TakeOwnership
 * and a restore set it, and a copied command starts without it. Saving writes version, length,
 * target writer and bytes in that order, and restoring reads them back in the same order.
 */
#include "pipeline/commands/GPassThroughCommand.h"

#include <cstring>
#include <new>
#include <vector>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GPeripheral.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPassThroughCommand>,
                                       GPassThroughCommand::kClassId, "GPassThroughCommand");

// Version, length and target writer.
constexpr uint32_t kOwnPartBytes = model::kWordBytes + 2 + 2;

// Answers null instead of throwing when memory runs out, so callers can keep what they had.
uint8_t* NewCopy(const uint8_t* bytes, size_t length) {
  auto* copy = new (std::nothrow) uint8_t[length];
  if (copy != nullptr) std::memcpy(copy, bytes, length);
  return copy;
}

}  // namespace

GPassThroughCommand::GPassThroughCommand(const uint8_t* data, size_t length, uint16_t targetWriter, const int32_t& id)
    : Persistable(id), targetWriter_(targetWriter) {
  // The check comes before the cast to 16 bits: a length of 65536 would otherwise turn into 0.
  if (length > kMaximumLength) {
    refused_ = true;
    return;
  }
  // Leaves data_ null and length_ 0 together, so a non-zero length never stands beside a null
  // pointer.
  if (data == nullptr || length == 0) return;
  data_ = data;
  length_ = static_cast<uint16_t>(length);
}

// Leaves owned_ at 0, so only the source frees the buffer; the bytes must outlive this copy unless
// it takes ownership.
GPassThroughCommand::GPassThroughCommand(const GPassThroughCommand& other)
    : Persistable(other),
      data_(other.data_),
      length_(other.length_),
      targetWriter_(other.targetWriter_),
      refused_(other.refused_) {}

GPassThroughCommand::~GPassThroughCommand() { FreeOwnedData(); }

void GPassThroughCommand::FreeOwnedData() {
  if (owned_ != 0) delete[] data_;
  data_ = nullptr;
  owned_ = 0;
}

// Has to agree with what SaveOwnPart writes: 10 bytes of data add the version word, 4 bytes of
// fields and 10 bytes.
uint32_t GPassThroughCommand::StoredSize() const { return GCommand::StoredSize() + kOwnPartBytes + length_; }

template <class Medium>
void GPassThroughCommand::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, length_);
  model::WriteField(medium, targetWriter_);
  if (data_ != nullptr) model::WriteBytes(medium, data_, length_);
}

// The bytes are read as they arrive, so a stored length larger than the data present
// allocates nothing big and fails the restore; the command keeps what it had.
template <class Medium>
void GPassThroughCommand::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint16_t length = 0;
  uint16_t targetWriter = 0;
  if (!model::ReadField(medium, length) || !model::ReadField(medium, targetWriter)) return;
  std::vector<uint8_t> bytes;
  if (length != 0 && !model::ReadBytes(medium, length, bytes)) return model::FailRestore(medium);
  uint8_t* copy = length == 0 ? nullptr : NewCopy(bytes.data(), length);
  if (length != 0 && copy == nullptr) return model::FailRestore(medium);
  // The old buffer goes only now that the new one is complete; every failure above returns with
  // the command unchanged.
  FreeOwnedData();
  data_ = copy;
  length_ = length;
  targetWriter_ = targetWriter;
  owned_ = copy == nullptr ? 0 : 1;
  refused_ = false;
}

bool GPassThroughCommand::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GCommand::IsEquivalentTo(other)) return false;
  auto* pass = static_cast<const GPassThroughCommand*>(other);
  // Ownership counts too: a borrowing command and an owning one differ even when their bytes
  // match.
  if (pass->length_ != length_ || pass->targetWriter_ != targetWriter_ || pass->owned_ != owned_) return false;
  if (pass->data_ == data_) return true;
  return pass->data_ != nullptr && data_ != nullptr && std::memcmp(pass->data_, data_, length_) == 0;
}

void GPassThroughCommand::MakeOwnedCopy() { (void)TakeOwnership(); }

int32_t GPassThroughCommand::TakeOwnership() {
  // Without data there is nothing to copy, which counts as success.
  if (owned_ != 0 || data_ == nullptr) return 1;
  uint8_t* copy = NewCopy(data_, length_);
  if (copy == nullptr) return 0;
  data_ = copy;
  owned_ = 1;
  return 1;
}

uint16_t GPassThroughCommand::Execute(GPeripheral* peripheral) {
  // Tested before the peripheral, so a refused command reports its failure even when there is
  // none.
  if (refused_) return kDataTooLong;
  return peripheral == nullptr ? 0 : peripheral->PassThrough(this);
}

template class PersistablePart<GPassThroughCommand, GCommand>;
