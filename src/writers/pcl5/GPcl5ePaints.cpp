// The PCL 5 writer's paints: the pen's and the brush's solid colours and pattern paints,
// turned into printer state lazily when a drawing selects them. In colour output a colour
// goes out as RGB (a PCL colour index or a vector pen colour) under the object type it
// belongs to; in monochrome output black and white are solid fills or shadings and every
// other colour a halftone pattern made from the job's dither matrix, downloaded once for
// the range of greys it serves.

#include <cstdint>
#include <memory>

#include "model/colour/GColor.h"
#include "model/colour/GRGBColor.h"
#include "model/colour/GrayConversion.h"
#include "model/graphics/GColorPaint.h"
#include "pipeline/services/JobDriver.h"
#include "writers/GPatternPaint.h"
#include "writers/pcl5/GPcl5PatternCache.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/raster/GDitherMatrix.h"

namespace {

// Object types of "#1B&p#S": text, graphics.
constexpr uint8_t kPaintsTextObjectType = 1;
constexpr uint8_t kPaintsGraphicsObjectType = 2;
// Fill types of the vector language: solid, shading, user pattern.
constexpr int16_t kPaintsSolidFill = 1;
constexpr int16_t kPaintsShadingFill = 10;
constexpr int16_t kPaintsPatternFill = 22;

// The comparison is exact, so 1,1,1 is not black, and in monochrome output it gets a halftone
// pattern instead of the solid fill.
bool PaintsIsBlack(uint8_t r, uint8_t g, uint8_t b) { return r == 0 && g == 0 && b == 0; }
bool PaintsIsWhite(uint8_t r, uint8_t g, uint8_t b) { return r == 255 && g == 255 && b == 255; }

}  // namespace

void GPcl5e::MakePaintWorkingObjects() { patternCache_ = std::make_unique<GPcl5PatternCache>(); }

// The copy includes what was last sent for pen and brush, so later comparisons go on from the
// other writer's values. The pattern cache is not copied.
void GPcl5e::CopyPaintStateFrom(const GPcl5e& other) {
  paints_ = other.paints_;
  paints_.hasBrushColour = false;  // the brush's own colour belongs to the other writer's page
  vectors_ = VectorState{};
}

void GPcl5e::ResetPaintState() {
  paints_ = PaintState{};
  vectors_ = VectorState{};
}

// Sends nothing. Clearing the selected flags makes the next selection in either language send its
// commands even if the colour is the same as before.
void GPcl5e::ResetPageColours() {
  state_.patternId = 1;
  paints_.hasBrushColour = false;
  paints_.lastPenColour = PaintColour{};
  paints_.lastBrushColour = PaintColour{};
  ClearColourSelected();
  paints_.currentVectorPen = 1;
  state_.textAndGraphicsAlike = 1;
}

void GPcl5e::ForgetPenColour() { paints_.lastPenColour.valid = false; }

// No SP command goes out; this just sets what SelectPen compares against, so pen 1 must really be
// current in the printer.
void GPcl5e::ResetVectorPen() { paints_.currentVectorPen = 1; }

void GPcl5e::SelectPaintForRaster() { SelectPenForced(paints_.brushKind, kBrushUse); }

// The flag decides whether SelectSolidColour uses black or the brush's colour. The comparison has
// to precede the assignment, or the change would go unnoticed.
void GPcl5e::SetPatternIgnored(int32_t ignored) {
  if (ignored != paints_.patternIgnored) ClearColourSelected();
  paints_.patternIgnored = ignored;
}

// One flag per language, because a colour selected in PCL does not serve the vector language. Both
// drop together when the colour itself changes.
void GPcl5e::ClearColourSelected() {
  paints_.pclColourSelected = 0;
  paints_.vectorColourSelected = 0;
}

// A missing paint, or a paint without a colour, gives the default PaintColour instead of an error.
GPcl5e::PaintColour GPcl5e::PaintColourOf(const GColorPaint* paint) const {
  PaintColour colour;
  const GColor* source = paint == nullptr ? nullptr : paint->Color();
  if (source == nullptr) return colour;
  GRGBColor rgb;
  source->ToRGB(rgb);
  colour.red = rgb.Red();
  colour.green = rgb.Green();
  colour.blue = rgb.Blue();
  return colour;
}

// The three components come out equal, so a grey goes through the same RGB commands as a colour.
GPcl5e::PaintColour GPcl5e::GreyOf(const PaintColour& colour) const {
  const GrayConversion grey =
      GetJobDriver() != nullptr ? GetJobDriver()->GetGrayConversion() : model::SelectedGrayConversion();
  PaintColour result = colour;
  result.red = result.green = result.blue = grey(colour.red, colour.green, colour.blue);
  return result;
}

// The weighting of the printer's own grey scale, unless the job renders grey otherwise.
uint8_t GPcl5e::GreyLevelOf(const PaintColour& colour) const {
  // A missing driver or GrayFromRGBFixed leads to the weighted sum below. The weights add up to
  // 100, so white stays 255, while pure red gives 30 * 255 / 100 = 76 and pure blue 28.
  const GrayConversion grey = GetJobDriver() != nullptr ? GetJobDriver()->GetGrayConversion() : nullptr;
  if (grey != nullptr && grey != &GrayFromRGBFixed) return grey(colour.red, colour.green, colour.blue);
  return static_cast<uint8_t>((30 * colour.red + 59 * colour.green + 11 * colour.blue) / 100);
}

// Looks the grey level up first and downloads a pattern on a miss. The stored entry carries the
// low and high level it serves, so neighbouring greys can share it. Pattern ids are the cache
// index plus one: index 0 is id 1.
int32_t GPcl5e::PatternForColour(const PaintColour& colour) {
  const uint8_t level = GreyLevelOf(colour);
  uint16_t index = 0;
  if (patternCache_->Find(level, index)) return index + 1;
  index = patternCache_->Allocate();
  // The download has to happen in PCL, but the caller may be in the vector language, so the
  // language is noted here and put back before the id is returned.
  const int32_t language = state_.languageMode;
  EnterPclMode(0, false);
  // Every grey pattern is downloaded before it can be selected: with the model's matrix
  // for the job, or the writer's own screen when the model has none.
  const GPcl5PatternCache::GreyPattern pattern = GPcl5PatternCache::MakeGreyPattern(HalftoneMatrix(), level);
  // The announced count is 12 header bytes plus the rows rounded up to whole bytes: 20 by 20
  // pixels make 3 * 20 + 12 = 72. The rows sent next must match it.
  Send("#1b*c%fA%A0G#1b*c%fB7+8/iC*12+%A0W#14#00#01#00%fC%I2%fB%I2%fD%I2%fD%I2",
       {index + 1, pattern.width, pattern.height, state_.xResolution});
  SendRaw(pattern.rows.data(), pattern.rows.size());
  const GPcl5PatternCache::Entry entry{GPcl5PatternCache::kGreyPattern, GPcl5PatternCache::kGreyObjectType,
                                       pattern.lowLevel, pattern.highLevel, 0};
  patternCache_->Store(index, entry);
  SetLanguage(language);
  return index + 1;
}

// Unlike greys, paints are not looked up in the cache, so each call asks for a slot and defines
// the pattern again. The object type in effect during the download is stored for
// SelectPatternColour.
int32_t GPcl5e::PatternForPaint(GPaint* paint) {
  const uint16_t index = patternCache_->Allocate();
  const int32_t language = state_.languageMode;
  uint8_t objectType = 0;
  (void)DefinePattern(paint, static_cast<int16_t>(index + 1), objectType);
  patternCache_->Store(index, {GPcl5PatternCache::kPaintPattern, objectType, 0, 0, 0});
  SetLanguage(language);
  return index + 1;
}

uint16_t GPcl5e::SetPenColor(GColorPaint* paint) {
  paints_.penKind = kSolidPaint;
  PaintColour colour = PaintColourOf(paint);
  const bool black = PaintsIsBlack(colour.red, colour.green, colour.blue);
  const bool white = PaintsIsWhite(colour.red, colour.green, colour.blue);
  if (state_.colourMode == kUnmanagedColour) {
    // Vector mode comes before PatternForColour, so that the language it saves and restores is the
    // one SV22 needs.
    EnterVectorMode(0);
    if (black || white) Send("SV1,%fA%A0", {black ? 100 : 0});
    else Send("SV22,%fA%A0", {PatternForColour(colour)});
  } else {
    // Black and white stay under the text type while that is in effect, which avoids a switch.
    // Other colours go out as graphics unless both types are treated alike.
    const uint8_t target = state_.textAndGraphicsAlike != 0 ||
                                   ((black || white) && state_.objectTypeSent == kPaintsTextObjectType)
                               ? kPaintsTextObjectType
                               : kPaintsGraphicsObjectType;
    // A colour sent under one object type does not count for the other, so PC must be sent again
    // even if the components are equal.
    if (paints_.lastPenColour.objectType != target) paints_.lastPenColour.valid = false;
    SetObjectType(target);
    EnterVectorMode(0);
    SelectPen(kPenUse);
    // Converted before the comparison, because the remembered colour is the grey that was sent,
    // not the colour asked for.
    if (state_.colourMode == kGreyMode) colour = GreyOf(colour);
    if (!paints_.lastPenColour.valid || !colour.SameColour(paints_.lastPenColour)) {
      Send("PC%fD%A0,%fA%A0,%fB%A0,%fC%A0", {colour.red, colour.green, colour.blue, 1});
      paints_.lastPenColour = colour;
      paints_.lastPenColour.objectType = state_.objectTypeSent;
    }
  }
  ClearColourSelected();
  return TakeStatus();
}

uint16_t GPcl5e::SetPenPaint(GPaint* paint) {
  const auto* pattern = dynamic_cast<GPatternPaint*>(paint);
  paints_.penKind = pattern != nullptr && pattern->KeepsCellSize() != 0 ? kTransparentPattern : kOpaquePattern;
  const int32_t id = PatternForPaint(paint);
  EnterVectorMode(0);
  Send("SV22,%fA%A0", {id});
  ClearColourSelected();
  // Pen and brush share this id, and it is what SelectPatternColour selects next.
  state_.patternId = static_cast<int16_t>(id);
  return TakeStatus();
}

// The colour is just remembered here; SelectSolidColour sends it when a drawing needs it.
uint16_t GPcl5e::SetBrushColor(GColorPaint* paint) {
  paints_.brushKind = kSolidPaint;
  paints_.brushColour = PaintColourOf(paint);
  paints_.hasBrushColour = true;
  ClearColourSelected();
  return TakeStatus();
}

// The pattern is downloaded at once, but its selection waits for SelectPatternColour. A paint that
// is not a GPatternPaint counts as opaque.
uint16_t GPcl5e::SetBrushPaint(GPaint* paint) {
  const auto* pattern = dynamic_cast<GPatternPaint*>(paint);
  paints_.brushKind = pattern != nullptr && pattern->KeepsCellSize() != 0 ? kTransparentPattern : kOpaquePattern;
  state_.patternId = static_cast<int16_t>(PatternForPaint(paint));
  ClearColourSelected();
  return TakeStatus();
}

void GPcl5e::SelectPen(uint8_t number) {
  if (number == paints_.currentVectorPen) return;
  EnterVectorMode(0);
  Send("SP%fE%A0", {0, 0, 0, 0, number});
  paints_.currentVectorPen = number;
}

void GPcl5e::SetFillType(int16_t type) {
  if (type == paints_.fillTypeSent) return;
  EnterVectorMode(0);
  Send("FT%fE%A0", {0, 0, 0, 0, type});
  paints_.fillTypeSent = type;
}

// The fill type followed by its parameter: "FT<type>,<value>" and character fill mode 2.
// The fill type is sent again even when unchanged, so that the parameter has it before it.
void GPcl5e::SendFillParameter(int16_t fillType, int32_t value) {
  paints_.fillTypeSent = 0;
  SetFillType(fillType);
  Send(",%fA%A0CF2", {value});
}

void GPcl5e::SelectColor(int32_t kind, int32_t use, int32_t forced) {
  // An ignored pattern outranks the kind, so even a pattern paint is then drawn as solid.
  if (paints_.patternIgnored != 0 || kind == kSolidPaint) {
    SelectSolidColour(use, forced);
  } else if (kind == kTransparentPattern || kind == kOpaquePattern) {
    SelectPatternColour();
  }
}

void GPcl5e::SelectPatternColour() {
  if (patternCache_ == nullptr) return;
  const uint8_t objectType = patternCache_->ObjectTypeOf(state_.patternId);
  // An object type of zero leaves the current one in effect.
  if (objectType != 0) SetObjectType(objectType);
  // Pen 0 marks that a pattern has replaced the solid pen. The next SelectPen with another number
  // then sends SP, and the pattern is selected again in both languages.
  if (paints_.currentVectorPen != 0) {
    ClearColourSelected();
    paints_.currentVectorPen = 0;
  }
  if (state_.languageMode == kPcl) {
    if (paints_.pclColourSelected == 0) Send("#1B*c%fA%A0G#1B*v4T", {state_.patternId});
    paints_.pclColourSelected = 1;
  } else {
    if (paints_.vectorColourSelected == 0) SendFillParameter(kPaintsPatternFill, state_.patternId);
    paints_.vectorColourSelected = 1;
  }
}

void GPcl5e::SelectMonochromeColour(const PaintColour& colour) {
  const bool black = PaintsIsBlack(colour.red, colour.green, colour.blue);
  const bool white = PaintsIsWhite(colour.red, colour.green, colour.blue);
  const bool pcl = state_.languageMode == kPcl;
  // A reference, so that the assignment at the end marks the flag of the language in use and
  // leaves the other alone.
  int32_t& selected = pcl ? paints_.pclColourSelected : paints_.vectorColourSelected;
  if (selected == 0) {
    if (black || white) {
      if (pcl) Send(black ? "#1B*v0T" : "#1B*v1T");
      else SendFillParameter(kPaintsShadingFill, black ? 100 : 0);
    } else {
      const int32_t id = PatternForColour(colour);
      if (pcl) Send("#1B*c%fA%A0G#1B*v4T", {id});
      else SendFillParameter(kPaintsPatternFill, id);
    }
  }
  selected = 1;
}

void GPcl5e::SelectSolidColour(int32_t use, int32_t forced) {
  PaintColour colour;  // black when the raster operation ignores the pattern
  // Without a brush colour of its own, the writer falls back to the colour last sent for the
  // brush.
  if (paints_.patternIgnored == 0) colour = paints_.hasBrushColour ? paints_.brushColour : paints_.lastBrushColour;
  colour.valid = true;
  if (state_.colourMode == kUnmanagedColour) {
    SelectMonochromeColour(colour);
    return;
  }
  const bool pcl = state_.languageMode == kPcl;
  const bool blackOrWhite = PaintsIsBlack(colour.red, colour.green, colour.blue) ||
                            PaintsIsWhite(colour.red, colour.green, colour.blue);
  const uint8_t target =
      pcl || state_.textAndGraphicsAlike != 0 || (blackOrWhite && state_.objectTypeSent == kPaintsTextObjectType)
          ? kPaintsTextObjectType
          : kPaintsGraphicsObjectType;
  PaintColour& last = use == kPenUse ? paints_.lastPenColour : paints_.lastBrushColour;
  bool changed = false;
  // The target object type differs from the one the colour was sent under, or the colour was
  // forgotten. A pen takes its remembered colour back to send it again; a brush must be made to
  // look changed.
  if (last.objectType != target || !last.valid) {
    if (use == kPenUse) {
      colour = last;
      changed = true;
    } else {
      // A byte never equals its complement (0 becomes 255), so the remembered brush colour cannot
      // match the one asked for.
      last.red = static_cast<uint8_t>(~colour.red);
    }
    ClearColourSelected();
  }
  if (state_.colourMode == kGreyMode) colour = GreyOf(colour);
  int32_t& selected = pcl ? paints_.pclColourSelected : paints_.vectorColourSelected;
  // A pen counts as changed only through the branch above; a brush also when its colour differs or
  // this language has no selection yet.
  if (use != kPenUse) changed = changed || !colour.SameColour(last) || selected == 0;
  // A forced selection puts this object type back at the end, so the caller's type survives.
  const uint8_t entryObjectType = state_.objectTypeSent;
  if (forced == 0 || changed) SetObjectType(target);
  if (!pcl) {
    // Fill type and pen come first, because the PC command below redefines the pen that is then
    // current.
    SetFillType(kPaintsSolidFill);
    SelectPen(static_cast<uint8_t>(use));
  }
  if (selected == 0 && changed) {
    if (pcl) {
      // The colour is stored at the index given by the use, and that index then becomes the
      // foreground colour.
      Send("#1B*v0T#1B*v%fA%A0a%fB%A0b%fC%A0c%fD%A0I#1B*v%fD%A0S", {colour.red, colour.green, colour.blue, use});
    } else {
      Send("PC%fD%A0,%fA%A0,%fB%A0,%fC%A0", {colour.red, colour.green, colour.blue, use});
      if (use == kPenUse && state_.penWidthSent >= 0) {
        // The remembered width goes to -1 first, so that the request for the same width cannot
        // match it.
        const int16_t width = state_.penWidthSent;
        state_.penWidthSent = -1;
        SetPenWidth(width);
      }
    }
  }
  selected = 1;
  if (changed) {
    // Remembered after any grey conversion and with the object type in effect, which the checks
    // above compare next time.
    last = colour;
    last.valid = true;
    last.objectType = state_.objectTypeSent;
  }
  if (forced != 0) SetObjectType(entryObjectType);
}
