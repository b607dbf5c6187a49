/*
 * Keeps a job's downloadable fonts by key in a dictionary and moves them, with the font-file
 * pool's records, to spool files or streams and back. The dictionary calls OnEvent during a purge
 * or restore, where holder counts decide which fonts go and revisions decide which copy stays, and
 * MarkedFontsOnly during a save. A save to a file purges after the data is flushed; a restore
 * purges first, then reads the sections in the order they were written. Seals taken at save time
 * are checked before a file is loaded again.
 */
#include "writers/fonts/GFontDatabase.h"

#include <algorithm>
#include <atomic>

#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "pipeline/services/JobDriver.h"
#include "platform/files/Files.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/GFontFilePool.h"
#include "writers/fonts/GNotifyingDictionary.h"

namespace {

// Events the database answers beyond those the dictionary raises.
constexpr uint32_t kEventKeep = 2;
constexpr uint32_t kEventEquivalent = 6;

// Counted without a lock: the counter is atomic.
std::atomic<uint32_t> fontKeyCounter{0};

GDownloadableFont* AsFont(MPersistentObject* value) { return dynamic_cast<GDownloadableFont*>(value); }

// A purge takes a font that only the database holds.
uint32_t PurgeQuery(GDownloadableFont& font) {
  // A count of 1 is the database's own hold; a font at 2 is still used by a proxy or another
  // caller and stays.
  if (font.Holders() != 1) return 0;
  font.SetHolders(0);
  return 1;
}

// A restored font meets the copy under its key: the copy of higher revision stays, and a
// newer font replaces a copy that only the database holds, or is merged into one that
// others hold too.
uint32_t SettleCollision(GDownloadableFont& restored, GDownloadableFont& present) {
  if (present.Revision() >= restored.Revision()) return 0;
  // With 2 holders, a present font of revision 3 meeting a restored 5 keeps its address, which the
  // other holder points to, and takes over the contents and revision 5.
  if (present.Holders() > 1) {
    present.TakeOver(restored);
    present.SetRevision(restored.Revision());
    return 0;
  }
  // The database's hold moves from one copy to the other: the present font falls to 0 holders and
  // the restored one starts at 1.
  present.DropHolder();
  restored.SetHolders(1);
  return 1;
}

uint32_t OnEvent(MPersistentObject* value, MPersistentObject* other, uint32_t event) {
  switch (event) {
    case GNotifyingDictionary::kPurgeQuery: {
      GDownloadableFont* font = AsFont(other);
      // A value that is no font has no holder count to ask, so it goes with any purge.
      return font != nullptr ? PurgeQuery(*font) : 1;
    }
    case kEventKeep:
      return 1;
    case GNotifyingDictionary::kRestoredAdded:
      if (GDownloadableFont* font = AsFont(value)) font->SetHolders(1);
      return 1;
    case GNotifyingDictionary::kRestoredCollision: {
      GDownloadableFont* restored = AsFont(value);
      GDownloadableFont* present = AsFont(other);
      // A font that carries another key than the present one never replaces it, whatever its
      // revision.
      if (restored == nullptr || present == nullptr || restored->Key() != present->Key()) return 0;
      return SettleCollision(*restored, *present);
    }
    case kEventEquivalent:
      return other != nullptr && other->IsEquivalentTo(value) ? 1 : 0;
    default:
      return 0;
  }
}

// The fonts marked for saving go into the file, and are unmarked once written.
uint32_t MarkedFontsOnly(MPersistentObject* value, uint32_t phase, uint32_t) {
  GDownloadableFont* font = AsFont(value);
  if (font == nullptr) return 0;
  // The mark is cleared only in this phase: cleared any earlier, the font would no longer pass the
  // filter when its turn to be written came.
  if (phase == GNotifyingDictionary::kFilterWritten) {
    font->ClearSaveMark();
    return 0;
  }
  return font->IsMarkedForSave() ? 1 : 0;
}

// The font-file pool's section: the pool's records of the owner, or an empty section
// while no pool is installed.
int32_t SavePoolSection(OLBinaryFile& file, uint32_t ownerId) {
  if (GFontFilePool* pool = GFontFilePool::Instance()) return pool->SaveToFile(file, ownerId);
  return file.WriteValue(uint32_t{0}) ? 1 : 0;
}
int32_t SavePoolSection(OLOutStream& stream, uint32_t ownerId) {
  if (GFontFilePool* pool = GFontFilePool::Instance()) return pool->SaveToStream(stream, ownerId);
  stream.Put(uint32_t{0});
  return stream.IsGood() ? 1 : 0;
}
int32_t RestorePoolSection(OLBinaryFile& file) {
  if (GFontFilePool* pool = GFontFilePool::Instance()) return pool->RestoreFromFile(file);
  uint32_t count = 1;
  return file.ReadValue(count) && count == 0 ? 1 : 0;
}
int32_t RestorePoolSection(OLInStream& stream) {
  if (GFontFilePool* pool = GFontFilePool::Instance()) return pool->RestoreFromStream(stream);
  // Starts at 1 so that a count left unread is not taken for an empty section.
  uint32_t count = 1;
  stream.Get(count);
  return stream.IsGood() && count == 0 ? 1 : 0;
}

void PurgePoolOwner(uint32_t ownerId) {
  if (GFontFilePool* pool = GFontFilePool::Instance()) pool->PurgeOwner(ownerId);
}

int32_t SaveEntries(const GNotifyingDictionary& entries, OLBinaryFile& file) {
  return entries.SaveToFile(file, &MarkedFontsOnly);
}
int32_t SaveEntries(const GNotifyingDictionary& entries, OLOutStream& stream) {
  return entries.SaveToStream(stream, &MarkedFontsOnly);
}
int32_t RestoreEntries(GNotifyingDictionary& entries, OLBinaryFile& file) { return entries.RestoreFromFile(file); }
int32_t RestoreEntries(GNotifyingDictionary& entries, OLInStream& stream) { return entries.RestoreFromStream(stream); }

// A font spool file's name as the file layer takes it.
OLCString NarrowName(const OLWString& name) { return name.MultiByteString(); }

}  // namespace

GFontDatabase::GFontDatabase(pipeline::JobDriver* owner)
    : entries_(std::make_unique<GNotifyingDictionary>(&OnEvent)), owner_(owner) {}

GFontDatabase::~GFontDatabase() { Reset(); }

uint32_t GFontDatabase::OwnerId() {
  const uint32_t ownerId = owner_ != nullptr ? owner_->Handle() : 0;
  if (ownerId != 0) knownOwnerId_ = ownerId;
  return ownerId;
}

// Answers the value before the increment, so the first key in a process is 0.
uint32_t GFontDatabase::NextFontKey() { return fontKeyCounter.fetch_add(1); }

int32_t GFontDatabase::SaveToSpoolFile(const OLWString& fileName) {
  // Opened for update too, so that what it holds can be read back for its seal.
  OLBinaryFile file(NarrowName(fileName).Data(), "wb+");
  if (!file.IsOpen()) return 0;
  // Recorded before anything is written, so that the reset deletes a half-written file too. The
  // reference stays valid only while nothing else is appended to the list.
  WrittenFile& written = writtenFiles_.emplace_back(WrittenFile{fileName, OLFileSeal()});
  const bool saved = SaveToFile(file) == 1 && file.Seal(written.seal);
  // Data that never reached the disk is no saved file.
  const bool closed = file.Close();
  // An unset seal makes HoldsWhatWasWritten refuse this file if it is loaded later.
  if (!saved || !closed) written.seal = OLFileSeal();
  return saved && closed ? 1 : 0;
}

int32_t GFontDatabase::SaveToFile(OLBinaryFile& file) {
  // The fonts and records written go from memory only once they are on the disk.
  const int32_t saved = Save(file) == 1 && file.FlushBuffers() ? 1 : 0;
  if (saved == 1) PurgeAll();
  return saved;
}

int32_t GFontDatabase::SaveToStream(OLOutStream& stream) { return Save(stream); }

// Serves files and streams alike: the overloads of the section helpers choose by the medium's
// type. The pool's section goes first, and Restore depends on that order.
template <class Medium>
int32_t GFontDatabase::Save(Medium& medium) {
  if (SavePoolSection(medium, OwnerId()) != 1) return 0;
  return SaveEntries(*entries_, medium);
}

int32_t GFontDatabase::LoadFromSpoolFile(const OLWString& fileName) {
  // An empty name means that no file is loaded, so it must not match an empty argument.
  if (!loadedFile_.IsEmpty() && loadedFile_ == fileName) return 1;
  OLBinaryFile file(NarrowName(fileName).Data(), "rb");
  // Both tests come before the restore, whose first step is a purge; a refused file therefore
  // leaves the fonts in memory untouched.
  if (!file.IsOpen() || !HoldsWhatWasWritten(file, fileName)) return 0;
  file.ResetErrorFlags();
  const int32_t loaded = RestoreFromFile(file);
  loadedFile_ = loaded == 1 ? fileName : OLWString();
  return loaded;
}

bool GFontDatabase::HoldsWhatWasWritten(OLBinaryFile& file, const OLWString& fileName) const {
  // Searched from the newest record back: a name saved twice has two records, and only the later
  // seal describes the bytes now in the file.
  auto written = std::find_if(writtenFiles_.rbegin(), writtenFiles_.rend(),
                              [&](const WrittenFile& candidate) { return candidate.name == fileName; });
  if (written == writtenFiles_.rend()) return true;
  OLFileSeal found;
  return written->seal.IsSet() && file.Seal(found) && found == written->seal;
}

int32_t GFontDatabase::RestoreFromFile(OLBinaryFile& file) { return Restore(file); }

int32_t GFontDatabase::RestoreFromStream(OLInStream& stream) { return Restore(stream); }

template <class Medium>
int32_t GFontDatabase::Restore(Medium& medium) {
  // Fonts with other holders survive this purge and meet the file's copies as collisions in
  // OnEvent.
  PurgeAll();
  if (RestorePoolSection(medium) != 1) return 0;
  const int32_t restored = RestoreEntries(*entries_, medium);
  // Runs even after a failed restore, because pairs read before the damage stay in the dictionary
  // and must be checked as well.
  const bool clean = DropForeignEntries();
  return restored == 1 && clean ? 1 : 0;
}

bool GFontDatabase::DropForeignEntries() {
  bool clean = true;
  for (uint32_t key : entries_->Keys()) {
    MPersistentObject* value = entries_->Find(key);
    GDownloadableFont* font = AsFont(value);
    // A font stored under 9 that carries key 7 fails here; it is deleted, and the whole restore
    // answers 0 although the sound entries stay.
    if (font != nullptr && font->Key() == key) continue;
    clean = false;
    delete entries_->Remove(key);
  }
  return clean;
}

void GFontDatabase::Reset() {
  for (uint32_t key : entries_->Keys()) ReleaseEntry(key);
  if (knownOwnerId_ != 0) PurgePoolOwner(knownOwnerId_);
  DeleteWrittenFiles();
  loadedFile_ = OLWString();
}

void GFontDatabase::DeleteWrittenFiles() {
  // The result is ignored: a name saved twice is listed twice, and its second deletion finds no
  // file.
  for (const WrittenFile& written : writtenFiles_) DeleteFileA(NarrowName(written.name).Data());
  writtenFiles_.clear();
}

void GFontDatabase::PurgeAll() {
  entries_->Purge();
  // Without an owner handle this passes 0, for which the pool keeps all its records.
  PurgePoolOwner(OwnerId());
}

int32_t GFontDatabase::AddEntry(GDownloadableFont& font) {
  // The hold is counted only when the dictionary took the font; otherwise a later release would
  // leave one holder too many and the font would never be deleted.
  if (entries_->Insert(font.Key(), &font) == 1) font.AddHolder();
  return 1;
}

GDownloadableFont* GFontDatabase::FindEntry(uint32_t key, uint32_t minimumRevision) {
  GDownloadableFont* font = AsFont(entries_->Find(key));
  // A copy of revision 4 does not serve a request for 5: the caller gets null and no hold is
  // counted.
  if (font == nullptr || font->Revision() < minimumRevision) return nullptr;
  font->AddHolder();
  return font;
}

GDownloadableFont* GFontDatabase::RemoveEntry(uint32_t key) { return AsFont(entries_->Remove(key)); }

int32_t GFontDatabase::ReleaseEntry(uint32_t key) {
  MPersistentObject* value = entries_->Remove(key);
  if (value == nullptr) return 0;
  GDownloadableFont* font = AsFont(value);
  // A font with 2 holders drops to 1 and lives on with the other one. A value that is no font has
  // no other holder to wait for and is deleted at once.
  if (font == nullptr || font->DropHolder() <= 0) delete value;
  return 1;
}

bool GFontDatabase::ContainsEntry(uint32_t key) const { return entries_->Contains(key); }

uint32_t GFontDatabase::EntryCount() const { return entries_->Count(); }
