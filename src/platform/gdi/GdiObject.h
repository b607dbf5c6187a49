#pragma once

#include "platform/gdi/GdiTypes.h"

namespace plat {

// An object reached through a GDI handle: a device context or an object selected into
// one. GetObjectW asks the object to describe itself in its Windows record.
class GdiObject {
 public:
  virtual ~GdiObject() = default;
  virtual DWORD Type() const = 0;
  // Writes the object's record into `out` (at most `size` bytes; none when out is null)
  // and answers the record's size, or 0 for objects that have no record.
  virtual int Describe(int size, void* out) const;
};

}  // namespace plat
