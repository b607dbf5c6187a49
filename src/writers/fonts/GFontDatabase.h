#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ol/disk/OLFileSeal.h"
#include "ol/strings/OLWString.h"

class GDownloadableFont;
class GNotifyingDictionary;
class OLBinaryFile;
class OLInStream;
class OLOutStream;

namespace pipeline {
class JobDriver;
}

// The downloadable fonts of one job, each under its key, with the font spool files that
// carry them beside spooled pages. Font proxies save the job driver's handle, the font's
// key and its revision and find the font here again when they are restored; the database
// counts itself as one of each font's holders.
//
// A font spool file holds the font-file pool's section for the job (the TrueType records
// registered since the last save) and then the fonts marked for saving since the last
// save, each section a count and the key-object pairs in ascending key order. Loading one
// brings back what it holds, a present copy of equal or higher revision winning over the
// file's. Without a font-file pool installed the pool's section is empty: a save writes
// its count 0 and a load takes only a count of 0.
class GFontDatabase {
 public:
  // The owner is borrowed; its handle identifies the job to the pool and the proxies.
  explicit GFontDatabase(pipeline::JobDriver* owner);
  GFontDatabase(const GFontDatabase&) = delete;
  GFontDatabase& operator=(const GFontDatabase&) = delete;
  // Resets first, deleting the font spool files written.
  ~GFontDatabase();

  // Writes a font spool file (the name in the narrow code page) and records its name, also
  // when the save failed after the file was made, with the seal of what it holds. 1 on
  // success; 0 when the file could not be made, a section failed or the file could not be
  // written out.
  [[nodiscard]] int32_t SaveToSpoolFile(const OLWString& fileName);
  // Both sections; once they are written out, the fonts and records nothing else holds
  // go. A failed write keeps them.
  [[nodiscard]] int32_t SaveToFile(OLBinaryFile& file);
  // Both sections on a stream, without the purge.
  [[nodiscard]] int32_t SaveToStream(OLOutStream& stream);
  // Loads a font spool file unless it is the one loaded last. A file that cannot be
  // opened, or that this database wrote and whose bytes changed since (another program
  // wrote it, a disk cut it), answers 0 and changes nothing; one that fails to load
  // answers 0 and is no longer taken for loaded.
  [[nodiscard]] int32_t LoadFromSpoolFile(const OLWString& fileName);
  // Purges, then restores both sections. A damaged section answers 0; the pairs read
  // before the damage stay and nothing already held is lost.
  [[nodiscard]] int32_t RestoreFromFile(OLBinaryFile& file);
  [[nodiscard]] int32_t RestoreFromStream(OLInStream& stream);

  // Drops every entry (a font goes with its last holder), withdraws the job's claims on
  // the pool's records (under the owner's handle last seen), deletes every font spool file
  // written and forgets the file loaded.
  void Reset();
  // Drops the fonts that only the database holds and the job's claims on the pool.
  void PurgeAll();

  // Takes the font under its key, as a holder; 1.
  int32_t AddEntry(GDownloadableFont& font);
  // The font under the key when its revision is at least the minimum, with the caller
  // counted as a holder; else null.
  [[nodiscard]] GDownloadableFont* FindEntry(uint32_t key, uint32_t minimumRevision);
  // Takes the font out; the database's hold passes to the caller.
  [[nodiscard]] GDownloadableFont* RemoveEntry(uint32_t key);
  // Takes the font out and drops the database's hold, deleting a font nothing else holds.
  // 1 when the key was present.
  int32_t ReleaseEntry(uint32_t key);
  bool ContainsEntry(uint32_t key) const;
  uint32_t EntryCount() const;

  // A font spool file written, with what it held when it was written out (no seal when
  // the save failed).
  struct WrittenFile {
    OLWString name;
    OLFileSeal seal;
  };
  // The spool files written so far and the one loaded last (empty when none).
  const std::vector<WrittenFile>& WrittenFiles() const { return writtenFiles_; }
  const OLWString& LoadedFile() const { return loadedFile_; }
  pipeline::JobDriver* Owner() const { return owner_; }
  // The handle of the owner as the driver server knows it now (0 without owner or
  // handle); a handle once seen is kept for the reset.
  uint32_t OwnerId();

  // The process-wide font key counter: answers the next key and counts on.
  [[nodiscard]] static uint32_t NextFontKey();

 private:
  template <class Medium>
  int32_t Save(Medium& medium);
  template <class Medium>
  int32_t Restore(Medium& medium);
  // Drops restored values that are no fonts or sit under another key than their own;
  // false when there was any.
  bool DropForeignEntries();
  void DeleteWrittenFiles();
  // Whether the open file holds what this database wrote under the name; a file it did
  // not write passes.
  bool HoldsWhatWasWritten(OLBinaryFile& file, const OLWString& fileName) const;

  std::unique_ptr<GNotifyingDictionary> entries_;
  pipeline::JobDriver* owner_;
  // The owner's handle as last seen by a save, load or purge: the reset withdraws the
  // pool claims made under it without asking the owner, which may be going away under
  // the driver server's lock (asking would wait for that lock).
  uint32_t knownOwnerId_ = 0;
  OLWString loadedFile_;
  std::vector<WrittenFile> writtenFiles_;
};
