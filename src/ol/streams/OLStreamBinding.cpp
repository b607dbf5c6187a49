/*
 * Supplies the inert buffer a detached stream is bound to. Reads find the end of data, writes take
 * nothing and Sync fails, so a stream can go on calling its buffer without a null check.
 */
#include "ol/streams/OLStreamBinding.h"

namespace {

class EmptyStreamBuf : public OLStreamBuf {
 public:
  size_t Read(void*, size_t) override { return 0; }
  size_t Refill() override { return 0; }
  size_t Available() const override { return 0; }
  int Peek() override { return -1; }
  int Next() override { return -1; }
  size_t Write(const void*, size_t) override { return 0; }
  int Sync() override { return -1; }
  int PutByte(unsigned char) override { return -1; }
  int64_t EndPosition() override { return -1; }
};

}  // namespace

void OLStreamBinding::Detach() {
  // Stateless, so one instance serves every detached stream on every thread.
  static EmptyStreamBuf empty;
  buffer_ = &empty;
}
