#pragma once

#include <cstdint>

#include "model/records/GRecord.h"
#include "model/records/GRecordLinkPool.h"
#include "model/records/GRecordRef.h"
#include "ol/lists/OLDlistLink.h"
#include "ol/lists/OLIntrusiveDlist.h"

// The record of a stored composite: the composite's own block holds a shell (the
// object without children), and each child has a record of its own, listed here in the
// order of the composite's children. The index of an on-disk composite is one of these.
class GRecordComposite : public GRecord {
 public:
  static constexpr uint16_t kClassId = 785;
  static constexpr uint32_t kVersion = 1;

  // One child: a link of the record list holding a counted reference to the record.
  using Link = GRecordLink;

  GRecordComposite() = default;
  explicit GRecordComposite(const MPersistentObject& object);
  // Shares the child records (each counted again).
  GRecordComposite(const GRecordComposite& other);
  ~GRecordComposite() override;

  GRecordComposite* CreateSameKind() const override;
  GRecordComposite* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;

  // Restores a record list that a save of its own wrote at the file's position (the
  // file's magic word, then this class's frame) when every child is a plain record: the
  // records are taken from the bytes, without the per-object restore. False, with the
  // list emptied, when a restore is under way on this thread or the bytes before `end`
  // hold another form; the generic restore then reads them, and fails where they are
  // damaged.
  [[nodiscard]] bool RestoreSavedAlone(OLBinaryFile& file, int64_t end);

  GRecordComposite* AsRecordComposite() override;
  void AddRecord(const GRecordRef& record) override;
  MCountedRef Take(const Match& match, MPersistentCompositeOnDiskImp& imp) override;
  MCountedRef Find(const Match& match, MPersistentCompositeOnDiskImp& imp) override;
  int32_t Replace(const Match& match, MPersistentObject& object, MPersistentCompositeOnDiskImp& imp,
                  GRecordRef& replacement) override;
  int32_t Count() const override;

  // Releases every child record and drops the whole list at once.
  virtual void RemoveAllRecords();
  virtual int32_t ChildCount() const;

  // The searches over the children only, without testing this record: the index,
  // which stands for no stored object, searches with these.
  MCountedRef TakeFromChildren(const Match& match, MPersistentCompositeOnDiskImp& imp);
  MCountedRef FindInChildren(const Match& match, MPersistentCompositeOnDiskImp& imp);
  int32_t ReplaceInChildren(const Match& match, MPersistentObject& object, MPersistentCompositeOnDiskImp& imp);

  // The child list, for the iterator and the implementation walking the records.
  OLIntrusiveDlist& Records() { return records_; }
  const OLIntrusiveDlist& Records() const { return records_; }
  bool IsEnd(const OLDlistLink* link) const { return link == records_.Tail(); }
  bool IsStart(const OLDlistLink* link) const { return link == records_.Head(); }
  static GRecord& RecordAt(OLDlistLink* link) { return *static_cast<Link*>(link)->record; }
  static const GRecord& RecordAt(const OLDlistLink* link) { return *static_cast<const Link*>(link)->record; }
  // Puts another record in the link, releasing the one it held.
  static void SetRecordAt(OLDlistLink* link, const GRecordRef& record);
  // Unlinks the link and releases its record.
  void RemoveLink(OLDlistLink* link);

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  template <class Medium>
  void RestoreRecords(Medium& medium);
  [[nodiscard]] bool ReadPlainRecords(OLBinaryFile& file, uint32_t count);
  // Every child is a plain record that this list alone holds: no save meets one of them
  // twice, so a save numbers them only for the objects it writes after them.
  bool ListsUnsharedPlainRecordsOnly() const;

  GRecordLinkPool links_;
  OLIntrusiveDlist records_;
};
