#pragma once
// The reading side of the JPEG library, for the tests that check what the writer encoded.
// Kept apart from the writer's fixture: the library's headers and the platform's types
// both define TRUE and FALSE.

#include <cstdint>
#include <vector>

namespace xltest {

struct DecodedJpeg {
  int width = 0;
  int height = 0;
  int components = 0;
  std::vector<uint8_t> samples;
};

// Decodes a whole stream; an empty result when the library refuses it.
DecodedJpeg DecodeJpeg(const std::vector<uint8_t>& stream);

}  // namespace xltest
