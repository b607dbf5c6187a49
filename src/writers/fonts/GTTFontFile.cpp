/*
 * Passes questions about a font on to a record that several handles may share, and keeps that
 * record's lock and reference count right while doing so. Nearly every question goes through
 * Locked, which checks for a bound record, takes its lock and runs a small lambda on it.
 * Constructors take a reference and Unbind gives it back through the pool, from the destructor or
 * before a restore. Saving writes only the key and revision, with which a restore asks the pool
 * for the record again. Calls into the pool are made without holding the record's lock.
 */
#include "writers/fonts/GTTFontFile.h"

#include <functional>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/services/LockScope.h"
#include "writers/fonts/GFontFilePool.h"

namespace {

// Ties class id 859 to the function that creates a GTTFontFile; nothing else here refers to this
// object.
const OLClassRegistration registration(&OLClassRegistration::Create<GTTFontFile>, GTTFontFile::kClassId,
                                       "GTTFontFile");

// Version, key and revision.
constexpr uint32_t kOwnPartBytes = 3 * model::kWordBytes;

// The count is shared by all handles of the record, so it changes only under the record's lock,
// which is let go on return.
void TakeReference(GTTFontData* record) {
  const pipeline::LockScope held(record->Lock(), __FILE__, __LINE__);
  record->AddReference();
}

}  // namespace

// A null record gives an unbound handle and takes no reference.
GTTFontFile::GTTFontFile(GFontFilePool* pool, GTTFontData* record) : pool_(pool), record_(record) {
  if (record_ != nullptr) TakeReference(record_);
}

GTTFontFile::GTTFontFile(const GTTFontFile& other)
    : Persistable<GTTFontFile, MPersistentObject>(other), pool_(other.pool_), record_(other.record_) {
  // Copying the pointer alone is not enough: each handle gives back one reference when it goes, so
  // the copy needs its own.
  if (record_ != nullptr) TakeReference(record_);
}

GTTFontFile::~GTTFontFile() { Unbind(); }

// The reference goes back through the pool, with no record lock held here because the pool locks
// itself first. Clearing the pointer makes a second call harmless; the pool pointer stays.
void GTTFontFile::Unbind() {
  if (record_ != nullptr && pool_ != nullptr) pool_->ReleaseRecord(record_);
  record_ = nullptr;
}

// Result is deduced from `unbound` alone, and what the call returns is converted to it, so callers
// pass 0, 0u or uint16_t{0} to match their own return type. The lock is let go after the result is
// formed. A call must not enter the pool, since that would reverse the lock order.
template <class Result, class Call>
Result GTTFontFile::Locked(Result unbound, Call call) const {
  if (record_ == nullptr) return unbound;
  const pipeline::LockScope held(record_->Lock(), __FILE__, __LINE__);
  return std::invoke(call, *record_);
}

// Must agree with SaveOwnPart, which writes exactly these three words after the base part.
uint32_t GTTFontFile::StoredSize() const { return MPersistentObject::StoredSize() + kOwnPartBytes; }

// Two records are locked in address order, so that two threads comparing the same pair
// the other way round cannot block each other.
bool GTTFontFile::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  const auto* handle = dynamic_cast<const GTTFontFile*>(other);
  // The cast gives null for a null `other` as well, so the null test has to come before `other` is
  // used. Comparing class ids also rules out a derived class with an id of its own.
  if (handle == nullptr || other->ClassId() != ClassId() || !MPersistentObject::IsEquivalentTo(other)) return false;
  // Also answers for two unbound handles, and keeps a shared record from being locked twice below.
  if (handle->record_ == record_) return true;
  if (record_ == nullptr || handle->record_ == nullptr) return false;
  // std::less gives a total order even for pointers to unrelated objects, which a plain < does not
  // promise.
  GTTFontData* first = std::less<>()(record_, handle->record_) ? record_ : handle->record_;
  GTTFontData* second = first == record_ ? handle->record_ : record_;
  const pipeline::LockScope firstHeld(first->Lock(), __FILE__, __LINE__);
  const pipeline::LockScope secondHeld(second->Lock(), __FILE__, __LINE__);
  return record_->IsEquivalentTo(handle->record_);
}

template <class Medium>
void GTTFontFile::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  uint32_t key = 0;
  uint32_t revision = kUnboundRevision;
  if (record_ != nullptr) {
    // Key and revision are read under one lock so that they belong together; the writing waits
    // until the lock is gone, so a slow medium does not hold up other threads.
    const pipeline::LockScope held(record_->Lock(), __FILE__, __LINE__);
    key = record_->Key();
    revision = record_->Revision();
  }
  model::WriteLong(medium, key);
  model::WriteLong(medium, revision);
}

// A handle restored over a bound one lets its old record go first.
template <class Medium>
void GTTFontFile::RestoreOwnPart(Medium& medium) {
  uint32_t key = 0;
  uint32_t revision = 0;
  // All three words are read before the handle changes, so a failed read leaves its present
  // binding in place.
  if (!model::ReadVersion(medium, kVersion) || !model::ReadLong(medium, key) || !model::ReadLong(medium, revision)) {
    return;
  }
  // Must come before pool_ is replaced, because the old record goes back to the pool it came from.
  Unbind();
  pool_ = GFontFilePool::Instance();
  // No reference is taken here, unlike in the constructors, so the one Unbind later gives back has
  // to come with the record from Find. A null result leaves the handle unbound.
  if (pool_ != nullptr && revision != kUnboundRevision) record_ = pool_->Find(key, revision);
}

int32_t GTTFontFile::HasRequiredTables(Context context) {
  return Locked(0, [&](GTTFontData& record) { return record.HasRequiredTables(context); });
}

int32_t GTTFontFile::ReservedOperation1(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return Locked(0, [&](GTTFontData& record) { return record.ReservedOperation1(a, b, c, d); });
}

int32_t GTTFontFile::ReservedOperation2(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return Locked(0, [&](GTTFontData& record) { return record.ReservedOperation2(a, b, c, d); });
}

uint32_t GTTFontFile::ReadTableBytes(Context context, uint16_t index, uint32_t offset, int32_t cache,
                                     uint8_t* destination, uint32_t length) {
  // Capturing by reference is fine here and in the methods below, as the lambda runs before Locked
  // returns.
  return Locked(0u, [&](GTTFontData& record) {
    return record.ReadTableBytes(context, index, offset, cache, destination, length);
  });
}

uint32_t GTTFontFile::GetTable(Context context, uint16_t index, int32_t cache, std::unique_ptr<GDataBlock>& out) {
  return Locked(0u, [&](GTTFontData& record) { return record.GetTable(context, index, cache, out); });
}

// A 0 can mean an unbound handle as well as an absent table; IsBound tells them apart.
uint32_t GTTFontFile::GetTableLength(Context context, uint16_t index) {
  return Locked(0u, [&](GTTFontData& record) { return record.GetTableLength(context, index); });
}

uint32_t GTTFontFile::GetGlyphImage(Context context, int32_t store, uint32_t glyphOrCode, uint32_t characterCode,
                                    std::unique_ptr<GDataBlock>& out, uint32_t reserved, int32_t encoding,
                                    const GFontDescriptor* font) {
  return Locked(0u, [&](GTTFontData& record) {
    return record.GetGlyphImage(context, store, glyphOrCode, characterCode, out, reserved, encoding, font);
  });
}

int32_t GTTFontFile::ReservedGlyphOperation(Context context, uint32_t a, uint16_t b, uint32_t c,
                                            const GFontDescriptor* font) {
  return Locked(0, [&](GTTFontData& record) { return record.ReservedGlyphOperation(context, a, b, c, font); });
}

uint32_t GTTFontFile::GetGlyphData(Context context, int32_t cache, uint16_t glyph, std::unique_ptr<GDataBlock>& out) {
  return Locked(0u, [&](GTTFontData& record) { return record.GetGlyphData(context, cache, glyph, out); });
}

uint32_t GTTFontFile::GetGlyphOffset(Context context, uint16_t glyph) {
  return Locked(0u, [&](GTTFontData& record) { return record.GetGlyphOffset(context, glyph); });
}

// An unbound handle leaves the four outputs unwritten, so test the result before using them.
uint32_t GTTFontFile::GetFontBBox(Context context, int16_t& xMin, int16_t& yMin, int16_t& xMax, int16_t& yMax) {
  return Locked(0u, [&](GTTFontData& record) { return record.GetFontBBox(context, xMin, yMin, xMax, yMax); });
}

uint16_t GTTFontFile::MapCharToGlyph(Context context, int32_t vertical, uint16_t code, int32_t encoding) {
  // Glyph 0 is also the record's own answer when it finds no usable subtable.
  return Locked(uint16_t{0}, [&](GTTFontData& record) { return record.MapCharToGlyph(context, vertical, code, encoding); });
}

int32_t GTTFontFile::FetchGlyph(Context context, uint16_t glyph, uint32_t characterCode, int32_t produce,
                                int32_t encoding, const GFontDescriptor* font, int32_t component) {
  return Locked(0, [&](GTTFontData& record) {
    return record.FetchGlyph(context, glyph, characterCode, produce, encoding, font, component);
  });
}

// Locked has to return a value, so the lambda gives a dummy 1 that is dropped. The blocks are
// moved only inside the lambda; with an unbound handle they are simply destroyed with the
// parameters.
void GTTFontFile::PutGlyph(uint16_t glyph, std::unique_ptr<GDataBlock> data, std::unique_ptr<GDataBlock> image) {
  (void)Locked(0, [&](GTTFontData& record) {
    record.PutGlyph(glyph, std::move(data), std::move(image));
    return 1;
  });
}

int32_t GTTFontFile::GetCachedGlyphData(uint16_t glyph, std::unique_ptr<GDataBlock>& out) {
  // Turns the record's bool into the 1 or 0 that callers of the handle get.
  return Locked(0, [&](GTTFontData& record) { return record.GetCachedGlyphData(glyph, out) ? 1 : 0; });
}

int32_t GTTFontFile::GetCachedGlyphImage(uint16_t glyph, std::unique_ptr<GDataBlock>& out) {
  return Locked(0, [&](GTTFontData& record) { return record.GetCachedGlyphImage(glyph, out) ? 1 : 0; });
}

int32_t GTTFontFile::Preload(Context context, int32_t encoding) {
  // The lock is held for the whole preload, so other threads asking this record wait until it
  // ends.
  return Locked(0, [&](GTTFontData& record) { return record.Preload(context, encoding); });
}

int32_t GTTFontFile::GetNumGlyphs(Context context, uint16_t& count) {
  // `count` is written only when the answer is 1.
  return Locked(0, [&](GTTFontData& record) { return record.GetNumGlyphs(context, count); });
}

int32_t GTTFontFile::GetTypoDescender(Context context, int16_t& descender) {
  return Locked(0, [&](GTTFontData& record) { return record.GetTypoDescender(context, descender); });
}

int32_t GTTFontFile::GetHMetrics(Context context, uint16_t glyph, uint16_t& advance, int16_t& sideBearing) {
  // Both outputs are written together or not at all, so a 0 leaves the caller's values as they
  // were.
  return Locked(0, [&](GTTFontData& record) { return record.GetHMetrics(context, glyph, advance, sideBearing); });
}

int32_t GTTFontFile::GetVMetrics(Context context, uint16_t glyph, uint16_t& advance, int16_t& sideBearing) {
  return Locked(0, [&](GTTFontData& record) { return record.GetVMetrics(context, glyph, advance, sideBearing); });
}

// The pool takes its own lock before the record's, so the owner is added first and the
// record handed to the pool after its lock was let go.
int32_t GTTFontFile::Register(uint32_t owner) {
  if (record_ == nullptr || pool_ == nullptr) return 0;
  (void)Locked(0, [&](GTTFontData& record) {
    record.AddPendingOwner(owner);
    return 1;
  });
  // The record is unlocked by now, but this handle's own reference still keeps it alive for the
  // call.
  return pool_->AddRecord(record_);
}

// The one instantiation promised by the extern template in the header; it belongs here because
// SaveOwnPart and RestoreOwnPart are defined only in this file.
template class PersistablePart<GTTFontFile, MPersistentObject>;
