#include "settings/coders/GZlibCoder.h"

#include <zlib.h>

#include <span>
#include <vector>

#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace {

std::vector<uint8_t> ReadWhole(GByteInStream& input) {
  std::vector<uint8_t> bytes(input.Size());
  if (!input.Seek(0)) return {};
  bytes.resize(input.Read(bytes.data(), bytes.size()));
  return bytes;
}

// Writes at the start of the output when the bytes fit its room; false otherwise.
bool WriteAtStartIfRoom(GByteOutStream& output, std::span<const uint8_t> bytes) {
  if (bytes.size() > output.Room()) return false;
  return output.Seek(0) && output.Write(bytes);
}

}  // namespace

bool GZlibCoder::Compress(GByteInStream& input, GByteOutStream& output) {
  const std::vector<uint8_t> plain = ReadWhole(input);
  std::vector<uint8_t> packed(plain.size());
  uLongf packedSize = static_cast<uLongf>(packed.size());
  if (compress2(packed.data(), &packedSize, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    return false;
  }
  (void)WriteAtStartIfRoom(output, std::span<const uint8_t>(packed.data(), packedSize));
  return true;
}

bool GZlibCoder::Decompress(GByteInStream& input, GByteOutStream& output) {
  const std::vector<uint8_t> packed = ReadWhole(input);
  std::vector<uint8_t> plain(kInflateLimit);
  uLongf plainSize = static_cast<uLongf>(plain.size());
  if (uncompress(plain.data(), &plainSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) return false;
  return WriteAtStartIfRoom(output, std::span<const uint8_t>(plain.data(), plainSize));
}
