// Restores the TrueType table cache, the glyph cache or a glyph cache node from outside
// data. The first input byte picks the medium (binary file, binary stream, text stream or
// endian-tagged stream); the rest is the stored object, which must be one of the three
// classes. A restore that fails hands nothing back; one that succeeds is saved, and the
// saved form must restore and save to the very same bytes again.

#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "GraphRestoreFuzz.h"
#include "writers/fonts/GGlyphCache.h"
#include "writers/fonts/GGlyphCacheNode.h"
#include "writers/fonts/GTTTableCache.h"

namespace {

using fuzz::Bytes;
using fuzz::GraphFormat;

constexpr GraphFormat kFormats[] = {GraphFormat::kFile, GraphFormat::kBinary, GraphFormat::kText, GraphFormat::kEndian};

bool IsFontCache(const OLCollectable* object) {
  if (object == nullptr) return false;
  const uint16_t id = object->ClassId();
  return id == GTTTableCache::kClassId || id == GGlyphCache::kClassId || id == GGlyphCacheNode::kClassId;
}

std::unique_ptr<MPersistentObject> RestoredCache(GraphFormat format, const Bytes& bytes) {
  OLCollectable* object = nullptr;
  bool restored = false;
  if (format == GraphFormat::kFile) {
    fuzz::WriteSimulatedFile(fuzz::kGraphFile, bytes.data(), bytes.size());
    OLBinaryFile file(fuzz::kGraphFile, "rb");
    restored = OLTryRestoreObject(file, object, &IsFontCache);
  } else {
    OLMemoryStreamBuf buffer(bytes.data(), bytes.size());
    std::unique_ptr<OLInStream> stream = fuzz::GraphReader(format, buffer);
    restored = OLTryRestoreObject(*stream, object, &IsFontCache);
  }
  if (!restored) {
    if (object != nullptr) fuzz::Report("a failed restore handed an object back");
    return nullptr;
  }
  return std::unique_ptr<MPersistentObject>(static_cast<MPersistentObject*>(object));
}

std::unique_ptr<GDataBlock> Block(std::initializer_list<uint8_t> bytes) {
  auto* data = new uint8_t[bytes.size()];
  std::copy(bytes.begin(), bytes.end(), data);
  return std::make_unique<GDataBlock>(data, static_cast<uint32_t>(bytes.size()), 1);
}

// Seeds: each class empty and filled, in every medium.
void WriteSeeds() {
  GTTTableCache tables;
  tables.Put(0, Block({1, 2, 3, 4}));
  tables.Put(3, nullptr);
  tables.Put(25, Block({9}));
  GGlyphCache glyphs;
  glyphs.Put(0, std::make_unique<GGlyphCacheNode>(Block({1, 2}), Block({3})));
  glyphs.Put(0x1234, std::make_unique<GGlyphCacheNode>(nullptr, Block({5, 6})));
  glyphs.Put(0xFFFF, std::make_unique<GGlyphCacheNode>(Block({7}), nullptr));
  GGlyphCacheNode node(Block({1}), Block({2, 3}));
  const GTTTableCache emptyTables;
  const GGlyphCache emptyGlyphs;
  for (uint8_t selector = 0; selector < 4; ++selector) {
    for (const MPersistentObject* object : {static_cast<const MPersistentObject*>(&tables),
                                            static_cast<const MPersistentObject*>(&glyphs),
                                            static_cast<const MPersistentObject*>(&node),
                                            static_cast<const MPersistentObject*>(&emptyTables),
                                            static_cast<const MPersistentObject*>(&emptyGlyphs)}) {
      Bytes seed{selector};
      const Bytes saved = fuzz::SavedGraph(kFormats[selector], object);
      seed.insert(seed.end(), saved.begin(), saved.end());
      fuzz::WriteSeed(seed);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::TreatSlowInputsAsFindings(argc, argv);
  return fuzz::Initialize(&WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const GraphFormat format = kFormats[data[0] % 4];
  std::unique_ptr<MPersistentObject> first = RestoredCache(format, Bytes(data + 1, data + size));
  if (first == nullptr) return 0;
  const Bytes saved = fuzz::SavedGraph(format, first.get());
  std::unique_ptr<MPersistentObject> second = RestoredCache(format, saved);
  if (second == nullptr) fuzz::Report("the save of a restored cache does not restore");
  if (fuzz::SavedGraph(format, second.get()) != saved) fuzz::Report("a restored cache changes when saved and restored again");
  if (!second->IsEquivalentTo(first.get())) fuzz::Report("a restored cache is not equivalent to its own save");
  return 0;
}
