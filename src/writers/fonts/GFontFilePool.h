#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class GLock;
class GNotifyingDictionary;
class GTTFontData;
class GTTFontFile;
class MPersistentObject;
class OLBinaryFile;
class OLInStream;
class OLOutStream;

namespace pipeline {
class LockScope;
}

// The process-wide home of the TrueType font-file records: one record per 32-bit key,
// shared by every handle that names it. The pool counts each record's holders (its handles
// and the pool's own reference), hands out handles, finds a record again for a handle
// restored from a file, and writes and reads the records that a job (an owner, named by a
// 32-bit id) keeps with its spool files.
//
// Locks: the pool's lock is always taken before a record's lock.
class GFontFilePool {
 public:
  GFontFilePool();
  GFontFilePool(const GFontFilePool&) = delete;
  GFontFilePool& operator=(const GFontFilePool&) = delete;
  // Deletes the records that only the pool holds.
  ~GFontFilePool();

  // The process-wide pool, or null before one is installed.
  static GFontFilePool* Instance();
  // Makes the process-wide pool unless there is one; the installed pool.
  static GFontFilePool& InstallInstance();
  static void DestroyInstance();

  // Lets go of every record the pool holds (records still held by a handle live on until
  // their last handle goes) and starts the keys again from 0.
  void Clear();
  // A new handle bound to the record, holding one reference of it.
  [[nodiscard]] std::unique_ptr<GTTFontFile> CreateHandle(GTTFontData* record);
  // Puts the record into the pool under its key, which then holds one reference more.
  // A record of a key already present is left out. 1.
  int32_t AddRecord(GTTFontData* record);
  // The record under the key with one reference more, when its revision is at least
  // `minimumRevision`; else null.
  [[nodiscard]] GTTFontData* Find(uint32_t key, uint32_t minimumRevision);
  // Drops one reference of a handle; a record that no one holds any more is deleted.
  void ReleaseRecord(GTTFontData* record);
  // Takes the record out of the pool; its references are unchanged. Null when absent.
  [[nodiscard]] GTTFontData* Remove(uint32_t key);
  // Takes the record out of the pool and drops the pool's reference; 1 when the key was
  // present.
  int32_t Release(uint32_t key);
  void ReleaseAll();
  [[nodiscard]] bool Contains(uint32_t key);
  [[nodiscard]] uint32_t Count();
  uint32_t NextKey();

  // Withdraws the owner's claims on the records it loaded; records that nothing holds any
  // more go.
  void PurgeOwner(uint32_t owner);
  // Writes the records registered for the owner since its last save: 1, or 0 when the file
  // or stream failed.
  [[nodiscard]] int32_t SaveToFile(OLBinaryFile& file, uint32_t owner);
  [[nodiscard]] int32_t SaveToStream(OLOutStream& stream, uint32_t owner);
  // Reads saved records back; a copy already present with an equal or newer revision wins.
  // 0 when the data failed (the records read before the failure stay).
  [[nodiscard]] int32_t RestoreFromFile(OLBinaryFile& file);
  [[nodiscard]] int32_t RestoreFromStream(OLInStream& stream);

 private:
  uint32_t OnEvent(MPersistentObject* value, MPersistentObject* other, uint32_t event);
  uint32_t PurgeQuery(GTTFontData& record);
  // Takes a restored record into the pool under the key of `pooled`: the record itself,
  // or the value it replaces.
  void TakeRestoredRecord(GTTFontData& record, const MPersistentObject& pooled);
  uint32_t SettleCollision(GTTFontData& restored, GTTFontData& present);
  uint32_t FilterSave(MPersistentObject* value, uint32_t phase, uint32_t owner);
  std::unique_ptr<GNotifyingDictionary> NewDictionary();
  // Drops the pool's reference of a record taken out of the dictionary.
  static void DropPoolReference(GTTFontData* record);

  std::atomic<GLock*> lock_{nullptr};
  std::unique_ptr<GNotifyingDictionary> records_;
  std::atomic<uint32_t> nextKey_{0};
  // Set only while PurgeOwner runs, under the pool's lock.
  uint32_t purgeOwner_ = 0;
  // The record being written by a save holds its lock from the filter's write question to
  // its written notice.
  std::unique_ptr<pipeline::LockScope> writing_;
};
