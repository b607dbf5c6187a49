#pragma once
// Round trips of model objects through the virtual streams.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/core/MPersistentObject.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"

namespace model::test {

using ObjectMaker = std::function<MPersistentObject*()>;

// Saves the object through an Out stream into memory and reads it back through an In
// stream; null when the restore failed.
template <class Out, class In>
MPersistentObject* StreamRoundTrip(const MPersistentObject* object) {
  OLMemoryStreamBuf sink;
  {
    Out out(sink);
    OLSaveObject(out, object);
  }
  OLMemoryStreamBuf source(sink.Bytes());
  In in(source);
  return ReadPtrFromStream<MPersistentObject>(in);
}

// Saves any collectable through a binary stream into memory and reads it back; null when
// the restore failed.
inline std::unique_ptr<OLCollectable> BinaryStreamRoundTrip(const OLCollectable& object) {
  OLMemoryStreamBuf sink;
  {
    OLBinaryOutStream out(sink);
    OLSaveObject(out, &object);
  }
  OLMemoryStreamBuf source(sink.Bytes());
  OLBinaryInStream in(source);
  OLCollectable* restored = nullptr;
  if (!OLTryRestoreObject(in, restored)) return nullptr;
  return std::unique_ptr<OLCollectable>(restored);
}

// Every made object comes back equivalent through both the binary and the text stream.
inline void ExpectRoundTripsThroughBinaryAndTextStreams(const std::vector<ObjectMaker>& makers) {
  for (const auto& make : makers) {
    std::unique_ptr<MPersistentObject> object(make());
    SCOPED_TRACE(object->ClassId());
    std::unique_ptr<MPersistentObject> binary(StreamRoundTrip<OLBinaryOutStream, OLBinaryInStream>(object.get()));
    ASSERT_NE(binary, nullptr);
    EXPECT_TRUE(binary->IsEquivalentTo(object.get()));
    std::unique_ptr<MPersistentObject> text(StreamRoundTrip<OLTextOutStream, OLTextInStream>(object.get()));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsEquivalentTo(object.get()));
  }
}

}  // namespace model::test
