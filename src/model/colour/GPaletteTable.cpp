/*
 * Keeps an ordered list of colours behind counted pointers and saves, restores, compares and
 * indexes it. Construction and assignment go through AppendCopies, so a copied table holds colours
 * of its own. Saving writes the version, the count and then the entries, and restoring reads them
 * in that same order.
 */
#include "model/colour/GPaletteTable.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/errors/OLRaise.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPaletteTable>, GPaletteTable::kClassId,
                                       "GPaletteTable");

// Version and count.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

GPaletteTable::GPaletteTable() {
  const GRGBColor white(255, 255, 255, GRGBColor::kOpaque);
  const GRGBColor black(0, 0, 0, GRGBColor::kOpaque);
  // The locals can be passed by address because AppendCopies clones them; white lands at index 0,
  // black at index 1.
  AppendCopies({&white, &black});
}

GPaletteTable::GPaletteTable(const std::vector<const GRGBColor*>& colors) { AppendCopies(colors); }

GPaletteTable::GPaletteTable(const GPaletteTable& other) : Persistable(other) { AppendCopies(other.Entries()); }

GPaletteTable& GPaletteTable::operator=(const GPaletteTable& other) {
  if (&other == this) return *this;
  MPersistentObject::operator=(other);
  const std::vector<const GRGBColor*> colors = other.Entries();
  std::vector<GCountedPtr> previous;
  // The swap empties entries_, so the copies do not land behind the old colours, which previous
  // keeps alive until the return.
  previous.swap(entries_);
  AppendCopies(colors);
  return *this;
}

void GPaletteTable::AppendCopies(const std::vector<const GRGBColor*>& colors) {
  for (const GRGBColor* color : colors) {
    // Nulls are skipped, which shifts later colours down: {red, null, blue} gives two entries with
    // blue at index 1.
    if (color != nullptr) entries_.emplace_back(color->CreateCopy());
  }
}

std::vector<const GRGBColor*> GPaletteTable::Entries() const {
  std::vector<const GRGBColor*> colors;
  colors.reserve(entries_.size());
  // The unchecked cast relies on entries_ holding nothing but GRGBColor objects: AppendCopies
  // clones them and RestoreOwnPart asks for that type.
  for (const GCountedPtr& entry : entries_) colors.push_back(static_cast<const GRGBColor*>(entry.Target()));
  return colors;
}

uint32_t GPaletteTable::StoredSize() const {
  OLSaveTableScope table;
  uint32_t size = MPersistentObject::StoredSize() + kOwnPartBytes;
  for (const GCountedPtr& entry : entries_) size += model::ReferenceSize(entry.Target());
  return size;
}

template <class Medium>
void GPaletteTable::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField<uint32_t>(medium, EntryCount());
  for (const GCountedPtr& entry : entries_) model::WriteObject(medium, entry.Target());
}

// The entries are read into a list of their own, which grows only as colours arrive and
// replaces the present entries when all of them did.
template <class Medium>
void GPaletteTable::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  uint32_t count = 0;
  if (!model::ReadField(medium, count)) return;
  std::vector<GCountedPtr> restored;
  for (uint32_t i = 0; i < count; ++i) {
    GCountedPtr entry;
    if (!model::RestoreHeldChild<GRGBColor>(medium, entry, false)) return;
    restored.push_back(entry);
  }
  // A stored count of 0 also gets here and leaves the table empty. The old entries are released
  // with the local list.
  entries_.swap(restored);
}

bool GPaletteTable::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* table = dynamic_cast<const GPaletteTable*>(other);
  if (table == nullptr || table->EntryCount() != EntryCount()) return false;
  // The counts match by now, so each index is valid in both tables.
  for (uint32_t i = 0; i < EntryCount(); ++i) {
    if (entries_[i].Target()->IsNotEquivalentTo(table->entries_[i].Target())) return false;
  }
  return true;
}

GRGBColor* GPaletteTable::ColorAt(uint32_t index) const {
  if (index >= EntryCount()) {
    ol::RaiseIndexError(index, EntryCount());
    return nullptr;
  }
  return static_cast<GRGBColor*>(entries_[index].Target());
}

int32_t GPaletteTable::IsGray() const {
  for (const GCountedPtr& entry : entries_) {
    auto* color = static_cast<const GRGBColor*>(entry.Target());
    // Two comparisons settle all three components: (90, 90, 90) passes, (90, 90, 91) returns 0.
    // Alpha plays no part.
    if (color->Red() != color->Green() || color->Green() != color->Blue()) return 0;
  }
  return 1;
}

template class PersistablePart<GPaletteTable, MPersistentObject>;
