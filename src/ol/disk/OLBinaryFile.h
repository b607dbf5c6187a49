#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "ol/disk/OLBufferedFile.h"

// The scalar types a binary file stores: 1-byte characters, 16-bit integers and
// characters, 32-bit integers (the file's "int" and "long") and IEEE floats.
template <class T>
concept OLBinaryScalar =
    std::same_as<T, char> || std::same_as<T, unsigned char> || std::same_as<T, int16_t> ||
    std::same_as<T, uint16_t> || std::same_as<T, char16_t> || std::same_as<T, int32_t> ||
    std::same_as<T, uint32_t> || std::same_as<T, float> || std::same_as<T, double>;

// A file opened for binary update, holding scalars as their little-endian bytes
// whatever the host. It keeps its own position and flags as a C stdio file does (a
// read that meets the end sets the end flag, a failed read or write the error flag),
// and reads and writes through a buffer at offsets, so that positioning costs no host
// call. A file whose open failed is inert: every read, write and positioning fails,
// HadError and AtEndOfFile answer true, and nothing crashes. A failed or short read
// leaves every value it did not read at 0.
class OLBinaryFile {
 public:
  // With a mode: opens with it. Without: "rb+", and when that fails "wb+" (creating or
  // truncating the file). Names are Windows paths, mapped by the platform layer.
  explicit OLBinaryFile(const char* name, const char* mode = nullptr);
  OLBinaryFile(const OLBinaryFile&) = delete;
  OLBinaryFile& operator=(const OLBinaryFile&) = delete;
  ~OLBinaryFile();

  bool IsOpen() const { return file_.IsOpen(); }
  // Writes out what is buffered and closes the file. False when the file was not open,
  // had failed before (its error flag), or the last writes or the close failed; the
  // file is closed all the same. The destructor closes a file still open, unheard.
  [[nodiscard]] bool Close();
  const char* Name() const { return name_.c_str(); }
  // The mode the file was last opened with.
  const char* AccessMode() const { return mode_.c_str(); }

  bool FileExists() const;
  static bool FileExists(const char* name);
  // accessMode as for _access: 0 existence, 2 write, 4 read, 6 read and write.
  static bool FileExists(const char* name, int accessMode);

  template <OLBinaryScalar T>
  bool ReadValue(T& value) {
    return ReadValues(&value, 1);
  }
  template <OLBinaryScalar T>
  bool ReadValues(T* values, uint32_t n);
  // Reads bytes up to and including a NUL. At most size - 1 bytes are stored, always
  // followed by a NUL; a longer text is cut but still read to its end. False when the
  // text was cut or the file ended before the NUL.
  [[nodiscard]] bool ReadNulTerminated(char* buffer, uint32_t size);

  // Reads past the next bytes when they are read ahead (see BeginReadingAhead) and equal
  // `expected`; else reads nothing and answers false. For a caller that takes a common
  // run of bytes a short way and leaves any other to its general reads.
  template <size_t N>
  [[nodiscard]] bool SkipAheadIfEqual(const unsigned char (&expected)[N]) {
    const auto at = static_cast<uint64_t>(position_ - aheadStart_);
    if (at >= aheadLength_ || N > aheadLength_ - at || std::memcmp(ahead_.data() + at, expected, N) != 0) return false;
    position_ += static_cast<int64_t>(N);
    return true;
  }

  template <OLBinaryScalar T>
  bool WriteValue(T value) {
    return WriteValues(&value, 1);
  }
  template <OLBinaryScalar T>
  bool WriteValues(const T* values, uint32_t n);
  // Writes the text and its NUL.
  bool WriteNulTerminated(const char* text);

  // -1 when unknown.
  int64_t Position() const { return IsOpen() ? position_ : -1; }
  bool SetPosition(int64_t offset) {
    if (!IsOpen() || offset < 0) return false;
    position_ = offset;
    atEnd_ = false;
    return true;
  }
  bool SetPositionToEnd();
  [[nodiscard]] bool FlushBuffers();
  bool AtEndOfFile() const { return !IsOpen() || atEnd_; }
  bool HadError() const { return !IsOpen() || failed_; }
  void ResetErrorFlags();
  bool HasZeroSize();
  // The seal of what the file holds, everything written before sent to it first (see
  // OLBufferedFile::Seal); false when that or a read failed.
  [[nodiscard]] bool Seal(OLFileSeal& seal) { return IsOpen() && WriteGathered() && !failed_ && file_.Seal(seal); }
  // Closes, removes and creates the file again, empty and open for update.
  [[nodiscard]] bool RecreateEmpty();

  // Until EndGathering, writes gather in memory and go to the buffer as one write: when
  // a write does not join the bytes gathered, when they grow large, and before the file
  // is read, sized, flushed or closed. An object saved scalar by scalar so costs one
  // buffered write, and a scalar that goes on where the gathered bytes end is stored
  // inline. A failure of such a write sets the error flag and makes
  // EndGathering answer false. A file opened to append does not gather.
  void BeginGathering();
  [[nodiscard]] bool EndGathering();
  // Ends the gathering and keeps the bytes gathered, so that a gathering begun where they
  // end goes on with them: a file appended to record by record sends them on in large
  // writes. They go to the buffer before any write outside a gathering, any write of a
  // gathering that does not join them, and before the file is read, sized, flushed or
  // closed; a failure then sets the error flag.
  void PauseGathering() {
    gathering_ = false;
    gatherRoom_ = 0;
  }

  // Reads the next `length` bytes (up to 64 KB: a longer object is read as it comes)
  // into memory with one read of the buffer, so that the
  // reads of an object's scalars that follow, until EndReadingAhead, cost no call of it:
  // they are taken inline.
  // What a read answers, its flags and the position are as without: a read reaching
  // past the bytes read ahead, and every read after a write, goes to the buffer.
  void BeginReadingAhead(uint32_t length);
  void EndReadingAhead();

 private:
  static constexpr uint32_t kChunkBytes = 1024;
  static constexpr size_t kSmallestGathering = 1024;
  static constexpr size_t kLargestGathering = 64 * 1024;
  static constexpr uint32_t kLargestReadAhead = 64 * 1024;

  // The unsigned integer holding the bytes of a scalar.
  template <class T>
  using Bits = std::conditional_t<
      sizeof(T) == 1, uint8_t,
      std::conditional_t<sizeof(T) == 2, uint16_t,
                         std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

  template <class T>
  static void Encode(const T* values, uint32_t n, unsigned char* out);
  template <class T>
  static void Decode(const unsigned char* in, uint32_t n, T* values);

  // Where `size` bytes written at the position go on where the gathered bytes end, or
  // start a gathering under way, and still leave the gathering below its limit: the room
  // for them, the position already past them. Null when the write must take the general
  // way.
  unsigned char* GatheredRoomAtPosition(size_t size);
  // The next `size` bytes at the position when the bytes read ahead hold them all, the
  // position already past them; null when the read must take the general way.
  const unsigned char* AheadAtPosition(size_t size);
  // The general ways, through the buffer.
  template <OLBinaryScalar T>
  bool ReadValuesThroughBuffer(T* values, uint32_t n);
  template <OLBinaryScalar T>
  bool WriteValuesThroughBuffer(const T* values, uint32_t n);
  size_t ReadBytes(unsigned char* buffer, size_t size);
  size_t WriteBytes(const unsigned char* buffer, size_t size);
  size_t Gather(const unsigned char* buffer, size_t size);
  void ReserveGathered(size_t size);
  void ReleaseGathered();
  bool ReadsAhead(int64_t offset, size_t size) const {
    return aheadLength_ != 0 && offset >= aheadStart_ &&
           offset + static_cast<int64_t>(size) <= aheadStart_ + static_cast<int64_t>(aheadLength_);
  }
  // Sends the gathered bytes on, if any; false (error flag set) when that failed.
  bool WriteGathered() { return gatheredLength_ == 0 || SendGathered(); }
  bool SendGathered();
  [[nodiscard]] bool Open(const char* mode);

  std::string name_;
  std::string mode_;
  OLBufferedFile file_;
  int64_t position_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  bool gathering_ = false;
  // The gathered bytes (the first gatheredLength_ of gathered_, whose size is the room
  // made for them), which belong at gatherStart_. Between gatherings only a paused one
  // leaves bytes gathered.
  int64_t gatherStart_ = 0;
  size_t gatheredLength_ = 0;
  std::vector<uint8_t> gathered_;
  // The size of gathered_ while gathering, else 0: no write finds room then.
  size_t gatherRoom_ = 0;
  // The bytes read ahead (the first aheadLength_ of ahead_, whose size is the room made
  // for them), which the file holds at aheadStart_.
  int64_t aheadStart_ = 0;
  size_t aheadLength_ = 0;
  std::vector<uint8_t> ahead_;
};

template <class T>
void OLBinaryFile::Encode(const T* values, uint32_t n, unsigned char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    // An empty run may come from an empty container, whose data pointer may be null.
    if (n != 0) std::memcpy(out, values, size_t{n} * sizeof(T));
  } else {
    for (uint32_t v = 0; v < n; ++v, out += sizeof(T)) {
      const auto bits = std::bit_cast<Bits<T>>(values[v]);
      for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
  }
}

template <class T>
void OLBinaryFile::Decode(const unsigned char* in, uint32_t n, T* values) {
  if constexpr (std::endian::native == std::endian::little) {
    if (n != 0) std::memcpy(values, in, size_t{n} * sizeof(T));
  } else {
    for (uint32_t v = 0; v < n; ++v, in += sizeof(T)) {
      Bits<T> bits = 0;
      for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<Bits<T>>(Bits<T>{in[i]} << (8 * i));
      values[v] = std::bit_cast<T>(bits);
    }
  }
}

// Outside a gathering the room is none, though bytes of a paused one may still be kept.
inline unsigned char* OLBinaryFile::GatheredRoomAtPosition(size_t size) {
  if (position_ != gatherStart_ + static_cast<int64_t>(gatheredLength_) || gatheredLength_ + size >= gatherRoom_)
    return nullptr;
  unsigned char* room = gathered_.data() + gatheredLength_;
  gatheredLength_ += size;
  position_ += static_cast<int64_t>(size);
  aheadLength_ = 0;
  return room;
}

inline const unsigned char* OLBinaryFile::AheadAtPosition(size_t size) {
  // A position before the bytes read ahead wraps round to a large distance.
  const auto at = static_cast<uint64_t>(position_ - aheadStart_);
  if (at >= aheadLength_ || size > aheadLength_ - at) return nullptr;
  position_ += static_cast<int64_t>(size);
  return ahead_.data() + at;
}

template <OLBinaryScalar T>
bool OLBinaryFile::ReadValues(T* values, uint32_t n) {
  if (const unsigned char* ahead = AheadAtPosition(size_t{n} * sizeof(T))) {
    Decode(ahead, n, values);
    return true;
  }
  return ReadValuesThroughBuffer(values, n);
}

template <OLBinaryScalar T>
bool OLBinaryFile::ReadValuesThroughBuffer(T* values, uint32_t n) {
  if constexpr (sizeof(T) == 1) {
    // Single bytes need no decoding: they are read straight into place.
    const size_t got = ReadBytes(reinterpret_cast<unsigned char*>(values), n);
    std::fill(values + got, values + n, T{});
    return got == n && IsOpen();
  } else {
    unsigned char buffer[kChunkBytes];
    constexpr uint32_t kPerChunk = kChunkBytes / sizeof(T);
    for (uint32_t done = 0; done < n;) {
      uint32_t wanted = std::min(kPerChunk, n - done);
      uint32_t got = static_cast<uint32_t>(ReadBytes(buffer, size_t{wanted} * sizeof(T)) / sizeof(T));
      Decode(buffer, got, values + done);
      done += got;
      if (got < wanted) {
        std::fill(values + done, values + n, T{});
        return false;
      }
    }
    return IsOpen();
  }
}

template <OLBinaryScalar T>
bool OLBinaryFile::WriteValues(const T* values, uint32_t n) {
  if (unsigned char* room = GatheredRoomAtPosition(size_t{n} * sizeof(T))) {
    Encode(values, n, room);
    return true;
  }
  return WriteValuesThroughBuffer(values, n);
}

template <OLBinaryScalar T>
bool OLBinaryFile::WriteValuesThroughBuffer(const T* values, uint32_t n) {
  if constexpr (sizeof(T) == 1) {
    return WriteBytes(reinterpret_cast<const unsigned char*>(values), n) == n && IsOpen();
  } else {
    unsigned char buffer[kChunkBytes];
    constexpr uint32_t kPerChunk = kChunkBytes / sizeof(T);
    for (uint32_t done = 0; done < n;) {
      uint32_t count = std::min(kPerChunk, n - done);
      Encode(values + done, count, buffer);
      size_t bytes = size_t{count} * sizeof(T);
      if (WriteBytes(buffer, bytes) != bytes) return false;
      done += count;
    }
    return IsOpen();
  }
}

// Allocates a value, stores its address in the pointer and reads the value into it.
template <OLBinaryScalar T>
OLBinaryFile& operator>>(OLBinaryFile& file, T*& value) {
  value = new T();
  file.ReadValue(*value);
  return file;
}
