#pragma once
// The three font DIMM dialogs, built as a chain: Configure Font DIMMs (7100) owns Add
// Font DIMM (7200), which owns Error Configuring DIMM Fonts (7300).

#include <memory>

class GDriver;
class GModalDialog;
class GUIContext;

namespace fontdimms {

// The Configure Font DIMMs dialog over the printer's DIMM sets.
std::unique_ptr<GModalDialog> MakeConfigureFontDIMMsDialog(GUIContext& context, GDriver& printer);

}  // namespace fontdimms
