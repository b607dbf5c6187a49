/*
 * Builds, copies, stores, restores and resets the PCL 5 writer, and carries its bytes from command
 * templates to the output channel. Construction, a reset and a restore of the matching version all
 * pass through MakeWorkingObjects, which makes the stream, ties the template interpreter to it and
 * rereads the capabilities into state_. Template text runs through the interpreter into the
 * stream, while raw data goes straight there. The stream then hands its buffer back to the
 * writer's own Flush, which passes it to the channel and yields the channel's status.
 */
#include "writers/pcl5/GPcl5e.h"

#include "model/attributes/AttributeIds.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/values/GCapabilities.h"
#include "ol/persistence/OLClassRegistration.h"
#include "writers/pcl5/PclStream.h"
#include "writers/raster/GDitherMatrix.h"

namespace {

const OLClassRegistration pcl5eRegistration(&OLClassRegistration::Create<GPcl5e>, GPcl5e::kClassId, "GPcl5e");

// Version, pattern id, status, output enabled, the two resolutions, colour mode and
// device colour class.
constexpr uint32_t kPcl5eOwnPartBytes = 4 + 2 + 2 + 4 + 2 + 2 + 4 + 4;

XLStreamPtr NewPcl5eStream(XLStreamSink* sink) { return PclStreamCreate(GPcl5e::kStreamBufferBytes, sink, 0); }

}  // namespace

GPcl5e::GPcl5e() { MakeWorkingObjects(); }

GPcl5e::GPcl5e(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
               const int32_t& id, int32_t addOnListId, int32_t addOnType, int32_t addOnMode)
    : Persistable(name, defaultState, attributes, id, addOnListId, addOnType, addOnMode) {
  MakeWorkingObjects();
  (void)GetDeviceFontList();
}

GPcl5e::GPcl5e(const GPcl5e& other) : Persistable(other), XLStreamSink() {
  // The state must be copied before the working objects are made: ReadCapabilities then writes
  // over the copied flags. If the attributes hold no capabilities object, the source's flags stay.
  CopySettingsFrom(other);
  MakeWorkingObjects();
  (void)GetDeviceFontList();
}

GPcl5e::~GPcl5e() { ReleaseRememberedPolygon(); }

void GPcl5e::CopySettingsFrom(const GPcl5e& other) {
  state_ = other.state_;
  state_.rasterPresentationPending = -1;
  currentMedia_ = nullptr;
  rotatedMedia_ = other.rotatedMedia_;
  // A matrix the source owns is cloned, so that ditherMatrix_ doesn't point into an object that
  // dies with the source. Otherwise both writers share one matrix that neither owns through
  // ownMatrix_.
  if (other.ownMatrix_ != nullptr) {
    ownMatrix_ = std::make_unique<GDitherMatrix>(*other.ownMatrix_);
    ditherMatrix_ = ownMatrix_.get();
  } else {
    ditherMatrix_ = other.ditherMatrix_;
  }
  CopyPaintStateFrom(other);
}

// A new stream in the interpreter, the paints' working objects and the capabilities.
void GPcl5e::MakeWorkingObjects() {
  // Replacing stream_ destroys the previous stream, so the interpreter must be given the new
  // pointer before any template runs.
  stream_ = NewPcl5eStream(this);
  template_.SetStream(stream_.get());
  MakePaintWorkingObjects();
  MakeFontWorkingObjects();
  ReadCapabilities();
}

// The own part is 4+2+2+4+2+2+4+4 = 24 bytes; a field added to SaveOwnPart has to be added to this
// sum too.
uint32_t GPcl5e::StoredSize() const { return GPageDescriptionDevice::StoredSize() + kPcl5eOwnPartBytes; }

template <class Medium>
void GPcl5e::SaveOwnPart(Medium& medium) const {
  // RestoreOwnPart reads these fields back in the same order and with the same widths, so the two
  // must change together.
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, state_.patternId);
  model::WriteField(medium, OutputStatus());
  model::WriteField(medium, OutputSwitch());
  model::WriteField(medium, state_.xResolution);
  model::WriteField(medium, state_.yResolution);
  model::WriteField(medium, state_.colourMode);
  model::WriteField(medium, state_.deviceColourClass);
}

// Another version keeps what the constructor made; this one starts over with fresh
// working objects and takes the values only when all of them arrived.
template <class Medium>
void GPcl5e::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  MakeWorkingObjects();
  (void)GetDeviceFontList();
  // Locals hold the values until the last read succeeds, so a short medium can't leave state_ half
  // restored.
  int16_t patternId = 0;
  uint16_t status = 0;
  int32_t outputEnabled = 0;
  uint16_t xResolution = 0;
  uint16_t yResolution = 0;
  int32_t colourMode = 0;
  int32_t deviceColourClass = 0;
  if (!model::ReadField(medium, patternId) || !model::ReadField(medium, status) ||
      !model::ReadField(medium, outputEnabled) || !model::ReadField(medium, xResolution) ||
      !model::ReadField(medium, yResolution) || !model::ReadField(medium, colourMode) ||
      !model::ReadField(medium, deviceColourClass)) {
    return;
  }
  state_.patternId = patternId;
  RestoreOutput(status, outputEnabled);
  state_.xResolution = xResolution;
  state_.yResolution = yResolution;
  state_.colourMode = colourMode;
  state_.deviceColourClass = deviceColourClass;
}

bool GPcl5e::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* writer = dynamic_cast<const GPcl5e*>(other);
  // The cursor position counts here, so two writers with equal settings differ once one has moved
  // its cursor.
  return writer != nullptr && GPageDescriptionDevice::IsEquivalentTo(other) &&
         state_.patternId == writer->state_.patternId && state_.colourMode == writer->state_.colourMode &&
         state_.deviceColourClass == writer->state_.deviceColourClass && state_.cursorX == writer->state_.cursorX &&
         state_.cursorY == writer->state_.cursorY;
}

uint16_t GPcl5e::ApplyTo(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->SetPcl5eWriter(this);
}

void GPcl5e::Reset() {
  GPeripheralComposite::Reset();
  ReleaseRememberedPolygon();
  // Clearing state_ also clears the capability flags, so this must come before MakeWorkingObjects,
  // which reads them again.
  state_ = State{};
  ResetOutput();
  ResetPaintState();
  currentMedia_ = nullptr;
  ditherMatrix_ = nullptr;
  ownMatrix_.reset();
  MakeWorkingObjects();
}

void GPcl5e::ReadCapabilities() {
  MPersistentObject* attributes = GetAttributes();
  auto* bits =
      attributes == nullptr ? nullptr : dynamic_cast<GCapabilities*>(attributes->FindById(attr::kPCLCapabilities));
  if (bits == nullptr) return;
  Capabilities& c = state_.capabilities;
  const auto flag = [bits](uint16_t bit) { return bits->IsSet(bit) ? 1 : 0; };
  c.universalFontFormats = flag(0);
  c.pixelPlacement = flag(1);
  c.logicalOperations = flag(2);
  c.swappedRotations = flag(3);
  c.uncentredRegistration = flag(4);
  c.vectorRectangles = flag(8);
  c.customSizeCommand = flag(9);
  c.customSizeDimensions = flag(10);
  // The bit is inverted: set gives 1 - 1 = 0, clear gives 1. Without a capabilities object the
  // early return leaves the flag as it was, which is 0 in a fresh State.
  c.duplexControl = 1 - flag(11);
}

uint16_t GPcl5e::TakeStatus() {
  // A refusal takes precedence and is cleared on reading; a channel failure present at the same
  // time shows up on the next call.
  if (state_.paperRefused == 0) return OutputStatus();
  state_.paperRefused = 0;
  return kPaperCommandRefused;
}

uint32_t GPcl5e::Flush(XLStream* stream, uint32_t, const uint8_t* buffer, int32_t count) {
  if (count <= 0) return 0;
  const uint16_t status = SendBuffer(buffer, static_cast<uint32_t>(count));
  // The stream is emptied even after a failed send, so the failed bytes aren't offered again and
  // writing can go on.
  XLEmptyStream(stream);
  return status;
}

void GPcl5e::Send(std::string_view text, std::initializer_list<int32_t> registers) {
  template_.SetTemplate(text);
  template_.SetRegisters(registers);
  (void)template_.RunToStream();  // the writer's own templates are well formed
}

bool GPcl5e::SendModelTemplate(std::string_view text) {
  // Sets no registers, unlike Send, and reports a refusal, because a model's text may be
  // malformed.
  template_.SetTemplate(text);
  return template_.RunToStream().status == PclTemplateStatus::kOk;
}

void GPcl5e::SendRaw(const void* data, size_t length) {
  // The length is narrowed to 32 bits, so a caller must keep each block below 4 GiB.
  PclStreamWrite(stream_.get(), static_cast<const uint8_t*>(data), static_cast<uint32_t>(length));
}

void GPcl5e::FlushStream() { PclStreamFlush(stream_.get()); }

void GPcl5e::FlushOutput() { FlushStream(); }

uint16_t GPcl5e::RemoveFont(const OLCString&) { return 0; }

// Matches the extern template declaration in the header. It has to stand here, where the bodies of
// SaveOwnPart and RestoreOwnPart are visible.
template class PersistablePart<GPcl5e, GPageDescriptionDevice>;
