/*
 * Finds which writer class a device derives from; when it derives from several, the one listed
 * first wins.
 */
#include "writers/WriterClassIds.h"

#include "model/core/MPersistentObject.h"

namespace writers {

uint16_t WriterClassOf(const MPersistentObject* device) {
  if (device == nullptr) return 0;
  for (uint16_t classId : {kPclXlWriterClassId, kPcl5WriterClassId, kPostScriptWriterClassId}) {
    if (device->IsDerivedFrom(classId)) return classId;
  }
  return 0;
}

}  // namespace writers
