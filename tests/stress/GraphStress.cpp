// One constant object graph saved by every thread at once, each to a stream and a file of
// its own, and restored again: every save must give the bytes of a save made alone, and
// every restored graph must equal the original. The graph shares one object between two
// parents, so saves go through back references.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Scenarios.h"
#include "model/attributes/GDisplayStringAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"
#include "model/values/GPersistableULong.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "platform/files/CRuntimeFiles.h"

namespace stress {
namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<MPersistentObject> MakeGraph() {
  auto root = std::make_unique<MPersistentComposite>(1);
  auto* inner = new MPersistentComposite(6);
  // Added to the root and to inner below, so a save reaches this one object by two paths. Two
  // equal objects instead would leave the back references untested.
  auto* shared = new GStringAttribute("held by two parents", 9);
  root->Add(new GStringAttribute("root text", 2));
  root->Add(new GValueAttribute(42, 3));
  root->Add(new GRangeAttribute(0, 100, 5, 50, 4));
  root->Add(new GDisplayStringAttribute(5, 77, "display text", "Z410UI.DLL"));
  root->Add(shared);
  // Ids 100 to 115 keep these children apart from the small ids used in the root.
  for (int16_t i = 0; i < 16; ++i) inner->Add(new GValueAttribute(i, 100 + i));
  inner->Add(shared);
  root->Add(inner);
  auto* names = new MAssociationList();
  for (uint32_t code = 1; code <= 8; ++code) {
    names->Add(new MPersistentAssociation(new GPersistableULong(code), new GStringAttribute("name", 0), 0));
  }
  root->Add(names);
  return root;
}

template <class Out>
Bytes SaveToStream(const MPersistentObject& graph) {
  OLMemoryStreamBuf sink;
  {
    // The inner scope destroys the stream before the sink's bytes are taken, so whatever the
    // stream still writes at its end is included.
    Out out(sink);
    OLSaveObject(out, &graph);
  }
  return sink.Bytes();
}

template <class In>
std::unique_ptr<MPersistentObject> RestoreFromStream(const Bytes& bytes) {
  // Declared before the stream that reads from it, so it is destroyed after that stream.
  OLMemoryStreamBuf source(bytes);
  In in(source);
  // The restored object comes back as a raw pointer, and the caller owns it from here.
  return std::unique_ptr<MPersistentObject>(ReadPtrFromStream<MPersistentObject>(in));
}

// A file that cannot be opened gives an empty result, the same as an empty file.
Bytes ReadFile(const std::string& path) {
  Bytes bytes;
  FILE* in = plat::fopen(path.c_str(), "rb");
  if (in == nullptr) return bytes;
  // The character is held as an int so that a 0xFF byte is not mistaken for EOF.
  for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(in);
  return bytes;
}

Bytes SaveToFile(const MPersistentObject& graph, const std::string& path) {
  {
    // The scope closes the file before ReadFile opens the same path. Mode "wb+" empties the file
    // first, so no bytes of an earlier round remain behind a new save.
    OLBinaryFile file(path.c_str(), "wb+");
    OLSaveObjectToFile(file, &graph);
  }
  return ReadFile(path);
}

std::unique_ptr<MPersistentObject> RestoreFromFile(const std::string& path) {
  OLBinaryFile file(path.c_str(), "rb");
  return std::unique_ptr<MPersistentObject>(ReadPtrFromFile<MPersistentObject>(file));
}

// The saves of one graph made by one thread alone.
struct Reference {
  Bytes binary;
  Bytes text;
  Bytes file;
};

// In must read the format Out writes, and expected must come from the same Out. The restored graph
// is saved once more because that also compares the stored form, where a shared object restored as
// two copies could show.
template <class Out, class In>
void SaveAndRestoreThroughStreams(StressRun& run, const MPersistentObject& graph, const Bytes& expected,
                                  const char* kind) {
  const Bytes saved = SaveToStream<Out>(graph);
  run.Check(saved == expected, std::string(kind) + " stream save differs from the save made alone");
  std::unique_ptr<MPersistentObject> restored = RestoreFromStream<In>(saved);
  // Leaves early because the checks below dereference the restored graph.
  if (!run.Check(restored != nullptr, std::string(kind) + " stream restore failed")) return;
  run.Check(restored->IsEquivalentTo(&graph), std::string(kind) + " stream restore differs from the graph");
  run.Check(SaveToStream<Out>(*restored) == expected, std::string(kind) + " restored graph saves differently");
}

}  // namespace

void GraphStress(StressRun& run) {
  const std::unique_ptr<const MPersistentObject> graph = MakeGraph();
  // Filled before the threads start and only read by them, so it needs no lock. The graph is
  // likewise reached only through const access.
  const Reference reference{SaveToStream<OLBinaryOutStream>(*graph), SaveToStream<OLTextOutStream>(*graph),
                            SaveToFile(*graph, "C:\\graph-reference.bin")};
  run.OnAllThreads([&](int thread) {
    // A path for each thread: on a common one, a save would empty the file while another thread
    // was reading it back.
    const std::string path = "C:\\graph-" + std::to_string(thread) + ".bin";
    for (int round = 0; round < run.Iterations(); ++round) {
      SaveAndRestoreThroughStreams<OLBinaryOutStream, OLBinaryInStream>(run, *graph, reference.binary, "binary");
      SaveAndRestoreThroughStreams<OLTextOutStream, OLTextInStream>(run, *graph, reference.text, "text");
      // The computed size is compared with the file form, not with either stream form.
      run.Check(graph->RecursiveStoredSize() == reference.file.size(), "stored size differs from the file's size");
      run.Check(SaveToFile(*graph, path) == reference.file, "file save differs from the save made alone");
      std::unique_ptr<MPersistentObject> restored = RestoreFromFile(path);
      run.Check(restored != nullptr && restored->IsEquivalentTo(graph.get()), "file restore differs from the graph");
    }
  });
}

}  // namespace stress
