/*
 * Spreads items over lazily created lists chosen by hash, so that a search looks through one list
 * instead of the whole table. The public operations refuse null, hash the argument and pass it
 * with a match function to FindIn, CountIn, RemoveFrom or AppendTo, which pick the bucket. Two
 * rules hold this together: equal items must hash equal, and an item's hash must not change while
 * it is in the table, or lookups go to the wrong bucket. The entry count is kept separately and
 * must follow each insertion and removal.
 */
#include "ol/collections/OLHashTable.h"

#include "ol/collections/OLContentWalk.h"
#include "ol/collections/OLSet.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<OLHashTable>, OLHashTable::kClassId,
                                       "OLHashTable");

// Keeps the bucket count above zero in the constructor, since BucketOf and AppendTo take the hash
// modulo that count.
constexpr uint32_t kMinimumBuckets = 2;
constexpr uint32_t kSmallTableBuckets = 16;
constexpr uint32_t kSmallTableEntries = 12;

// The list search takes one untyped argument, so the match function and the candidate travel
// together.
struct MatchRequest {
  bool (*match)(const OLCollectable*, const OLCollectable*);
  const OLCollectable* candidate;
};

bool Matches(const void* item, const void* request) {
  const auto* wanted = static_cast<const MatchRequest*>(request);
  return wanted->match(static_cast<const OLCollectable*>(item), wanted->candidate);
}

}  // namespace

OLHashTable::OLHashTable(uint32_t buckets) : buckets_(buckets == 0 ? kMinimumBuckets : buckets) {}

OLHashTable::OLHashTable(const OLHashTable& other) : OLCollectableContainer(other) { CopyBuckets(other); }

OLHashTable& OLHashTable::operator=(const OLHashTable& other) {
  if (this != &other) {
    Clear();
    CopyBuckets(other);
  }
  return *this;
}

OLHashTable::~OLHashTable() = default;

void OLHashTable::CopyBuckets(const OLHashTable& other) {
  // With the same number of buckets, the lists can be copied to the same index without hashing the
  // items again. Buckets without a list stay null.
  buckets_ = Buckets(other.buckets_.size());
  for (size_t i = 0; i < buckets_.size(); ++i) {
    if (other.buckets_[i]) buckets_[i] = std::make_unique<OLSlistCollectables>(*other.buckets_[i]);
  }
  entries_ = other.entries_;
}

OLCollectable* OLHashTable::CreateSameKind() const { return new OLHashTable; }

OLCollectable* OLHashTable::CreateCopy() const { return new OLHashTable(*this); }

uint16_t OLHashTable::ClassId() const { return kClassId; }

bool OLHashTable::IsEqualTo(const OLCollectable* other) const { return HasSameItemsAs(other); }

bool OLHashTable::HasSameItemsAs(const OLCollectable* other) const {
  // The class ids must agree before the cast below, so a table of a class with another id is
  // unequal even with the same items.
  if (other == nullptr || other->ClassId() != ClassId()) return false;
  const auto& table = static_cast<const OLHashTable&>(*other);
  // Equal totals make the one-sided count test below sufficient: if no distinct item occurs less
  // often in the other table, none can occur more often. For {a, a, b} against {a, b, b} both
  // totals are 3, but a is found once against twice, so they differ.
  if (table.entries_ != entries_) return false;
  return OLContentWalk::Equal(this, &table, [this, &table] {
    struct Comparison {
      const OLHashTable& mine;
      const OLHashTable& theirs;
      bool equal;
    } comparison{*this, table, true};
    std::unique_ptr<OLSet> distinct(AsSet());
    distinct->ForEach(
        [](OLCollectable* item, void* data) {
          auto* state = static_cast<Comparison*>(data);
          // The flag is tested first so that the costly counts stop after the first mismatch,
          // although ForEach runs on.
          if (state->equal && state->theirs.CountEqual(item) < state->mine.CountEqual(item)) state->equal = false;
        },
        &comparison);
    return comparison.equal;
  });
}

// A wrapping sum does not depend on order and still counts duplicates: hashes 5, 5 and 7 give 17
// either way round, where XOR would cancel the two fives.
uint32_t OLHashTable::ItemsHash() const {
  uint32_t sum = 0;
  ForEach([](OLCollectable* item, void* total) { *static_cast<uint32_t*>(total) += HashOf(item); }, &sum);
  return sum;
}

void OLHashTable::ForEach(ApplyFunction function, void* userData) const {
  for (const auto& bucket : buckets_) {
    if (bucket) bucket->ForEach(function, userData);
  }
}

void OLHashTable::Clear() {
  // Frees the lists but not the items; the bucket count stays as it was.
  for (auto& bucket : buckets_) bucket.reset();
  entries_ = 0;
}

bool OLHashTable::EqualMatch(const OLCollectable* item, const OLCollectable* candidate) {
  return item->IsEqualTo(candidate);
}

bool OLHashTable::SameMatch(const OLCollectable* item, const OLCollectable* candidate) { return item == candidate; }

OLCollectable* OLHashTable::FindIn(uint32_t hash, const OLCollectable* candidate, Match match) const {
  const OLSlistCollectables* bucket = BucketOf(hash);
  if (bucket == nullptr) return nullptr;
  MatchRequest request{match, candidate};
  return static_cast<OLCollectable*>(bucket->Links().FindIf(&Matches, &request));
}

uint32_t OLHashTable::CountIn(uint32_t hash, const OLCollectable* candidate, Match match) const {
  const OLSlistCollectables* bucket = BucketOf(hash);
  if (bucket == nullptr) return 0;
  MatchRequest request{match, candidate};
  return bucket->Links().CountIf(&Matches, &request);
}

OLCollectable* OLHashTable::RemoveFrom(uint32_t hash, const OLCollectable* candidate, Match match) {
  OLSlistCollectables* bucket = BucketOf(hash);
  if (bucket == nullptr) return nullptr;
  MatchRequest request{match, candidate};
  auto* removed = static_cast<OLCollectable*>(bucket->Links().RemoveIf(&Matches, &request));
  // Counted down only when something was removed. The list stays in its bucket even when it
  // becomes empty.
  if (removed != nullptr) --entries_;
  return removed;
}

OLCollectable* OLHashTable::AppendTo(uint32_t hash, OLCollectable* item) {
  // Hash 130 in 64 buckets selects bucket 2.
  auto& bucket = buckets_[hash % buckets_.size()];
  if (!bucket) bucket = std::make_unique<OLSlistCollectables>();
  bucket->Append(item);
  ++entries_;
  return item;
}

OLCollectable* OLHashTable::Find(const OLCollectable* item) const {
  return item == nullptr ? nullptr : FindIn(item->HashValue(), item, &EqualMatch);
}

OLCollectable* OLHashTable::Insert(OLCollectable* item) {
  return item == nullptr ? nullptr : AppendTo(item->HashValue(), item);
}

uint32_t OLHashTable::CountEqual(const OLCollectable* item) const {
  return item == nullptr ? 0 : CountIn(item->HashValue(), item, &EqualMatch);
}

OLCollectable* OLHashTable::Remove(const OLCollectable* item) {
  return item == nullptr ? nullptr : RemoveFrom(item->HashValue(), item, &EqualMatch);
}

// With 0 requested, 11 items get 16 buckets, 12 get 18 and 40 get 60.
void OLHashTable::Resize(uint32_t buckets) {
  if (buckets == 0) buckets = entries_ < kSmallTableEntries ? kSmallTableBuckets : entries_ * 3 / 2;
  Buckets old = std::move(buckets_);
  buckets_ = Buckets(buckets);
  // Insert counts the items again, so the total has to restart at 0 or it would double.
  entries_ = 0;
  for (auto& bucket : old) {
    if (!bucket) continue;
    // Insert asks the item for its hash afresh and, being virtual, runs the override of a derived
    // table. Items from different old buckets that now meet follow the old bucket order.
    bucket->ForEach([](OLCollectable* item, void* table) { static_cast<OLHashTable*>(table)->Insert(item); }, this);
    // The old list is freed as soon as its items have moved, before the next one is handled.
    bucket.reset();
  }
}
