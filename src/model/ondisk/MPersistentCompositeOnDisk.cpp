#include "model/ondisk/MPersistentCompositeOnDisk.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/ondisk/MPersistentCompositeOnDiskImp.h"
#include "model/ondisk/OnDiskFileList.h"
#include "model/values/TextConversion.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "platform/files/CRuntimeFiles.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<MPersistentCompositeOnDisk>,
                                       MPersistentCompositeOnDisk::kClassId, "MPersistentCompositeOnDisk");

// Version, state, name length, remove-file flag; the name's characters come on top.
constexpr uint32_t kOwnPartBytes = 4 * model::kWordBytes;

}  // namespace

MPersistentCompositeOnDisk::MPersistentCompositeOnDisk(const int32_t& removeFile) : removeFile_(removeFile) {}

MPersistentCompositeOnDisk::MPersistentCompositeOnDisk(const OLWString& fileName, const int32_t& removeFile,
                                                       const int32_t& id)
    : Persistable(id), removeFile_(removeFile) {
  OLCString name;
  WideToNarrow(fileName, name);
  file_ = OnDiskFileIdentity::Make(std::string_view(name.Data(), name.Length()));
  Open();
}

// Implementation references are taken and given up under the file list's lock only.
MPersistentCompositeOnDisk::MPersistentCompositeOnDisk(const MPersistentCompositeOnDisk& other)
    : Persistable(other),
      state_(other.state_),
      file_(other.file_),
      removeFile_(other.removeFile_),
      writesInGroups_(other.writesInGroups_) {
  OnDiskFileList::ScopedLock lock;
  imp_ = other.imp_;
  Open();
}

MPersistentCompositeOnDisk& MPersistentCompositeOnDisk::operator=(const MPersistentCompositeOnDisk& other) {
  OnDiskFileList::ScopedLock lock;
  if (this == &other || imp_ == other.imp_) return *this;
  MPersistentObject::operator=(other);
  removeFile_ = other.removeFile_;
  writesInGroups_ = other.writesInGroups_;
  file_ = other.file_;
  MCountedRef previous = imp_;
  imp_ = other.imp_;
  state_ = other.state_;
  OnDiskFileList::Release(previous);
  return *this;
}

// The file is deleted only when no one else still has it open.
MPersistentCompositeOnDisk::~MPersistentCompositeOnDisk() {
  OnDiskFileList::ScopedLock lock;
  Close();
  if (removeFile_ != 1 || !file_) return;
  const OLCString name = Name();
  if (!OnDiskFileList::IsOpen(name)) plat::remove(name.Data());
}

void MPersistentCompositeOnDisk::Open() {
  OnDiskFileList::ScopedLock lock;
  if (state_ == kAttached && imp_) return;
  state_ = kAttached;
  imp_ = OnDiskFileList::Attach(Name(), Id(), GroupSeal());
  if (writesInGroups_ && Imp() != nullptr) Imp()->WriteInGroups(GroupSeal());
}

void MPersistentCompositeOnDisk::WriteInGroups() {
  OnDiskFileList::ScopedLock lock;
  writesInGroups_ = true;
  if (state_ == kAttached && Imp() != nullptr) Imp()->WriteInGroups(GroupSeal());
}

void MPersistentCompositeOnDisk::SealLike(const MPersistentCompositeOnDisk& original) {
  OnDiskFileList::ScopedLock lock;
  WriteInGroups();
  if (original.writesInGroups_ && original.file_ && file_) file_->Seal() = original.file_->Seal();
}

bool MPersistentCompositeOnDisk::HoldsItsSealedBytes() const {
  OnDiskFileList::ScopedLock lock;
  if (!writesInGroups_ || !file_ || !file_->Seal().IsSet()) return true;
  OLBinaryFile file(file_->Name().Data(), "rb");
  OLFileSeal found;
  return file.Seal(found) && found == file_->Seal();
}

// Closing always gives up this composite's reference: the file is written and closed
// once every other holder has let go too. When this was the last holder and the file
// did not close whole, the error cache keeps that for HasError.
void MPersistentCompositeOnDisk::Close() {
  OnDiskFileList::ScopedLock lock;
  if (state_ == kDetached) return;
  state_ = kDetached;
  if (OnDiskFileList::Release(imp_) == OnDiskFileList::Released::kCloseFailed) errorCache_ = true;
}

MCountedRef MPersistentCompositeOnDisk::GetImp() {
  OnDiskFileList::ScopedLock lock;
  if (state_ != kAttached || !imp_) Open();
  return imp_;
}

MPersistentCompositeOnDiskImp* MPersistentCompositeOnDisk::Imp() const {
  return static_cast<MPersistentCompositeOnDiskImp*>(imp_.Get());
}

// Every operation on the file runs under the lock, so the uses of one file are
// serialised; this composite's own reference keeps the implementation for the whole
// operation, since nothing but this composite's Close gives that reference up.
template <class Result, class Operation>
Result MPersistentCompositeOnDisk::Forward(Operation operation, Result missing) const {
  OnDiskFileList::ScopedLock lock;
  if (state_ != kAttached || !imp_) const_cast<MPersistentCompositeOnDisk*>(this)->Open();
  MPersistentCompositeOnDiskImp* imp = Imp();
  return imp != nullptr ? operation(*imp) : missing;
}

OLCString MPersistentCompositeOnDisk::Name() const { return file_ ? file_->Name() : OLCString(); }

std::shared_ptr<OLFileSeal> MPersistentCompositeOnDisk::GroupSeal() const {
  return writesInGroups_ ? OnDiskFileIdentity::SharedSeal(file_) : nullptr;
}

OLCString MPersistentCompositeOnDisk::FileName() const {
  OnDiskFileList::ScopedLock lock;
  return Imp() != nullptr ? Imp()->FileName() : Name();
}

int32_t MPersistentCompositeOnDisk::HasError() {
  OnDiskFileList::ScopedLock lock;
  if (state_ == kAttached) errorCache_ = Forward([](MPersistentCompositeOnDiskImp& imp) { return imp.HasError(); }, true);
  return errorCache_ ? 1 : 0;
}

MPersistentObject* MPersistentCompositeOnDisk::DeepCopy() const { return CreateCopy(); }

uint32_t MPersistentCompositeOnDisk::StoredSize() const {
  return MPersistentObject::StoredSize() + kOwnPartBytes + (file_ ? file_->NameLength() : 0);
}

template <class Medium>
void MPersistentCompositeOnDisk::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteLong(medium, state_);
  model::WriteField(medium, Name());
  model::WriteLong(medium, removeFile_);
}

template <class Medium>
void MPersistentCompositeOnDisk::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  int32_t state = 0;
  int32_t removeFile = 0;
  OLCString name;
  if (!model::ReadLong(medium, state) || !model::ReadField(medium, name) || !model::ReadLong(medium, removeFile)) return;
  AttachRestored(name, removeFile);
}

// A restored composite is attached to the file it names, whatever state was stored;
// one whose fields did not arrive whole names no file and stays detached.
// The file is opened at the first use rather than here: opening reads the file's index,
// which must not become part of the restore that is running.
void MPersistentCompositeOnDisk::AttachRestored(const OLCString& name, int32_t removeFile) {
  OnDiskFileList::ScopedLock lock;
  Close();
  file_ = OnDiskFileIdentity::Make(std::string_view(name.Data(), name.Length()));
  removeFile_ = removeFile;
  // Naming no file, it is detached as a new composite is, and saves the same way again.
  state_ = name.IsEmpty() ? kDetached : kAttached;
}

bool MPersistentCompositeOnDisk::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  const auto* composite = dynamic_cast<const MPersistentCompositeOnDisk*>(other);
  return composite != nullptr && composite->ClassId() == ClassId() &&
         composite->Name().CompareWithString(Name()) == 0 && composite->state_ == state_ &&
         composite->imp_ == imp_ && composite->removeFile_ == removeFile_;
}

void MPersistentCompositeOnDisk::StoreObject(const MCountedRef& object) {
  Forward([&](MPersistentCompositeOnDiskImp& imp) { imp.StoreHoldingTheLock(object); return 0; }, 0);
}

void MPersistentCompositeOnDisk::StoreObjectPtr(MPersistentObject* object) { StoreObject(MCountedRef(object)); }

MCountedRef& MPersistentCompositeOnDisk::LoadStoredCopy(MCountedRef& out, const MPersistentObject* object) {
  out = Forward([&](MPersistentCompositeOnDiskImp& imp) { return imp.LoadStoredCopy(out, object); }, NullObject);
  return out;
}

MCountedRef& MPersistentCompositeOnDisk::LoadById(MCountedRef& out, const int32_t& id) {
  out = Forward([&](MPersistentCompositeOnDiskImp& imp) { return imp.LoadById(out, id); }, NullObject);
  return out;
}

MCountedRef& MPersistentCompositeOnDisk::LoadByClassId(MCountedRef& out, const uint16_t& classId) {
  out = Forward([&](MPersistentCompositeOnDiskImp& imp) { return imp.LoadByClassId(out, classId); }, NullObject);
  return out;
}

bool MPersistentCompositeOnDisk::ReplaceStoredById(const int32_t& id, const MPersistentObject* object) {
  return Forward([&](MPersistentCompositeOnDiskImp& imp) { return imp.ReplaceStoredById(id, object); }, false);
}

bool MPersistentCompositeOnDisk::ReplaceStoredByClassId(const uint16_t& classId, const MPersistentObject* object) {
  return Forward([&](MPersistentCompositeOnDiskImp& imp) { return imp.ReplaceStoredByClassId(classId, object); },
                 false);
}

int32_t MPersistentCompositeOnDisk::ReplaceStoredCopy(const MPersistentObject* key, const MCountedRef& object) {
  return Forward([&](MPersistentCompositeOnDiskImp& imp) { return imp.ReplaceStoredCopy(key, object); }, 0);
}

void MPersistentCompositeOnDisk::RemoveAll() {
  Forward([](MPersistentCompositeOnDiskImp& imp) { imp.RemoveAll(); return 0; }, 0);
}

MCountedRef& MPersistentCompositeOnDisk::FindCountedById(MCountedRef& out, const int32_t& id) {
  out = Forward([&](MPersistentCompositeOnDiskImp& imp) { return imp.FindCountedById(out, id); }, NullObject);
  return out;
}

MCountedRef& MPersistentCompositeOnDisk::FindCountedByClassId(MCountedRef& out, const uint16_t& classId) {
  out = Forward([&](MPersistentCompositeOnDiskImp& imp) { return imp.FindCountedByClassId(out, classId); },
                NullObject);
  return out;
}

MCountedRef& MPersistentCompositeOnDisk::FindCountedEquivalent(MCountedRef& out, MPersistentObject* const& object) {
  out = Forward([&](MPersistentCompositeOnDiskImp& imp) { return imp.FindCountedEquivalent(out, object); },
                NullObject);
  return out;
}

MPersistentObject* MPersistentCompositeOnDisk::AsComposite() { return this; }

int32_t MPersistentCompositeOnDisk::Count() const {
  return Forward([](MPersistentCompositeOnDiskImp& imp) { return imp.Count(); }, 0);
}

int32_t MPersistentCompositeOnDisk::NodeCount() const {
  return Forward([](MPersistentCompositeOnDiskImp& imp) { return imp.NodeCount(); }, 0);
}

// The iterator holds the implementation, so it may outlive this composite.
MCountedPtrIterator* MPersistentCompositeOnDisk::NewIterator() {
  MCountedPtrIterator* iterator =
      Forward([](MPersistentCompositeOnDiskImp& imp) { return imp.NewIterator(); },
              static_cast<MCountedPtrIterator*>(nullptr));
  return iterator != nullptr ? iterator : MPersistentObject::NewIterator();
}

MPersistentObject* MPersistentCompositeOnDisk::FirstThat(MPersistentComposite::ChildTest test, void* userData) {
  return Forward([&](MPersistentCompositeOnDiskImp& imp) { return imp.FirstThat(test, userData); },
                 static_cast<MPersistentObject*>(nullptr));
}

template class PersistablePart<MPersistentCompositeOnDisk, MPersistentObject>;
