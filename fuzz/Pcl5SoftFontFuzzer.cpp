// The PCL 5 writer's soft-font headers and character records built from font tables it
// did not make (a font file's head, PCLT and OS/2 tables and glyph data). Input: byte 0
// bit 0 chooses a universal printer; bytes 1 to 3 the lengths of head, PCLT and OS/2
// (each times 2), taken from the rest in that order; what remains is a glyph's data.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "FuzzSupport.h"
#include "writers/pcl5/fonts/Pcl5SoftFontData.h"

namespace {

fuzz::Bytes Pcl5FuzzHead() {
  fuzz::Bytes head(54, 0);
  head[18] = 0x08;  // unitsPerEm 2048
  head[40] = 0x07;  // xMax
  head[42] = 0x07;  // yMax
  return head;
}

void WriteSeeds() {
  for (uint8_t universal : {0, 1}) {
    fuzz::Bytes seed{universal, 27, 27, 48};
    const fuzz::Bytes head = Pcl5FuzzHead();
    seed.insert(seed.end(), head.begin(), head.end());
    seed.insert(seed.end(), 54, 0x11);  // PCLT
    seed.insert(seed.end(), 96, 0x22);  // OS/2
    const fuzz::Bytes glyph = {0, 1, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0, 1, 0x10};
    seed.insert(seed.end(), glyph.begin(), glyph.end());
    fuzz::WriteSeed(seed);
  }
  fuzz::WriteSeed({1, 5, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // head cut short
}

std::vector<uint8_t> Pcl5FuzzTake(const uint8_t*& at, const uint8_t* end, size_t length) {
  const size_t count = std::min(length, static_cast<size_t>(end - at));
  std::vector<uint8_t> bytes(at, at + count);
  at += count;
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t* at = data + 4;
  const uint8_t* end = data + size;
  pcl5font::TrueTypeHeaderInput input;
  input.universal = (data[0] & 1) != 0;
  for (const char* tag : pcl5font::TrueTypeDirectoryOrder()) input.tables.push_back({tag, {}});
  input.tables[3].bytes = Pcl5FuzzTake(at, end, size_t{data[1]} * 2);
  input.tables[4].bytes = {1, 2, 3};
  input.tables[5].bytes = {4, 5};
  input.tables[6].bytes = {6};
  input.pclt = Pcl5FuzzTake(at, end, size_t{data[2]} * 2);
  input.os2 = Pcl5FuzzTake(at, end, size_t{data[3]} * 2);
  input.name = std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 20));
  const std::vector<uint8_t> header = pcl5font::MakeTrueTypeHeader(input);
  if (!header.empty()) {
    if (header.size() < 72 + 4) fuzz::Report("a header shorter than its fixed part");
    if (std::accumulate(header.begin() + 64, header.end(), 0u) % 256 != 0) fuzz::Report("header checksum");
  } else if (input.tables[3].bytes.size() >= 54) {
    fuzz::Report("a font with a whole head table got no header");
  }
  const std::vector<uint8_t> record = pcl5font::TrueTypeCharacterRecord(7, std::span<const uint8_t>(at, end));
  const size_t glyphBytes = static_cast<size_t>(end - at);
  if (record.size() != (glyphBytes > 0xFFFF - 4 ? 0 : glyphBytes) + 10) fuzz::Report("a record of the wrong length");
  return 0;
}
