#pragma once
// A channel that only counts what a writer sends it: the bytes, the writes and the largest
// write.

#include <algorithm>
#include <cstdint>

#include "ol/strings/OLWString.h"
#include "pipeline/GOutputChannel.h"

namespace bench {

class CountingChannel : public GOutputChannel {
 public:
  CountingChannel() : GOutputChannel(OLCString("null")) {}
  uint16_t Write(const void*, uint32_t count, uint32_t& written) override {
    written = count;
    bytes += count;
    ++writes;
    largest = std::max<uint64_t>(largest, count);
    AddBytesWritten(count);
    return 0;
  }
  uint16_t Flush() override { return 0; }
  bool IsOpen() override { return true; }
  uint64_t bytes = 0;
  uint64_t writes = 0;
  uint64_t largest = 0;
};

}  // namespace bench
