/*
 * Binds one driver to the factory so that callers can read and write that printer's data without
 * naming the driver each time. Each call passes straight through, and the factory's answer,
 * default value or failure comes back unchanged; nothing is cached here. Objects can also be
 * addressed by number, which is turned into a name first.
 */
#include "driver/GPrinterDataAccess.h"

#include <string>

#include "driver/GOSFactory.h"
#include "model/core/MPersistentObject.h"

bool GPrinterDataAccess::SetDword(const OLWString& name, uint32_t value) {
  return factory_.SetPrinterDword(driver_, name, value);
}

bool GPrinterDataAccess::SetString(const OLWString& name, const OLWString& value) {
  return factory_.SetPrinterString(driver_, name, value);
}

bool GPrinterDataAccess::SaveBlob(const OLWString& name, const void* data, uint32_t size) {
  return factory_.SaveBlob(driver_, name, data, size);
}

bool GPrinterDataAccess::SaveObject(const OLWString& name, const MPersistentObject& object) {
  return factory_.SaveNamedObject(driver_, name, object);
}

// Shares its names with SaveObject: id 42 and the name "42" mean the same entry, so one overwrites
// the other.
bool GPrinterDataAccess::SaveObjectById(int32_t id, const MPersistentObject& object) {
  return factory_.SaveNamedObject(driver_, NameOfId(id), object);
}

uint32_t GPrinterDataAccess::GetDword(const OLWString& name, uint32_t defaultValue) {
  return factory_.GetPrinterDword(driver_, name, defaultValue);
}

void GPrinterDataAccess::GetString(OLWString& value, const OLWString& name, const OLWString& defaultValue) {
  factory_.GetPrinterString(value, driver_, name, defaultValue);
}

bool GPrinterDataAccess::LoadBlob(const OLWString& name, void* buffer, uint32_t bufferSize, uint32_t& size) {
  return factory_.LoadBlob(driver_, name, buffer, bufferSize, size);
}

std::unique_ptr<MPersistentObject> GPrinterDataAccess::LoadObject(const OLWString& name, int textFlag) {
  return factory_.LoadNamedObject(driver_, name, textFlag);
}

std::unique_ptr<MPersistentObject> GPrinterDataAccess::LoadObjectById(int32_t id, int textFlag) {
  return factory_.LoadNamedObject(driver_, NameOfId(id), textFlag);
}

// Plain decimal without padding, with a minus sign for negative ids. Saving and loading both go
// through here, so changing the format would lose sight of objects already stored.
OLWString GPrinterDataAccess::NameOfId(int32_t id) { return OLWString(std::to_string(id).c_str(), OLWString::ascii); }
