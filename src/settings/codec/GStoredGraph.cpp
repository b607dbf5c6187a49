/*
 * Saves an object graph to bytes and restores one from the middle of a larger stream. Restore lets
 * the library parse a view of the unread bytes and only then advances the caller's stream by the
 * amount the library consumed, so an earlier failure leaves its position alone.
 */
#include "settings/codec/GStoredGraph.h"

#include "model/core/MPersistentObject.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "settings/coders/GByteInStream.h"

std::vector<uint8_t> GStoredGraph::Save(const MPersistentObject& object) {
  OLMemoryStreamBuf buffer;
  OLBinaryOutStream stream(buffer);
  OLSaveObject(stream, &object);
  if (!stream.IsGood()) return {};
  return buffer.Bytes();
}

std::unique_ptr<MPersistentObject> GStoredGraph::Restore(GByteInStream& in, OLRestoreAcceptFunction accept) {
  const std::span<const uint8_t> rest = in.Rest();
  OLMemoryStreamBuf buffer(rest.data(), rest.size());
  OLBinaryInStream stream(buffer);
  OLCollectable* restored = nullptr;
  if (!OLTryRestoreObject(stream, restored, accept)) return nullptr;
  // A nil object and a root of another class both end here as null; the latter is still owned by
  // the raw pointer and has to be deleted through it.
  std::unique_ptr<MPersistentObject> object(dynamic_cast<MPersistentObject*>(restored));
  if (!object) {
    delete restored;
    return nullptr;
  }
  if (!in.Seek(in.Tell() + buffer.ReadPosition())) return nullptr;
  return object;
}
