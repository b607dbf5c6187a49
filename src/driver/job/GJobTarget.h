#pragma once

#include <cstdint>

class GCommand;
class GJobForwarder;

// Something that takes the job's commands before they reach the printer: a spooling or
// redirecting stage that the print side attaches to the job driver's forwarding object.
// It may refuse a command; a refused target is closed and dropped by the forwarder.
class GJobTarget {
 public:
  virtual ~GJobTarget() = default;

  // Called once when the forwarder takes the target.
  virtual void Attach(GJobForwarder& forwarder) = 0;
  // Whether the target takes the command at all.
  [[nodiscard]] virtual bool Accepts(const GCommand& command) = 0;
  // Takes a command on its way to the printer: 0 lets it go on, any other status stops
  // it and is the job's status.
  [[nodiscard]] virtual uint16_t Take(GCommand& command) = 0;
  // Ends what the target has open; it is deleted afterwards.
  virtual void Close() = 0;
};
