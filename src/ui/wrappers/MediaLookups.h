#pragma once
// Paper lookups shared by the pages: custom papers matched to standard sizes by name,
// the DEVMODE paper numbers that stand for named custom papers, and the form-to-tray
// question the printer picture asks.

#include <cstdint>
#include <vector>

#include "ol/strings/OLCString.h"

class GUIContext;

namespace ui {

// The media code of Letter paper.
inline constexpr int16_t kLetterMediaCode = 1;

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
// 1 when the paper of this code (0: the settings' paper size), measured as above, lies
// within the duplex size limits of the printer's media pool; also 1 when the model gives
// no limits or does not know the paper (nothing says the duplexer refuses it).
int IsWithinDuplexLimits(GUIContext& context, int16_t code);
// 1 when the tray of this number feeds the paper size, as the model's permitted sizes
// per tray (TrayChoices978) say: a custom size that matches a standard one by name
// counts as that one, any other custom size is fed by every tray that feeds any size.
// A tray the list does not name, or a model without the list, feeds every size.
int TrayTakesSize(GUIContext& context, int16_t tray, int16_t size);
// 1 unless the model's refused types per tray (TrayRefusedMediaTypes) name this type for
// this tray. The empty type (automatic) is taken everywhere.
int TrayTakesType(GUIContext& context, int16_t tray, const OLCString& type);
// 1 for a paper of the printer's own (a standard media code) or one of the user's custom
// sizes; 0 for a system form the printer has no paper for.
int IsPrinterPaper(GUIContext& context, int16_t code);

}  // namespace ui
