/*
 * Lets an extension call back into the driver through plain C functions. KZDrv_QueryInterface
 * hands out the three UI functions as a table; each function then turns its last, untyped argument
 * back into a manager object and forwards the call. The UI functions need a GExtensionUIManager
 * there and the job-time ones a GExtensionManager; the casts check no type, so the two must not be
 * swapped.
 */
#include "settings/extensions/KZDrvCallbacks.h"

#include "settings/extensions/ExtensionInterface.h"
#include "settings/extensions/ExtensionStatus.h"
#include "settings/extensions/GExtensionManager.h"
#include "settings/extensions/GExtensionUIManager.h"

extern "C" {

uint16_t KZDrv_QueryInterface(uint32_t interfaceId, void* table) {
  // The id is tested before the table, so an unknown id with a null table answers
  // kExtensionNotSupported.
  if (interfaceId != kKZDrvUIInterface) return kExtensionNotSupported;
  if (table == nullptr) return kExtensionNoValue;
  *static_cast<KZDrvUITable*>(table) = KZDrvUITable{KZDrv_UIGetValue, KZDrv_UIGetExtSettings, KZDrv_UISetExtSettings};
  return kExtensionOk;
}

uint16_t KZDrv_UIGetValue(uint16_t valueId, int16_t* value, void* context) {
  if (context == nullptr) return kExtensionNoValue;
  return static_cast<GExtensionUIManager*>(context)->GetValue(valueId, value);
}

uint16_t KZDrv_UIGetExtSettings(char* buffer, uint16_t length, const char* identifier, void* context) {
  if (context == nullptr) return kExtensionNoValue;
  return static_cast<GExtensionUIManager*>(context)->Extensions().CopySettings(buffer, length, identifier);
}

uint16_t KZDrv_UISetExtSettings(const char* text, uint16_t length, const char* identifier, void* context) {
  if (context == nullptr) return kExtensionNoValue;
  return static_cast<GExtensionUIManager*>(context)->SetExtSettings(text, length, identifier);
}

uint16_t KZDrv_GetValue(uint16_t valueId, int16_t* value, void* manager) {
  if (manager == nullptr || value == nullptr) return kExtensionNoValue;
  return static_cast<GExtensionManager*>(manager)->GetPrintValue(valueId, value);
}

uint16_t KZDrv_GetExtSettings(char* buffer, uint16_t length, const char* identifier, void* manager) {
  // A manager that has no context at the moment gives the same answer as a null manager.
  GExtensionContext* context = manager == nullptr ? nullptr : static_cast<GExtensionManager*>(manager)->Context();
  if (context == nullptr) return kExtensionNoValue;
  return context->extensions.CopySettings(buffer, length, identifier);
}

uint16_t KZDrv_SetExtSettings(const char*, uint16_t, const char*, void*) { return kExtensionNotSupported; }

}  // extern "C"
