#pragma once

#include <cstdint>
#include <memory>

#include "model/core/MCountedRef.h"
#include "model/core/MPersistentComposite.h"
#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "model/ondisk/OnDiskFileIdentity.h"
#include "ol/disk/OLFileSeal.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

class MPersistentCompositeOnDiskImp;

// A composite that keeps the objects given to it in a file instead of in memory. It
// names the file and forwards every storage operation to the implementation of that
// file, which every composite attached to the same file name shares. Storing writes an
// object into the file; loads take it out again, counted finds read a copy; the
// iterator walks the stored objects in the order they were stored.
//
// The composite attaches to its file when made and whenever it is used while detached;
// Close gives up its hold on the file, which is written and closed when its last user
// (composite, copy, proxy or iterator) lets go. Every operation runs under the file
// list's lock, so threads using one file through any of its copies are serialised.
class MPersistentCompositeOnDisk : public Persistable<MPersistentCompositeOnDisk, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 781;
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kAttached = 1;
  static constexpr int32_t kDetached = 2;

  explicit MPersistentCompositeOnDisk(const int32_t& removeFile = 0);
  // Attaches to the named file, creating it when it does not exist. With removeFile 1
  // the destructor deletes the file.
  MPersistentCompositeOnDisk(const OLWString& fileName, const int32_t& removeFile, const int32_t& id);
  // Shares the source's implementation; attaches when the source was detached.
  MPersistentCompositeOnDisk(const MPersistentCompositeOnDisk& other);
  MPersistentCompositeOnDisk& operator=(const MPersistentCompositeOnDisk& other);
  ~MPersistentCompositeOnDisk() override;

  // Callers copy it by its own type, which the template cannot return.
  MPersistentCompositeOnDisk* CreateSameKind() const override { return new MPersistentCompositeOnDisk(); }
  MPersistentCompositeOnDisk* CreateCopy() const override { return new MPersistentCompositeOnDisk(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  void StoreObject(const MCountedRef& object) override;
  void StoreObjectPtr(MPersistentObject* object) override;
  MCountedRef& LoadStoredCopy(MCountedRef& out, const MPersistentObject* object) override;
  MCountedRef& LoadById(MCountedRef& out, const int32_t& id) override;
  MCountedRef& LoadByClassId(MCountedRef& out, const uint16_t& classId) override;
  bool ReplaceStoredById(const int32_t& id, const MPersistentObject* object) override;
  bool ReplaceStoredByClassId(const uint16_t& classId, const MPersistentObject* object) override;
  void RemoveAll() override;
  MCountedRef& FindCountedById(MCountedRef& out, const int32_t& id) override;
  MCountedRef& FindCountedByClassId(MCountedRef& out, const uint16_t& classId) override;
  MCountedRef& FindCountedEquivalent(MCountedRef& out, MPersistentObject* const& object) override;
  MPersistentObject* AsComposite() override;
  int32_t Count() const override;
  int32_t NodeCount() const override;
  MCountedPtrIterator* NewIterator() override;
  // A copy on the same file: stored objects are not copied.
  MPersistentObject* DeepCopy() const override;

  virtual int32_t ReplaceStoredCopy(const MPersistentObject* key, const MCountedRef& object);
  virtual MPersistentObject* FirstThat(MPersistentComposite::ChildTest test, void* userData);

  void Open();
  void Close();
  // The file is written a group of operations at a time (see MPersistentCompositeOnDiskImp),
  // also after it is opened again: for a file that no one else reads while it is open.
  // Each close that writes it seals it, and each open of it after that checks the seal:
  // a file whose bytes changed in between is damaged. Copies made afterwards write in
  // groups too and share the seal; neither is saved.
  void WriteInGroups();
  // For a composite on a copy of the original's file, made while that file was closed:
  // it is written in groups and its file must hold the bytes the original was sealed with.
  void SealLike(const MPersistentCompositeOnDisk& original);
  // Whether its file, closed, still holds the bytes its last close in groups sealed: false
  // when another program changed, cut or removed it since. True for a file never sealed.
  [[nodiscard]] bool HoldsItsSealedBytes() const;
  // The implementation, attaching first when detached.
  MCountedRef GetImp();
  OLCString FileName() const;
  int32_t HasError();

  int32_t State() const { return state_; }
  OLCString Name() const;
  int32_t RemoveFileFlag() const { return removeFile_; }
  // Whether the destructor deletes the file (1): a file that several composites share as
  // copies of their own is deleted by whoever keeps track of them.
  void SetRemoveFileFlag(int32_t removeFile) { removeFile_ = removeFile; }

 private:
  friend class PersistablePart<MPersistentCompositeOnDisk, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // Runs the operation on the implementation (attaching first); `missing` when there is
  // none.
  template <class Result, class Operation>
  Result Forward(Operation operation, Result missing) const;
  MPersistentCompositeOnDiskImp* Imp() const;
  // The seal the implementation checks and writes: none unless the file is written in
  // groups.
  std::shared_ptr<OLFileSeal> GroupSeal() const;
  void AttachRestored(const OLCString& name, int32_t removeFile);

  // Ordered so that a spooled page, which holds one of these for as long as its job runs,
  // takes no padding: the state fills the base object's tail.
  int32_t state_ = kDetached;
  // The file's name and seal, shared with the copies; none when the composite names no
  // file. The seal counts once the file is written in groups.
  OnDiskFileIdentity::Ref file_;
  MCountedRef imp_;
  int32_t removeFile_;
  bool errorCache_ = false;
  bool writesInGroups_ = false;
};

extern template class PersistablePart<MPersistentCompositeOnDisk, MPersistentObject>;
