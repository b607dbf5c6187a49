/*
 * Runs a PostScript page writer that can be stored and restored, and moves its output between page
 * space and device space. The writer owns a PSLIB output layer and passes itself as the sink, so
 * the layer's bytes come back through Write and go on to SendBuffer. Construction, restoring and
 * Reset all make the font objects anew, next to a new or reset output layer. The coordinate mode
 * is remembered between calls, and each switch writes only what leads from the old mode to the new
 * one.
 */
#include "writers/postscript/GPostScript.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/media/GMedia.h"
#include "ol/persistence/OLClassRegistration.h"
#include "writers/postscript/fonts/GPSCharCodeMapper.h"
#include "writers/postscript/fonts/GPSDownloadedFontList.h"
#include "writers/postscript/fonts/PSDownloadMap.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPostScript>, GPostScript::kClassId,
                                       "GPostScript");

// Version, reserved word, output status, output enabled, the two resolutions, colour output.
constexpr uint32_t kOwnPartBytes = 4 + 2 + 2 + 4 + 2 + 2 + 4;
// 1/72, the scale from device dots per inch to the page's points.
constexpr float kPointsPerInch = 72.0f;

}  // namespace

GPostScript::GPostScript() : output_(std::make_unique<PSLIB>(this)) { MakeFontObjects(); }

GPostScript::GPostScript(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                         const int32_t& id, int32_t addOnListId, int32_t addOnType, int32_t addOnMode)
    : Persistable(name, defaultState, attributes, id, addOnListId, addOnType, addOnMode),
      output_(std::make_unique<PSLIB>(this)) {
  MakeFontObjects();
}

// The copy gets an output layer of its own, because a layer is tied to the sink it was made with.
// The job, coordinate and gsave modes are not copied and start at their defaults.
GPostScript::GPostScript(const GPostScript& other)
    : Persistable(other),
      PSLIBSink(),
      output_(std::make_unique<PSLIB>(this)),
      reservedWord_(other.reservedWord_),
      xResolution_(other.xResolution_),
      yResolution_(other.yResolution_),
      colourOutput_(other.colourOutput_),
      patternScaling_(other.patternScaling_),
      twoBitMode_(other.twoBitMode_),
      imageCompression_(other.imageCompression_),
      ditherMatrix_(other.ditherMatrix_),
      currentX_(other.currentX_),
      currentY_(other.currentY_),
      fontOption_(other.fontOption_) {
  MakeFontObjects();
}

GPostScript::~GPostScript() = default;

// The own part is 20 bytes; kOwnPartBytes must change with the fields SaveOwnPart writes.
uint32_t GPostScript::StoredSize() const { return GPageDescriptionDevice::StoredSize() + kOwnPartBytes; }

// RestoreOwnPart reads the fields back in this same order and with the same widths, so the two
// must change together.
template <class Medium>
void GPostScript::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, reservedWord_);
  model::WriteField(medium, OutputStatus());
  model::WriteField(medium, OutputSwitch());
  model::WriteField(medium, xResolution_);
  model::WriteField(medium, yResolution_);
  model::WriteField(medium, colourOutput_);
}

// Another version keeps what the constructor made; this one starts over with a fresh
// output layer and takes the values only when all of them arrived.
template <class Medium>
void GPostScript::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  output_ = std::make_unique<PSLIB>(this);
  MakeFontObjects();
  (void)GetDeviceFontList();
  int16_t reservedWord = 0;
  uint16_t outputStatus = 0;
  int32_t outputEnabled = 0;
  uint16_t xResolution = 0;
  uint16_t yResolution = 0;
  int32_t colourOutput = 0;
  if (!model::ReadField(medium, reservedWord) || !model::ReadField(medium, outputStatus) ||
      !model::ReadField(medium, outputEnabled) || !model::ReadField(medium, xResolution) ||
      !model::ReadField(medium, yResolution) || !model::ReadField(medium, colourOutput)) {
    return;
  }
  reservedWord_ = reservedWord;
  RestoreOutput(outputStatus, outputEnabled);
  xResolution_ = xResolution;
  yResolution_ = yResolution;
  colourOutput_ = colourOutput;
}

// Compares the current position and colour output, but not the resolutions or the image and
// pattern options.
bool GPostScript::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* writer = dynamic_cast<const GPostScript*>(other);
  return writer != nullptr && GPageDescriptionDevice::IsEquivalentTo(other) && reservedWord_ == writer->reservedWord_ &&
         colourOutput_ == writer->colourOutput_ && currentX_ == writer->currentX_ && currentY_ == writer->currentY_;
}

// Lets the peripheral take the writer through its PostScript entry; a null peripheral gives 0.
uint16_t GPostScript::ApplyTo(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->SetPostScriptWriter(this);
}

void GPostScript::Reset() {
  GPeripheralComposite::Reset();
  output_->Reset();
  MakeFontObjects();
  jobMode_ = 0;
  // With no coordinate mode, the next switch to page space writes nothing and only enables the
  // transforms again.
  coordinateMode_ = kNoCoordinates;
  transformsOnSwitch_ = 0;
  gsaveMode_ = 0;
  fontFlag_ = 0;
}

void GPostScript::Write(const uint8_t* bytes, uint32_t count) { (void)SendBuffer(bytes, count); }

void GPostScript::FlushOutput() { output_->Flush(); }

// The first switch to page space only sets transformsOnSwitch_. Later switches leave page space
// and come back to it, and each undoes the other.
void GPostScript::SetCoordinateMode(int32_t mode) {
  if (mode == coordinateMode_) return;
  PSLIB& out = *output_;
  // The resolution test also protects the divisions by the scales below.
  const bool transforms = jobMode_ != 2 && transformsOnSwitch_ != 0 && currentMedia_ != nullptr &&
                          xResolution_ != 0 && yResolution_ != 0;
  const auto xScale = static_cast<float>(xResolution_) / kPointsPerInch;
  const auto yScale = static_cast<float>(yResolution_) / kPointsPerInch;
  if (mode == kDeviceSpace && coordinateMode_ == kPageSpace) {
    if (jobMode_ != 0) out.BeginProcSet(PSLIB::kGraphicsProcSet);
    // In gsave mode the restore brings back the earlier matrix and clip, so no explicit transform
    // is written.
    if (gsaveMode_ != 0) {
      out.GRestore();
    } else if (transforms) {
      const GPoint& origin = currentMedia_->PrintableOrigin();
      // The exact inverse of the way back to page space, in reverse order. At 600 dots per inch
      // the scale is 8.33, so this writes 0.12 and -0.12; the negative y turns the axis over.
      out.Scale(1.0f / xScale, -1.0f / yScale);
      out.Translate(origin.x, static_cast<float>(origin.y - currentMedia_->Size().y));
    }
  } else if (mode == kPageSpace && coordinateMode_ == kNoCoordinates) {
    transformsOnSwitch_ = 1;
  } else if (mode == kPageSpace && coordinateMode_ == kDeviceSpace) {
    if (gsaveMode_ != 0) {
      out.GSave();
      // Must follow GSave, so that the GRestore of the next switch brings the old clip back.
      out.InitClip();
    }
    if (transforms) {
      const GPoint& origin = currentMedia_->PrintableOrigin();
      out.Translate(-origin.x, static_cast<float>(currentMedia_->Size().y - origin.y));
      out.Scale(xScale, -yScale);
    }
    // Closes the bracket that the switch to device space opened, after the transforms, so that
    // they stay inside it.
    if (jobMode_ != 0) out.EndProcSet(PSLIB::kGraphicsProcSet);
  }
  // Recorded for other changes too, such as from no coordinates to device space, which write
  // nothing.
  coordinateMode_ = mode;
}

// Sends nothing for the font and just reports the output status.
uint16_t GPostScript::RemoveFont(const OLCString&) { return OutputStatus(); }

// Instantiated here because the bodies of the SaveOwnPart and RestoreOwnPart templates are in this
// file.
template class PersistablePart<GPostScript, GPageDescriptionDevice>;
