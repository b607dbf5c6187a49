#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/bytes/ByteStage.h"

namespace plat {

// The end of a byte chain that keeps every byte in memory, growing as needed.
class ByteVectorSink final : public ByteStage {
 public:
  explicit ByteVectorSink(std::string_view name) : ByteStage(name, nullptr) {}

  [[nodiscard]] bool Write(std::span<const uint8_t> bytes) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return true;
  }
  [[nodiscard]] bool Finish() override { return true; }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace plat
