#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

class GDisplayString;

// Loads a string resource of up to 256 characters from an already loaded module into
// `text`; the number of characters loaded, 0 for a null module or a missing string.
uint32_t LoadModuleText(HMODULE module, uint16_t stringId, OLWString& text);
// The same from a module loaded by name for the call and freed again; 0 when the module
// does not load.
uint32_t LoadResourceText(const OLWString& moduleName, uint16_t stringId, OLWString& text);

// The text a display string stands for: its string resource, from the module the display
// string names or else from this object's module, and its own default text when the
// string has no id or cannot be loaded.
class GResourceText {
 public:
  // Neither is owned; either may be null.
  GResourceText(HMODULE module, const GDisplayString* source) : module_(module), source_(source) {}
  GResourceText(const GResourceText&) = delete;
  GResourceText& operator=(const GResourceText&) = delete;
  virtual ~GResourceText();

  void GetText(OLWString& text) const;
  // Makes `source` the display string, then GetText.
  void GetTextFor(OLWString& text, const GDisplayString* source);

 private:
  HMODULE module_;
  const GDisplayString* source_;
};
