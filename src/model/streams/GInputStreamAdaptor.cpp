/*
 * Builds a readable model stream in two layers: a byte source, memory or file, wrapped in a
 * counting buffer, and a format stream chosen by kind on top. Bytes pass through the counter on
 * their way up, and Tell reads it.
 */
#include "model/streams/GInputStreamAdaptor.h"

#include "model/streams/StreamKind.h"
#include "model/values/TextConversion.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLEndianInStream.h"
#include "ol/streams/OLFileStreamBuf.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"

// The source below the virtual stream, counting the bytes taken from it so that Tell
// answers for memory and files alike.
class GInputStreamAdaptor::CountingBuffer : public OLStreamBuf {
 public:
  explicit CountingBuffer(std::unique_ptr<OLStreamBuf> source) : source_(std::move(source)) {}

  int64_t Consumed() const { return consumed_; }

  // Counts what the source delivered, not what was asked for: 100 bytes wanted with 40 left adds
  // 40. Refill and Peek hand over nothing and so leave the count alone.
  size_t Read(void* out, size_t n) override { return Count(source_->Read(out, n)); }
  size_t Refill() override { return source_->Refill(); }
  size_t Available() const override { return source_->Available(); }
  int Peek() override { return source_->Peek(); }
  int Next() override {
    int value = source_->Next();
    if (value >= 0) ++consumed_;
    return value;
  }
  size_t Write(const void*, size_t) override { return 0; }
  int Sync() override { return 0; }
  int PutByte(unsigned char) override { return -1; }
  int64_t EndPosition() override { return -1; }

 private:
  size_t Count(size_t n) {
    consumed_ += static_cast<int64_t>(n);
    return n;
  }

  std::unique_ptr<OLStreamBuf> source_;
  int64_t consumed_ = 0;
};

GInputStreamAdaptor::GInputStreamAdaptor(const void* buffer, uint32_t length, int kind) {
  // A null buffer counts as empty, whatever length came with it.
  Bind(std::make_unique<OLMemoryStreamBuf>(buffer, buffer == nullptr ? 0 : length), kind);
}

GInputStreamAdaptor::GInputStreamAdaptor(const OLWString& fileName, int kind) {
  OLCString name;
  WideToNarrow(fileName, name);
  Bind(std::make_unique<OLFileStreamBuf>(name.Data(), OLFileStreamBuf::Mode::kRead), kind);
}

GInputStreamAdaptor::~GInputStreamAdaptor() {
  // The stream refers to the buffer, so it must go first; the members' own order of destruction
  // would be the reverse.
  stream_.reset();
  buffer_.reset();
}

void GInputStreamAdaptor::Bind(std::unique_ptr<OLStreamBuf> source, int kind) {
  // Looked up before the source is moved into the counting buffer, which hides its type.
  auto* file = dynamic_cast<OLFileStreamBuf*>(source.get());
  const bool unopened = file != nullptr && !file->IsOpen();
  buffer_ = std::make_unique<CountingBuffer>(std::move(source));
  switch (static_cast<StreamKind>(kind)) {
    case StreamKind::kText:
      stream_ = std::make_unique<OLTextInStream>(*buffer_);
      break;
    case StreamKind::kEndianTagged:
      stream_ = std::make_unique<OLEndianInStream>(*buffer_);
      break;
    case StreamKind::kBinary:
    // An unknown kind, such as 7, is read as binary.
    default:
      stream_ = std::make_unique<OLBinaryInStream>(*buffer_);
      break;
  }
  if (unopened) stream_->SetState(stream_->State() | OLStreamState::kFail | OLStreamState::kBad);
}

OLInStream& GInputStreamAdaptor::Stream() { return *stream_; }

int64_t GInputStreamAdaptor::Tell() const { return buffer_->Consumed(); }
