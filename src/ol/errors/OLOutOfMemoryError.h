#pragma once

#include <cstdint>

#include "ol/errors/OLError.h"

// A failed allocation. Its text is the static [NOMEM] text, so building it allocates nothing.
class OLOutOfMemoryError : public OLError {
 public:
  explicit OLOutOfMemoryError(uint32_t requestedSize);

  uint32_t RequestedSize() const { return requestedSize_; }

 private:
  uint32_t requestedSize_;
};
