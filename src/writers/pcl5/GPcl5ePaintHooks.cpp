// The paint setters and paint bookkeeping hooks of the PCL 5 writer in the form that
// keeps no paint state: the setters answer the status and send nothing, the hooks do
// nothing. The writer's colour, pen and pattern handling replaces this file.

#include "writers/pcl5/GPcl5e.h"

uint16_t GPcl5e::SetPenPaint(GPaint*) { return TakeStatus(); }
uint16_t GPcl5e::SetPenColor(GColorPaint*) { return TakeStatus(); }
uint16_t GPcl5e::SetBrushPaint(GPaint*) { return TakeStatus(); }
uint16_t GPcl5e::SetBrushColor(GColorPaint*) { return TakeStatus(); }

void GPcl5e::MakePaintWorkingObjects() {}
void GPcl5e::CopyPaintStateFrom(const GPcl5e&) {}
void GPcl5e::ResetPageColours() {}
void GPcl5e::ForgetPenColour() {}
void GPcl5e::ResetVectorPen() {}
void GPcl5e::ReleaseRememberedPolygon() {}
void GPcl5e::SelectPaintForRaster() {}
void GPcl5e::SetPatternIgnored(int32_t) {}
