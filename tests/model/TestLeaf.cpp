/*
 * Saves and restores a small test object as its base's data followed by two fields, each behind
 * its own version word, and counts live Counter objects. Reads must follow the write order, since
 * nothing stored names a field.
 */
#include "TestLeaf.h"

#include <atomic>

#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace model::test {
namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<TestLeaf>, TestLeaf::kClassId, "TestLeaf");

std::atomic<int> alive{0};

}  // namespace

TestLeaf::Counter::Counter() { ++alive; }
// A copy adds one too, because its destructor takes one off.
TestLeaf::Counter::Counter(const Counter&) { ++alive; }
TestLeaf::Counter::~Counter() { --alive; }

int TestLeaf::Alive() { return alive.load(); }

// The 14 bytes past the base match what SaveToFile writes: version, changed_, version, value_.
uint32_t TestLeaf::StoredSize() const { return MPersistentObject::StoredSize() + 4 + 4 + 4 + 2; }

void TestLeaf::SaveToStream(OLOutStream& stream) const {
  MPersistentObject::SaveToStream(stream);
  stream.PutLong(kVersion);
  stream.Put(changed_);
  stream.PutLong(kVersion);
  stream.Put(value_);
}

void TestLeaf::SaveToFile(OLBinaryFile& file) const {
  MPersistentObject::SaveToFile(file);
  file.WriteValue(kVersion);
  file.WriteValue(changed_);
  file.WriteValue(kVersion);
  file.WriteValue(value_);
}

void TestLeaf::RestoreFromStream(OLInStream& stream) {
  MPersistentObject::RestoreFromStream(stream);
  uint32_t version = 0;
  stream.GetLong(version);
  if (version != kVersion) return;
  stream.Get(changed_);
  stream.GetLong(version);
  // A mismatch here leaves value_ as it was but keeps the changed_ already read.
  if (version != kVersion) return;
  stream.Get(value_);
}

void TestLeaf::RestoreFromFile(OLBinaryFile& file) {
  MPersistentObject::RestoreFromFile(file);
  uint32_t version = 0;
  if (!file.ReadValue(version) || version != kVersion || !file.ReadValue(changed_)) return;
  if (!file.ReadValue(version) || version != kVersion) return;
  file.ReadValue(value_);
}

bool TestLeaf::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* leaf = dynamic_cast<const TestLeaf*>(other);
  // changed_ is not compared; null or another class fails the cast and gives false.
  return leaf != nullptr && leaf->Id() == Id() && leaf->value_ == value_;
}

}  // namespace model::test
