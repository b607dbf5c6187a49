#pragma once
// Stored object graphs written byte by byte, for restores of data no save would make.

#include <cstdint>
#include <initializer_list>

#include "GraphTestClasses.h"
#include "OrderedLeaf.h"
#include "StreamTestSupport.h"
#include "ol/collections/OLBTree.h"
#include "ol/collections/OLBTreeDictionary.h"
#include "ol/collections/OLCollectableAssociation.h"

namespace ol::test {

// Builds stored graphs for either medium: virtual streams frame an object with ':' id
// '{' ... '}' and a back reference with '@'; files write the id alone and 0xFFFF.
class GraphWriter {
 public:
  explicit GraphWriter(bool file) : file_(file) {}

  Bytes Root(const Bytes& object) const { return file_ ? Join({{0x88, 0x88, 0x00, 0x00}, object}) : object; }
  Bytes New(uint16_t classId, std::initializer_list<Bytes> contents) const {
    Bytes id = {static_cast<uint8_t>(classId), static_cast<uint8_t>(classId >> 8)};
    Bytes body = Join(contents);
    return file_ ? Join({id, body}) : Join({{':'}, id, {'{'}, body, {'}'}});
  }
  Bytes Ref(int32_t index) const {
    return Join({file_ ? Bytes{0xFF, 0xFF} : Bytes{'@'}, U32(static_cast<uint32_t>(index))});
  }
  Bytes Nil() const { return Ref(0); }
  Bytes Leaf(int32_t value) const { return New(OrderedLeaf::kClassId, {U32(static_cast<uint32_t>(value))}); }
  // A collection of the class saying it holds `count` items, followed by the items.
  Bytes Collection(uint16_t classId, uint32_t count, std::initializer_list<Bytes> items) const {
    return New(classId, {U32(count), Join(items)});
  }
  Bytes Tree(uint32_t count, std::initializer_list<Bytes> items) const {
    return Collection(OLBTree::kClassId, count, items);
  }
  Bytes Dictionary(uint32_t count, std::initializer_list<Bytes> items) const {
    return Collection(OLBTreeDictionary::kClassId, count, items);
  }
  Bytes Pair(const Bytes& key, const Bytes& value) const {
    return New(OLCollectableAssociation::kClassId, {key, value});
  }
  // A test node holding the given children.
  Bytes Holder(std::initializer_list<Bytes> children) const {
    return New(Node::kClassId, {U32(0), U32(static_cast<uint32_t>(children.size())), Join(children)});
  }

  static Bytes U32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
  }

  static Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }

 private:
  bool file_;
};

}  // namespace ol::test
