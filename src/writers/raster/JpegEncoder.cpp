/*
 * Cuts a byte flow of any chunk size into full rows and feeds them to a JpegSession, whose output
 * comes back through Forward to the next stage. The session is made on first use, so a failed
 * creation or start surfaces from Write or Finish, not from the constructor.
 */
#include "writers/raster/JpegEncoder.h"

#include <algorithm>
#include <string>

namespace raster {

JpegEncoder::JpegEncoder(uint32_t width, uint32_t height, int components, plat::ByteStage* next)
    : ByteStage("JPEG", next),
      width_(width),
      height_(height),
      components_(components),
      row_(size_t{width} * static_cast<size_t>(components), 0) {}

JpegEncoder::~JpegEncoder() { JpegSessionDestroy(session_); }

int JpegEncoder::Forward(void* context, const uint8_t* bytes, size_t count) {
  auto* encoder = static_cast<JpegEncoder*>(context);
  encoder->bytesOut_ += count;
  return encoder->WriteNext(std::span<const uint8_t>(bytes, count)) ? 1 : 0;
}

bool JpegEncoder::FailWithLibrary() { return Fail(JpegSessionError(session_)); }

bool JpegEncoder::Start() {
  // Set before the attempt, so a failed start is not tried again.
  started_ = true;
  session_ = JpegSessionCreate(this, &JpegEncoder::Forward);
  if (session_ == nullptr) return Fail("no memory for the compressor");
  if (JpegSessionStart(session_, width_, height_, components_, kQuality) == 0) return FailWithLibrary();
  return true;
}

bool JpegEncoder::Write(std::span<const uint8_t> bytes) {
  if (!started_ && !Start()) return false;
  if (session_ == nullptr) return false;
  if (row_.empty()) return Fail("an image without width has no rows");
  while (!bytes.empty()) {
    // A row may span calls: with rows of 300 bytes, two writes of 200 send one row and leave 100
    // waiting.
    const size_t count = std::min(bytes.size(), row_.size() - filled_);
    std::copy_n(bytes.begin(), count, row_.begin() + static_cast<ptrdiff_t>(filled_));
    filled_ += count;
    bytes = bytes.subspan(count);
    if (filled_ < row_.size()) break;
    filled_ = 0;
    if (JpegSessionWriteRow(session_, row_.data()) == 0) {
      // An empty message means the library refused the row without raising an error, as it does
      // once the image is full.
      return JpegSessionError(session_)[0] != '\0' ? FailWithLibrary() : Fail("more rows than the image's height");
    }
  }
  return true;
}

bool JpegEncoder::Finish() {
  // Without any Write the session starts here, letting the library report the missing rows.
  if (!started_ && !Start()) return false;
  if (session_ == nullptr) return false;
  if (filled_ != 0) return Fail("the last row is incomplete");
  if (JpegSessionFinish(session_) == 0) return FailWithLibrary();
  return FinishNext();
}

}  // namespace raster
