#pragma once

#include <cstddef>

class GByteInStream;
class GByteOutStream;

// Packs and unpacks a whole byte stream with zlib's one-call functions.
class GZlibCoder {
 public:
  // The largest stream Decompress accepts.
  static constexpr size_t kInflateLimit = 16000;

  // Compresses the whole input at zlib's default level. The packed bytes are written at the
  // start of the output only when they fit its room; otherwise nothing is written and the
  // result is still true, so the caller judges by the output position (0). False when zlib
  // fails, which includes a result no smaller than the input.
  [[nodiscard]] static bool Compress(GByteInStream& input, GByteOutStream& output);
  // Uncompresses the whole input and writes it to the output. False, with nothing written,
  // on any zlib error, when the data inflates past kInflateLimit, or when it does not fit
  // the output's room.
  [[nodiscard]] static bool Decompress(GByteInStream& input, GByteOutStream& output);
};
