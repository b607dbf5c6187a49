// Runs a template from the input through the PCL command-template interpreter, once into
// a buffer and once into a small stream. Input: 32 bytes of registers A to H (32-bit,
// little-endian), then the template. Both runs must agree, a failed run must write
// nothing, and the output must stay within the interpreter's bound.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "FuzzSupport.h"
#include "writers/pcl5/GPclTemplate.h"
#include "writers/pcl5/PclStream.h"

namespace {

// The leading bytes fill the registers and everything after them, even nothing, is the template.
// One interpreter, set up once, runs first into a marked buffer and then into a stream whose
// flushes a sink collects. Status, count and bytes of the two runs are then compared, so the
// buffer run is the reference for the stream run.
constexpr size_t kRegisterBytes = 4 * GPclTemplate::kRegisterCount;

class CollectingSink : public XLStreamSink {
 public:
  uint32_t Flush(XLStream* stream, uint32_t, const uint8_t* buffer, int32_t count) override {
    // The check comes before the copy because a bad count would make the insert read outside the
    // stream's buffer.
    if (count < 0 || count > stream->bufferSize) fuzz::Report("a flush outside the stream buffer");
    bytes.insert(bytes.end(), buffer, buffer + count);
    return 0;
  }
  fuzz::Bytes bytes;
};

fuzz::Bytes Seed(std::initializer_list<int32_t> registers, std::string_view text) {
  fuzz::Bytes seed(kRegisterBytes, 0);
  size_t at = 0;
  // Registers not listed stay zero. 600 (0x258) is stored as 58 02 00 00. The list may hold at
  // most kRegisterCount values, since nothing here stops at the end of the register block.
  for (int32_t value : registers) {
    for (int i = 0; i < 4; ++i) seed[at++] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  }
  seed.insert(seed.end(), text.begin(), text.end());
  return seed;
}

void WriteSeeds() {
  fuzz::WriteSeed(Seed({1}, "#1B&l%fA%A0O"));
  fuzz::WriteSeed(Seed({600}, "#1BE#1B&u%fA%A0D#1B*t%fA%A0R"));
  fuzz::WriteSeed(Seed({10000, 0, 0, 0, 0, 3}, "SC%fE%A0,%fA 20000/%F7,%fF%A0,-%fB 20000/%F7,2"));
  fuzz::WriteSeed(Seed({1200}, "%f25 2/A+25/i25*100/%F2;%f12000 25 2/A+25/i25*/%F2"));
  fuzz::WriteSeed(Seed({301, 0, 600}, "%fA720*C+1-C/%A3 PW%fA24/1 1000/+%F3"));
  fuzz::WriteSeed(Seed({10, -3, 100}, "PE%fA%G0%fB%G0%fC%G1%fA%I2%fB%H0%fC%X4"));
  fuzz::WriteSeed(Seed({1, 0}, "<%iA%sa%iB%sb%eB%E%ex%iB%sy%ez%E%E>%%%0%B%A0%77%I2"));
  fuzz::WriteSeed(Seed({}, "%f1 2<%A0%f2 2=%A0%f1 2>%A0%f0!%A0%f3!%A0%f7 2/i%A0%f1 0/%A0"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kRegisterBytes) return 0;
  GPclTemplate interpreter;
  for (size_t r = 0; r < GPclTemplate::kRegisterCount; ++r) {
    uint32_t value = 0;
    // Copying avoids a misaligned read. It takes the host's byte order, so it matches Seed only on
    // a little-endian machine.
    std::memcpy(&value, data + 4 * r, 4);
    interpreter.SetRegister(r, static_cast<int32_t>(value));
  }
  interpreter.SetTemplate(std::string_view(reinterpret_cast<const char*>(data) + kRegisterBytes, size - kRegisterBytes));

  // The fill makes stray writes visible: after a failed run every byte must still be 0xA5.
  fuzz::Bytes buffer(GPclTemplate::kMaxOutput, 0xA5);
  const PclTemplateResult toBuffer = interpreter.RunToBuffer(buffer);
  const bool ok = toBuffer.status == PclTemplateStatus::kOk;
  if (toBuffer.count < 0 || static_cast<size_t>(toBuffer.count) > GPclTemplate::kMaxOutput)
    fuzz::Report("a count beyond the bound");
  if (!ok && (toBuffer.count != 0 || buffer != fuzz::Bytes(GPclTemplate::kMaxOutput, 0xA5)))
    fuzz::Report("a failed run wrote into the buffer");

  CollectingSink sink;
  XLStreamPtr stream = PclStreamCreate(7, &sink, 0);
  if (!stream) fuzz::Report("no stream");
  interpreter.SetStream(stream.get());
  // Registers and template are not set again, so state left behind by the first run would show up
  // as a disagreement.
  const PclTemplateResult toStream = interpreter.RunToStream();
  // Bytes still held by the stream have not reached the sink, so the flush must precede the
  // comparison.
  PclStreamFlush(stream.get());
  if (toStream.status != toBuffer.status || toStream.count != toBuffer.count) fuzz::Report("the two runs disagree");
  // After a failed run the expected range is empty, so the sink must have received nothing.
  if (sink.bytes != fuzz::Bytes(buffer.begin(), buffer.begin() + (ok ? toBuffer.count : 0)))
    fuzz::Report("the stream got other bytes than the buffer");
  return 0;
}
