#include "ol/disk/OLDiskBTree.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "ol/disk/OLDiskBytes.h"
#include "ol/disk/OLDiskNodeCache.h"
#include "ol/disk/OLFileSpaceManager.h"

namespace {

// Deeper than any tree whose nodes hold at least one key and that fits in a 32-bit
// file; a deeper path means the child offsets form a cycle.
constexpr int kMaxDepth = 64;
constexpr int64_t kMaxKeyLength = 65536;
constexpr int64_t kMaxNodeSize = 16 * 1024 * 1024;
constexpr int32_t kBinaryKeysFlag = 1;
constexpr int32_t kReservedWord = -1;

int CompareBinary(const char* a, const char* b, size_t length) { return std::memcmp(a, b, length); }
int CompareString(const char* a, const char* b, size_t length) { return std::strncmp(a, b, length); }

enum HeaderWord {
  kRootWord = 0,
  kReserved1Word = 1,
  kVersionWord = 2,
  kKeyCountWord = 3,
  kKeyLengthWord = 4,
  kOrderWord = 5,
  kMinimumFillWord = 6,
  kReserved7Word = 7,
  kReserved8Word = 8,
  kFlagsWord = 9
};

int64_t NodeSizeFor(int64_t order, int64_t keyLength) { return 16 * order + 2 * order * keyLength + 8; }

// Copies `count` items of `width` bytes from `from` to `to`, with `item` put in at `place`.
void CopyWithItem(const uint8_t* from, int32_t count, int32_t place, const uint8_t* item, size_t width, uint8_t* to) {
  const size_t before = static_cast<size_t>(place) * width;
  std::memcpy(to, from, before);
  std::memcpy(to + before, item, width);
  std::memcpy(to + before + width, from + before, static_cast<size_t>(count - place) * width);
}

// Moves the bytes [from, end) of the image `width` bytes up; the last run may end at the
// end of the image.
void OpenGap(uint8_t* image, size_t from, size_t end, size_t width) {
  if (end > from) std::memmove(image + from + width, image + from, end - from);
}

// Moves the bytes [at + width, end) of the image `width` bytes down and clears the
// `width` bytes freed before end.
void CloseGap(uint8_t* image, size_t at, size_t end, size_t width) {
  if (end > at + width) std::memmove(image + at, image + at + width, end - at - width);
  std::memset(image + end - width, 0, width);
}

}  // namespace

// The operation's writes reach the file whole, or the file and this tree go back to
// what they held before it: its answer is then the one of failure (0, false).
template <class Operation>
auto OLDiskBTree::AsChange(Operation operation) {
  if (walked_.whole) walked_ = WalkedKeys{};
  manager_.BeginChange();
  if (!registeredWithChange_) RegisterWithChange();
  const auto result = operation();
  return manager_.EndChange() ? result : decltype(result){};
}

OLDiskBTree::OLDiskBTree(OLFileSpaceManager& manager, uint32_t cacheCapacity, bool create, int32_t keyLength,
                         bool binaryKeys, int32_t headerOffset, bool oldForm, int32_t order, int32_t minimumFill)
    : manager_(manager),
      cacheCapacity_(cacheCapacity),
      keyLength_(keyLength),
      order_(order),
      minimumFill_(std::min(minimumFill, order)),
      flags_(binaryKeys ? kBinaryKeysFlag : 0),
      comparer_(binaryKeys ? CompareBinary : CompareString) {
  if (!manager_.IsUsable() || !AcceptHeaderValues(keyLength_, order_, minimumFill_)) {
    failed_ = true;
    return;
  }
  manager_.BeginChange();
  if (oldForm)
    SetUpOldForm();
  else
    SetUpNewForm(create, headerOffset);
  if (!manager_.EndChange()) failed_ = true;
  if (!IsUsable()) return;
  cache_ = std::make_unique<OLDiskNodeCache>(manager_, cacheCapacity_, nodeSize_);
  if (root_ != kNoNode && !ReadNode(root_, rootNode_)) rootNode_.clear();
}

// The change under way reports how the header's write went as it ends; it no longer
// reaches this tree.
OLDiskBTree::~OLDiskBTree() {
  static_cast<void>(WriteAtChangeEnd());
  manager_.ForgetOwner(this);
}

// The cache may hold nodes as the undone change wrote them: it starts again empty.
void OLDiskBTree::Restore(const State& state) {
  walked_ = WalkedKeys{};
  finger_.leaf = kNoNode;
  finger_.unwritten = false;
  heldParent_.offset = kNoNode;
  headerPending_ = false;
  registeredWithChange_ = false;
  root_ = state.root;
  rootNode_ = state.rootNode;
  keyCount_ = state.keyCount;
  version_ = state.version;
  cache_ = std::make_unique<OLDiskNodeCache>(manager_, cacheCapacity_, nodeSize_);
}

void OLDiskBTree::SetUpOldForm() {
  headerOffset_ = kNoNode;
  version_ = -1;
  if (manager_.RootOffset() == OLFileSpaceManager::kNoBlock) {
    const int32_t block = manager_.AllocateBlock(4);
    if (block < 0 || !manager_.WriteInt32At(block, kNoNode)) return;
  }
  int32_t root = kNoNode;
  // A root offset refused marks the tree failed, which IsUsable() tells.
  if (manager_.ReadInt32At(manager_.RootOffset(), root)) static_cast<void>(AcceptRootOffset(root));
}

void OLDiskBTree::SetUpNewForm(bool create, int32_t headerOffset) {
  if (headerOffset == kNoNode && (create || manager_.RootOffset() == OLFileSpaceManager::kNoBlock)) {
    headerOffset_ = manager_.AllocateBlock(kHeaderSize);
    // A header that fails to be written or read leaves the tree or its file failed, which
    // IsUsable() tells.
    if (headerOffset_ >= 0) static_cast<void>(WriteHeader());
    return;
  }
  headerOffset_ = headerOffset == kNoNode ? manager_.RootOffset() : headerOffset;
  static_cast<void>(ReadHeader());
}

// A block too short for a header, or a header of another version, is a file of the
// old form: the root node offset is the first word of the file's root block.
bool OLDiskBTree::ReadHeader() {
  int32_t blockLength = 0;
  if (int64_t{headerOffset_} - 4 < manager_.FirstDataOffset()) return Fail("header offset outside the data");
  if (!manager_.ReadInt32At(headerOffset_ - 4, blockLength)) return false;
  std::array<uint8_t, kHeaderSize> bytes{};
  if (blockLength >= kHeaderSize + 4) {
    if (!manager_.ReadAt(headerOffset_, bytes)) return false;
    auto word = [&bytes](HeaderWord index) { return oldisk::LoadInt32(&bytes[4 * index]); };
    if (word(kVersionWord) == kVersion) {
      const int32_t minimumFill = word(kMinimumFillWord);
      if (!AcceptHeaderValues(word(kKeyLengthWord), word(kOrderWord), minimumFill) ||
          minimumFill > word(kOrderWord) || word(kKeyCountWord) < 0)
        return Fail("header values");
      keyLength_ = word(kKeyLengthWord);
      order_ = word(kOrderWord);
      minimumFill_ = minimumFill;
      keyCount_ = word(kKeyCountWord);
      flags_ = word(kFlagsWord);
      comparer_ = (flags_ & kBinaryKeysFlag) ? CompareBinary : CompareString;
      version_ = kVersion;
      return AcceptRootOffset(word(kRootWord));
    }
  }
  headerOffset_ = kNoNode;
  version_ = -1;
  int32_t root = kNoNode;
  return manager_.ReadInt32At(manager_.RootOffset(), root) && AcceptRootOffset(root);
}

bool OLDiskBTree::WriteHeader() {
  if (IsOldForm()) return manager_.WriteInt32At(manager_.RootOffset(), root_);
  std::array<uint8_t, kHeaderSize> bytes{};
  auto put = [&bytes](HeaderWord index, int32_t value) { oldisk::StoreInt32(&bytes[4 * index], value); };
  put(kRootWord, root_);
  put(kReserved1Word, kReservedWord);
  put(kVersionWord, kVersion);
  put(kKeyCountWord, keyCount_);
  put(kKeyLengthWord, keyLength_);
  put(kOrderWord, order_);
  put(kMinimumFillWord, minimumFill_);
  put(kReserved7Word, kReservedWord);
  put(kReserved8Word, 0);
  put(kFlagsWord, flags_);
  return manager_.WriteAt(headerOffset_, bytes);
}

// Once per outermost change, as its first operation begins: what puts the tree's memory
// back when the change is undone, and the writes of what its operations leave pending
// (the finger's leaf, the held parent, the header) as it ends. Every changing operation
// runs as a change, so whatever it leaves pending is written.
void OLDiskBTree::RegisterWithChange() {
  registeredWithChange_ = true;
  if (manager_.NeedsUndoOf(this))
    manager_.OnUndo(this, [this, before = State{root_, rootNode_, keyCount_, version_}] { Restore(before); });
  manager_.OnChangeEnd(this, [this] {
    registeredWithChange_ = false;
    return WriteAtChangeEnd();
  });
}

// Every write is tried, also after one failed, so that none is left behind.
bool OLDiskBTree::WriteAtChangeEnd() {
  const bool leafWritten = WriteFingerLeaf();
  const bool parentWritten = WriteHeldParent();
  const bool headerWritten = !headerPending_ || WriteHeader();
  headerPending_ = false;
  return leafWritten && parentWritten && headerWritten;
}

bool OLDiskBTree::AcceptHeaderValues(int32_t keyLength, int32_t order, int32_t minimumFill) {
  if (keyLength < 1 || keyLength > kMaxKeyLength || order < 1 || minimumFill < 0) return false;
  const int64_t nodeSize = NodeSizeFor(order, keyLength);
  if (nodeSize > kMaxNodeSize) return false;
  nodeSize_ = static_cast<int32_t>(nodeSize);
  return true;
}

bool OLDiskBTree::AcceptRootOffset(int32_t root) {
  if (root != kNoNode && !IsNodeOffset(root)) return Fail("root node offset " + std::to_string(root));
  root_ = root;
  return true;
}

// ---- keys

// String keys are copied up to their first NUL byte by byte: they are mostly much
// shorter than the key length. The buffer keeps its size between keys, and its bytes
// past the key before are still NUL: only those that key took are cleared again.
inline const char* OLDiskBTree::NormalizeKey(std::string_view key) {
  const auto length = static_cast<size_t>(keyLength_);
  if (sought_.size() != length) {
    sought_.assign(length, '\0');
    soughtTaken_ = 0;
  }
  char* sought = sought_.data();
  const size_t available = std::min(key.size(), length);
  size_t taken = 0;
  if (flags_ & kBinaryKeysFlag) {
    if (available > 0) std::memcpy(sought, key.data(), available);
    taken = available;
  } else {
    for (; taken < available && key[taken] != '\0'; ++taken) sought[taken] = key[taken];
  }
  for (size_t k = taken; k < soughtTaken_; ++k) sought[k] = '\0';
  soughtTaken_ = taken;
  return sought;
}

// Assigned in place, so that the caller's string keeps its storage.
void OLDiskBTree::CopyStoredKey(const char* key, std::string& foundKey) const {
  const auto length = static_cast<size_t>(keyLength_);
  foundKey.assign(key, (flags_ & kBinaryKeysFlag) ? length : strnlen(key, length));
}

// The first place whose key is not below the sought key: the first and last keys are
// tried before the halving.
int32_t OLDiskBTree::Search(const Node& node, const char* key) const {
  const auto length = static_cast<size_t>(keyLength_);
  const int32_t count = Count(node);
  if (count == 0 || comparer_(KeyAt(node, 0), key, length) >= 0) return 0;
  if (comparer_(KeyAt(node, count - 1), key, length) < 0) return count;
  int32_t low = 1;
  int32_t high = count - 1;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (comparer_(KeyAt(node, middle), key, length) >= 0)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

bool OLDiskBTree::IsPresentAt(const Node& node, int32_t index, const char* key) const {
  return index < Count(node) && comparer_(KeyAt(node, index), key, static_cast<size_t>(keyLength_)) == 0;
}

// ---- operations

int OLDiskBTree::LookUpKey(std::string_view key, std::string& foundKey, int32_t& value) {
  const char* stored = FindKey(key, value);
  if (stored == nullptr) return 0;
  CopyStoredKey(stored, foundKey);
  return 1;
}

int OLDiskBTree::LookUpKey(std::string_view key, int32_t& value) { return FindKey(key, value) != nullptr ? 1 : 0; }

// The stored key lives in the walked keys or in the image of the node found last.
const char* OLDiskBTree::FindKey(std::string_view key, int32_t& value) {
  value = -1;
  if (!IsUsable()) return nullptr;
  const char* sought = NormalizeKey(key);
  if (walked_.whole) return FindWalkedKey(sought, value);
  Node& node = foundNode_;
  for (int32_t offset = root_, depth = 0; offset != kNoNode; ++depth) {
    if (depth > kMaxDepth) {
      Fail("path deeper than any sound tree");
      return nullptr;
    }
    if (!ReadNode(offset, node)) return nullptr;
    const int32_t index = Search(node, sought);
    if (IsPresentAt(node, index, sought)) {
      value = Value(node, index);
      return KeyAt(node, index);
    }
    offset = Child(node, index);
  }
  return nullptr;
}

const char* OLDiskBTree::FindWalkedKey(const char* key, int32_t& value) {
  const size_t place = WalkedPlaceOf(key);
  if (place == walked_.values.size()) return nullptr;
  walked_.step = place >= walked_.next ? place + 1 - walked_.next : 0;
  walked_.next = place + 1;
  value = walked_.values[place];
  return WalkedKeyAt(place);
}

const char* OLDiskBTree::WalkedKeyAt(size_t place) const {
  return &walked_.keys[place * static_cast<size_t>(keyLength_)];
}

bool OLDiskBTree::IsWalkedKeyAt(size_t place, const char* key) const {
  return place < walked_.values.size() && comparer_(WalkedKeyAt(place), key, static_cast<size_t>(keyLength_)) == 0;
}

// The place of the key among the walked keys, or their count when it is absent. The
// keys are strictly in the comparer's order, so a guessed place whose key matches is the
// only one, and a halving search finds what a descent through the nodes would. The
// guesses: the place after the key found last, then as far past that key as it lay past
// the one found before it.
size_t OLDiskBTree::WalkedPlaceOf(const char* key) const {
  const auto length = static_cast<size_t>(keyLength_);
  const size_t count = walked_.values.size();
  if (IsWalkedKeyAt(walked_.next, key)) return walked_.next;
  if (walked_.step > 1 && IsWalkedKeyAt(walked_.next - 1 + walked_.step, key)) return walked_.next - 1 + walked_.step;
  size_t low = 0;
  size_t high = count;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (comparer_(WalkedKeyAt(middle), key, length) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return low < count && comparer_(WalkedKeyAt(low), key, length) == 0 ? low : count;
}

int OLDiskBTree::ReplaceValue(std::string_view key, int32_t value, int32_t& oldValue) {
  const int replaced = AsChange([&] { return Replace(key, value, oldValue); });
  if (replaced == 0) oldValue = -1;
  return replaced;
}

int OLDiskBTree::Replace(std::string_view key, int32_t value, int32_t& oldValue) {
  oldValue = -1;
  if (!IsUsable()) return 0;
  const char* sought = NormalizeKey(key);
  Node node;
  for (int32_t offset = root_, depth = 0; offset != kNoNode; ++depth) {
    if (depth > kMaxDepth) return Fail("path deeper than any sound tree");
    if (!ReadNode(offset, node)) return 0;
    const int32_t index = Search(node, sought);
    if (IsPresentAt(node, index, sought)) {
      const int32_t previous = Value(node, index);
      SetValue(node, index, value);
      if (!WriteNode(offset, node)) return 0;
      oldValue = previous;
      return 1;
    }
    offset = Child(node, index);
  }
  return 0;
}

int OLDiskBTree::InsertKey(std::string_view key, int32_t value) {
  return AsChange([&] { return Insert(key, value); });
}

inline int OLDiskBTree::Insert(std::string_view key, int32_t value) {
  if (!IsUsable()) return 0;
  const char* sought = NormalizeKey(key);
  Outcome outcome = InsertAtFinger(sought, value);
  if (outcome == Outcome::kAbsent) outcome = InsertFromRoot(sought, value);
  if (outcome != Outcome::kDone) return 0;
  ++keyCount_;
  HeaderChanged();
  return 1;
}

// kAbsent when the key does not lie inside the leaf of the last insertion, or its full
// leaf cannot split here: the descent from the root places it then.
inline OLDiskBTree::Outcome OLDiskBTree::InsertAtFinger(const char* key, int32_t value) {
  if (finger_.leaf == kNoNode) return Outcome::kAbsent;
  Node& leaf = finger_.image;
  bool present = false;
  const int32_t place = FingerPlaceOf(leaf, key, present);
  if (place < 0) return Outcome::kAbsent;
  if (present) return Outcome::kPresent;
  finger_.place = place;
  if (Count(leaf) >= 2 * order_) return SplitAtFinger(key, value);
  InsertIntoLeafImage(leaf, place, key, value);
  finger_.unwritten = true;
  finger_.place = place + 1;
  return Outcome::kDone;
}

// The place a descent from the root would give the key in the finger's leaf, and whether
// the key sits there already; -1 when the descent would reach another leaf. Every key
// above the leaf's first key and below its upper bound lies inside the leaf's range: each
// node above the leaf sends such a key the way it sends the first key. The place after
// the last insertion is tried first.
inline int32_t OLDiskBTree::FingerPlaceOf(const Node& leaf, const char* key, bool& present) const {
  const auto length = static_cast<size_t>(keyLength_);
  const int32_t place = finger_.place;
  const int32_t count = Count(leaf);
  present = false;
  if (place < 1 || place > count) return -1;
  if (comparer_(KeyAt(leaf, place - 1), key, length) < 0) {
    if (place < count && comparer_(KeyAt(leaf, place), key, length) > 0) return place;
    if (finger_.bounded && comparer_(finger_.upperBound.data(), key, length) <= 0) return -1;
    if (place == count) return place;
  } else if (place == 1 || comparer_(KeyAt(leaf, 0), key, length) >= 0) {
    // At or below the leaf's first key; else below the key before the place, and so
    // below the upper bound.
    return -1;
  }
  const int32_t index = Search(leaf, key);
  present = IsPresentAt(leaf, index, key);
  return index;
}

// The full leaf splits as a descent would split it when its parent has room for the key
// that goes up: the descent would reach the same leaf through the same parent. The
// parent takes that key in the held parent's image.
OLDiskBTree::Outcome OLDiskBTree::SplitAtFinger(const char* key, int32_t value) {
  const ParentLink parent = finger_.parent;
  if (parent.node == kNoNode) return Outcome::kAbsent;
  const bool held = parent.node == heldParent_.offset;
  Node& parentNode = held ? heldParent_.image : InsertionNodeAt(0);
  if (!held && !ReadNode(parent.node, parentNode)) return Outcome::kFailed;
  if (Count(parentNode) >= 2 * order_) return Outcome::kAbsent;
  const char* upperBound = finger_.bounded ? finger_.upperBound.data() : nullptr;
  Entry& up = PromotionAt(1);
  const Outcome placed =
      InsertIntoLeaf(finger_.leaf, finger_.image, finger_.place, key, value, upperBound, parent, up);
  if (placed != Outcome::kPromote) return placed;
  if (!held && !HoldParent(parent.node, parentNode)) return Outcome::kFailed;
  InsertAt(heldParent_.image, parent.childIndex, up.key.data(), up.value, up.right, parent.childIndex + 1);
  return Outcome::kDone;
}

// The parent held before, if another, is written first; the image given becomes the
// held one (the caller's buffer takes the old image's storage).
bool OLDiskBTree::HoldParent(int32_t offset, Node& image) {
  if (!WriteHeldParent()) return false;
  heldParent_.image.swap(image);
  heldParent_.offset = offset;
  return true;
}

bool OLDiskBTree::WriteHeldParent() {
  if (heldParent_.offset == kNoNode) return true;
  const int32_t offset = heldParent_.offset;
  heldParent_.offset = kNoNode;
  return WriteNode(offset, heldParent_.image);
}

OLDiskBTree::Outcome OLDiskBTree::InsertFromRoot(const char* key, int32_t value) {
  if (!LetFingerGo()) return Outcome::kFailed;
  Entry& up = PromotionAt(0);
  if (root_ == kNoNode) SetEntry(up, key, value, kNoNode);
  const Outcome outcome =
      root_ == kNoNode ? Outcome::kPromote : InsertInto(root_, key, value, nullptr, up, 0, ParentLink{});
  if (outcome != Outcome::kPromote) return outcome;
  return MakeRoot(up) ? Outcome::kDone : Outcome::kFailed;
}

// `upperBound` is the nearest key above the node's keys in the nodes above it (none at
// the right edge of the tree).
OLDiskBTree::Outcome OLDiskBTree::InsertInto(int32_t offset, const char* key, int32_t value,
                                             const char* upperBound, Entry& up, int depth, ParentLink parent) {
  if (depth > kMaxDepth) {
    Fail("path deeper than any sound tree");
    return Outcome::kFailed;
  }
  Node& node = InsertionNodeAt(depth);
  if (!ReadNode(offset, node)) return Outcome::kFailed;
  const int32_t index = Search(node, key);
  if (IsPresentAt(node, index, key)) return Outcome::kPresent;
  const int32_t child = Child(node, index);
  if (child == kNoNode) return InsertIntoLeaf(offset, node, index, key, value, upperBound, parent, up);
  Entry& promoted = PromotionAt(depth + 1);
  const char* childBound = index < Count(node) ? KeyAt(node, index) : upperBound;
  const Outcome below = InsertInto(child, key, value, childBound, promoted, depth + 1, ParentLink{offset, index});
  if (below != Outcome::kPromote) return below;
  const Outcome placed = PlaceEntry(offset, node, index, promoted.key.data(), promoted.value, promoted.right, up);
  if (placed == Outcome::kPromote && finger_.parent.node == offset) FollowParentSplit(up.right);
  return placed;
}

// The finger's parent split around its middle key: the left half keeps the parent's
// offset and its first M + 1 children, the right half takes the children after them.
// The finger's upper bound stays: the split moved no key past the leaf's keys.
void OLDiskBTree::FollowParentSplit(int32_t rightHalf) {
  const int32_t leftChildren = order_ + 1;
  if (finger_.parent.childIndex >= leftChildren)
    finger_.parent = ParentLink{rightHalf, finger_.parent.childIndex - leftChildren};
}

// The finger is left just after the new key, in the leaf or the half of a split leaf
// that took it (the new right half comes just after the leaf in its parent); a key that
// went up with a split leaves none. The finger writes the leaf it is left in, unless
// that is a split's left half.
OLDiskBTree::Outcome OLDiskBTree::InsertIntoLeaf(int32_t offset, Node& leaf, int32_t index, const char* key,
                                                 int32_t value, const char* upperBound, ParentLink parent,
                                                 Entry& up) {
  if (Count(leaf) < 2 * order_) {
    InsertIntoLeafImage(leaf, index, key, value);
    SetUnwrittenFinger(offset, index + 1, upperBound, leaf, parent);
    return Outcome::kDone;
  }
  const int32_t middle = order_;
  const RightHalf rightHalf = index > middle ? RightHalf::kLeaveToFinger : RightHalf::kWrite;
  const Outcome placed = PlaceEntry(offset, leaf, index, key, value, kNoNode, up, rightHalf);
  if (placed == Outcome::kPromote && index < middle)
    SetFinger(offset, index + 1, up.key.data(), split_.left, parent);
  else if (placed == Outcome::kPromote && index > middle)
    SetUnwrittenFinger(up.right, index - middle, upperBound, split_.right,
                       ParentLink{parent.node, parent.childIndex + 1});
  return placed;
}

// The leaf's image reaches the file like one that insertions through the finger changed.
void OLDiskBTree::SetUnwrittenFinger(int32_t leaf, int32_t place, const char* upperBound, Node& image,
                                     ParentLink parent) {
  SetFinger(leaf, place, upperBound, image, parent);
  finger_.unwritten = true;
}

// The upper bound may be the finger's own: it is moved, not assigned. The image is taken
// by swapping: every image handed over is a working buffer, filled again before its next
// use.
void OLDiskBTree::SetFinger(int32_t leaf, int32_t place, const char* upperBound, Node& image, ParentLink parent) {
  finger_.leaf = leaf;
  finger_.place = place;
  finger_.bounded = upperBound != nullptr;
  finger_.upperBound.resize(static_cast<size_t>(keyLength_));
  if (finger_.bounded) std::memmove(finger_.upperBound.data(), upperBound, static_cast<size_t>(keyLength_));
  finger_.image.swap(image);
  finger_.parent = parent;
}

// The buffers are made for every depth at once: a deeper level must not move the
// images the levels above it are working on.
OLDiskBTree::Node& OLDiskBTree::InsertionNodeAt(int depth) {
  if (insertionPath_.empty()) insertionPath_.resize(kMaxDepth + 1);
  return insertionPath_[static_cast<size_t>(depth)];
}

// The entry a node at `depth` sends up when it splits; depth kMaxDepth + 1 is the
// deepest a path reaches before it fails.
OLDiskBTree::Entry& OLDiskBTree::PromotionAt(int depth) {
  if (promotions_.empty()) promotions_.resize(kMaxDepth + 2);
  return promotions_[static_cast<size_t>(depth)];
}

// The entry's key keeps its storage from one promotion to the next.
void OLDiskBTree::SetEntry(Entry& entry, const char* key, int32_t value, int32_t right) const {
  entry.key.assign(key, key + keyLength_);
  entry.value = value;
  entry.right = right;
}

// Puts the entry at index; a full node splits around its middle key, which goes up
// (kPromote, in `up`) with the new right node. A right half left to the finger is not
// written here: the finger writes it.
OLDiskBTree::Outcome OLDiskBTree::PlaceEntry(int32_t offset, Node& node, int32_t index, const char* key,
                                             int32_t value, int32_t rightChild, Entry& up, RightHalf rightHalf) {
  const int32_t count = Count(node);
  if (count < 2 * order_) {
    InsertAt(node, index, key, value, rightChild, index + 1);
    return WriteNode(offset, node) ? Outcome::kDone : Outcome::kFailed;
  }
  const auto length = static_cast<size_t>(keyLength_);
  const int32_t total = count + 1;
  GatherForSplit(node, index, key, value, rightChild);
  const int32_t rightOffset = manager_.AllocateBlock(nodeSize_);
  if (rightOffset < 0) return Outcome::kFailed;
  const int32_t middle = order_;
  FillFromSplit(split_.left, 0, middle);
  FillFromSplit(split_.right, middle + 1, total - middle - 1);
  if (!WriteNode(offset, split_.left)) return Outcome::kFailed;
  if (rightHalf == RightHalf::kWrite && !WriteNode(rightOffset, split_.right)) return Outcome::kFailed;
  const auto* middleKey = reinterpret_cast<const char*>(&split_.keys[static_cast<size_t>(middle) * length]);
  SetEntry(up, middleKey, oldisk::LoadInt32(&split_.values[4 * static_cast<size_t>(middle)]), rightOffset);
  return Outcome::kPromote;
}

// The node's entries with the new one at index and its right child after it.
void OLDiskBTree::GatherForSplit(const Node& node, int32_t index, const char* key, int32_t value,
                                 int32_t rightChild) {
  const auto length = static_cast<size_t>(keyLength_);
  const int32_t count = Count(node);
  const auto total = static_cast<size_t>(count) + 1;
  split_.keys.resize(total * length);
  split_.values.resize(total * 4);
  split_.children.resize((total + 1) * 4);
  std::array<uint8_t, 4> valueBytes{};
  std::array<uint8_t, 4> childBytes{};
  oldisk::StoreInt32(valueBytes.data(), value);
  oldisk::StoreInt32(childBytes.data(), rightChild);
  CopyWithItem(&node[KeyPlace(0)], count, index, reinterpret_cast<const uint8_t*>(key), length, split_.keys.data());
  CopyWithItem(&node[ValuePlace(0)], count, index, valueBytes.data(), 4, split_.values.data());
  split_.leaf = Child(node, 0) == kNoNode;
  if (!split_.leaf)
    CopyWithItem(&node[ChildPlace(0)], count + 1, index + 1, childBytes.data(), 4, split_.children.data());
}

// A new node of `count` gathered entries from `first` on, with the children around them
// (a leaf's are all absent, as a cleared node's).
void OLDiskBTree::FillFromSplit(Node& node, int32_t first, int32_t count) const {
  const auto length = static_cast<size_t>(keyLength_);
  const auto from = static_cast<size_t>(first);
  const auto taken = static_cast<size_t>(count);
  ClearNode(node);
  SetCount(node, count);
  if (!split_.leaf) std::memcpy(&node[ChildPlace(0)], &split_.children[4 * from], 4 * (taken + 1));
  std::memcpy(&node[ValuePlace(0)], &split_.values[4 * from], 4 * taken);
  std::memcpy(&node[KeyPlace(0)], &split_.keys[from * length], taken * length);
}

bool OLDiskBTree::MakeRoot(const Entry& entry) {
  Node node = NewNode();
  InsertAt(node, 0, entry.key.data(), entry.value, entry.right, 1);
  SetChild(node, 0, root_);
  const int32_t offset = manager_.AllocateBlock(nodeSize_);
  if (offset < 0) return false;
  root_ = offset;
  rootNode_.clear();
  HeaderChanged();
  return WriteNode(offset, node);
}

int OLDiskBTree::RemoveKey(std::string_view key, std::string& foundKey, int32_t& value) {
  const int removed = AsChange([&] { return Remove(key, foundKey, value); });
  if (removed == 0) value = -1;
  return removed;
}

int OLDiskBTree::Remove(std::string_view key, std::string& foundKey, int32_t& value) {
  value = -1;
  // The root's image must be what the file holds: a removal may shrink the root.
  if (!IsUsable() || root_ == kNoNode || !LetFingerGo() || !WriteHeldParent()) return 0;
  Entry removed;
  bool underflow = false;
  if (RemoveFrom(root_, NormalizeKey(key), removed, underflow, 0) != Outcome::kDone) return 0;
  if (keyCount_ > 0) --keyCount_;
  HeaderChanged();
  if (!rootNode_.empty() && Count(rootNode_) == 0 && !ShrinkRoot()) return 0;
  CopyStoredKey(removed.key.data(), foundKey);
  value = removed.value;
  return 1;
}

OLDiskBTree::Outcome OLDiskBTree::RemoveFrom(int32_t offset, const char* key, Entry& removed, bool& underflow,
                                             int depth) {
  if (depth > kMaxDepth) {
    Fail("path deeper than any sound tree");
    return Outcome::kFailed;
  }
  Node node;
  if (!ReadNode(offset, node)) return Outcome::kFailed;
  const int32_t index = Search(node, key);
  int32_t childIndex = index;
  bool childUnderflow = false;
  if (IsPresentAt(node, index, key)) {
    const char* stored = KeyAt(node, index);
    removed = Entry{Key(stored, stored + keyLength_), Value(node, index), kNoNode};
    if (Child(node, index) == kNoNode) {
      RemoveAt(node, index, index + 1);
      underflow = Count(node) < minimumFill_;
      return WriteNode(offset, node) ? Outcome::kDone : Outcome::kFailed;
    }
    // The key trades places with its successor, which sits first in the leftmost leaf
    // of the right subtree, and is removed from that leaf.
    if (!SwapWithSuccessor(node, offset, index, depth)) return Outcome::kFailed;
    Entry moved;
    childIndex = index + 1;
    const Outcome below = RemoveFrom(Child(node, childIndex), key, moved, childUnderflow, depth + 1);
    if (below == Outcome::kAbsent) Fail("key lost below its node");
    if (below != Outcome::kDone) return Outcome::kFailed;
  } else {
    if (Child(node, index) == kNoNode) return Outcome::kAbsent;
    const Outcome below = RemoveFrom(Child(node, index), key, removed, childUnderflow, depth + 1);
    if (below != Outcome::kDone) return below;
  }
  if (childUnderflow && !Repair(node, offset, childIndex)) return Outcome::kFailed;
  underflow = Count(node) < minimumFill_;
  return Outcome::kDone;
}

bool OLDiskBTree::SwapWithSuccessor(Node& node, int32_t offset, int32_t index, int depth) {
  int32_t leafOffset = Child(node, index + 1);
  Node leaf;
  for (int level = depth + 1;; ++level) {
    if (level > kMaxDepth) return Fail("path deeper than any sound tree");
    if (!ReadNode(leafOffset, leaf)) return false;
    if (Count(leaf) == 0) return Fail("empty node at offset " + std::to_string(leafOffset));
    if (Child(leaf, 0) == kNoNode) break;
    leafOffset = Child(leaf, 0);
  }
  const auto length = static_cast<size_t>(keyLength_);
  std::swap_ranges(KeyAt(node, index), KeyAt(node, index) + length, KeyAt(leaf, 0));
  const int32_t value = Value(node, index);
  SetValue(node, index, Value(leaf, 0));
  SetValue(leaf, 0, value);
  return WriteNode(offset, node) && WriteNode(leafOffset, leaf);
}

// Child `index` of parent fell below the minimum fill: borrow through the parent from
// a sibling that can spare a key (left first), else merge with a sibling.
bool OLDiskBTree::Repair(Node& parent, int32_t offset, int32_t index) {
  const int32_t count = Count(parent);
  if (count == 0) return Fail("inner node without keys at offset " + std::to_string(offset));
  Node child;
  if (!ReadNode(Child(parent, index), child)) return false;
  Node sibling;
  if (index > 0) {
    if (!ReadNode(Child(parent, index - 1), sibling)) return false;
    if (Count(sibling) > minimumFill_) return Borrow(parent, offset, index, child, sibling, true);
  }
  if (index < count) {
    if (!ReadNode(Child(parent, index + 1), sibling)) return false;
    if (Count(sibling) > minimumFill_) return Borrow(parent, offset, index, child, sibling, false);
  }
  return Merge(parent, offset, index < count ? index : index - 1);
}

bool OLDiskBTree::Borrow(Node& parent, int32_t offset, int32_t index, Node& child, Node& sibling, bool fromLeft) {
  const auto length = static_cast<size_t>(keyLength_);
  const int32_t separator = fromLeft ? index - 1 : index;
  const int32_t siblingOffset = Child(parent, fromLeft ? index - 1 : index + 1);
  const int32_t childCount = Count(child);
  const int32_t siblingCount = Count(sibling);
  if (childCount >= 2 * order_) return Fail("overfull node at offset " + std::to_string(Child(parent, index)));
  const int32_t nearest = fromLeft ? siblingCount - 1 : 0;
  if (fromLeft)
    InsertAt(child, 0, KeyAt(parent, separator), Value(parent, separator), Child(sibling, siblingCount), 0);
  else
    InsertAt(child, childCount, KeyAt(parent, separator), Value(parent, separator), Child(sibling, 0),
             childCount + 1);
  std::memcpy(KeyAt(parent, separator), KeyAt(sibling, nearest), length);
  SetValue(parent, separator, Value(sibling, nearest));
  RemoveAt(sibling, nearest, fromLeft ? siblingCount : 0);
  return WriteNode(Child(parent, index), child) && WriteNode(siblingOffset, sibling) && WriteNode(offset, parent);
}

// The left child takes the separator and everything of the right child, whose block
// is freed.
bool OLDiskBTree::Merge(Node& parent, int32_t offset, int32_t separator) {
  const int32_t leftOffset = Child(parent, separator);
  const int32_t rightOffset = Child(parent, separator + 1);
  Node left;
  Node right;
  if (!ReadNode(leftOffset, left) || !ReadNode(rightOffset, right)) return false;
  const int32_t leftCount = Count(left);
  const int32_t rightCount = Count(right);
  if (leftCount + 1 + rightCount > 2 * order_) return Fail("nodes too full to merge at offset " + std::to_string(offset));
  InsertAt(left, leftCount, KeyAt(parent, separator), Value(parent, separator), Child(right, 0), leftCount + 1);
  for (int32_t k = 0; k < rightCount; ++k)
    InsertAt(left, leftCount + 1 + k, KeyAt(right, k), Value(right, k), Child(right, k + 1), leftCount + 2 + k);
  RemoveAt(parent, separator, separator + 1);
  return WriteNode(leftOffset, left) && WriteNode(offset, parent) && FreeNode(rightOffset);
}

bool OLDiskBTree::ShrinkRoot() {
  const int32_t emptied = root_;
  root_ = Child(rootNode_, 0);
  rootNode_.clear();
  if (!FreeNode(emptied)) return false;
  return root_ == kNoNode || ReadNode(root_, rootNode_);
}

bool OLDiskBTree::DeleteAllNodes() {
  return AsChange([this] { return DeleteAll(); });
}

bool OLDiskBTree::DeleteAll() {
  if (!IsUsable()) return false;
  int32_t budget = NodeLimit();
  if (root_ != kNoNode && !FreeSubtree(root_, 0, budget)) return false;
  root_ = kNoNode;
  rootNode_.clear();
  keyCount_ = 0;
  if (IsOldForm()) version_ = 0;
  HeaderChanged();
  return true;
}

bool OLDiskBTree::FreeSubtree(int32_t offset, int depth, int32_t& budget) {
  if (depth > kMaxDepth || --budget < 0) return Fail("more nodes than the file can hold");
  Node node;
  if (!ReadNode(offset, node)) return false;
  if (Child(node, 0) != kNoNode)
    for (int32_t k = 0; k <= Count(node); ++k)
      if (!FreeSubtree(Child(node, k), depth + 1, budget)) return false;
  return FreeNode(offset);
}

int32_t OLDiskBTree::KeyCount() {
  if (version_ == -1) {
    if (!IsUsable()) return -1;
    int32_t counted = 0;
    auto count = [](const char*, int32_t, void* data) { ++*static_cast<int32_t*>(data); };
    if (!ForEach(count, &counted)) return -1;
    keyCount_ = counted;
    version_ = 0;
  }
  return keyCount_;
}

int32_t OLDiskBTree::LevelCount() {
  if (!IsUsable()) return -1;
  int32_t levels = 0;
  Node node;
  for (int32_t offset = root_; offset != kNoNode; offset = Child(node, 0)) {
    if (levels > kMaxDepth) {
      Fail("path deeper than any sound tree");
      return -1;
    }
    if (!ReadNode(offset, node)) return -1;
    ++levels;
  }
  return levels;
}

// Keys are handed to the visitor NUL-terminated, so string keys that fill their field
// can be read as C strings.
bool OLDiskBTree::ForEach(KeyVisitor visitor, void* data) {
  if (!IsUsable()) return false;
  std::vector<char> terminated(static_cast<size_t>(keyLength_) + 1, '\0');
  auto visit = [&](const Node& node, int32_t first, int32_t count, bool) {
    for (int32_t k = first; k < first + count; ++k) {
      std::memcpy(terminated.data(), KeyAt(node, k), static_cast<size_t>(keyLength_));
      visitor(terminated.data(), Value(node, k), data);
    }
  };
  return Walk(visit);
}

// A node checks the order of its own keys when read; only a walk sees whether a child's
// keys lie between its parent's, which a search trusts to choose the child.
bool OLDiskBTree::KeysInOrder() {
  walked_ = WalkedKeys{};
  if (!IsUsable()) return false;
  const auto length = static_cast<size_t>(keyLength_);
  WalkedKeys walked;
  // The header's count sizes the list, as far as the file's size can hold so many keys.
  const int64_t expected = std::min<int64_t>(keyCount_, int64_t{NodeLimit()} * 2 * order_);
  walked.keys.reserve(static_cast<size_t>(expected) * length);
  walked.values.reserve(static_cast<size_t>(expected));
  bool inOrder = true;
  // A run's first key follows the last key walked, from another node; the keys after it
  // follow keys of their own node, compared again unless the node's read compared them.
  auto visit = [&](const Node& node, int32_t first, int32_t count, bool orderChecked) {
    std::vector<char>& keys = walked.keys;
    if (!keys.empty() && comparer_(&keys[keys.size() - length], KeyAt(node, first), length) >= 0) inOrder = false;
    for (int32_t k = first + 1; !orderChecked && k < first + count; ++k) {
      if (comparer_(KeyAt(node, k - 1), KeyAt(node, k), length) >= 0) inOrder = false;
    }
    keys.insert(keys.end(), KeyAt(node, first), KeyAt(node, first) + static_cast<size_t>(count) * length);
    const size_t at = walked.values.size();
    walked.values.resize(at + static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) walked.values[at + static_cast<size_t>(k)] = Value(node, first + k);
  };
  if (!Walk(visit)) return false;
  if (!inOrder) return Fail("keys out of order across nodes");
  walked_ = std::move(walked);
  walked_.whole = true;
  return true;
}

bool OLDiskBTree::ForEachWalkedKey(KeyVisitor visitor, void* data) const {
  if (!walked_.whole) return false;
  for (size_t place = 0; place < walked_.values.size(); ++place) {
    visitor(WalkedKeyAt(place), walked_.values[place], data);
  }
  return true;
}

// Every node is read once, passing by the cache; each depth reads its nodes into its
// own image, which a walk started by a visitor does not share.
template <class Visit>
bool OLDiskBTree::Walk(Visit& visit) {
  int32_t budget = NodeLimit();
  std::vector<Node> levels(kMaxDepth + 1);
  return WalkFrom(root_, 0, budget, levels, visit);
}

// The visitor receives the node's keys in runs that follow each other in key order: a
// leaf's keys in one run, an inner node's one by one between its children. A run whose
// node was read from the file now had the order of its keys checked with the comparer
// in force (orderChecked).
template <class Visit>
bool OLDiskBTree::WalkFrom(int32_t offset, int depth, int32_t& budget, std::vector<Node>& levels, Visit& visit) {
  if (offset == kNoNode) return true;
  if (depth > kMaxDepth || --budget < 0) return Fail("more nodes than the file can hold");
  Node& node = levels[static_cast<size_t>(depth)];
  bool fromFile = false;
  if (!ReadNodePassing(offset, node, fromFile)) return false;
  const int32_t count = Count(node);
  // A node read is checked: a leaf's children are all absent, an inner node's all present.
  if (Child(node, 0) == kNoNode) {
    if (count > 0) visit(node, 0, count, fromFile);
    return true;
  }
  for (int32_t k = 0; k < count; ++k) {
    if (!WalkFrom(Child(node, k), depth + 1, budget, levels, visit)) return false;
    visit(node, k, 1, fromFile);
  }
  return WalkFrom(Child(node, count), depth + 1, budget, levels, visit);
}

OLDiskBTree::KeyComparer OLDiskBTree::SetKeyComparer(KeyComparer comparer) {
  const KeyComparer previous = comparer_;
  walked_ = WalkedKeys{};
  // A failed write stays in the manager's error and fails the change under way.
  static_cast<void>(LetFingerGo());
  comparer_ = comparer != nullptr ? comparer : (flags_ & kBinaryKeysFlag) ? CompareBinary : CompareString;
  return previous;
}

uint32_t OLDiskBTree::SetCacheSize(uint32_t capacity) {
  const uint32_t previous = cacheCapacity_;
  if (capacity == previous) return previous;
  cacheCapacity_ = capacity;
  if (cache_ != nullptr) {
    cache_.reset();
    cache_ = std::make_unique<OLDiskNodeCache>(manager_, cacheCapacity_, nodeSize_);
  }
  return previous;
}

bool OLDiskBTree::HadError() const { return failed_ || manager_.HadError(); }

inline bool OLDiskBTree::IsUsable() const { return !failed_ && manager_.IsUsable(); }

bool OLDiskBTree::Fail(const std::string& what) {
  manager_.RecordDataError("Damaged B-tree: " + what);
  return false;
}

// ---- nodes

OLDiskBTree::Node OLDiskBTree::NewNode() const {
  Node node;
  ClearNode(node);
  return node;
}

// No keys, zero values and keys, and every child absent: kNoNode is -1, all of whose
// bytes are 0xFF.
void OLDiskBTree::ClearNode(Node& node) const {
  static_assert(kNoNode == -1);
  node.resize(static_cast<size_t>(nodeSize_));
  std::memset(node.data(), 0, node.size());
  std::memset(&node[ChildPlace(0)], 0xFF, ValuePlace(0) - ChildPlace(0));
}

bool OLDiskBTree::ReadNode(int32_t offset, Node& node) {
  bool fromFile = false;
  return ReadNodeThrough(offset, node, fromFile, CacheUse::kHold);
}

bool OLDiskBTree::ReadNodePassing(int32_t offset, Node& node, bool& fromFile) {
  return ReadNodeThrough(offset, node, fromFile, CacheUse::kPass);
}

bool OLDiskBTree::ReadNodeThrough(int32_t offset, Node& node, bool& fromFile, CacheUse cacheUse) {
  fromFile = false;
  if (offset == finger_.leaf && !WriteFingerLeaf()) return false;
  if (offset == heldParent_.offset) {
    node = heldParent_.image;
    return true;
  }
  if (offset == root_ && !rootNode_.empty()) {
    node = rootNode_;
    return true;
  }
  node.resize(static_cast<size_t>(nodeSize_));
  if (!IsNodeOffset(offset)) return Fail("node offset " + std::to_string(offset));
  const bool read = cacheUse == CacheUse::kHold ? cache_->Read(offset, node.data(), fromFile)
                                                : cache_->ReadPassing(offset, node.data(), fromFile);
  if (!read) return false;
  // A held node was checked when it came from the file, or written by this tree.
  if (!fromFile || CheckNode(offset, node)) return true;
  cache_->Forget(offset);
  return false;
}

// The root's image is what the file holds there, also when the cache has let it go. A
// write to the finger's leaf other than through the finger replaces the leaf's bytes
// whole, those not yet written too, and lets the finger go.
bool OLDiskBTree::WriteNode(int32_t offset, const Node& node) {
  if (offset == finger_.leaf && &node != &finger_.image) {
    finger_.unwritten = false;
    finger_.leaf = kNoNode;
  }
  if (offset == heldParent_.offset && &node != &heldParent_.image) heldParent_.offset = kNoNode;
  const bool rootHeld = offset == root_ && !rootNode_.empty();
  if (!cache_->Write(offset, node.data(), rootHeld ? rootNode_.data() : nullptr)) return false;
  if (offset == root_) rootNode_ = node;
  return true;
}

bool OLDiskBTree::FreeNode(int32_t offset) {
  if (offset == finger_.leaf && !LetFingerGo()) return false;
  if (offset == heldParent_.offset && !WriteHeldParent()) return false;
  cache_->Forget(offset);
  return manager_.FreeBlock(offset);
}

// A node holds at most 2M keys; its children are all absent (a leaf) or all whole
// nodes inside the data other than itself.
bool OLDiskBTree::CheckNode(int32_t offset, const Node& node) {
  const int32_t count = Count(node);
  if (count < 0 || count > 2 * order_) return Fail("key count " + std::to_string(count) + " at offset " + std::to_string(offset));
  const bool leaf = Child(node, 0) == kNoNode;
  // A sound leaf passes at once; otherwise the first child that fails is named.
  const bool childrenToCheck = !leaf || !AllChildrenAbsent(node, count);
  for (int32_t k = 0; childrenToCheck && k <= count; ++k) {
    const int32_t child = Child(node, k);
    if (leaf ? child != kNoNode : (child == offset || !IsNodeOffset(child)))
      return Fail("child offset " + std::to_string(child) + " at offset " + std::to_string(offset));
  }
  // Keys out of order would send a search past keys the node holds, and an insertion
  // into the wrong place would lose keys stored after it.
  for (int32_t k = 1; k < count; ++k) {
    if (comparer_(KeyAt(node, k - 1), KeyAt(node, k), static_cast<size_t>(keyLength_)) >= 0)
      return Fail("keys out of order at offset " + std::to_string(offset));
  }
  return true;
}

// Whether children 0 to count are all kNoNode: their words are folded together without
// a branch each, as nearly every node read is a sound leaf.
bool OLDiskBTree::AllChildrenAbsent(const Node& node, int32_t count) const {
  int32_t folded = kNoNode;
  for (int32_t k = 0; k <= count; ++k) folded &= Child(node, k);
  return folded == kNoNode;
}

// Insertions through the finger change only its image: the file's bytes of that leaf are
// the only ones behind. The leaf reaches the file before the tree reads or frees it, when
// the finger goes, or as the change ends.
bool OLDiskBTree::WriteFingerLeaf() {
  if (!finger_.unwritten) return true;
  finger_.unwritten = false;
  return WriteNode(finger_.leaf, finger_.image);
}

bool OLDiskBTree::LetFingerGo() {
  const bool written = WriteFingerLeaf();
  finger_.leaf = kNoNode;
  return written;
}

bool OLDiskBTree::IsNodeOffset(int32_t offset) const {
  return int64_t{offset} - 4 >= manager_.FirstDataOffset() && int64_t{offset} + nodeSize_ <= manager_.EndOfData();
}

int32_t OLDiskBTree::NodeLimit() const {
  return (manager_.EndOfData() - manager_.FirstDataOffset()) / nodeSize_ + 1;
}

inline int32_t OLDiskBTree::Count(const Node& node) const { return oldisk::LoadInt32(node.data()); }

inline void OLDiskBTree::SetCount(Node& node, int32_t count) const { oldisk::StoreInt32(node.data(), count); }

inline int32_t OLDiskBTree::Child(const Node& node, int32_t index) const {
  return oldisk::LoadInt32(&node[ChildPlace(index)]);
}

inline void OLDiskBTree::SetChild(Node& node, int32_t index, int32_t child) const {
  oldisk::StoreInt32(&node[ChildPlace(index)], child);
}

inline int32_t OLDiskBTree::Value(const Node& node, int32_t index) const {
  return oldisk::LoadInt32(&node[ValuePlace(index)]);
}

inline void OLDiskBTree::SetValue(Node& node, int32_t index, int32_t value) const {
  oldisk::StoreInt32(&node[ValuePlace(index)], value);
}

inline char* OLDiskBTree::KeyAt(Node& node, int32_t index) const { return reinterpret_cast<char*>(&node[KeyPlace(index)]); }

inline const char* OLDiskBTree::KeyAt(const Node& node, int32_t index) const {
  return reinterpret_cast<const char*>(&node[KeyPlace(index)]);
}

// Byte offsets in the node image: the count, then the children, values and keys.
inline size_t OLDiskBTree::ChildPlace(int32_t index) const { return 4 + 4 * static_cast<size_t>(index); }

inline size_t OLDiskBTree::ValuePlace(int32_t index) const {
  return 8 + 8 * static_cast<size_t>(order_) + 4 * static_cast<size_t>(index);
}

inline size_t OLDiskBTree::KeyPlace(int32_t index) const {
  return 8 + 16 * static_cast<size_t>(order_) + static_cast<size_t>(index) * static_cast<size_t>(keyLength_);
}

// Opens place `index` for the key and value and place `childSlot` (index or index + 1)
// for the child. The count must be below 2M.
void OLDiskBTree::InsertAt(Node& node, int32_t index, const char* key, int32_t value, int32_t child,
                           int32_t childSlot) const {
  const int32_t count = Count(node);
  const auto length = static_cast<size_t>(keyLength_);
  OpenGap(node.data(), KeyPlace(index), KeyPlace(count), length);
  OpenGap(node.data(), ValuePlace(index), ValuePlace(count), 4);
  OpenGap(node.data(), ChildPlace(childSlot), ChildPlace(count + 1), 4);
  std::memcpy(KeyAt(node, index), key, length);
  SetValue(node, index, value);
  SetChild(node, childSlot, child);
  SetCount(node, count + 1);
}

// As InsertAt into a leaf, whose children are all absent: only the child after the new
// last key needs setting, and no child moves.
inline void OLDiskBTree::InsertIntoLeafImage(Node& leaf, int32_t index, const char* key, int32_t value) const {
  const int32_t count = Count(leaf);
  const auto length = static_cast<size_t>(keyLength_);
  uint8_t* keys = &leaf[KeyPlace(0)];
  uint8_t* values = &leaf[ValuePlace(0)];
  const auto place = static_cast<size_t>(index);
  const auto after = static_cast<size_t>(count - index);
  if (after > 0) {
    std::memmove(keys + (place + 1) * length, keys + place * length, after * length);
    std::memmove(values + 4 * (place + 1), values + 4 * place, 4 * after);
  }
  std::memcpy(keys + place * length, key, length);
  oldisk::StoreInt32(values + 4 * place, value);
  SetChild(leaf, count + 1, kNoNode);
  SetCount(leaf, count + 1);
}

// Closes place `index` of the keys and values and place `childSlot` of the children;
// the freed places are cleared.
void OLDiskBTree::RemoveAt(Node& node, int32_t index, int32_t childSlot) const {
  const int32_t count = Count(node);
  CloseGap(node.data(), KeyPlace(index), KeyPlace(count), static_cast<size_t>(keyLength_));
  CloseGap(node.data(), ValuePlace(index), ValuePlace(count), 4);
  CloseGap(node.data(), ChildPlace(childSlot), ChildPlace(count + 1), 4);
  SetChild(node, count, kNoNode);
  SetCount(node, count - 1);
}
