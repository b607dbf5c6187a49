#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ol/collections/OLCollectableContainer.h"

// Collectables kept sorted by CompareWith in an in-memory B-tree of order 50: every node
// holds 1 to 100 items, every node but the root at least 50. Equal items are held once;
// null items are refused. The tree never owns its items.
//
// Saved as every collection is (the count, then the items in order); a restore inserts
// the items again, and fails on data that no tree can have saved: a null item or two
// equal items.
class OLBTree : public OLCollectableContainer {
 public:
  static constexpr uint16_t kClassId = 0x8003;
  static constexpr uint32_t kOrder = 50;
  static constexpr uint32_t kMaximumItems = 2 * kOrder;

  OLBTree();
  // Inserts every item of the other in order; items are shared.
  OLBTree(const OLBTree& other);
  OLBTree& operator=(const OLBTree& other);
  // Deletes the nodes, never the items.
  ~OLBTree() override;

  [[nodiscard]] OLCollectable* CreateSameKind() const override;
  [[nodiscard]] OLCollectable* CreateCopy() const override;
  uint16_t ClassId() const override;
  // The other is a B-tree with as many items, and contains every item of this one.
  // Items are matched by their order, which their hashes need not follow, so a tree
  // hashes by its class and count alone (the collections' HashValue).
  bool IsEqualTo(const OLCollectable* other) const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;

  // In ascending order.
  void ForEach(ApplyFunction function, void* userData) const override;
  void Clear() override;
  uint32_t Count() const override { return entries_; }
  OLCollectable* Find(const OLCollectable* item) const override;
  // Returns the item, or the held item equal to it (the tree unchanged).
  OLCollectable* Insert(OLCollectable* item) override;
  bool IsEmpty() const override { return entries_ == 0; }
  uint32_t CountEqual(const OLCollectable* item) const override;
  OLCollectable* Remove(const OLCollectable* item) override;

  // Number of levels, 0 when empty.
  uint32_t Height() const;

 protected:
  // The held item equal to the probe, or null.
  OLCollectable* FindItem(const OLCollectable* probe) const;
  // Takes the held item equal to the probe out of the tree and returns it, or null.
  OLCollectable* RemoveItem(const OLCollectable* probe);
  // Takes one restored item; false when the data is damaged and the restore must fail.
  [[nodiscard]] virtual bool TakeRestored(OLCollectable* item);

 private:
  struct Node {
    uint32_t count = 0;
    std::array<OLCollectable*, kMaximumItems> items{};
    // All null in a leaf; child i holds the items between item i - 1 and item i.
    std::array<std::unique_ptr<Node>, kMaximumItems + 1> children;

    bool IsLeaf() const { return children[0] == nullptr; }
  };
  // An item pushed up out of a node that split, with its new right sibling.
  struct Promotion {
    OLCollectable* item = nullptr;
    std::unique_ptr<Node> right;
  };
  enum class InsertOutcome { kAbsorbed, kPresent, kPromoted };
  enum class RemoveOutcome { kNotFound, kDone, kUnderflow };

  static uint32_t PositionOf(const Node& node, const OLCollectable* probe);
  static bool HoldsAt(const Node& node, uint32_t position, const OLCollectable* probe);
  static InsertOutcome InsertInto(Node* node, OLCollectable* item, Promotion& up, OLCollectable*& present);
  static void PlaceAt(Node& node, uint32_t position, Promotion& up);
  static void Split(Node& node, uint32_t position, Promotion& up);
  static RemoveOutcome RemoveFrom(Node& node, const OLCollectable* probe, uint32_t minimum, OLCollectable*& removed);
  static void TakeOut(Node& node, uint32_t position);
  static void Rebalance(Node& node, uint32_t child);
  static void BorrowFromLeft(Node& node, uint32_t child);
  static void BorrowFromRight(Node& node, uint32_t child);
  static void MergeWithRight(Node& node, uint32_t left);
  static void Walk(const Node* node, ApplyFunction function, void* userData);

  template <class Medium>
  void RestoreTree(Medium& medium);

  std::unique_ptr<Node> root_;
  uint32_t entries_ = 0;
};
