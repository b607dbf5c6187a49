/*
 * Runs one object-graph save or restore on a fresh medium and hands the result back as plain
 * values, so that tests can compare bytes and outcomes across formats. Streams work over a memory
 * buffer, and binary files go through a scratch file that is removed afterwards. Bytes from a save
 * can be passed to the restore of the same medium, as they are or damaged.
 */
#pragma once
// Saving to and restoring from every medium of the object-graph persistence: the three
// stream formats over memory, and binary files.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "StreamTestSupport.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLEndianInStream.h"
#include "ol/streams/OLEndianOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "platform/files/CRuntimeFiles.h"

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
  // Reached only for a value outside the enumerators.
  return "?";
}

// The stream writes to the caller's buffer, so the buffer must outlive it.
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
      // Unlike the writer, the reader is given no byte order here.
      return std::make_unique<OLEndianInStream>(buffer);
  }
  return nullptr;
}

// The bytes of one outermost save of the object.
inline Bytes SavedBytes(Format format, const OLCollectable* object) {
  OLMemoryStreamBuf buffer;
  auto stream = OutStreamOn(format, buffer);
  OLSaveObject(*stream, object);
  // Flushed before the buffer is read, so that nothing the stream may still hold is missed.
  stream->Flush();
  return buffer.Bytes();
}

// The result of one outermost restore.
struct Restored {
  bool ok;
  // Left for the caller to free. It starts as null before the restore.
  OLCollectable* object;
  // The stream's state, or for a file 1 after an error and 0 otherwise.
  int state;
};

inline Restored RestoredFrom(Format format, const Bytes& bytes) {
  OLMemoryStreamBuf buffer(bytes);
  auto stream = InStreamOn(format, buffer);
  OLCollectable* object = nullptr;
  bool ok = OLTryRestoreObject(*stream, object);
  return {ok, object, stream->State()};
}

// A scratch binary file on the simulated C: drive, named after the running test.
class ScratchFile {
 public:
  // The serial keeps several files of one test apart: in a test named Save the first two could be
  // C:\olgraph_Save_1.bin and C:\olgraph_Save_2.bin. It runs on across tests and is not reset.
  ScratchFile()
      : path_("C:\\olgraph_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              "_" + std::to_string(++serial_) + ".bin") {}
  // Removes the file, so any other handle on it should be closed first.
  ~ScratchFile() { plat::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const char* Path() const { return path_.c_str(); }
  Bytes Read() const {
    Bytes bytes;
    // A file that cannot be opened reads as no bytes.
    if (FILE* in = plat::fopen(path_.c_str(), "rb")) {
      // c is an int so that a 0xFF byte is not mistaken for EOF.
      for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
      std::fclose(in);
    }
    return bytes;
  }
  void Write(const Bytes& bytes) const {
    FILE* out = plat::fopen(path_.c_str(), "wb");
    if (!out) return;
    // With no bytes the file is still created, empty, by the open above.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }

 private:
  static inline int serial_ = 0;
  std::string path_;
};

inline Bytes SavedFileBytes(const OLCollectable* object) {
  ScratchFile scratch;
  {
    // The inner scope closes the file before it is read back; otherwise bytes still buffered could
    // be missing.
    OLBinaryFile file(scratch.Path());
    OLSaveObjectToFile(file, object);
  }
  return scratch.Read();
}

inline Restored RestoredFromFile(const Bytes& bytes) {
  ScratchFile scratch;
  scratch.Write(bytes);
  // Declared after scratch, so it is closed before scratch removes the file.
  OLBinaryFile file(scratch.Path(), "rb");
  OLCollectable* object = nullptr;
  bool ok = OLTryRestoreObject(file, object);
  return {ok, object, file.HadError() ? 1 : 0};
}

}  // namespace ol::test
