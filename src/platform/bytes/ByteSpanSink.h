#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/bytes/ByteStage.h"

namespace plat {

// The end of a byte chain over a buffer of fixed room that the sink does not own: bytes
// land one after the other; a write that does not fit writes nothing and fails, so the
// buffer is never overrun. Reset points it at a new buffer and starts the count again.
class ByteSpanSink final : public ByteStage {
 public:
  explicit ByteSpanSink(std::string_view name) : ByteStage(name, nullptr) {}

  void Reset(std::span<uint8_t> buffer);
  [[nodiscard]] bool Write(std::span<const uint8_t> bytes) override;
  // Nothing is held back.
  [[nodiscard]] bool Finish() override { return true; }
  size_t Count() const { return count_; }

 private:
  std::span<uint8_t> buffer_;
  size_t count_ = 0;
};

}  // namespace plat
