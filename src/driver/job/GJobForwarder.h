#pragma once

#include <cstdint>
#include <memory>

#include "driver/job/GJobTarget.h"
#include "pipeline/GCommandRef.h"

class GCommand;

// The job driver's forwarding object: it holds the job's current target (owned) and a
// busy marker, the command the job waits to see come back before commands go to the
// target again. The marker is held by a counted reference, so it stays the same command
// until it is released, and a later command made at the same address never passes for it.
class GJobForwarder {
 public:
  // The answers of ForwardOrDrop.
  static constexpr int32_t kAccepted = 1;
  static constexpr int32_t kDropped = 2;

  GJobForwarder() = default;
  GJobForwarder(const GJobForwarder&) = delete;
  GJobForwarder& operator=(const GJobForwarder&) = delete;
  // Deletes the target without closing it again.
  ~GJobForwarder() = default;

  bool IsBusy() const { return static_cast<bool>(marker_); }
  bool HasTarget() const { return target_ != nullptr; }
  GJobTarget* Target() const { return target_.get(); }
  const GCommand* Marker() const { return marker_.Get(); }

  // Takes the target (deleting one held before) and lets it attach back.
  void Attach(std::unique_ptr<GJobTarget> target);
  // Deletes the target; the marker stays.
  void DropTarget() { target_.reset(); }
  // The command the job is busy with until it is released.
  void SetMarker(GCommand* command) { marker_ = command; }
  // A command on its way to the printer. The busy marker coming back clears the marker
  // and goes on (0); while another command is the marker the target is not asked (0);
  // without a marker the target takes it and answers, 0 without a target.
  [[nodiscard]] uint16_t Release(GCommand& command);
  // Asks the target whether it takes the command: kAccepted when it does; when it refuses,
  // the target is closed and deleted, and kDropped is answered, as it is without target.
  int32_t ForwardOrDrop(const GCommand& command);
  // The target when it takes the command, else null.
  GJobTarget* ForwardIfAccepted(const GCommand& command) const;

 private:
  std::unique_ptr<GJobTarget> target_;
  GCommandRef marker_;
};
