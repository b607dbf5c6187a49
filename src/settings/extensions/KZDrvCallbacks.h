#pragma once
// The driver's exported callbacks that extensions call: the UI ones reach the built-in
// extension UI manager given to them as context, the job-time ones the extension manager.

#include <cstdint>

extern "C" {

// Interface 50: fills the table (KZDrvUITable) with the three UI callbacks; 5 for any
// other id, 1 for a null table.
uint16_t KZDrv_QueryInterface(uint32_t interfaceId, void* table);
uint16_t KZDrv_UIGetValue(uint16_t valueId, int16_t* value, void* context);
uint16_t KZDrv_UIGetExtSettings(char* buffer, uint16_t length, const char* identifier, void* context);
uint16_t KZDrv_UISetExtSettings(const char* text, uint16_t length, const char* identifier, void* context);
uint16_t KZDrv_GetValue(uint16_t valueId, int16_t* value, void* manager);
uint16_t KZDrv_GetExtSettings(char* buffer, uint16_t length, const char* identifier, void* manager);
// Settings cannot change while a job prints: 5 always.
uint16_t KZDrv_SetExtSettings(const char* text, uint16_t length, const char* identifier, void* manager);

}  // extern "C"
