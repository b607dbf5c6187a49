#pragma once
// Helpers of the compact settings codec's tests: trees built in one expression, streams
// with their marker, and the codec's two operations on bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/codec/GSettingsCodec.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace codec_test {

using Bytes = std::vector<uint8_t>;

inline GAttributeComposite* Composite(int32_t id, std::initializer_list<MPersistentObject*> children) {
  auto* composite = new GAttributeComposite(id);
  for (MPersistentObject* child : children) composite->Add(child);
  return composite;
}

// The 20 marker bytes, then the record.
inline Bytes Marked(const Bytes& record) {
  Bytes bytes(20, 115);
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

inline Bytes Encoded(const MPersistentObject& tree, int mode, bool expectComplete = true) {
  GSettingsCodec codec;
  GByteOutStream out;
  EXPECT_EQ(codec.Encode(tree, out, mode), expectComplete);
  return out.Bytes();
}

inline std::unique_ptr<MPersistentObject> Decoded(const Bytes& bytes, const GSettingsCodec::DocumentSettingsFactory& defaults,
                                                  int mode) {
  GSettingsCodec codec;
  GByteInStream in(bytes);
  return codec.Decode(in, defaults, mode);
}

inline int16_t ValueOf(MPersistentObject& tree, int32_t id) {
  auto* value = dynamic_cast<GValueAttribute*>(tree.FindById(id));
  return value != nullptr ? value->Value() : int16_t{-9999};
}

}  // namespace codec_test
