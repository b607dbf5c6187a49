// The PCL 5 writer's two languages and its graphics state: lazy switching between PCL
// and the vector language with the vector set-up once a page, the state bits each
// language is brought in step with on entry, the PCL cursor, and the line, clip and
// transform setters.

#include <cmath>
#include <cstdio>
#include <string>

#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GCap.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToPath.h"
#include "model/graphics/GClipToRectangle.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GDashedPen.h"
#include "model/graphics/GFillMode.h"
#include "model/graphics/GJoint.h"
#include "model/graphics/GMiterJoint.h"
#include "model/graphics/GNoBrush.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPaint.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GTransformAttribute.h"
#include "writers/pcl5/GPcl5e.h"
#include "writers/raster/GDitherMatrix.h"

namespace {

// The transform's scale factors go out as plotter units (1016 an inch) per user unit,
// times 20000.
constexpr double kPcl5ePlotterScale = 1016.0 * 20000.0;
// The row of the pattern anchor corner the vector set-up sends.
constexpr int32_t kPcl5eAnchorRow = 4;

// The remainder of the signed division, 0 without a matrix to divide by.
int32_t Pcl5eRemainder(int32_t value, int32_t columns) { return columns == 0 ? 0 : value % columns; }

// Cuts toward zero and saturates at the 32-bit limits, so the cast stays defined: -2.7 gives -2
// and 3e9 gives 2147483647. Infinities and NaN give 0 instead of a limit.
int32_t Pcl5eTruncate(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::fmax(std::fmin(value, 2147483647.0), -2147483648.0));
}

// A zero scale counts as 1, which keeps SetTransform's divisions by the scale finite.
float Pcl5eScaleOrOne(float scale) { return scale == 0.0F ? 1.0F : scale; }

}  // namespace

// Switches with no bits asked for, so settings that are out of step stay pending until an entry
// names them. The first vector entry still runs the whole set-up.
void GPcl5e::SetLanguage(int32_t language) {
  if (language == state_.languageMode) return;
  if (language == kPcl) EnterPclMode(0, false);
  else EnterVectorMode(0);
}

// Switches to the vector language if needed, runs the set-up when it is still due, then sends
// those settings that are both named in bits and pending. Source transparency comes first because
// its command exists here only in PCL: SetSourceTransparency may drop back to PCL, and the test
// below then returns to vector.
void GPcl5e::EnterVectorMode(int32_t bits) {
  if ((bits & kSourceTransparencyBit) != 0) SetSourceTransparency(1);
  if (state_.languageMode == kPcl) {
    const bool setUp = state_.vectorSetUpSent == 0;
    if (setUp) {
      // Both calls come before the switch. SetObjectType sends a PCL command, and from vector mode
      // it would leave and re-enter through this method.
      ReleaseRememberedPolygon();
      SetObjectType(2);
    }
    Send("#1B%%B");
    // Recorded before the set-up below, because SetRotation calls this method again; finding
    // vector mode already on, that inner call does not start a second set-up.
    state_.languageMode = kVector;
    if (setUp) {
      // SetTransform marks the scaling as sent before it enters vector mode, so this default frame
      // is skipped when a transform is about to send its own.
      if (state_.scalingSent == 0) {
        // One unit a dot, y downwards, 0 at the printable area's left edge (the frame
        // starts at the logical page's).
        const int32_t originX = currentMedia_ == nullptr ? 0 : currentMedia_->PrintableOrigin().x;
        Send("SC%fE%A0,%f1016A/1 10000/+%F6,0,-%f1016B/1 10000/+%F6,2",
             {state_.xResolution, state_.yResolution, 0, 0, LogicalPageLeft() - originX});
        SetRotation(0);
        Send("IR0,100,0,100");
      }
      // Shifts the anchor by whole matrix widths so the pattern lines up with the page rather than
      // the logical page's edge. With 16 columns and a left edge of 50, 46 leaves 14 and the
      // anchor is column 2. A left edge of 0 gives a remainder of -4 and column 20, the same phase
      // as 4. Without a matrix it is 0.
      const int32_t columns = ditherMatrix_ == nullptr ? 0 : ditherMatrix_->Width();
      const int32_t anchorColumn = columns - Pcl5eRemainder(LogicalPageLeft() - 4, columns);
      Send(state_.capabilities.pixelPlacement != 0 ? "WUAC%fC%A0,%fD%A0SP1PP1PW0TD1IW" : "WUAC%fC%A0,%fD%A0SP1PW0TD1IW",
           {0, 0, anchorColumn, kPcl5eAnchorRow});
      ResetVectorPen();
      // The set-up has just sent PW0, so the remembered width no longer holds; -1 makes the next
      // ordinary width go out.
      state_.penWidthSent = -1;
      state_.vectorSetUpSent = 1;
    }
  }
  const int32_t pending = bits & state_.vectorPending;
  std::string text;
  int32_t sent = 0;
  // On a printer without logical operations the bit is not added to sent, so it stays pending and
  // the command is left out.
  if ((pending & kLogicalOperationBit) != 0 && state_.capabilities.logicalOperations != 0) {
    text += "MC1,%fA%A0";
    sent |= kLogicalOperationBit;
  }
  if ((pending & kTransparencyBit) != 0) {
    text += "TR%fB%A0";
    sent |= kTransparencyBit;
  }
  // A copy, so the edge-to-edge widening below changes what is sent but not the clip rectangle
  // kept in the state.
  GRect window = state_.clipRect;
  if ((pending & kInputWindowBit) != 0) {
    if (state_.clipKind == kClipOneRectangle) {
      text += "IW%fC1-%A0,%fD1-%A0,%fE%A0,%fF%A0";
      // Edge to edge, a window reaching the printable area's right edge ends there.
      if (state_.edgeToEdge != 0 && currentMedia_ != nullptr) {
        const int32_t originX = currentMedia_->PrintableOrigin().x;
        const int32_t extentX = currentMedia_->PrintableExtent().x;
        const int32_t printableEnd = originX + extentX;
        // With an origin of 50 and an extent of 4800 the printable end is 4850. A right edge of
        // 4820 is moved out to 4850, while 4700 falls short of the extent and stays. The last test
        // needs the page to be at least 4900 wide, leaving the same margin on the right as on the
        // left.
        if (window.right >= extentX && printableEnd >= window.right &&
            printableEnd <= currentMedia_->Size().x - originX) {
          window.right = static_cast<int16_t>(printableEnd);
        }
      }
    } else {
      // IW without coordinates opens the window fully, which serves the page clip and the clips
      // that are not one rectangle.
      text += "IW";
    }
    state_.clipKindSent = state_.clipKind;
    sent |= kInputWindowBit;
  }
  // Clears just the bits whose commands were put in the text; a bit not asked for this time waits
  // for a later entry.
  state_.vectorPending &= ~sent;
  if (!text.empty()) {
    // The letters in the format pick arguments by position, A for the first, so the list keeps its
    // order whichever pieces were added to the text.
    Send(text, {state_.rasterOperation, state_.transparency, window.left, window.top, window.right, window.bottom});
  }
}

// Counterpart of EnterVectorMode. With forget set, the next switch to vector repeats the full
// set-up, and this holds even if the printer is in PCL already and no switch is sent here.
void GPcl5e::EnterPclMode(int32_t bits, bool forget) {
  if (forget) state_.vectorSetUpSent = 0;
  if (state_.languageMode == kVector) {
    Send("#1B%%0A");
    state_.languageMode = kPcl;
    // After vector output the remembered PCL position is not relied on: the next cursor move sends
    // both coordinates even if they equal the old ones.
    state_.cursorXUnknown = 1;
    state_.cursorYUnknown = 1;
  }
  const int32_t pending = bits & state_.pclPending;
  std::string text;
  int32_t sent = 0;
  if ((pending & kLogicalOperationBit) != 0 && state_.capabilities.logicalOperations != 0) {
    text += "#1B*l%fA%A0O";
    sent |= kLogicalOperationBit;
  }
  if ((pending & kSourceTransparencyBit) != 0) {
    // PCL takes these two flags inverted, hence the 1 minus the value: a state of 1 goes out as 0,
    // matching what the two transparency setters send.
    text += "#1B*v%f1B-%A0N";
    sent |= kSourceTransparencyBit;
  }
  if ((pending & kTransparencyBit) != 0) {
    text += "#1B*v%f1C-%A0O";
    sent |= kTransparencyBit;
  }
  state_.pclPending &= ~sent;
  if (!text.empty()) Send(text, {state_.rasterOperation, state_.sourceTransparency, state_.transparency});
}

// A temporary setting against the state the job asked for: the pending bit says the
// printer holds the other value, and is cleared again when the setting returns to it.
void GPcl5e::SetPatternTransparency(int32_t value) {
  // Each language keeps its own pending mask, so a change made in one leaves the other's record
  // alone.
  const bool vector = state_.languageMode == kVector;
  int32_t& mask = vector ? state_.vectorPending : state_.pclPending;
  const bool pending = (mask & kTransparencyBit) != 0;
  const bool asState = value == state_.transparency;
  // With a state of 1 and nothing pending, setting 0 is sent and marks the bit; setting 0 again
  // returns here; setting 1 is sent and clears the bit. Equal flags therefore mean that the
  // printer holds the other value.
  if (pending != asState) return;
  mask ^= kTransparencyBit;
  if (vector) Send(value == 1 ? "TR1" : "TR0");
  else Send(value == 1 ? "#1B*v0O" : "#1B*v1O");
}

// Uses the same pending test as SetPatternTransparency, but only on the PCL mask. The test comes
// before the switch, so a call that changes nothing does not leave vector mode; a call that sends
// leaves the printer in PCL.
void GPcl5e::SetSourceTransparency(int32_t value) {
  const bool pending = (state_.pclPending & kSourceTransparencyBit) != 0;
  const bool asState = value == state_.sourceTransparency;
  if (pending != asState) return;
  EnterPclMode(0, false);
  state_.pclPending ^= kSourceTransparencyBit;
  Send(value == 1 ? "#1B*v0N" : "#1B*v1N");
}

// Applies in grey and colour modes only; in others the value is not even remembered. The command
// is PCL, so a caller in vector mode is taken out and brought back, while one in PCL stays there.
void GPcl5e::SetObjectType(uint8_t value) {
  if (state_.colourMode != kGreyMode && state_.colourMode != kColourMode) return;
  if (value == state_.objectTypeSent) return;
  const bool wasVector = state_.languageMode == kVector;
  if (wasVector) EnterPclMode(0, false);
  state_.objectTypeSent = value;
  if (value != 2) ForgetPenColour();
  Send("#1B&p%fE%A0S", {0, 0, 0, 0, value});
  if (wasVector) EnterVectorMode(0);
}

// Sends only the axes that change, and nothing if neither does. A forced or unknown axis must
// always be sent, so the remembered value is first made different from the target.
void GPcl5e::MoveCursor(int16_t x, int16_t y, bool forceX, bool forceY) {
  EnterPclMode(0, false);
  if (forceX || state_.cursorXUnknown != 0) {
    // The complement differs from x for every value: 100 becomes -101, so the comparison below
    // always finds a move.
    state_.cursorX = static_cast<int16_t>(~x);
    state_.cursorXUnknown = 0;
  }
  if (forceY || state_.cursorYUnknown != 0) {
    state_.cursorY = static_cast<int16_t>(~y);
    state_.cursorYUnknown = 0;
  }
  const bool moveX = x != state_.cursorX;
  const bool moveY = y != state_.cursorY;
  // The lower-case x keeps the escape sequence open, so both moves share one prefix; the capital Y
  // ends it.
  if (moveX && moveY) Send("#1B*p%fA%A0x%fB%A0Y", {x, y});
  else if (moveX) Send("#1B*p%fA%A0X", {x});
  else if (moveY) Send("#1B*p%fA%A0Y", {y});
  state_.cursorX = x;
  state_.cursorY = y;
}

// The caller's text run is in PCL already; the move goes into its bytes.
void GPcl5e::AppendCursorMove(std::string& buffer, int16_t x, int16_t y, bool forceX, bool forceY) {
  // Follows MoveCursor's rules but does not switch language. The remembered position changes as
  // soon as the bytes are appended, so the buffer must reach the printer before any later cursor
  // move does.
  if (forceX || state_.cursorXUnknown != 0) {
    state_.cursorX = static_cast<int16_t>(~x);
    state_.cursorXUnknown = 0;
  }
  if (forceY || state_.cursorYUnknown != 0) {
    state_.cursorY = static_cast<int16_t>(~y);
    state_.cursorYUnknown = 0;
  }
  const bool moveX = x != state_.cursorX;
  const bool moveY = y != state_.cursorY;
  // The longest move, with -32768 on both axes, takes 17 characters and the terminator, so it
  // fits.
  char move[32];
  int length = 0;
  if (moveX && moveY) length = std::snprintf(move, sizeof move, "\x1B*p%dx%dY", x, y);
  else if (moveX) length = std::snprintf(move, sizeof move, "\x1B*p%dX", x);
  else if (moveY) length = std::snprintf(move, sizeof move, "\x1B*p%dY", y);
  if (length > 0) buffer.append(move, static_cast<size_t>(length));
  state_.cursorX = x;
  state_.cursorY = y;
}

// Millimetres at 24 dots each, one dot wider than asked (a width of 0 counts as 1).
void GPcl5e::SetPenWidth(int16_t width) {
  if (width == state_.penWidthSent) return;
  EnterVectorMode(0);
  // Widths 0 and 1 both go out as 2 dots; 11 goes out as 12 dots, half a millimetre.
  Send("PW%fA24/1 1000/+%F3", {(width == 0 ? 1 : width) + 1});
  // Stored after the entry above, since a set-up run there resets the remembered width to -1.
  state_.penWidthSent = width;
}

// The angle is stored last because entering vector mode may run the set-up, which itself calls
// this method with 0.
void GPcl5e::SetRotation(int16_t angle) {
  if (angle == state_.rotationSent) return;
  EnterVectorMode(0);
  Send("RO%fA%A0", {angle});
  state_.rotationSent = angle;
}

// The transform the page's graphics were last placed with; before any, the graphic
// state's. A graphic whose own state carries the transform (a text of a page placed on a
// sheet of several) gives it to SetTransform without leaving it in the writer's current
// graphic state, so that state alone would print such text where the page alone puts it.
GPcl5e::PageTransform GPcl5e::GetPageTransform() {
  PageTransform result;
  if (state_.transformApplied != 0) {
    // These scales had zero replaced by 1 when SetTransform stored them; the branch below does the
    // same for the graphic state's.
    result.scaleX = state_.appliedScaleX;
    result.scaleY = state_.appliedScaleY;
    result.translateX = state_.appliedTranslateX;
    result.translateY = state_.appliedTranslateY;
    result.angle = state_.appliedAngle;
  } else {
    MPersistentObject* graphic = FindState(kGraphicStateId);
    auto* transform = graphic == nullptr ? nullptr
                                         : dynamic_cast<GTransformAttribute*>(
                                               graphic->FindByClassId(GTransformAttribute::kClassId));
    if (transform == nullptr) return result;
    GTransformAttribute::ScalePair scale;
    transform->Scale(scale);
    result.scaleX = Pcl5eScaleOrOne(scale.first);
    result.scaleY = Pcl5eScaleOrOne(scale.second);
    GPoint translation;
    transform->Translation(translation);
    result.translateX = translation.x;
    result.translateY = translation.y;
    result.angle = transform->Angle();
  }
  // Copied first, because the quarter-turn cases compute each new translation from the old values
  // of either axis.
  const int32_t tx = result.translateX;
  const int32_t ty = result.translateY;
  if (currentMedia_ == nullptr) return result;
  const int32_t ox = currentMedia_->PrintableOrigin().x;
  const int32_t oy = currentMedia_->PrintableOrigin().y;
  const int32_t ex = currentMedia_->PrintableExtent().x;
  const int32_t ey = currentMedia_->PrintableExtent().y;
  const int32_t sy = currentMedia_->Size().y;
  // Restates the translation against the turned page; the scales are left alone. At 90 with a page
  // height of 7000, an origin x of 50 and a translation of 150, 300, the result is 6751, 100. At
  // 0, or without media, the translation is returned as it was.
  switch (result.angle) {
    case 90:
      result.translateX = sy - ty + ox + 1;
      result.translateY = tx - ox;
      break;
    case 180:
      result.translateX = 2 * ox - tx + ex;
      result.translateY = ey - oy - ty;
      break;
    case 270:
      result.translateX = ty + ox;
      result.translateY = ox - tx + ex;
      break;
    default:
      break;
  }
  return result;
}

void GPcl5e::GetPageScale(float& scaleX, float& scaleY) {
  const PageTransform transform = GetPageTransform();
  scaleX = transform.scaleX;
  scaleY = transform.scaleY;
}

// Scales first, then moves into the logical page's frame, where only x has an offset. With x 1000,
// scale 0.5, left edge 50 and translation 200 the result is 650. The angle acts only through the
// translation GetPageTransform has adjusted.
void GPcl5e::TransformPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY) {
  const PageTransform t = GetPageTransform();
  outX = Pcl5eTruncate(static_cast<double>(x) * t.scaleX - LogicalPageLeft() + t.translateX);
  outY = Pcl5eTruncate(static_cast<double>(y) * t.scaleY + t.translateY);
}

// Leaves out the translation and the page offset, so it suits distances rather than positions.
void GPcl5e::ScalePoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY) {
  const PageTransform t = GetPageTransform();
  outX = Pcl5eTruncate(static_cast<double>(x) * t.scaleX);
  outY = Pcl5eTruncate(static_cast<double>(y) * t.scaleY);
}

// Records the transform for GetPageTransform, then sends the page angle in PCL and the scaling and
// rotation in the vector language. Outside a page only the changed mark is cleared, and nothing is
// stored or sent.
uint16_t GPcl5e::SetTransform(GTransformAttribute* transform) {
  transform->SetChanged(0);
  if (!IsInPage()) return TakeStatus();
  GTransformAttribute::ScalePair scale;
  transform->Scale(scale);
  // The pen setters multiply their widths by this horizontal scale.
  state_.pageScaleX = scale.first;
  state_.pageScaleY = scale.second;
  const double sx = Pcl5eScaleOrOne(scale.first);
  const double sy = Pcl5eScaleOrOne(scale.second);
  GPoint translation;
  transform->Translation(translation);
  const int32_t tx = translation.x;
  const int32_t ty = translation.y;
  const int16_t angle = transform->Angle();
  state_.transformApplied = 1;
  state_.appliedScaleX = static_cast<float>(sx);
  state_.appliedScaleY = static_cast<float>(sy);
  state_.appliedTranslateX = tx;
  state_.appliedTranslateY = ty;
  state_.appliedAngle = angle;
  EnterPclMode(0, false);
  Send("#1B&a%fA%A0P", {angle});
  // Must be set before entering vector mode, or a set-up run there would first send its default
  // scaling and rotation.
  state_.scalingSent = 1;
  EnterVectorMode(0);
  // The frame's top left corner: the logical page's left edge, the printable area's top.
  const GPoint origin = currentMedia_ == nullptr ? GPoint{} : currentMedia_->PrintableOrigin();
  const GPoint extent = currentMedia_ == nullptr ? GPoint{} : currentMedia_->PrintableExtent();
  const int32_t ox = LogicalPageLeft();
  const int32_t oy = origin.y;
  const int32_t ex = extent.x;
  const int32_t ey = extent.y;
  // The corner in user units, found by undoing the translation and then the scale: an edge at 50,
  // a translation of 150 and a scale of 0.5 give -200. At 90 and 270 the user axes lie across the
  // page, so each coordinate comes from the other axis, and the far edge is used where an axis
  // runs backwards.
  double cornerX = (ox - tx) / sx;
  double cornerY = (oy - ty) / sy;
  switch (angle) {
    case 90:
      cornerX = (ty - oy - ey) / sy;
      cornerY = (ox - tx) / sx;
      break;
    case 180:
      cornerX = (tx - ox - ex) / sx;
      cornerY = (ty - ey - oy) / sy;
      break;
    case 270:
      cornerX = (oy - ty) / sy;
      cornerY = (tx - ox - ex) / sx;
      break;
    default:
      break;
  }
  // At scale 1 and 600 dots an inch this is 33866, which the format divides by 20000 again to give
  // about 1.6933 plotter units a dot. The multiplier carries the fraction through an integer
  // argument.
  const int32_t factorX = Pcl5eTruncate(sx / state_.xResolution * kPcl5ePlotterScale);
  const int32_t factorY = Pcl5eTruncate(sy / state_.yResolution * kPcl5ePlotterScale);
  // Scaling type 2 takes a corner and a factor for each axis; the minus before the vertical factor
  // makes y run downwards.
  Send("SC%fE%A0,%fA 20000/%F7,%fF%A0,-%fB 20000/%F7,2",
       {factorX, factorY, 0, 0, Pcl5eTruncate(cornerX), Pcl5eTruncate(cornerY)});
  SetRotation(angle);
  Send("IR0,100,0,100");
  return TakeStatus();
}

uint16_t GPcl5e::SetPen(GPen* pen) {
  pen->SetChanged(0);
  // A plain LT returns to solid lines, and is needed only if SetDashedPen left a pattern in force.
  if (state_.dashedPen != 0) {
    EnterVectorMode(0);
    Send("LT");
    state_.dashedPen = 0;
  }
  state_.drawFlags |= kStrokeFlag;
  if (GPaint* paint = pen->Paint()) (void)paint->ApplyAsPen(this);
  // The scaled width is cut, not rounded: 3 at a scale of 0.5 gives 1, which SetPenWidth sends as
  // 2 dots.
  SetPenWidth(static_cast<int16_t>(Pcl5eTruncate(pen->Width() * static_cast<double>(state_.pageScaleX))));
  return TakeStatus();
}

// The dashes in dots, which the printer normalises, over a pattern length in
// millimetres.
uint16_t GPcl5e::SetDashedPen(GDashedPen* pen) {
  pen->SetChanged(0);
  state_.drawFlags |= kStrokeFlag;
  if (GPaint* paint = pen->Paint()) (void)paint->ApplyAsPen(this);
  SetPenWidth(static_cast<int16_t>(Pcl5eTruncate(pen->Width() * static_cast<double>(state_.pageScaleX))));
  // Entered before UL1 because the dashes follow as separate pieces of that one command, and
  // nothing may come between them.
  EnterVectorMode(0);
  Send("UL1");
  int32_t total = 0;
  for (uint32_t i = 0; i < pen->DashCount(); ++i) {
    const int32_t dash = pen->DashArray()[i];
    Send(",%fA%A0", {dash});
    total += dash;
  }
  // Selects the line type just defined. The length uses the mean of both resolutions and 25
  // millimetres an inch: 300 dots at 600 give 12.5.
  Send("LT1,%fA25*B/%F2,1", {total, (state_.xResolution + state_.yResolution) / 2});
  state_.dashedPen = 1;
  return TakeStatus();
}

uint16_t GPcl5e::SetNoPen(GNoPen* pen) {
  pen->SetChanged(0);
  // Only the flag changes; the width and any dash pattern stay in force at the printer for the
  // next pen.
  state_.drawFlags &= ~kStrokeFlag;
  return TakeStatus();
}

uint16_t GPcl5e::SetBrush(GBrush* brush) {
  brush->SetChanged(0);
  // A brush without a paint sends nothing here but still turns filling on.
  if (GPaint* paint = brush->Paint()) (void)paint->ApplyAsBrush(this);
  state_.drawFlags |= kFillFlag;
  return TakeStatus();
}

uint16_t GPcl5e::SetNoBrush(GNoBrush* brush) {
  brush->SetChanged(0);
  state_.drawFlags &= ~kFillFlag;
  return TakeStatus();
}

uint16_t GPcl5e::SetCap(GCap* cap) {
  cap->SetChanged(0);
  EnterVectorMode(0);
  // LA attribute 1 is the line end. A style not listed sends no command, so the earlier end stays
  // in force.
  switch (cap->Style()) {
    case kRoundCap: Send("LA1,%fA%A0", {4}); break;
    case kSquareCap: Send("LA1,%fA%A0", {2}); break;
    case kButtCap: Send("LA1,%fA%A0", {1}); break;
    default: break;
  }
  return TakeStatus();
}

uint16_t GPcl5e::SetJoint(GJoint* joint) {
  joint->SetChanged(0);
  EnterVectorMode(0);
  // LA attribute 2 is the line join; an unlisted style keeps the earlier one.
  switch (joint->Style()) {
    case kMiterJoin: Send("LA2,%fA%A0", {1}); break;
    case kRoundJoin: Send("LA2,%fA%A0", {4}); break;
    case kBevelJoin: Send("LA2,%fA%A0", {5}); break;
    case kNoJoin: Send("LA2,%fA%A0", {6}); break;
    default: break;
  }
  return TakeStatus();
}

uint16_t GPcl5e::SetMiterJoint(GMiterJoint* joint) {
  joint->SetChanged(0);
  EnterVectorMode(0);
  // Sets mitred joins and the limit in one command. The limit goes out as its whole part: 10.9
  // becomes 10, then 10.5, and is cut to 10.
  Send("LA2,1,3,%fA%A0", {Pcl5eTruncate(std::trunc(joint->MiterLimit()) + 0.5)});
  return TakeStatus();
}

// The rule goes with the next fill.
uint16_t GPcl5e::SetFillMode(GFillMode* mode) {
  mode->SetChanged(0);
  // Any other rule leaves the earlier one in place.
  if (mode->Rule() == 0 || mode->Rule() == 1) state_.fillRule = static_cast<uint8_t>(mode->Rule());
  return TakeStatus();
}

// Clips reach the printer as the input window on the next entry that asks for it.
uint16_t GPcl5e::SetClipToPage(GClipToPage* clip) {
  clip->SetChanged(0);
  state_.clipKind = kClipPage;
  state_.vectorPending |= kInputWindowBit;
  return TakeStatus();
}

uint16_t GPcl5e::SetClipToRectangle(GClipToRectangle* clip) {
  clip->SetChanged(0);
  // No rectangle or several cannot be given as one window, so the window is opened fully instead.
  // The old clipRect is kept but not sent for that kind.
  if (clip->RectCount() == 1) {
    state_.clipKind = kClipOneRectangle;
    state_.clipRect = clip->RectAt(0);
  } else {
    state_.clipKind = kClipOther;
  }
  state_.vectorPending |= kInputWindowBit;
  return TakeStatus();
}

uint16_t GPcl5e::SetClipToSingleRectangle(GClipToSingleRectangle* clip) {
  clip->SetChanged(0);
  state_.clipKind = kClipOneRectangle;
  state_.clipRect = clip->Rect();
  state_.vectorPending |= kInputWindowBit;
  return TakeStatus();
}

// Path clips are drawn by the path operations.
uint16_t GPcl5e::SetClipToPath(GClipToPath* clip) {
  // The clip kind and its pending bit are untouched, so an input window set earlier stays as it
  // is.
  clip->SetChanged(0);
  return TakeStatus();
}

// This setter and the three after it send nothing to the printer; they mark the attribute as
// handled and pass on the status.
uint16_t GPcl5e::SetValueAttribute(GValueAttribute* attribute) {
  attribute->SetChanged(0);
  return TakeStatus();
}

uint16_t GPcl5e::SetStringAttribute(GStringAttribute* attribute) {
  attribute->SetChanged(0);
  return TakeStatus();
}

uint16_t GPcl5e::SetEnumAttribute(GEnumAttribute* attribute) {
  attribute->ClearAllChanged();
  return TakeStatus();
}

uint16_t GPcl5e::SetRangeAttribute(GRangeAttribute* attribute) {
  attribute->SetChanged(0);
  return TakeStatus();
}
