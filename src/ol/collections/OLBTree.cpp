#include "ol/collections/OLBTree.h"

#include <utility>

#include "ol/collections/OLContentWalk.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<OLBTree>, OLBTree::kClassId, "OLBTree");

bool ReadCount(OLInStream& stream, uint32_t& count) { return stream.Get(count).IsGood(); }

bool ReadCount(OLBinaryFile& file, uint32_t& count) { return file.ReadValue(count); }

}  // namespace

OLBTree::OLBTree() = default;

OLBTree::OLBTree(const OLBTree& other) : OLCollectableContainer(other) { other.CopyInto(*this); }

OLBTree& OLBTree::operator=(const OLBTree& other) {
  if (this != &other) {
    Clear();
    other.CopyInto(*this);
  }
  return *this;
}

OLBTree::~OLBTree() = default;

OLCollectable* OLBTree::CreateSameKind() const { return new OLBTree; }

OLCollectable* OLBTree::CreateCopy() const { return new OLBTree(*this); }

uint16_t OLBTree::ClassId() const { return kClassId; }

bool OLBTree::IsEqualTo(const OLCollectable* other) const {
  if (other == nullptr || other->ClassId() != kClassId) return false;
  const auto* tree = static_cast<const OLBTree*>(other);
  if (tree->Count() != Count()) return false;
  return OLContentWalk::Equal(this, tree, [this, tree] {
    struct Comparing {
      const OLBTree* other;
      bool equal;
    } comparing{tree, true};
    ForEach(
        [](OLCollectable* item, void* state) {
          auto* c = static_cast<Comparing*>(state);
          c->equal = c->equal && c->other->Contains(item);
        },
        &comparing);
    return comparing.equal;
  });
}

void OLBTree::RestoreFromStream(OLInStream& stream) {
  OLCollectable::RestoreFromStream(stream);
  RestoreTree(stream);
}

void OLBTree::RestoreFromFile(OLBinaryFile& file) {
  OLCollectable::RestoreFromFile(file);
  RestoreTree(file);
}

// The items come one by one, each read only once the one before it was taken, so a
// count larger than the data makes the restore fail when the data ends.
template <class Medium>
void OLBTree::RestoreTree(Medium& medium) {
  Clear();
  uint32_t count = 0;
  if (!ReadCount(medium, count)) return;
  for (uint32_t i = 0; i < count; ++i) {
    OLCollectable* item = nullptr;
    if (!OLTryRestoreObject(medium, item)) return;
    if (!TakeRestored(item)) {
      OLRestoreReject(medium, item);
      return;
    }
  }
}

// An item that the tree already holds, equal or the same object, is damage: no tree
// saves one twice.
bool OLBTree::TakeRestored(OLCollectable* item) {
  uint32_t before = Count();
  return item != nullptr && Insert(item) == item && Count() == before + 1;
}

void OLBTree::ForEach(ApplyFunction function, void* userData) const { Walk(root_.get(), function, userData); }

void OLBTree::Walk(const Node* node, ApplyFunction function, void* userData) {
  if (node == nullptr) return;
  for (uint32_t i = 0; i < node->count; ++i) {
    Walk(node->children[i].get(), function, userData);
    function(node->items[i], userData);
  }
  Walk(node->children[node->count].get(), function, userData);
}

void OLBTree::Clear() {
  root_.reset();
  entries_ = 0;
}

OLCollectable* OLBTree::Find(const OLCollectable* item) const { return FindItem(item); }

uint32_t OLBTree::CountEqual(const OLCollectable* item) const { return FindItem(item) != nullptr ? 1 : 0; }

OLCollectable* OLBTree::Remove(const OLCollectable* item) { return RemoveItem(item); }

uint32_t OLBTree::Height() const {
  uint32_t height = 0;
  for (const Node* node = root_.get(); node != nullptr; node = node->children[0].get()) ++height;
  return height;
}

// The first position whose item is not less than the probe (count when every item is):
// the first and last items are tried before the binary search between them.
uint32_t OLBTree::PositionOf(const Node& node, const OLCollectable* probe) {
  if (node.items[0]->CompareWith(probe) >= 0) return 0;
  uint32_t last = node.count - 1;
  if (node.items[last]->CompareWith(probe) < 0) return node.count;
  uint32_t low = 1;
  uint32_t high = last;
  while (low < high) {
    uint32_t middle = low + (high - low) / 2;
    if (node.items[middle]->CompareWith(probe) >= 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

bool OLBTree::HoldsAt(const Node& node, uint32_t position, const OLCollectable* probe) {
  return position < node.count && node.items[position]->CompareWith(probe) == 0;
}

OLCollectable* OLBTree::FindItem(const OLCollectable* probe) const {
  if (probe == nullptr) return nullptr;
  for (const Node* node = root_.get(); node != nullptr;) {
    uint32_t position = PositionOf(*node, probe);
    if (HoldsAt(*node, position, probe)) return node->items[position];
    node = node->children[position].get();
  }
  return nullptr;
}

OLCollectable* OLBTree::Insert(OLCollectable* item) {
  if (item == nullptr) return nullptr;
  Promotion up;
  OLCollectable* present = nullptr;
  switch (InsertInto(root_.get(), item, up, present)) {
    case InsertOutcome::kPresent:
      return present;
    case InsertOutcome::kPromoted: {
      auto root = std::make_unique<Node>();
      root->count = 1;
      root->items[0] = up.item;
      root->children[0] = std::move(root_);
      root->children[1] = std::move(up.right);
      root_ = std::move(root);
      break;
    }
    case InsertOutcome::kAbsorbed:
      break;
  }
  ++entries_;
  return item;
}

// Inserts below the node; a missing node answers with the item itself promoted.
OLBTree::InsertOutcome OLBTree::InsertInto(Node* node, OLCollectable* item, Promotion& up, OLCollectable*& present) {
  if (node == nullptr) {
    up.item = item;
    up.right.reset();
    return InsertOutcome::kPromoted;
  }
  uint32_t position = PositionOf(*node, item);
  if (HoldsAt(*node, position, item)) {
    present = node->items[position];
    return InsertOutcome::kPresent;
  }
  InsertOutcome below = InsertInto(node->children[position].get(), item, up, present);
  if (below != InsertOutcome::kPromoted) return below;
  if (node->count < kMaximumItems) {
    PlaceAt(*node, position, up);
    return InsertOutcome::kAbsorbed;
  }
  Split(*node, position, up);
  return InsertOutcome::kPromoted;
}

// Puts the promoted item at the position, its right sibling as the child after it.
void OLBTree::PlaceAt(Node& node, uint32_t position, Promotion& up) {
  for (uint32_t i = node.count; i > position; --i) {
    node.items[i] = node.items[i - 1];
    node.children[i + 1] = std::move(node.children[i]);
  }
  node.items[position] = up.item;
  node.children[position + 1] = std::move(up.right);
  ++node.count;
}

// A full node taking one more item: of the 101 items the middle one (position 50) goes
// up, the 50 above it move with their children to a new right sibling.
void OLBTree::Split(Node& node, uint32_t position, Promotion& up) {
  std::array<OLCollectable*, kMaximumItems + 1> items;
  std::array<std::unique_ptr<Node>, kMaximumItems + 2> children;
  for (uint32_t i = 0, from = 0; i <= kMaximumItems; ++i) {
    items[i] = i == position ? up.item : node.items[from++];
  }
  children[0] = std::move(node.children[0]);
  for (uint32_t i = 0, from = 1; i <= kMaximumItems; ++i) {
    children[i + 1] = i == position ? std::move(up.right) : std::move(node.children[from++]);
  }
  auto right = std::make_unique<Node>();
  node.count = kOrder;
  right->count = kOrder;
  for (uint32_t i = 0; i < kOrder; ++i) {
    node.items[i] = items[i];
    right->items[i] = items[kOrder + 1 + i];
  }
  for (uint32_t i = 0; i <= kOrder; ++i) {
    node.children[i] = std::move(children[i]);
    right->children[i] = std::move(children[kOrder + 1 + i]);
  }
  for (uint32_t i = kOrder; i < kMaximumItems; ++i) node.items[i] = nullptr;
  up.item = items[kOrder];
  up.right = std::move(right);
}

OLCollectable* OLBTree::RemoveItem(const OLCollectable* probe) {
  if (probe == nullptr || root_ == nullptr) return nullptr;
  OLCollectable* removed = nullptr;
  if (RemoveFrom(*root_, probe, 1, removed) == RemoveOutcome::kNotFound) return nullptr;
  if (root_->count == 0) root_ = std::move(root_->children[0]);
  --entries_;
  return removed;
}

// Removes below and in the node; kUnderflow when the node is left with fewer than
// `minimum` items and its parent must mend it.
OLBTree::RemoveOutcome OLBTree::RemoveFrom(Node& node, const OLCollectable* probe, uint32_t minimum,
                                           OLCollectable*& removed) {
  uint32_t position = PositionOf(node, probe);
  bool holds = HoldsAt(node, position, probe);
  if (node.IsLeaf()) {
    if (!holds) return RemoveOutcome::kNotFound;
    removed = node.items[position];
    TakeOut(node, position);
    return node.count < minimum ? RemoveOutcome::kUnderflow : RemoveOutcome::kDone;
  }
  if (holds) {
    // The item changes place with its predecessor, the last item of the rightmost leaf
    // under the child before it, and is removed from that leaf.
    Node* leaf = node.children[position].get();
    while (!leaf->IsLeaf()) leaf = leaf->children[leaf->count].get();
    std::swap(node.items[position], leaf->items[leaf->count - 1]);
  }
  RemoveOutcome below = RemoveFrom(*node.children[position], probe, kOrder, removed);
  if (below != RemoveOutcome::kUnderflow) return below;
  Rebalance(node, position);
  return node.count < minimum ? RemoveOutcome::kUnderflow : RemoveOutcome::kDone;
}

// Closes the gap of a leaf's item.
void OLBTree::TakeOut(Node& node, uint32_t position) {
  for (uint32_t i = position + 1; i < node.count; ++i) node.items[i - 1] = node.items[i];
  node.items[--node.count] = nullptr;
}

// Mends a child that fell below its minimum: it borrows from its left sibling when it is
// the last child, else from its right sibling, when that sibling can spare an item;
// otherwise the two siblings merge around their separator.
void OLBTree::Rebalance(Node& node, uint32_t child) {
  if (child == node.count) {
    if (node.children[child - 1]->count > kOrder) {
      BorrowFromLeft(node, child);
    } else {
      MergeWithRight(node, child - 1);
    }
  } else if (node.children[child + 1]->count > kOrder) {
    BorrowFromRight(node, child);
  } else {
    MergeWithRight(node, child);
  }
}

void OLBTree::BorrowFromLeft(Node& node, uint32_t child) {
  Node& left = *node.children[child - 1];
  Node& right = *node.children[child];
  for (uint32_t i = right.count; i > 0; --i) right.items[i] = right.items[i - 1];
  for (uint32_t i = right.count + 1; i > 0; --i) right.children[i] = std::move(right.children[i - 1]);
  right.items[0] = node.items[child - 1];
  right.children[0] = std::move(left.children[left.count]);
  ++right.count;
  node.items[child - 1] = left.items[left.count - 1];
  left.items[--left.count] = nullptr;
}

void OLBTree::BorrowFromRight(Node& node, uint32_t child) {
  Node& left = *node.children[child];
  Node& right = *node.children[child + 1];
  left.items[left.count] = node.items[child];
  left.children[left.count + 1] = std::move(right.children[0]);
  ++left.count;
  node.items[child] = right.items[0];
  for (uint32_t i = 1; i < right.count; ++i) right.items[i - 1] = right.items[i];
  for (uint32_t i = 1; i <= right.count; ++i) right.children[i - 1] = std::move(right.children[i]);
  right.items[--right.count] = nullptr;
}

// Child `left`, the separator after it and the next child become one node; the next
// child is deleted and the separator leaves the node.
void OLBTree::MergeWithRight(Node& node, uint32_t left) {
  Node& into = *node.children[left];
  std::unique_ptr<Node> right = std::move(node.children[left + 1]);
  into.items[into.count] = node.items[left];
  for (uint32_t i = 0; i < right->count; ++i) into.items[into.count + 1 + i] = right->items[i];
  for (uint32_t i = 0; i <= right->count; ++i) into.children[into.count + 1 + i] = std::move(right->children[i]);
  into.count += 1 + right->count;
  for (uint32_t i = left + 1; i < node.count; ++i) {
    node.items[i - 1] = node.items[i];
    node.children[i] = std::move(node.children[i + 1]);
  }
  node.items[--node.count] = nullptr;
}
