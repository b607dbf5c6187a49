#pragma once

#include <cstdint>

#include "ol/persistence/OLFactory.h"

// The registration of one persistable class with the class factory: made during static
// initialisation by a static object in the class's source file, undone when that object
// is destroyed at module exit (the class id first, then the string id).
class OLClassRegistration {
 public:
  OLClassRegistration(OLCreateFunction create, uint16_t classId, const char* className);
  ~OLClassRegistration();
  OLClassRegistration(const OLClassRegistration&) = delete;
  OLClassRegistration& operator=(const OLClassRegistration&) = delete;

  // The create function of a default-constructible class.
  template <class T>
  [[nodiscard]] static OLCollectable* Create() {
    return new T();
  }

 private:
  uint16_t classId_;
  const char* className_;
};
