#pragma once
// Saving to and restoring from every medium of the object-graph persistence: the three
// stream formats over memory, and binary files.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "StreamTestSupport.h"
#include "ol/OLBinaryFile.h"
#include "ol/OLBinaryInStream.h"
#include "ol/OLBinaryOutStream.h"
#include "ol/OLEndianInStream.h"
#include "ol/OLEndianOutStream.h"
#include "ol/OLMemoryStreamBuf.h"
#include "ol/OLPersistence.h"
#include "ol/OLTextInStream.h"
#include "ol/OLTextOutStream.h"

namespace ol::test {

enum class Format { kBinary, kText, kEndian };

inline const char* NameOf(Format format) {
  switch (format) {
    case Format::kBinary:
      return "Binary";
    case Format::kText:
      return "Text";
    case Format::kEndian:
      return "Endian";
  }
  return "?";
}

inline std::unique_ptr<OLOutStream> OutStreamOn(Format format, OLMemoryStreamBuf& buffer) {
  switch (format) {
    case Format::kBinary:
      return std::make_unique<OLBinaryOutStream>(buffer);
    case Format::kText:
      return std::make_unique<OLTextOutStream>(buffer);
    case Format::kEndian:
      return std::make_unique<OLEndianOutStream>(buffer, OLEndianOutStream::kLittleEndian);
  }
  return nullptr;
}

inline std::unique_ptr<OLInStream> InStreamOn(Format format, OLMemoryStreamBuf& buffer) {
  switch (format) {
    case Format::kBinary:
      return std::make_unique<OLBinaryInStream>(buffer);
    case Format::kText:
      return std::make_unique<OLTextInStream>(buffer);
    case Format::kEndian:
      return std::make_unique<OLEndianInStream>(buffer);
  }
  return nullptr;
}

// The bytes of one outermost save of the object.
inline Bytes SavedBytes(Format format, const OLCollectable* object) {
  OLMemoryStreamBuf buffer;
  auto stream = OutStreamOn(format, buffer);
  OLSaveObject(*stream, object);
  stream->Flush();
  return buffer.Bytes();
}

// The result of one outermost restore.
struct Restored {
  bool ok;
  OLCollectable* object;
  int state;
};

inline Restored RestoredFrom(Format format, const Bytes& bytes) {
  OLMemoryStreamBuf buffer(bytes);
  auto stream = InStreamOn(format, buffer);
  OLCollectable* object = nullptr;
  bool ok = OLTryRestoreObject(*stream, object);
  return {ok, object, stream->State()};
}

// A scratch binary file named after the running test.
class ScratchFile {
 public:
  ScratchFile()
      : path_(::testing::TempDir() + "olgraph_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
              "_" + std::to_string(++serial_) + ".bin") {
    std::remove(path_.c_str());
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const char* Path() const { return path_.c_str(); }
  Bytes Read() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const Bytes& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  static inline int serial_ = 0;
  std::string path_;
};

inline Bytes SavedFileBytes(const OLCollectable* object) {
  ScratchFile scratch;
  {
    OLBinaryFile file(scratch.Path());
    OLSaveObjectToFile(file, object);
  }
  return scratch.Read();
}

inline Restored RestoredFromFile(const Bytes& bytes) {
  ScratchFile scratch;
  scratch.Write(bytes);
  OLBinaryFile file(scratch.Path(), "rb");
  OLCollectable* object = nullptr;
  bool ok = OLTryRestoreObject(file, object);
  return {ok, object, file.HadError() ? 1 : 0};
}

}  // namespace ol::test
