#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "writers/postscript/PSLIB.h"

namespace pstest {

// Keeps every block the output layer hands over.
struct CaptureSink : PSLIBSink {
  void Write(const uint8_t* bytes, uint32_t count) override {
    text.append(reinterpret_cast<const char*>(bytes), count);
    writes.push_back(count);
  }
  std::string text;
  std::vector<uint32_t> writes;
};

}  // namespace pstest
