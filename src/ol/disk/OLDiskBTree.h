#pragma once
// A B-tree of fixed-length keys with one 32-bit value per key, whose header and nodes
// are blocks of an OLFileSpaceManager file. Every change is on disk when the manager's
// outermost change ends; nodes pass through a small write-through cache.
//
// Header block (ten little-endian int32): root node offset, -1, version 512, key
// count, key length, order M, minimum fill, -1, 0, flags (bit 0: binary keys).
// Node block: key count, 2M + 1 child offsets, 2M values, 2M keys.
// Files of the old form keep only the root node offset, in the file's root block.
//
// Everything read from the file is checked; a damaged file makes the operation fail
// (answer 0 or -1) and sets the error state of the file's manager.
//
// Each changing operation is one change of the manager (OLFileSpaceManager::BeginChange):
// when one of its writes fails, it answers failure and the file and this tree go back
// to what they held before it, so keys stored by earlier operations stay. A change that
// moves the key count or the root writes the header once, as the manager's outermost
// change ends: the file's key count is never behind once a change is whole.
//
// Keys usually come in increasing runs: an insertion whose key lies inside the leaf
// that took the one before it (above the leaf's first key and below the key that bounds
// the leaf from above) goes straight into that leaf, as a descent from the root would.
// That leaf is written once, before the tree touches another node or as the change
// ends, however many keys the change put into it; so is the parent that takes the keys
// its splits send up, unless a descent changes it first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OLDiskNodeCache;
class OLFileSpaceManager;

class OLDiskBTree {
 public:
  // Compares two keys of the given length; negative, zero or positive like memcmp.
  using KeyComparer = int (*)(const char* a, const char* b, size_t length);
  using KeyVisitor = void (*)(const char* key, int32_t value, void* data);

  static constexpr int32_t kVersion = 512;
  static constexpr int32_t kHeaderSize = 40;
  static constexpr int32_t kNoNode = -1;

  // Old form: the root node offset lives alone in the file's root block (made when
  // the file has none). New form: with headerOffset -1, a create request puts a new
  // header into a new block, else the file's root block holds the header (made when
  // there is none); a header whose version is not 512 is read in the old form.
  // A header read from the file decides key length, order, minimum fill and key kind.
  OLDiskBTree(OLFileSpaceManager& manager, uint32_t cacheCapacity, bool create, int32_t keyLength,
              bool binaryKeys, int32_t headerOffset = -1, bool oldForm = false, int32_t order = 10,
              int32_t minimumFill = 10);
  // A header still to be written for the change under way is written now.
  ~OLDiskBTree();
  OLDiskBTree(const OLDiskBTree&) = delete;
  OLDiskBTree& operator=(const OLDiskBTree&) = delete;

  // String keys are cut at their first NUL; both kinds are cut or NUL-padded to the
  // key length. foundKey receives the stored key (string keys up to their first NUL).
  [[nodiscard]] int LookUpKey(std::string_view key, std::string& foundKey, int32_t& value);
  // As above, for a caller that needs only the value.
  [[nodiscard]] int LookUpKey(std::string_view key, int32_t& value);
  // 1 when inserted; 0 when the key is present (nothing changes) or on failure.
  [[nodiscard]] int InsertKey(std::string_view key, int32_t value);
  [[nodiscard]] int RemoveKey(std::string_view key, std::string& foundKey, int32_t& value);
  [[nodiscard]] int ReplaceValue(std::string_view key, int32_t value, int32_t& oldValue);
  [[nodiscard]] bool DeleteAllNodes();
  int32_t KeyCount();
  int32_t LevelCount();
  // In-order walk; false when the walk met a damaged node.
  [[nodiscard]] bool ForEach(KeyVisitor visitor, void* data);
  // Walks every node: true when the keys come in strictly increasing order across the
  // nodes too, as every search and insertion assumes; else the tree fails as damaged.
  // The keys it walked answer look-ups from memory until the next change.
  [[nodiscard]] bool KeysInOrder();
  // Hands the keys KeysInOrder walked to the visitor with their values, in their order
  // and from memory; false, handing none, once a change has let them go. A key comes in
  // its field of KeyLength() bytes, not terminated when it fills the field.
  [[nodiscard]] bool ForEachWalkedKey(KeyVisitor visitor, void* data) const;
  KeyComparer SetKeyComparer(KeyComparer comparer);
  uint32_t SetCacheSize(uint32_t capacity);

  bool HadError() const;
  int32_t HeaderOffset() const { return headerOffset_; }
  int32_t RootOffset() const { return root_; }
  int32_t KeyLength() const { return keyLength_; }
  int32_t Order() const { return order_; }
  int32_t MinimumFill() const { return minimumFill_; }
  bool IsOldForm() const { return headerOffset_ == kNoNode; }
  int32_t NodeSize() const { return nodeSize_; }

 private:
  using Node = std::vector<uint8_t>;
  using Key = std::vector<char>;
  struct Entry {
    Key key;
    int32_t value = 0;
    int32_t right = kNoNode;
  };
  enum class Outcome { kDone, kPresent, kAbsent, kPromote, kFailed };
  // A node's parent and which of the parent's children the node is; none for the root.
  struct ParentLink {
    int32_t node = kNoNode;
    int32_t childIndex = 0;
  };
  // Where the last insertion left off: the leaf that took it, the place after its key,
  // the key that bounds the leaf from above when one does (the nearest key above the
  // leaf's keys in the nodes above it) and the leaf's image, which only insertions
  // through the finger change while it is set.
  struct Finger {
    int32_t leaf = kNoNode;
    int32_t place = 0;
    bool bounded = false;
    Key upperBound;
    Node image;
    // The image holds insertions the file does not hold yet.
    bool unwritten = false;
    // None when the leaf is the root.
    ParentLink parent;
  };
  // What of the tree lives in memory, kept to be put back when a change is undone.
  struct State {
    int32_t root;
    Node rootNode;
    int32_t keyCount;
    int32_t version;
  };

  template <class Operation>
  auto AsChange(Operation operation);
  void Restore(const State& state);
  [[nodiscard]] int Insert(std::string_view key, int32_t value);
  [[nodiscard]] int Remove(std::string_view key, std::string& foundKey, int32_t& value);
  [[nodiscard]] int Replace(std::string_view key, int32_t value, int32_t& oldValue);
  [[nodiscard]] bool DeleteAll();

  void SetUpOldForm();
  void SetUpNewForm(bool create, int32_t headerOffset);
  [[nodiscard]] bool ReadHeader();
  [[nodiscard]] bool WriteHeader();
  void HeaderChanged() { headerPending_ = true; }
  void RegisterWithChange();
  [[nodiscard]] bool WriteAtChangeEnd();
  [[nodiscard]] bool WriteFingerLeaf();
  // Writes the finger's leaf and forgets the finger.
  [[nodiscard]] bool LetFingerGo();
  [[nodiscard]] bool AcceptHeaderValues(int32_t keyLength, int32_t order, int32_t minimumFill);
  [[nodiscard]] bool AcceptRootOffset(int32_t root);

  const char* NormalizeKey(std::string_view key);
  void CopyStoredKey(const char* key, std::string& foundKey) const;
  int32_t Search(const Node& node, const char* key) const;
  bool IsPresentAt(const Node& node, int32_t index, const char* key) const;

  Outcome InsertAtFinger(const char* key, int32_t value);
  int32_t FingerPlaceOf(const Node& leaf, const char* key, bool& present) const;
  Outcome SplitAtFinger(const char* key, int32_t value);
  [[nodiscard]] bool HoldParent(int32_t offset, Node& image);
  [[nodiscard]] bool WriteHeldParent();
  Outcome InsertFromRoot(const char* key, int32_t value);
  Outcome InsertIntoLeaf(int32_t offset, Node& leaf, int32_t index, const char* key, int32_t value,
                         const char* upperBound, ParentLink parent, Entry& up);
  void SetFinger(int32_t leaf, int32_t place, const char* upperBound, Node& image, ParentLink parent);
  void SetUnwrittenFinger(int32_t leaf, int32_t place, const char* upperBound, Node& image,
                          ParentLink parent);
  void FollowParentSplit(int32_t rightHalf);
  Outcome InsertInto(int32_t offset, const char* key, int32_t value, const char* upperBound, Entry& up, int depth,
                     ParentLink parent);
  enum class RightHalf { kWrite, kLeaveToFinger };
  Outcome PlaceEntry(int32_t offset, Node& node, int32_t index, const char* key, int32_t value, int32_t rightChild,
                     Entry& up, RightHalf rightHalf = RightHalf::kWrite);
  void GatherForSplit(const Node& node, int32_t index, const char* key, int32_t value, int32_t rightChild);
  void FillFromSplit(Node& node, int32_t first, int32_t count) const;
  Node& InsertionNodeAt(int depth);
  Entry& PromotionAt(int depth);
  void SetEntry(Entry& entry, const char* key, int32_t value, int32_t right) const;
  // The stored key equal to `key` (valid until the next operation) and its value; null
  // when it is absent or on failure (value -1).
  const char* FindKey(std::string_view key, int32_t& value);
  const char* FindWalkedKey(const char* key, int32_t& value);
  size_t WalkedPlaceOf(const char* key) const;
  const char* WalkedKeyAt(size_t place) const;
  bool IsWalkedKeyAt(size_t place, const char* key) const;
  [[nodiscard]] bool MakeRoot(const Entry& entry);
  Outcome RemoveFrom(int32_t offset, const char* key, Entry& removed, bool& underflow, int depth);
  [[nodiscard]] bool SwapWithSuccessor(Node& node, int32_t offset, int32_t index, int depth);
  [[nodiscard]] bool Repair(Node& parent, int32_t offset, int32_t index);
  [[nodiscard]] bool Borrow(Node& parent, int32_t offset, int32_t index, Node& child, Node& sibling, bool fromLeft);
  [[nodiscard]] bool Merge(Node& parent, int32_t parentOffset, int32_t separator);
  [[nodiscard]] bool ShrinkRoot();
  template <class Visit>
  [[nodiscard]] bool Walk(Visit& visit);
  template <class Visit>
  [[nodiscard]] bool WalkFrom(int32_t offset, int depth, int32_t& budget, std::vector<Node>& levels, Visit& visit);
  [[nodiscard]] bool FreeSubtree(int32_t offset, int depth, int32_t& budget);

  Node NewNode() const;
  void ClearNode(Node& node) const;
  [[nodiscard]] bool ReadNode(int32_t offset, Node& node);
  // As ReadNode, for a walk: a node that the cache does not hold stays out of it.
  // `fromFile` tells whether the node was read from the file (and checked) now.
  [[nodiscard]] bool ReadNodePassing(int32_t offset, Node& node, bool& fromFile);
  enum class CacheUse { kHold, kPass };
  [[nodiscard]] bool ReadNodeThrough(int32_t offset, Node& node, bool& fromFile, CacheUse cacheUse);
  [[nodiscard]] bool WriteNode(int32_t offset, const Node& node);
  [[nodiscard]] bool FreeNode(int32_t offset);
  [[nodiscard]] bool CheckNode(int32_t offset, const Node& node);
  bool AllChildrenAbsent(const Node& node, int32_t count) const;
  bool IsNodeOffset(int32_t offset) const;
  int32_t NodeLimit() const;
  bool Fail(const std::string& what);
  bool IsUsable() const;

  // Node image accessors.
  int32_t Count(const Node& node) const;
  void SetCount(Node& node, int32_t count) const;
  int32_t Child(const Node& node, int32_t index) const;
  void SetChild(Node& node, int32_t index, int32_t child) const;
  int32_t Value(const Node& node, int32_t index) const;
  void SetValue(Node& node, int32_t index, int32_t value) const;
  char* KeyAt(Node& node, int32_t index) const;
  const char* KeyAt(const Node& node, int32_t index) const;
  size_t ChildPlace(int32_t index) const;
  size_t ValuePlace(int32_t index) const;
  size_t KeyPlace(int32_t index) const;
  void InsertAt(Node& node, int32_t index, const char* key, int32_t value, int32_t child, int32_t childSlot) const;
  void InsertIntoLeafImage(Node& leaf, int32_t index, const char* key, int32_t value) const;
  void RemoveAt(Node& node, int32_t index, int32_t childSlot) const;

  Node rootNode_;
  // One node image per depth for insertions, kept so that a path allocates nothing.
  std::vector<Node> insertionPath_;
  // One entry per depth for what a split sends up, kept for the same reason.
  std::vector<Entry> promotions_;
  // A split's entries in order as their stored bytes (keys, values, and children unless
  // the node split is a leaf, whose children are all absent) and the two nodes made of them.
  struct Split {
    std::vector<uint8_t> keys;
    std::vector<uint8_t> values;
    std::vector<uint8_t> children;
    bool leaf = false;
    Node left;
    Node right;
  };
  Split split_;
  // The sought key, cut or NUL-padded to the key length, and how many of its first bytes
  // it took from the key given (all after them are NUL).
  Key sought_;
  size_t soughtTaken_ = 0;
  // The node in which a descent found the key looked up last.
  Node foundNode_;
  Finger finger_;
  // The parent of leaves that split through the finger, holding the keys those splits
  // sent up, which the file does not hold yet (none when the offset is kNoNode). Reads
  // see its image; it is written as the change ends, before it is freed or another
  // parent is held, and a write of the node from elsewhere replaces it.
  struct HeldNode {
    int32_t offset = kNoNode;
    Node image;
  };
  HeldNode heldParent_;
  // A header change waits for the end of the manager's change.
  bool headerPending_ = false;
  // The outermost change under way has the tree's undo and change-end writes registered.
  bool registeredWithChange_ = false;
  // Every key and value in order, as the last whole walk found them; emptied by every
  // change, so that a look-up need not read the nodes again while the tree stays as walked.
  struct WalkedKeys {
    std::vector<char> keys;
    std::vector<int32_t> values;
    bool whole = false;
    // The place after the key found last: look-ups mostly come in the keys' order, or
    // step over as many keys as the look-up before did (`step`, in places).
    size_t next = 0;
    size_t step = 0;
  };
  WalkedKeys walked_;
  int32_t headerOffset_ = kNoNode;
  int32_t nodeSize_ = 0;
  OLFileSpaceManager& manager_;
  std::unique_ptr<OLDiskNodeCache> cache_;
  uint32_t cacheCapacity_;
  int32_t root_ = kNoNode;
  int32_t version_ = kVersion;
  int32_t keyCount_ = 0;
  int32_t keyLength_;
  int32_t order_;
  int32_t minimumFill_;
  int32_t flags_;
  KeyComparer comparer_;
  bool failed_ = false;
};
