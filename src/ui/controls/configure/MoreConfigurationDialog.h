#pragma once
// The More Configuration Options dialog (template 7500) that the Configure page's More...
// button opens: driver work space, total memory, large-paper scaling, hard disk and job
// storage, ignoring the application's collation, the font DIMMs, alternative letterhead
// mode and types in the application source list, with their feature tips.

#include <cstdint>
#include <memory>

class GModalDialog;
class GUIContext;

namespace configure {

inline constexpr int kMoreConfigurationDialogId = 7500;
inline constexpr uint16_t kMoreConfigurationHelpContext = 618;

std::unique_ptr<GModalDialog> MakeMoreConfigurationDialog(GUIContext& context);

}  // namespace configure
