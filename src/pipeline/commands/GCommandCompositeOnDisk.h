#pragma once

#include <cstdint>
#include <memory>

#include "model/core/Embedded.h"
#include "model/core/MCountedRef.h"
#include "model/core/Persistable.h"
#include "model/ondisk/MPersistentCompositeOnDisk.h"
#include "ol/strings/OLWString.h"
#include "pipeline/GCommand.h"

// A group of commands kept in a file rather than in memory: a page that a reordering
// filter spools and replays later. Commands enter the file through StoreObject (anything
// else is refused); a peripheral passing the composite loads each child from the file and
// stores back the ones it changed. The command's own state is the spool description: the
// font spool file (407) and the owning job driver's handle in hexadecimal (408), so that
// iterating first reloads the job's downloaded fonts from that file.
class GCommandCompositeOnDisk : public Persistable<GCommandCompositeOnDisk, GCommand> {
 public:
  static constexpr uint16_t kClassId = 606;
  static constexpr uint32_t kVersion = 1;
  // The id of the state record kept in the file (SetStateRef, GetStateRef).
  static constexpr int32_t kStateRecordId = 406;
  // The spool description's font spool file name and job driver handle.
  static constexpr int32_t kFontSpoolFileId = 407;
  static constexpr int32_t kJobDriverHandleId = 408;
  // The status of a replay whose file could not be read back whole: a record that does
  // not load, a file that does not open or whose bytes changed since it was closed.
  static constexpr uint16_t kUnreadable = 604;

  // No file.
  GCommandCompositeOnDisk();
  // Opens the named file, creating it when it does not exist; with removeFile 1 the file
  // is deleted when the last composite on it goes.
  GCommandCompositeOnDisk(const OLWString& fileName, const int32_t& removeFile, const int32_t& id);
  // Shares the other composite's file (and, for a repeated page, its place among the
  // entries that share the file until they write).
  GCommandCompositeOnDisk(const GCommandCompositeOnDisk& other) = default;
  GCommandCompositeOnDisk& operator=(const GCommandCompositeOnDisk&) = delete;

  // A composite on a new, empty file in the directory that no other composite, job or
  // thread can hold: the file is created exclusively and removed when the composite goes.
  // It is written a group of commands at a time (MPersistentCompositeOnDisk::WriteInGroups):
  // a failed write is reported by HadError and costs the commands of its group, and a
  // page with an error is refused whole anyway. Null when no file could be created.
  [[nodiscard]] static std::unique_ptr<GCommandCompositeOnDisk> CreateUnique(const OLWString& directory,
                                                                             const OLWString& prefix);

  uint32_t StoredSize() const override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // The spool description of a page of the job with this driver handle whose fonts lie in
  // the file beside the page's own, named with the extension (SpoolFontFile). A job keeps
  // every page until its replay, so the page keeps these two values rather than the state
  // object: the state is built from them only when asked for (SpoolDescription), and
  // before the page is compared or saved, which store it as before.
  void DescribeSpool(uint32_t jobDriverHandle, const char16_t* fontExtension);
  // The spool description as the command's state, built when the page holds it as values.
  MPersistentObject* SpoolDescription();
  // The font spool file beside a page file: its name with the extension in place of its own.
  [[nodiscard]] static OLWString SpoolFontFile(const OLCString& pageFile, const char16_t* fontExtension);

  // Commands are stored as new records; anything else is refused and left to the caller.
  void StoreObject(const MCountedRef& object) override;
  void StoreObjectPtr(MPersistentObject* object) override;
  MCountedRef& LoadStoredCopy(MCountedRef& out, const MPersistentObject* object) override;
  MCountedRef& LoadById(MCountedRef& out, const int32_t& id) override;
  MCountedRef& LoadByClassId(MCountedRef& out, const uint16_t& classId) override;
  bool ReplaceStoredById(const int32_t& id, const MPersistentObject* object) override;
  bool ReplaceStoredByClassId(const uint16_t& classId, const MPersistentObject* object) override;
  MCountedRef& FindCountedById(MCountedRef& out, const int32_t& id) override;
  MCountedRef& FindCountedByClassId(MCountedRef& out, const uint16_t& classId) override;
  MCountedRef& FindCountedEquivalent(MCountedRef& out, MPersistentObject* const& object) override;
  MPersistentObject* AsComposite() override;
  int32_t Count() const override;
  int32_t NodeCount() const override;
  // Reloads the job's fonts named by the spool description, opens the file and walks its
  // records; deleting the iterator closes the file again. The iterator must go before the
  // composite does. A font spool file the job's driver refuses (missing, changed since it
  // was written, damaged) fails the page: its text cannot be printed as spooled.
  [[nodiscard]] MCountedPtrIterator* NewIterator() override;

  // The state is kept in the file as the record kStateRecordId, replacing the one before.
  void SetStateRef(const MCountedRef& state) override;
  MCountedRef GetStateRef() const override;
  // 0: a peripheral passes the children one by one.
  uint16_t Execute(GPeripheral* peripheral) override;

  // Another entry for this closed page that reads the same file until one of the two
  // writes: the entry that writes first while others share the file takes a copy of it
  // for itself (OwnFile), so that a later filter that rewrites pages rewrites each entry
  // once, and repeats take no room on disk until then. The file goes with the last entry
  // on it. Copies of the page made since share it as well.
  [[nodiscard]] std::unique_ptr<GCommandCompositeOnDisk> Repeat();
  // Whether the page reads a file that other entries read too (or whose copy failed):
  // a write must take a copy of its own first.
  [[nodiscard]] bool SharesFile() const;
  // Before a write: a page that shares its file takes a copy of its own, beside it under
  // a new name of the same kind, and works on that from now on. False when the copy could
  // not be made: the page then fails (HadError) and the write is not made.
  [[nodiscard]] bool OwnFile();
  // An iterator over the records of the page's file as it is now, not yet moved.
  [[nodiscard]] MCountedPtrIterator* NewRecordsIterator() { return records_.NewIterator(); }

  // Lets go of the file (closed once no composite on it holds it).
  void Close();
  // For a closed page on a copy of the original page's file: the copy must hold the bytes
  // the original was sealed with (MPersistentCompositeOnDisk::SealLike).
  void SealLike(const GCommandCompositeOnDisk& original) { records_.SealLike(original.records_); }
  // Non-zero after a failed read or write of the file, also once it is closed, after
  // the page's font spool file was refused, and after a copy of a shared file failed.
  int32_t HadError();
  const MPersistentCompositeOnDisk& Records() const { return records_; }

 private:
  friend class PersistablePart<GCommandCompositeOnDisk, GCommand>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // Loads the job's fonts from the font spool file the spool description names; false
  // when the job's driver refused the file. A page that names no file, or a driver no
  // longer there, has none to load.
  [[nodiscard]] bool ReloadFonts();
  // Holds the spool description as the state when the page keeps it as values: building it
  // changes nothing a caller sees of the page.
  void HoldSpoolDescription() const;
  void HoldSpoolDescription(const char16_t* fontExtension) const;

  // The spool description as values (DescribeSpool): the handle and the number of the
  // font files' extension, 0 for none. Both fit beside the command's own fields.
  uint32_t jobDriverHandle_ = 0;
  uint8_t fontExtension_ = 0;
  // The font spool file was refused at a replay: the page fails whatever its own file holds.
  bool fontsRefused_ = false;
  // A copy of the shared file could not be made for a write: the page fails.
  bool copyFailed_ = false;

  // The name of the file the page shares with other entries, held by each of them and
  // deleting the file when the last lets go; null while the page has its file to itself.
  // Declared before the records, so that the records let go of the file first.
  std::shared_ptr<const OLCString> sharedFile_;

  // Mutable: the records live in the file, and reading them (GetStateRef) is no change of
  // the composite.
  mutable Embedded<MPersistentCompositeOnDisk> records_;
};

extern template class PersistablePart<GCommandCompositeOnDisk, GCommand>;
