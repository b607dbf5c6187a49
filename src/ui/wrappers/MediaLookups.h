#pragma once
// Paper lookups shared by the pages: custom papers matched to standard sizes by name,
// the DEVMODE paper numbers that stand for named custom papers, and the form-to-tray
// question the printer picture asks.

#include <cstdint>
#include <vector>

class GUIContext;

namespace ui {

// A custom paper id becomes the printer-language id of the standard paper whose mapped
// string equals the custom paper's name (the last such mapping wins); standard ids stay.
void MatchCustomPaperToStandard(int16_t& paperId, GUIContext& context);
// DEVMODE paper numbers of sizes the printer has no standard for become the media code of
// the user's custom paper carrying that size's name; anything else becomes 0.
void CustomPaperIdForNamedSize(int16_t& paperId, GUIContext& context);
// 1 for the paper ids the duplex media rule and the preview treat alike.
int IsPaperIdInSet(int16_t paperId);
// 1 when the settings have no form-to-tray table or it assigns nothing.
int HasNoFormTrayAssignments(GUIContext& context);
// Appends the number of every tray of the printer's installed input devices, in pool
// order (or in the order of the device's tray source list when it has one). 0 when the
// printer has no bin pool.
int EnumInputSources(GUIContext& context, std::vector<int16_t>& sources);
// 1 when the paper of this code (0: the settings' paper size), at the settings'
// orientation and smaller resolution, is larger or smaller than the printer's custom
// size limits allow.
int IsOutsideCustomLimits(GUIContext& context, int16_t code);

}  // namespace ui
