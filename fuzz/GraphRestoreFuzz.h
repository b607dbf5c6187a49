#pragma once
// Object-graph restore from outside data in one stream format or from a binary file;
// GraphBinaryFuzzer, GraphTextFuzzer, GraphEndianFuzzer and GraphFileFuzzer each name
// their format. Any registered class id may appear, so the restore code of every class
// is reachable.
//
// A restore that fails hands nothing back. One that succeeds is saved; the saved form
// must restore and save to the very same bytes again (a restored object whose save reads
// back differently loses data), or to as many bytes where a container orders its items
// by address. Then the graphs are deleted, so that the leak checker of
// the replay build sees anything a restore left behind.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "FuzzSupport.h"
#include "model/core/MPersistentComposite.h"
#include "model/core/MPersistentObject.h"
#include "ol/collections/OLCollectableAssociation.h"
#include "ol/collections/OLCollectableContainer.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/lists/OLSlistCollectables.h"
#include "ol/persistence/OLFactory.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLEndianInStream.h"
#include "ol/streams/OLEndianOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Z410_FUZZ_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define Z410_FUZZ_LEAK_CHECKED 1
#endif
#ifdef Z410_FUZZ_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace fuzz {

// kFile: the binary-file layout (magic first), read from a file on the simulated drive;
// the stream readers and writers below serve the other formats.
enum class GraphFormat { kBinary, kText, kEndian, kFile };

inline constexpr const char* kGraphFile = "C:\\fuzz-graph.bin";

inline std::unique_ptr<OLInStream> GraphReader(GraphFormat format, OLMemoryStreamBuf& buffer) {
  switch (format) {
    case GraphFormat::kBinary: return std::make_unique<OLBinaryInStream>(buffer);
    case GraphFormat::kText: return std::make_unique<OLTextInStream>(buffer);
    case GraphFormat::kEndian:
    case GraphFormat::kFile: break;
  }
  return std::make_unique<OLEndianInStream>(buffer);
}

inline std::unique_ptr<OLOutStream> GraphWriter(GraphFormat format, OLMemoryStreamBuf& buffer) {
  switch (format) {
    case GraphFormat::kBinary: return std::make_unique<OLBinaryOutStream>(buffer);
    case GraphFormat::kText: return std::make_unique<OLTextOutStream>(buffer);
    case GraphFormat::kEndian:
    case GraphFormat::kFile: break;
  }
  return std::make_unique<OLEndianOutStream>(buffer, OLEndianOutStream::kLittleEndian);
}

inline Bytes SavedGraphFile(const OLCollectable* root) {
  plat::remove(kGraphFile);
  {
    OLBinaryFile file(kGraphFile, "wb+");
    OLSaveObjectToFile(file, root);
    if (!file.Close()) Report("a graph could not be saved to a file");
  }
  return ReadSimulatedFile(kGraphFile);
}

inline Bytes SavedGraph(GraphFormat format, const OLCollectable* root) {
  if (format == GraphFormat::kFile) return SavedGraphFile(root);
  OLMemoryStreamBuf buffer;
  {
    std::unique_ptr<OLOutStream> stream = GraphWriter(format, buffer);
    OLSaveObject(*stream, root);
    stream->Flush();
  }
  return buffer.Bytes();
}

// False when the restore failed; `root` is then null.
inline bool RestoredGraph(GraphFormat format, const Bytes& bytes, OLCollectable*& root) {
  root = nullptr;
  bool restored = false;
  if (format == GraphFormat::kFile) {
    WriteSimulatedFile(kGraphFile, bytes.data(), bytes.size());
    OLBinaryFile file(kGraphFile, "rb");
    restored = OLTryRestoreObject(file, root);
  } else {
    OLMemoryStreamBuf buffer(bytes.data(), bytes.size());
    std::unique_ptr<OLInStream> stream = GraphReader(format, buffer);
    restored = OLTryRestoreObject(*stream, root);
  }
  if (!restored && root != nullptr) Report("a failed restore handed back an object");
  return restored;
}

// Everything reachable from a library object through containers and associations.
inline std::unordered_set<OLCollectable*> ReachableThroughContainers(OLCollectable* root) {
  std::vector<OLCollectable*> pending{root};
  std::unordered_set<OLCollectable*> seen;
  while (!pending.empty()) {
    OLCollectable* object = pending.back();
    pending.pop_back();
    if (object == nullptr || dynamic_cast<MPersistentObject*>(object) != nullptr) {
      if (object != nullptr) seen.insert(object);
      continue;
    }
    if (!seen.insert(object).second) continue;
    if (auto* container = dynamic_cast<OLCollectableContainer*>(object)) {
      container->ForEach([](OLCollectable* item, void* out) { static_cast<std::vector<OLCollectable*>*>(out)->push_back(item); },
                         &pending);
    }
    if (auto* association = dynamic_cast<OLCollectableAssociation*>(object)) {
      pending.push_back(association->Key());
      pending.push_back(association->Value());
    }
  }
  return seen;
}

// Whether deleting the object frees nothing else: the library's containers and
// associations hold their items without owning them.
inline bool OwnsNothing(OLCollectable* object) {
  return dynamic_cast<OLCollectableContainer*>(object) != nullptr ||
         dynamic_cast<OLCollectableAssociation*>(object) != nullptr;
}

// Any other root owns what it restored (a model object its children, a record proxy its
// counted composite) and is deleted as a whole. Everything reachable from a container or
// an association root is gathered, and the containers and associations among it deleted
// once each. The other objects reached may own one another, or hold counted references
// to each other, so they are left to the leak checker's ignore list rather than risk
// freeing one twice.
inline void DeleteGraph(OLCollectable* root) {
  if (root == nullptr) return;
  if (!OwnsNothing(root)) {
    delete root;
    return;
  }
  for (OLCollectable* object : ReachableThroughContainers(root)) {
    if (OwnsNothing(object)) {
      delete object;
    } else {
#ifdef Z410_FUZZ_LEAK_CHECKED
      __lsan_ignore_object(object);
#endif
    }
  }
}

// Hash tables, sets and trees of the library order some objects by address (a hash table
// the plain collectables, which hash by address; a tree the model objects, which order by
// it), so a restored copy may save its items in another order; only lists keep the order
// of their items.
inline bool SavesInAddressOrder(OLCollectable* root) {
  if (root == nullptr || dynamic_cast<MPersistentObject*>(root) != nullptr) return false;
  for (OLCollectable* object : ReachableThroughContainers(root)) {
    if (dynamic_cast<OLCollectableContainer*>(object) != nullptr && dynamic_cast<OLSlistCollectables*>(object) == nullptr)
      return true;
  }
  return false;
}

// How many objects of each class a graph holds, through its containers: what a save in
// another order keeps. Its bytes may differ, and not only in order: a shared object is
// written whole where it comes first, and the back references to it, whose indices count
// the objects before, take other widths in a text stream.
inline std::map<uint16_t, size_t> ClassCensus(OLCollectable* root) {
  std::map<uint16_t, size_t> census;
  for (OLCollectable* object : ReachableThroughContainers(root)) ++census[object->ClassId()];
  return census;
}

using GraphPointer = std::unique_ptr<OLCollectable, decltype(&DeleteGraph)>;

inline int FuzzGraphRestore(GraphFormat format, const uint8_t* data, size_t size) {
  OLCollectable* restored = nullptr;
  if (!RestoredGraph(format, Bytes(data, data + size), restored)) return 0;
  const GraphPointer first(restored, &DeleteGraph);
  const Bytes saved = SavedGraph(format, first.get());
  OLCollectable* again = nullptr;
  if (!RestoredGraph(format, saved, again)) {
    // A collection that saves in hash order may write an object before the one that holds
    // it and reach the holder first through a plain reference: the holder then names the
    // object while its frame is still open, which the restore refuses (no object is held
    // before it is read whole). Any other save must restore.
    if (!SavesInAddressOrder(first.get())) Report("the save of a restored graph does not restore");
    return 0;
  }
  const GraphPointer second(again, &DeleteGraph);
  const Bytes savedAgain = SavedGraph(format, second.get());
  const bool reordered = SavesInAddressOrder(first.get()) && ClassCensus(first.get()) == ClassCensus(second.get());
  if (savedAgain != saved && !reordered) Report("a restored graph changes when saved and restored again");
  return 0;
}

// Seeds: graphs of default-made objects of every registered class, a few classes per
// graph, in lists that also hold a back reference and the nil object; and a model
// composite owning children of different kinds.
inline void WriteGraphSeeds(GraphFormat format) {
  std::vector<std::unique_ptr<OLCollectable>> made;
  for (uint32_t id = 0; id <= 0xFFFF; ++id) {
    if (OLFactoryInstance()->CreateFunctionFor(static_cast<uint16_t>(id)) == nullptr) continue;
    if (OLCollectable* object = OLFactoryCreate(static_cast<uint16_t>(id))) made.emplace_back(object);
  }
  constexpr size_t kClassesPerSeed = 12;
  for (size_t first = 0; first < made.size(); first += kClassesPerSeed) {
    OLSlistCollectables list;
    for (size_t i = first; i < made.size() && i < first + kClassesPerSeed; ++i) list.Append(made[i].get());
    list.Append(made[first].get());
    list.Append(nullptr);
    WriteSeed(SavedGraph(format, &list));
    list.Clear();
  }
  MPersistentComposite composite(7);
  for (size_t i = 0, children = 0; i < made.size() && children < 6; i += 7) {
    auto* persistent = dynamic_cast<MPersistentObject*>(made[i].get());
    if (persistent == nullptr || persistent->AsComposite() != nullptr) continue;
    composite.Add(persistent->CreateCopy());
    ++children;
  }
  WriteSeed(SavedGraph(format, &composite));
}

}  // namespace fuzz
