/*
 * Finds the text of a display string by trying its string resource and falling back on its default
 * text. GetText chooses the module, and LoadResourceText wraps LoadModuleText with loading and
 * freeing a named one.
 */
#include "driver/GResourceText.h"

#include "model/attributes/GDisplayString.h"
#include "platform/modules/Modules.h"
#include "platform/modules/ResourceStrings.h"

namespace {

constexpr int kStringLength = 256;

}  // namespace

uint32_t LoadModuleText(HMODULE module, uint16_t stringId, OLWString& text) {
  if (module == nullptr) return 0;
  char16_t buffer[kStringLength] = {};
  // The buffer size counts the closing null, so a longer resource is cut to 255 characters.
  const int length = LoadStringW(module, stringId, buffer, kStringLength);
  if (length <= 0) return 0;
  text = OLWString(buffer, static_cast<uint32_t>(length));
  return static_cast<uint32_t>(length);
}

uint32_t LoadResourceText(const OLWString& moduleName, uint16_t stringId, OLWString& text) {
  HMODULE module = LoadLibraryW(moduleName.Data());
  if (module == nullptr) return 0;
  const uint32_t length = LoadModuleText(module, stringId, text);
  FreeLibrary(module);
  return length;
}

GResourceText::~GResourceText() = default;

void GResourceText::GetText(OLWString& text) const {
  text = OLWString();
  if (source_ == nullptr) return;
  // The default text is set first, so a zero id or a failed load below simply leaves it standing.
  text = OLWString(source_->Text(), OLWString::multiByte);
  if (source_->StringId() == 0) return;
  OLWString loaded;
  const uint32_t length = !source_->ModuleName().IsEmpty()
                              ? LoadResourceText(OLWString(source_->ModuleName(), OLWString::multiByte),
                                                 source_->StringId(), loaded)
                              : LoadModuleText(module_, source_->StringId(), loaded);
  if (length > 0) text = loaded;
}

// The source stays set after the call and must live as long as GetText may be called again.
void GResourceText::GetTextFor(OLWString& text, const GDisplayString* source) {
  source_ = source;
  GetText(text);
}
