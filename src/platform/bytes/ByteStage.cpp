/*
 * Forwards bytes and finishes along a chain and keeps the first error of each stage.
 */
#include "platform/bytes/ByteStage.h"

namespace plat {

std::string ByteStage::Error() const {
  // This stage's own message wins over one from further down the chain.
  if (!error_.empty()) return error_;
  return next_ != nullptr ? next_->Error() : std::string();
}

bool ByteStage::Fail(std::string_view why) {
  if (error_.empty()) error_ = name_ + ": " + std::string(why);
  return false;
}

bool ByteStage::WriteNext(std::span<const uint8_t> bytes) {
  if (next_ == nullptr) return Fail("no stage to write to");
  return next_->Write(bytes);
}

bool ByteStage::FinishNext() {
  if (next_ == nullptr) return Fail("no stage to finish");
  return next_->Finish();
}

}  // namespace plat
