// Opens a damaged file as an on-disk composite, reads its records and runs a few
// operations that the input chooses.
//
// Input: byte 0 the number of operations (at most kMostOperations), two bytes per
// operation (kind, argument), then the file's bytes.
//
// What must hold:
// - a file found damaged when opened stays as it was, whatever is asked of it (short of
//   emptying it);
// - a session on a whole file (DiskFileShape.h) that met no error closes the file with
//   every record it listed, which then loads again, in the same order.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "DiskFileShape.h"
#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "model/colour/GRGBColor.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MCountedRef.h"
#include "model/core/MPersistentComposite.h"
#include "model/ondisk/MPersistentCompositeOnDisk.h"
#include "model/ondisk/MPersistentCompositeOnDiskIterator.h"
#include "ol/strings/OLWString.h"

namespace {

using fuzz::Bytes;

constexpr const char* kCompositeFile = "C:\\fuzz-on-disk.bin";
constexpr size_t kOperationBytes = 2;
constexpr size_t kMostOperations = 16;

enum Kind : uint8_t {
  kStoreLeaf,
  kStoreComposite,
  kLoadById,
  kFindById,
  kFindByClassId,
  kReplaceById,
  kLoadEvery,
  kRemoveEvery,
  kReopen,
  kRemoveAll,
  kKinds
};

struct Operation {
  Kind kind;
  uint8_t argument;
};

// A listed record: its class id and id.
using Listing = std::vector<std::pair<uint16_t, int32_t>>;

MPersistentObject* NewLeaf(uint8_t id) {
  auto* leaf = new GRGBColor(id, static_cast<uint8_t>(id * 3), 7, GRGBColor::kOpaque);
  leaf->SetId(id);
  return leaf;
}

MPersistentObject* NewComposite(uint8_t id) {
  auto* composite = new MPersistentComposite(id);
  composite->Add(NewLeaf(static_cast<uint8_t>(id + 1)));
  composite->Add(NewLeaf(static_cast<uint8_t>(id + 2)));
  return composite;
}

std::unique_ptr<MPersistentCompositeOnDisk> OpenComposite() {
  return std::make_unique<MPersistentCompositeOnDisk>(OLWString(kCompositeFile, OLWString::ascii), 0, 0);
}

// Every record in the iterator's order, each loaded; `removeEvery` takes every other one
// out of the file.
Listing Walk(MPersistentCompositeOnDisk& composite, bool removeEvery) {
  Listing listing;
  std::unique_ptr<MCountedPtrIterator> owned(composite.NewIterator());
  auto* iterator = dynamic_cast<MPersistentCompositeOnDiskIterator*>(owned.get());
  if (iterator == nullptr) return listing;
  for (bool remove = false; iterator->Advance(); remove = !remove) {
    MCountedRef current;
    iterator->CurrentCounted(current);
    listing.emplace_back(current ? current->ClassId() : 0, current ? current->Id() : -1);
    if (removeEvery && remove) iterator->RemoveCurrent();
  }
  return listing;
}

void Apply(std::unique_ptr<MPersistentCompositeOnDisk>& composite, const Operation& op) {
  MCountedRef out;
  switch (op.kind) {
    case kStoreLeaf: composite->StoreObject(MCountedRef(NewLeaf(op.argument))); break;
    case kStoreComposite: composite->StoreObject(MCountedRef(NewComposite(op.argument))); break;
    case kLoadById: composite->LoadById(out, op.argument); break;
    case kFindById: composite->FindCountedById(out, op.argument); break;
    case kFindByClassId:
      composite->FindCountedByClassId(out, op.argument % 2 != 0 ? GRGBColor::kClassId : MPersistentComposite::kClassId);
      break;
    case kReplaceById: {
      const std::unique_ptr<MPersistentObject> replacement(NewLeaf(op.argument));
      static_cast<void>(composite->ReplaceStoredById(op.argument, replacement.get()));
      break;
    }
    case kLoadEvery: static_cast<void>(Walk(*composite, false)); break;
    case kRemoveEvery: static_cast<void>(Walk(*composite, true)); break;
    case kReopen:
      composite.reset();
      composite = OpenComposite();
      break;
    case kRemoveAll: composite->RemoveAll(); break;
    case kKinds: break;
  }
}

Bytes CompositeInput(const std::vector<Operation>& operations, const Bytes& file) {
  Bytes input{static_cast<uint8_t>(operations.size())};
  for (const Operation& op : operations) input.insert(input.end(), {static_cast<uint8_t>(op.kind), op.argument});
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

// Files the composite wrote itself: new, with leaves, and with composites among leaves
// after a reopen that took some out; each with a mix of operations to run on it.
void WriteSeeds() {
  const std::vector<Operation> mix = {{kLoadEvery, 0},  {kFindById, 4},     {kFindByClassId, 1}, {kLoadById, 2},
                                      {kStoreLeaf, 40}, {kReplaceById, 6},  {kReopen, 0},        {kRemoveEvery, 0},
                                      {kStoreComposite, 50}, {kLoadEvery, 0}};
  for (const int records : {0, 3, 12}) {
    plat::remove(kCompositeFile);
    {
      std::unique_ptr<MPersistentCompositeOnDisk> composite = OpenComposite();
      for (int i = 0; i < records; ++i) {
        const auto id = static_cast<uint8_t>(2 * i);
        composite->StoreObject(MCountedRef(i % 3 == 2 ? NewComposite(id) : NewLeaf(id)));
      }
      if (records > 3) {
        Apply(composite, {kReopen, 0});
        Apply(composite, {kLoadById, 4});
      }
      composite->Close();
      if (composite->HasError() != 0) fuzz::Report("a seed file does not close");
    }
    const Bytes file = fuzz::ReadSimulatedFile(kCompositeFile);
    if (!fuzz::IsWholeDiskFile(file)) fuzz::Report("a file the composite wrote is not whole");
    fuzz::WriteSeed(CompositeInput(mix, file));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t count = std::min<size_t>({data[0], kMostOperations, (size - 1) / kOperationBytes});
  std::vector<Operation> operations;
  bool empties = false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* op = data + 1 + i * kOperationBytes;
    operations.push_back({static_cast<Kind>(op[0] % kKinds), op[1]});
    empties = empties || operations.back().kind == kRemoveAll;
  }
  const Bytes file(data + 1 + count * kOperationBytes, data + size);
  plat::remove(kCompositeFile);
  fuzz::WriteSimulatedFile(kCompositeFile, file.data(), file.size());

  std::unique_ptr<MPersistentCompositeOnDisk> composite = OpenComposite();
  const bool damaged = composite->HasError() != 0;
  bool erred = damaged;
  for (const Operation& operation : operations) {
    Apply(composite, operation);
    erred = erred || composite->HasError() != 0;
  }
  const Listing listed = erred ? Listing() : Walk(*composite, false);
  composite->Close();
  erred = erred || composite->HasError() != 0;
  composite.reset();

  if (damaged && !empties && fuzz::ReadSimulatedFile(kCompositeFile) != file) {
    fuzz::Report("a damaged file was changed");
  }
  if (erred || !(file.empty() || fuzz::IsWholeDiskFile(file))) return 0;
  composite = OpenComposite();
  if (composite->HasError() != 0) fuzz::Report("a file closed without error does not open");
  if (Walk(*composite, false) != listed) fuzz::Report("a reopened file lists other records than it was closed with");
  if (composite->HasError() != 0) fuzz::Report("a file closed without error has unreadable records");
  return 0;
}
