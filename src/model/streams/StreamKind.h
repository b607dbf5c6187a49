#pragma once

// The virtual stream formats that the stream adaptors put over a byte buffer or file.
enum class StreamKind : int {
  kText = 0,         // portable text
  kBinary = 1,       // binary in host byte order
  kEndianTagged = 2  // endian-tagged binary, header first
};
