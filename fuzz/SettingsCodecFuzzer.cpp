// Feeds arbitrary compact settings streams to the codec's decoder in both forms, against a
// small set of defaults. A decoded tree must encode again; what it encodes must decode.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/codec/GSettingsCodec.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace {

GAttributeComposite* Holding(GAttributeComposite* composite, std::initializer_list<MPersistentObject*> children) {
  for (MPersistentObject* child : children) composite->Add(child);
  return composite;
}

std::unique_ptr<GAttributeComposite> Defaults() {
  return std::unique_ptr<GAttributeComposite>(Holding(
      new GAttributeComposite(360),
      {new GValueAttribute(1, 291), new GValueAttribute(1, 265), new GRangeAttribute(25, 400, 1, 100, 500),
       new GStringAttribute("", 376), Holding(new GAttributeComposite(701), {new GStringAttribute("Plain", 1)}),
       Holding(new GState(283), {new GValueAttribute(0, 0x40000001)}),
       Holding(new GAttributeComposite(378), {new GValueAttribute(0, 379)}),
       Holding(new GAttributeComposite(63), {new GValueAttribute(5, 64)})}));
}

fuzz::Bytes Encoded(const MPersistentObject& tree, int mode) {
  GSettingsCodec codec;
  GByteOutStream out;
  (void)codec.Encode(tree, out, mode);
  return out.Bytes();
}

void WriteSeeds() {
  std::unique_ptr<GAttributeComposite> settings = Defaults();
  fuzz::WriteSeed(Encoded(*settings, 0));
  fuzz::WriteSeed(Encoded(*settings, 1));
  settings->Add(new GValueAttribute(-1, 291));
  settings->Add(new GStringAttribute("Quarterly report", 376));
  settings->Add(new GValueAttribute(7, 4242));
  fuzz::WriteSeed(Encoded(*settings, 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = fuzz::Initialize(WriteSeeds);
  (void)initialized;
  for (int mode : {GSettingsCodec::kForm16, GSettingsCodec::kForm32}) {
    GSettingsCodec codec;
    GByteInStream in(std::span<const uint8_t>(data, size));
    std::unique_ptr<MPersistentObject> tree = codec.Decode(in, Defaults, mode);
    if (!tree) continue;
    GByteOutStream out;
    if (!codec.Encode(*tree, out, mode)) fuzz::Report("a decoded tree did not encode");
    GByteInStream again(out.Bytes());
    if (!codec.Decode(again, Defaults, mode)) fuzz::Report("an encoded tree did not decode");
  }
  return 0;
}
