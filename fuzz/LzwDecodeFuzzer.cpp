// Feeds arbitrary bits to the LZW decoder, into a bounded buffer. A stream that decodes
// must encode and decode back to the same bytes; a refused one must stay within the buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GLzwCoder.h"

namespace {

// 1 << 20 is 1,048,576 bytes, the most a single input may decode to.
constexpr size_t kOutputRoom = 1 << 20;

fuzz::Bytes LzwEncoded(const std::string& text) {
  GLzwCoder coder;
  GByteInStream input(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  GByteOutStream output;
  if (!coder.Encode(input, output)) fuzz::Report("encoding a seed failed");
  return output.Bytes();
}

void WriteSeeds() {
  std::string longText;
  // The letter moves 15 places each step (7919 % 26) and the number wraps at 97, so the text
  // begins "a0p1e2" and the pairs repeat only after 26 * 97 = 2522 steps.
  for (int i = 0; i < 4000; ++i) longText += static_cast<char>('a' + (i * 7919 % 26)) + std::to_string(i % 97);
  // In LZW a run of one byte uses a code in the same step that defines it, a case the decoder must
  // handle specially.
  for (const std::string& text : {std::string(), std::string("A"), std::string(300, 'x'),
                                  std::string("page description data, page description data"), longText}) {
    fuzz::WriteSeed(LzwEncoded(text));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static runs the setup once per process, on the first input.
  static const int initialized = fuzz::Initialize(WriteSeeds);
  (void)initialized;
  GLzwCoder coder;
  GByteInStream input(std::span<const uint8_t>(data, size));
  GByteOutStream output{std::vector<uint8_t>(kOutputRoom)};
  const size_t room = output.Room();
  const bool decoded = coder.Decode(input, output);
  // Checked before the early return, so that refused streams are covered too.
  if (output.Bytes().size() != room) fuzz::Report("the decoder resized a fixed buffer");
  if (!decoded) return 0;
  // Bytes() spans the whole room, so Tell() marks where the decoded part ends. The span borrows
  // the storage of output, which must stay unchanged until the comparison.
  const std::span<const uint8_t> plain(output.Bytes().data(), output.Tell());
  GByteInStream again(plain);
  GByteOutStream packed;
  if (!coder.Encode(again, packed)) fuzz::Report("re-encoding decoded bytes failed");
  GByteInStream packedIn(packed.Bytes());
  GByteOutStream roundTrip;
  if (!coder.Decode(packedIn, roundTrip)) fuzz::Report("decoding re-encoded bytes failed");
  // With both ends given, std::equal also fails on a difference in length.
  if (!std::equal(plain.begin(), plain.end(), roundTrip.Bytes().begin(), roundTrip.Bytes().end())) {
    fuzz::Report("decoded bytes did not survive a round trip");
  }
  return 0;
}
