#pragma once

#include <cstdint>

#include "model/core/MCountedRef.h"
#include "model/records/GRecord.h"

// The record of an on-disk composite met inside a stored tree. Its own block holds that
// composite object (its file name and state); the objects stored in the composite stay
// in the composite's own file, and searches that do not match the proxy itself continue
// there, through the copy of the composite that the proxy holds.
class GRecordProxy : public GRecord {
 public:
  static constexpr uint16_t kClassId = 784;
  static constexpr uint32_t kVersion = 1;

  GRecordProxy() = default;
  // Holds a copy of the on-disk composite: a second composite on the same file.
  explicit GRecordProxy(const MPersistentObject& composite);
  GRecordProxy(const GRecordProxy& other);
  ~GRecordProxy() override;

  GRecordProxy* CreateSameKind() const override;
  GRecordProxy* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;

  MCountedRef Take(const Match& match, MPersistentCompositeOnDiskImp& imp) override;
  MCountedRef Find(const Match& match, MPersistentCompositeOnDiskImp& imp) override;
  int32_t Replace(const Match& match, MPersistentObject& object, MPersistentCompositeOnDiskImp& imp,
                  GRecordRef& replacement) override;

  MPersistentObject* HeldComposite() const { return held_.Get(); }

  // True for the classes whose objects are stored through a proxy: the on-disk
  // composite and the print pipeline's command composite on disk.
  static bool StandsFor(uint16_t classId);

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  template <class Medium>
  void RestoreHeld(Medium& medium);

  // Counted, so that a damaged index naming one composite from two proxies frees it once.
  MCountedRef held_;
};
