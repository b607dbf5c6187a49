/*
 * Ties a class's factory entries to an object's lifetime; the name is kept as a pointer, so its
 * characters must outlive the object.
 */
#include "ol/persistence/OLClassRegistration.h"

#include "ol/strings/OLStringID.h"

OLClassRegistration::OLClassRegistration(OLCreateFunction create, uint16_t classId, const char* className)
    : classId_(classId), className_(className) {
  OLFactoryRegister(create, classId, OLStringID(className));
}

OLClassRegistration::~OLClassRegistration() {
  OLFactoryUnregister(classId_);
  OLFactoryUnregisterStringId(OLStringID(className_));
}
