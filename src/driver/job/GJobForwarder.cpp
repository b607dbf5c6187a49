/*
 * Hands commands to one owned target, which ForwardOrDrop closes and destroys at the first command
 * it refuses, so later ones are dropped until Attach.
 */
#include "driver/job/GJobForwarder.h"

#include <utility>

#include "pipeline/GCommand.h"

void GJobForwarder::Attach(std::unique_ptr<GJobTarget> target) {
  target_ = std::move(target);
  if (target_) target_->Attach(*this);
}

uint16_t GJobForwarder::Release(GCommand& command) {
  // While a marker is held nothing reaches the target; the marked command itself only clears it.
  if (marker_) {
    if (marker_.Get() == &command) marker_ = GCommandRef();
    return 0;
  }
  return target_ ? target_->Take(command) : 0;
}

int32_t GJobForwarder::ForwardOrDrop(const GCommand& command) {
  if (!target_) return kDropped;
  if (target_->Accepts(command)) return kAccepted;
  target_->Close();
  target_.reset();
  return kDropped;
}

GJobTarget* GJobForwarder::ForwardIfAccepted(const GCommand& command) const {
  return target_ && target_->Accepts(command) ? target_.get() : nullptr;
}
