// Opens a damaged file with the file-space manager and a disk B-tree on it, and runs a
// few operations of both that the input chooses.
//
// Input: byte 0 the tree's form (bit 0 binary keys, bit 1 the old form keeping only the
// root offset), byte 1 the number of operations (at most kMostTreeOperations), three bytes
// per operation (kind, a, b), then the file's bytes.
//
// What must hold:
// - an operation that fails on damage leaves the file's data as it was before it;
// - blocks handed out lie inside the data, past the first free-list block, and on a
//   whole file two blocks handed out and not freed never overlap;
// - on a whole file (DiskFileShape.h), while no damage was met, the tree answers for
//   every key the operations set or took what they did; and the file reopens sound,
//   holding those keys still.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DiskFileShape.h"
#include "FuzzSupport.h"
#include "ol/disk/OLDiskBTree.h"
#include "ol/disk/OLFileSpaceManager.h"

namespace {

using fuzz::Bytes;

constexpr const char* kTreeFile = "C:\\fuzz-disk-tree.bin";
constexpr size_t kPrefixBytes = 2;
constexpr size_t kTreeOperationBytes = 3;
constexpr size_t kMostTreeOperations = 24;
constexpr int32_t kKeyLength = 8;
constexpr int32_t kOrder = 2;
constexpr int32_t kMinimumFill = 2;

enum TreeOperationKind : uint8_t {
  kInsert,
  kRemove,
  kLookUp,
  kReplace,
  kWalk,
  kAllocate,
  kFree,
  kExtend,
  kDeleteAll,
  kReopenTree,
  kTreeOperationKinds
};

struct TreeOperation {
  TreeOperationKind kind;
  uint8_t a;
  uint8_t b;
};

struct Form {
  bool binaryKeys;
  bool oldForm;
};

std::string KeyFor(uint8_t a) { return "k" + std::to_string(a); }

// The first `data` bytes (the data of the file, which ends there) are the same.
bool SameData(const Bytes& before, const Bytes& after, size_t data) {
  const size_t n = std::min(data, before.size());
  return after.size() >= n && std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(n), after.begin());
}

class Session {
 public:
  // A file that is not whole may hide damage that no check of the reader sees: only
  // what the reader does on damage it meets is held to account there.
  Session(Form form, bool whole) : form_(form), damaged_(!whole) { Open(); }

  void Run(const TreeOperation& operation) {
    const bool usable = manager_->IsUsable() && !tree_->HadError();
    const int32_t end = manager_->EndOfData();
    const Bytes before = usable ? fuzz::ReadSimulatedFile(kTreeFile) : Bytes();
    Apply(operation);
    if (usable && (manager_->InDoubt() || tree_->HadError()) &&
        !SameData(before, fuzz::ReadSimulatedFile(kTreeFile), static_cast<size_t>(std::max(0, end))))
      fuzz::Report("an operation that met damage changed the file's data");
    if (!Damaged()) CheckKeys();
  }

  // A file that met no damage reopens sound with every key it was given.
  void Finish() {
    if (Damaged()) return;
    Reopen();
    if (!manager_->IsUsable() || tree_->HadError()) fuzz::Report("a sound file does not reopen sound");
    CheckKeys();
  }

 private:
  void Open() {
    manager_ = std::make_unique<OLFileSpaceManager>(kTreeFile);
    tree_ = std::make_unique<OLDiskBTree>(*manager_, 4, false, kKeyLength, form_.binaryKeys, -1, form_.oldForm,
                                          kOrder, kMinimumFill);
    damaged_ = damaged_ || manager_->HadError() || tree_->HadError() || !manager_->IsUsable();
    blocks_.clear();
  }

  void Reopen() {
    tree_.reset();
    const bool closed = manager_->Close();
    if (!closed && !Damaged()) fuzz::Report("a sound file does not close");
    manager_.reset();
    Open();
  }

  bool Damaged() {
    damaged_ = damaged_ || manager_->HadError() || tree_->HadError();
    return damaged_;
  }

  void Apply(const TreeOperation& op) {
    std::string found;
    int32_t value = 0;
    const std::string key = KeyFor(op.a);
    switch (op.kind) {
      case kInsert:
        if (tree_->InsertKey(key, op.b) == 1) keys_[key] = op.b;
        break;
      case kRemove:
        if (tree_->RemoveKey(key, found, value) == 1) keys_[key] = std::nullopt;
        break;
      case kLookUp: static_cast<void>(tree_->LookUpKey(key, found, value)); break;
      case kReplace:
        if (tree_->ReplaceValue(key, op.b, value) == 1) keys_[key] = op.b;
        break;
      case kWalk: static_cast<void>(tree_->ForEach([](const char*, int32_t, void*) {}, nullptr)); break;
      case kAllocate: Allocate(op.a * 4 + op.b % 4); break;
      case kFree: Free(op.a); break;
      case kExtend: static_cast<void>(manager_->ExtendEnd(op.a)); break;
      case kDeleteAll:
        if (tree_->DeleteAllNodes()) keys_.clear();
        break;
      case kReopenTree: Reopen(); break;
      case kTreeOperationKinds: break;
    }
  }

  void Allocate(int32_t size) {
    const int32_t offset = manager_->AllocateBlock(size);
    if (offset < 0) return;
    if (int64_t{offset} - 4 < manager_->FirstDataOffset() || int64_t{offset} + size > manager_->EndOfData())
      fuzz::Report("a block handed out outside the data");
    for (const auto& [start, length] : blocks_) {
      if (offset < start + length && start < offset + size && !Damaged()) fuzz::Report("two blocks handed out overlap");
    }
    blocks_.emplace(offset, size);
  }

  void Free(uint8_t which) {
    if (blocks_.empty()) return;
    auto block = blocks_.begin();
    std::advance(block, which % blocks_.size());
    if (manager_->FreeBlock(block->first)) blocks_.erase(block);
  }

  // The tree agrees with what the operations did to their keys; keys of the file they
  // never touched may be there or not.
  void CheckKeys() {
    for (const auto& [key, expected] : keys_) {
      std::string found;
      int32_t value = 0;
      const int present = tree_->LookUpKey(key, found, value);
      if (Damaged()) return;
      if ((present == 1) != expected.has_value()) fuzz::Report("the tree lost or kept a key against its operations");
      if (present == 1 && value != *expected) fuzz::Report("the tree answers another value than stored");
    }
  }

  Form form_;
  std::unique_ptr<OLFileSpaceManager> manager_;
  std::unique_ptr<OLDiskBTree> tree_;
  std::map<std::string, std::optional<int32_t>> keys_;
  // Blocks handed out and not freed: offset and size.
  std::map<int32_t, int32_t> blocks_;
  bool damaged_ = false;
};

Bytes TreeInput(Form form, const std::vector<TreeOperation>& operations, const Bytes& file) {
  Bytes input{static_cast<uint8_t>((form.binaryKeys ? 1 : 0) | (form.oldForm ? 2 : 0)),
              static_cast<uint8_t>(operations.size())};
  for (const TreeOperation& op : operations) input.insert(input.end(), {static_cast<uint8_t>(op.kind), op.a, op.b});
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

// Files the manager and the tree wrote themselves: empty, a few keys in one node, and
// enough keys for three levels with some taken out again and blocks of other sizes
// between the nodes; each with a mix of operations to run on it.
void WriteSeeds() {
  const std::vector<TreeOperation> mix = {{kLookUp, 3, 0},     {kInsert, 200, 7}, {kRemove, 5, 0},    {kReplace, 9, 1},
                                          {kAllocate, 6, 0},   {kFree, 0, 0},     {kWalk, 0, 0},      {kExtend, 16, 0},
                                          {kReopenTree, 0, 0}, {kInsert, 201, 2}, {kDeleteAll, 0, 0}, {kInsert, 4, 4}};
  for (const Form form : {Form{false, false}, Form{true, false}, Form{false, true}}) {
    for (const int keys : {0, 3, 40}) {
      plat::remove(kTreeFile);
      {
        OLFileSpaceManager manager(kTreeFile);
        OLDiskBTree tree(manager, 4, false, kKeyLength, form.binaryKeys, -1, form.oldForm, kOrder, kMinimumFill);
        for (int k = 0; k < keys; ++k) {
          static_cast<void>(tree.InsertKey(KeyFor(static_cast<uint8_t>(k * 7 % 64)), k));
          if (k % 5 == 4) static_cast<void>(manager.AllocateBlock(k));
        }
        std::string found;
        int32_t value = 0;
        for (int k = 0; k < keys / 4; ++k) static_cast<void>(tree.RemoveKey(KeyFor(static_cast<uint8_t>(k * 21 % 64)), found, value));
        if (!manager.Close()) fuzz::Report("a seed file does not close");
      }
      const Bytes file = fuzz::ReadSimulatedFile(kTreeFile);
      if (!fuzz::IsWholeDiskFile(file)) fuzz::Report("a file the tree wrote is not whole");
      fuzz::WriteSeed(TreeInput(form, mix, file));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPrefixBytes) return 0;
  const Form form{(data[0] & 1) != 0, (data[0] & 2) != 0};
  const size_t count = std::min<size_t>({data[1], kMostTreeOperations, (size - kPrefixBytes) / kTreeOperationBytes});
  std::vector<TreeOperation> operations;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* op = data + kPrefixBytes + i * kTreeOperationBytes;
    operations.push_back({static_cast<TreeOperationKind>(op[0] % kTreeOperationKinds), op[1], op[2]});
  }
  const size_t fileStart = kPrefixBytes + count * kTreeOperationBytes;
  fuzz::WriteSimulatedFile(kTreeFile, data + fileStart, size - fileStart);
  const Bytes file(data + fileStart, data + size);
  Session session(form, file.empty() || fuzz::IsWholeDiskFile(file));
  for (const TreeOperation& operation : operations) session.Run(operation);
  session.Finish();
  return 0;
}
