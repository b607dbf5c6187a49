#pragma once
// The Custom Paper Size dialog (template 8000) with its wrappers, each with a custom
// paper feature of its own.

#include <cstdint>
#include <memory>

class GModalDialog;
class GUIContext;

namespace custompaper {

inline constexpr int kDialogId = 8000;
inline constexpr uint16_t kHelpContext = 219;

std::unique_ptr<GModalDialog> MakeCustomPaperDialog(GUIContext& context);

}  // namespace custompaper
