#include "settings/coders/GZlibCoder.h"

#include <zlib.h>

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace {

std::vector<uint8_t> ReadWhole(GByteInStream& input) {
  std::vector<uint8_t> bytes(input.Size());
  if (!input.Seek(0)) return {};
  bytes.resize(input.Read(bytes.data(), bytes.size()));
  return bytes;
}

// Writes at the start of the output when the bytes fit its room; false otherwise.
bool WriteAtStartIfRoom(GByteOutStream& output, std::span<const uint8_t> bytes) {
  if (bytes.size() > output.Room()) return false;
  return output.Seek(0) && output.Write(bytes);
}

// zlib's deflate state is about 256 KB. Making and freeing it for every stream, as the
// one-call compress does, costs more than packing a few kilobytes of settings: the
// allocator hands the block back to the system each time and the next stream faults it in
// again. So finished states are kept, reset, and used again; a reset state packs to the
// same bytes as a new one. At most kKeptStates are kept, freed when the module unloads.
class DeflateStates {
 public:
  struct State {
    z_stream stream{};
    bool ready = false;
    State() { ready = deflateInit(&stream, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~State() {
      if (ready) deflateEnd(&stream);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
  };

  // A state ready for a new stream; null when zlib cannot make one.
  std::unique_ptr<State> Take() {
    std::unique_ptr<State> state;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!kept_.empty()) {
        state = std::move(kept_.back());
        kept_.pop_back();
      }
    }
    if (state != nullptr && deflateReset(&state->stream) == Z_OK) return state;
    state = std::make_unique<State>();
    return state->ready ? std::move(state) : nullptr;
  }

  void Give(std::unique_ptr<State> state) {
    std::lock_guard<std::mutex> guard(lock_);
    if (kept_.size() < kKeptStates) kept_.push_back(std::move(state));
  }

 private:
  static constexpr size_t kKeptStates = 2;
  std::mutex lock_;
  std::vector<std::unique_ptr<State>> kept_;
};

DeflateStates& KeptDeflateStates() {
  static DeflateStates states;
  return states;
}

// Deflates the whole input into the output's room: the bytes written, or nothing when
// zlib fails or the packed stream does not fit.
std::optional<size_t> Deflate(std::span<const uint8_t> plain, std::span<uint8_t> packed) {
  std::unique_ptr<DeflateStates::State> state = KeptDeflateStates().Take();
  if (state == nullptr) return std::nullopt;
  z_stream& stream = state->stream;
  stream.next_in = const_cast<Bytef*>(plain.data());
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  const size_t written = stream.total_out;
  KeptDeflateStates().Give(std::move(state));
  if (!finished) return std::nullopt;
  return written;
}

}  // namespace

bool GZlibCoder::Compress(GByteInStream& input, GByteOutStream& output) {
  const std::vector<uint8_t> plain = ReadWhole(input);
  std::vector<uint8_t> packed(plain.size());
  const std::optional<size_t> packedSize = Deflate(plain, packed);
  if (!packedSize) return false;
  (void)WriteAtStartIfRoom(output, std::span<const uint8_t>(packed.data(), *packedSize));
  return true;
}

bool GZlibCoder::Decompress(GByteInStream& input, GByteOutStream& output) {
  const std::vector<uint8_t> packed = ReadWhole(input);
  std::vector<uint8_t> plain(kInflateLimit);
  uLongf plainSize = static_cast<uLongf>(plain.size());
  if (uncompress(plain.data(), &plainSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) return false;
  return WriteAtStartIfRoom(output, std::span<const uint8_t>(plain.data(), plainSize));
}
