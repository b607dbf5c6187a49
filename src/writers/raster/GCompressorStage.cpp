/*
 * Pulls one source line at a time into input_, runs it through the encoder chain and leaves the
 * result in the caller's buffer. Prepare has to come first, as it sizes input_ and has the derived
 * class build its encoder on sink_. That sink stays the same object and is pointed at the buffer
 * again for each line.
 */
#include "writers/raster/GCompressorStage.h"

#include <algorithm>
#include <limits>

#include "writers/raster/ZeroPadder.h"

GCompressorStage::GCompressorStage(uint16_t padMultiple, int32_t invert)
    : padMultiple_(padMultiple), invert_(invert), sink_("line buffer") {}

int32_t GCompressorStage::Prepare() {
  if (Source() == nullptr) return 0;
  const GRect rect = Source()->GetRect();
  const uint64_t width = static_cast<uint64_t>(std::max(rect.Width(), 0));
  rowBytes_ = static_cast<uint32_t>((Source()->BitsPerPixel() * width + 7) / 8);
  padBytes_ = raster::ZeroPadder::PadFor(rowBytes_, padMultiple_);
  input_.assign(std::max(Source()->LineBytes(), rowBytes_), 0);
  // The row and padding sizes are set before this call so that the derived class can read them;
  // the inverter comes after it because it needs the encoder built here.
  const uint64_t worstCase = PrepareEncoder(&sink_);
  lineBytes_ = static_cast<uint32_t>(std::min<uint64_t>(worstCase, std::numeric_limits<uint32_t>::max()));
  if (invert_ != 0) inverter_ = std::make_unique<raster::ByteInverter>(&Encoder());
  SetPrepared(1);
  return 1;
}

bool GCompressorStage::ReadRow(GRasterLine& line, int32_t& status) {
  status = GetSourceLine(input_, line);
  if (status != kOk || line.byteCount == 0) return false;
  // input_ is reused, so the tail of a short line would otherwise still hold bytes of an earlier
  // one.
  if (line.byteCount < rowBytes_) std::fill(input_.begin() + line.byteCount, input_.begin() + rowBytes_, uint8_t{0});
  return true;
}

int32_t GCompressorStage::FailLine(GRasterLine& line, const std::string& why) {
  // The first reason is kept when further lines fail.
  if (error_.empty()) error_ = why;
  line.byteCount = 0;
  return kFailed;
}

int32_t GCompressorStage::EncodeRow(std::span<uint8_t> buffer, GRasterLine& line) {
  sink_.Reset(buffer.first(std::min<size_t>(buffer.size(), lineBytes_)));
  plat::ByteStage& head = ChainHead();
  if (!head.Write(InputRow()) || !head.Finish()) return FailLine(line, head.Error());
  line.byteCount = static_cast<uint32_t>(sink_.Count());
  return kOk;
}

bool GCompressorStage::Append(std::span<const uint8_t> bytes, GRasterLine& line) {
  // The sink is reset only when a row is encoded, so these bytes land right behind that row.
  if (!sink_.Write(bytes)) return false;
  line.byteCount = static_cast<uint32_t>(sink_.Count());
  return true;
}

int32_t GCompressorStage::GetLine(std::span<uint8_t> buffer, GRasterLine& line) {
  if (buffer.size() < lineBytes_) return kNeedLargerBuffer;
  int32_t status = kOk;
  if (!ReadRow(line, status)) return status;
  return EncodeRow(buffer, line);
}

plat::ByteStage& GCompressorStage::ChainHead() {
  if (inverter_ != nullptr) return *inverter_;
  return Encoder();
}
