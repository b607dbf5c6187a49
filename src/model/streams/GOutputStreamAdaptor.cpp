/*
 * Builds a writable model stream in two layers: a sink, either the caller's fixed memory or a
 * file, and a format stream chosen by kind that writes into it. Only the memory sink has a movable
 * position, so Tell and Seek treat the two differently.
 */
#include "model/streams/GOutputStreamAdaptor.h"

#include <algorithm>
#include <cstring>

#include "model/streams/StreamKind.h"
#include "model/values/TextConversion.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLEndianOutStream.h"
#include "ol/streams/OLFileStreamBuf.h"
#include "ol/streams/OLTextOutStream.h"

// A sink over the caller's fixed buffer with a write position that can be moved.
class GOutputStreamAdaptor::FixedBuffer : public OLStreamBuf {
 public:
  FixedBuffer(void* bytes, uint32_t size) : bytes_(static_cast<uint8_t*>(bytes)), size_(bytes == nullptr ? 0 : size) {}

  int64_t Position() const { return static_cast<int64_t>(position_); }
  bool MoveTo(int64_t offset) {
    // The offset just past the last byte is allowed, though nothing can be written there. This
    // keeps the position within the size, which the subtraction in Write relies on.
    if (offset < 0 || static_cast<uint64_t>(offset) > size_) return false;
    position_ = static_cast<size_t>(offset);
    return true;
  }

  size_t Read(void*, size_t) override { return 0; }
  size_t Refill() override { return 0; }
  size_t Available() const override { return 0; }
  int Peek() override { return -1; }
  int Next() override { return -1; }
  // Writes what fits and answers that count: with size 10 and position 8, 4 bytes asked for gives
  // 2 written.
  size_t Write(const void* in, size_t n) override {
    size_t count = std::min(n, size_ - position_);
    if (count != 0) std::memcpy(bytes_ + position_, in, count);
    position_ += count;
    // The end never moves back: 10 bytes written, a move to 2 and 3 more bytes give position 5 and
    // end 10.
    end_ = std::max(end_, position_);
    return count;
  }
  // Nothing is held back: a write that did not fit is final.
  int Sync() override { return 0; }
  int PutByte(unsigned char value) override { return Write(&value, 1) == 1 ? value : -1; }
  int64_t EndPosition() override { return static_cast<int64_t>(end_); }

 private:
  uint8_t* bytes_;
  size_t size_;
  size_t position_ = 0;
  size_t end_ = 0;
};

GOutputStreamAdaptor::GOutputStreamAdaptor(void* buffer, uint32_t length, int kind) {
  auto memory = std::make_unique<FixedBuffer>(buffer, length);
  // Points into the sink that `buffer_` owns, and stays null for a file, which is how Tell and
  // Seek tell them apart.
  memory_ = memory.get();
  buffer_ = std::move(memory);
  Bind(kind);
}

GOutputStreamAdaptor::GOutputStreamAdaptor(const OLWString& fileName, int kind) {
  OLCString name;
  WideToNarrow(fileName, name);
  buffer_ = std::make_unique<OLFileStreamBuf>(name.Data(), OLFileStreamBuf::Mode::kWrite);
  Bind(kind);
}

GOutputStreamAdaptor::~GOutputStreamAdaptor() {
  // The stream refers to the buffer and so must be gone before it.
  stream_.reset();
  buffer_.reset();
}

void GOutputStreamAdaptor::Bind(int kind) {
  switch (static_cast<StreamKind>(kind)) {
    case StreamKind::kText:
      stream_ = std::make_unique<OLTextOutStream>(*buffer_);
      break;
    case StreamKind::kEndianTagged:
      stream_ = std::make_unique<OLEndianOutStream>(*buffer_, OLEndianOutStream::kHostOrder);
      break;
    case StreamKind::kBinary:
    default:
      stream_ = std::make_unique<OLBinaryOutStream>(*buffer_);
      break;
  }
  auto* file = dynamic_cast<OLFileStreamBuf*>(buffer_.get());
  if (file != nullptr && !file->IsOpen()) stream_->SetState(stream_->State() | OLStreamState::kFail | OLStreamState::kBad);
}

OLOutStream& GOutputStreamAdaptor::Stream() { return *stream_; }

int64_t GOutputStreamAdaptor::Tell() const {
  if (memory_ != nullptr) return memory_->Position();
  // A file's position is never moved here, so its end serves as the next offset.
  return buffer_->EndPosition();
}

bool GOutputStreamAdaptor::Seek(int64_t offset) { return memory_ != nullptr && memory_->MoveTo(offset); }
