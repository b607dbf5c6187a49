// Narrow and wide string restore from each stream format and from a binary file.
// Input: byte 0 chooses: bits 0-1 the medium (binary, text or endian-tagged stream,
// binary file), bit 2 the stream's version flag (counted runs or plain arrays), bit 3
// wide strings, bit 4 a counted run read into a small buffer first, whose size is
// 1 + byte 1 % 32. Strings are then restored one after another until one fails.
//
// A failed restore leaves the string as it was; a restored string holds no character
// the data did not carry; what was restored saves on the same medium and restores to
// the same characters.

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "FuzzSupport.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLEndianInStream.h"
#include "ol/streams/OLEndianOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"

namespace {

using fuzz::Bytes;

enum Medium { kBinary, kText, kEndian, kFile };

struct Mode {
  Medium medium;
  int version;
  bool wide;
  bool counted;
  size_t countedSize;
};

constexpr int kMostStrings = 16;
const char* const kScratch = "C:\\fuzz-strings.bin";

std::unique_ptr<OLInStream> Reader(Medium medium, OLMemoryStreamBuf& buffer) {
  switch (medium) {
    case kBinary: return std::make_unique<OLBinaryInStream>(buffer);
    case kText: return std::make_unique<OLTextInStream>(buffer);
    default: return std::make_unique<OLEndianInStream>(buffer);
  }
}

std::unique_ptr<OLOutStream> Writer(Medium medium, OLMemoryStreamBuf& buffer) {
  switch (medium) {
    case kBinary: return std::make_unique<OLBinaryOutStream>(buffer);
    case kText: return std::make_unique<OLTextOutStream>(buffer);
    default: return std::make_unique<OLEndianOutStream>(buffer, OLEndianOutStream::kLittleEndian);
  }
}

template <class String>
String Placeholder() {
  if constexpr (std::is_same_v<String, OLWString>) {
    return OLWString(u"old");
  } else {
    return OLCString("old");
  }
}

template <class String>
bool Same(const String& a, const String& b) {
  return a.Length() == b.Length() &&
         (a.Length() == 0 || std::memcmp(a.Data(), b.Data(), a.Length() * sizeof(*a.Data())) == 0);
}

template <class String>
Bytes Saved(const Mode& mode, const std::vector<String>& strings) {
  if (mode.medium == kFile) {
    plat::remove(kScratch);
    {
      OLBinaryFile file(kScratch, "wb+");
      for (const String& s : strings) s.SaveToFile(file);
    }
    return fuzz::ReadSimulatedFile(kScratch);
  }
  OLMemoryStreamBuf buffer;
  {
    std::unique_ptr<OLOutStream> out = Writer(mode.medium, buffer);
    out->SetVersion(mode.version);
    for (const String& s : strings) s.SaveToStream(*out);
    out->Flush();
  }
  return buffer.Bytes();
}

void ReadCountedRun(OLInStream& in, size_t size) {
  std::vector<char> small(size + 1, '\x7F');
  in.GetCountedChars(small.data(), size);
  if (std::memchr(small.data(), 0, size) == nullptr) fuzz::Report("a counted run not ended by a NUL");
  if (small[size] != '\x7F') fuzz::Report("a counted run written past its buffer");
  if (in.CountedCharsStored() >= size) fuzz::Report("a counted run stored more characters than fit");
}

// Restores one string; false (and the string unchanged) when the data failed.
template <class String>
bool RestoredOne(OLInStream* in, OLBinaryFile* file, String& s) {
  const String before = s;
  const bool restored = file != nullptr ? s.RestoreFromFile(*file) : (s.RestoreFromStream(*in), in->IsGood());
  if (!restored && !Same(s, before)) fuzz::Report("a failed string restore changed the string");
  return restored;
}

template <class String>
std::vector<String> Restored(const Mode& mode, const Bytes& bytes, bool counted) {
  std::vector<String> strings;
  std::unique_ptr<OLBinaryFile> file;
  OLMemoryStreamBuf buffer(bytes.data(), bytes.size());
  std::unique_ptr<OLInStream> in;
  if (mode.medium == kFile) {
    fuzz::WriteSimulatedFile(kScratch, bytes.data(), bytes.size());
    file = std::make_unique<OLBinaryFile>(kScratch, "rb");
  } else {
    in = Reader(mode.medium, buffer);
    in->SetVersion(mode.version);
    if (counted) ReadCountedRun(*in, mode.countedSize);
  }
  for (int i = 0; i < kMostStrings; ++i) {
    String s = Placeholder<String>();
    if (!RestoredOne(in.get(), file.get(), s)) break;
    // Every character came from the data: a longer string was made up by the restore.
    if (s.Length() > bytes.size()) fuzz::Report("a restored string is longer than the data it came from");
    strings.push_back(s);
  }
  return strings;
}

template <class String>
void Exercise(const Mode& mode, const Bytes& bytes) {
  const std::vector<String> strings = Restored<String>(mode, bytes, mode.counted);
  if (strings.empty()) return;
  const std::vector<String> again = Restored<String>(mode, Saved(mode, strings), false);
  if (again.size() != strings.size()) fuzz::Report("saved strings do not restore");
  for (size_t i = 0; i < strings.size(); ++i) {
    if (!Same(strings[i], again[i])) fuzz::Report("a string changed when saved and restored");
  }
}

void WriteSeeds() {
  const std::vector<OLCString> narrow = {OLCString("Hello"), OLCString(""), OLCString("a \"quoted\"\n\\ text", 17),
                                         OLCString("nul\0inside", 10)};
  const std::vector<OLWString> wide = {OLWString(u"Caf\u00E9 \u65E5\u672C \U0001F5A8"), OLWString(u""),
                                       OLWString(u"plain")};
  for (int medium = kBinary; medium <= kFile; ++medium) {
    for (int version = 0; version < 2; ++version) {
      for (int isWide = 0; isWide < 2; ++isWide) {
        if (medium == kFile && version == 0) continue;  // a file has no version flag
        const Mode mode{static_cast<Medium>(medium), version, isWide != 0, false, 0};
        Bytes seed = {static_cast<uint8_t>(medium | version << 2 | isWide << 3), 8};
        const Bytes body = isWide ? Saved(mode, wide) : Saved(mode, narrow);
        seed.insert(seed.end(), body.begin(), body.end());
        fuzz::WriteSeed(seed);
        if (!isWide && medium != kFile) {
          seed[0] |= 0x10;
          fuzz::WriteSeed(seed);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool wide = (data[0] & 8) != 0;
  const Mode mode{static_cast<Medium>(data[0] & 3), (data[0] >> 2) & 1, wide, (data[0] & 0x10) != 0 && !wide,
                  size_t{1} + data[1] % 32};
  const Bytes bytes(data + 2, data + size);
  if (wide) {
    Exercise<OLWString>(mode, bytes);
  } else {
    Exercise<OLCString>(mode, bytes);
  }
  return 0;
}
