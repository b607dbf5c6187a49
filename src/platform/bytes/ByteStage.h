#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plat {

// One step of a chain of byte filters (an encoder, a padding or framing step, a counter),
// ending in a sink: the stage takes bytes with Write, passes what it makes on to the next
// stage, which it does not own, and with Finish ends the current unit (a row, a stream),
// writing what it still holds and finishing the next stage. A stage takes a new unit after
// Finish. A failure anywhere in the chain makes Write or Finish answer false and leaves
// the failing stage's message, prefixed with its name, in Error().
class ByteStage {
 public:
  ByteStage(std::string_view name, ByteStage* next) : name_(name), next_(next) {}
  virtual ~ByteStage() = default;
  ByteStage(const ByteStage&) = delete;
  ByteStage& operator=(const ByteStage&) = delete;

  [[nodiscard]] virtual bool Write(std::span<const uint8_t> bytes) = 0;
  [[nodiscard]] virtual bool Finish() = 0;

  const std::string& Name() const { return name_; }
  // The first failure met in this stage or after it; empty while all went well.
  std::string Error() const;

 protected:
  ByteStage* Next() const { return next_; }
  // Records the failure (the first one only) and answers false.
  bool Fail(std::string_view why);
  [[nodiscard]] bool WriteNext(std::span<const uint8_t> bytes);
  [[nodiscard]] bool FinishNext();

 private:
  std::string name_;
  ByteStage* next_;
  std::string error_;
};

}  // namespace plat
