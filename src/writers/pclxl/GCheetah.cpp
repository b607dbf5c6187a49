/*
 * Builds, copies, saves and restores the PCL XL writer, and passes what its stream collects to the
 * job's output channel. The stream is created with the writer as its sink, so it hands its buffer
 * to Flush, which sends it on through SendBuffer. Construction and restoring a matching version
 * give the writer a new stream and new font objects; Reset renews only the font objects. The
 * session header takes its version from GetProtocolClass, which IsProtocolClassAtLeast also asks,
 * so both follow the same choice. SaveOwnPart and RestoreOwnPart must keep the same fields in the
 * same order.
 */
#include "writers/pclxl/GCheetah.h"

#include <cstdio>
#include <string>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/host/DriverVersion.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/pjl/PJLJobContext.h"
#include "pipeline/services/JobDriver.h"
#include "writers/pclxl/XLOperators.h"
#include "writers/pclxl/fonts/GXLCharCodeMapper.h"
#include "writers/pclxl/fonts/GXLDownloadedFontList.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GCheetah>, GCheetah::kClassId, "GCheetah");

// Version, reserved word, output status, output enabled, the two resolutions, colour output.
constexpr uint32_t kOwnPartBytes = 4 + 2 + 2 + 4 + 2 + 2 + 4;
constexpr char kNotice[] = "Z410 PCL XL writer";

XLStreamPtr NewStream(XLStreamSink* sink) { return XLCreateStream(GCheetah::kStreamBufferBytes, sink, 0); }

}  // namespace

GCheetah::GCheetah() : stream_(NewStream(this)) { MakeFontObjects(); }

GCheetah::GCheetah(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                   const int32_t& id, int32_t addOnListId, int32_t addOnType, int32_t addOnMode)
    : Persistable(name, defaultState, attributes, id, addOnListId, addOnType, addOnMode), stream_(NewStream(this)) {
  MakeFontObjects();
}

// The copy gets its own stream, because a stream delivers to the sink it was created with and
// sharing one would send this writer's bytes through the other. Members not listed here, such as
// the text state and the pen and brush kinds, start from their defaults in the class.
GCheetah::GCheetah(const GCheetah& other)
    : Persistable(other),
      XLStreamSink(),
      stream_(NewStream(this)),
      reservedWord_(other.reservedWord_),
      xResolution_(other.xResolution_),
      yResolution_(other.yResolution_),
      colourOutput_(other.colourOutput_),
      patternScaling_(other.patternScaling_),
      twoBitMode_(other.twoBitMode_),
      imageCompression_(other.imageCompression_),
      rasterCompression_(other.rasterCompression_),
      edgeToEdge_(other.edgeToEdge_),
      currentX_(other.currentX_),
      currentY_(other.currentY_),
      sheetSides_(other.sheetSides_),
      duplexEnabled_(other.duplexEnabled_),
      currentDuplex_(other.currentDuplex_) {
  MakeFontObjects();
}

// Defined here because the header only forward-declares the font list and the mapper, and
// unique_ptr needs the complete types to delete them.
GCheetah::~GCheetah() = default;

uint32_t GCheetah::StoredSize() const { return GPageDescriptionDevice::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GCheetah::SaveOwnPart(Medium& medium) const {
  // These seven values take 4 + 2 + 2 + 4 + 2 + 2 + 4 = 20 bytes, which is kOwnPartBytes; a field
  // added here must also enter that sum and RestoreOwnPart.
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, reservedWord_);
  model::WriteField(medium, OutputStatus());
  model::WriteField(medium, OutputSwitch());
  model::WriteField(medium, xResolution_);
  model::WriteField(medium, yResolution_);
  model::WriteField(medium, colourOutput_);
}

// Another version keeps the defaults and the stream made by the constructor; this one
// starts over with a fresh stream, and takes the values only when all of them arrived.
template <class Medium>
void GCheetah::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  stream_ = NewStream(this);
  MakeFontObjects();
  (void)GetDeviceFontList();
  int16_t reservedWord = 0;
  uint16_t outputStatus = 0;
  int32_t outputEnabled = 0;
  uint16_t xResolution = 0;
  uint16_t yResolution = 0;
  int32_t colourOutput = 0;
  // The || chain reads in the order SaveOwnPart wrote and stops at the first failure. The values
  // sit in locals until then, so a short medium leaves the stored members as they were, though the
  // stream and font objects are already new.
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

bool GCheetah::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // A null or an object of another class fails the cast and is not equivalent.
  auto* writer = dynamic_cast<const GCheetah*>(other);
  return writer != nullptr && GPageDescriptionDevice::IsEquivalentTo(other) && reservedWord_ == writer->reservedWord_ &&
         colourOutput_ == writer->colourOutput_ && currentX_ == writer->currentX_ && currentY_ == writer->currentY_;
}

uint16_t GCheetah::ApplyTo(GPeripheral* peripheral) {
  return peripheral == nullptr ? 0 : peripheral->SetPCLXLWriter(this);
}

void GCheetah::Reset() {
  GPeripheralComposite::Reset();
  MakeFontObjects();
  // Both go back to -1, the value they have in a new writer.
  sheetSides_ = -1;
  currentDuplex_ = -1;
}

uint32_t GCheetah::Flush(XLStream* stream, uint32_t, const uint8_t* buffer, int32_t count) {
  if (count <= 0) return 0;
  const uint16_t status = SendBuffer(buffer, static_cast<uint32_t>(count));
  XLEmptyStream(stream);
  return status;
}

void GCheetah::FlushOutput() { XLFlushStream(stream_.get()); }

void GCheetah::GetProtocolClass(uint16_t& major, uint16_t& minor) const {
  // Set before any test, so that each early return below answers 2.0.
  major = 2;
  minor = 0;
  MPersistentObject* attributes = GetAttributes();
  if (attributes == nullptr) return;
  const auto mode = AttributeAccess::Number(attributes, attr::kPDLMode);
  const auto flag = AttributeAccess::Number(attributes, attr::kPDLModeFlag);
  const pipeline::JobDriver* driver = GetJobDriver();
  const uint32_t flags = driver == nullptr ? 0 : driver->GetApplicationFlags();
  if (!mode || !flag || (flags & kProtocolClass2Flag) != 0) return;
  major = static_cast<uint16_t>(*mode);
  minor = static_cast<uint16_t>(*flag);
}

bool GCheetah::IsProtocolClassAtLeast(uint16_t major, uint16_t minor) const {
  uint16_t ownMajor = 0;
  uint16_t ownMinor = 0;
  GetProtocolClass(ownMajor, ownMinor);
  // The minor numbers count only when the majors are equal: class 2.1 satisfies a request for 2.0,
  // 3.0 satisfies 2.1, and 2.0 does not satisfy 2.1.
  return ownMajor != major ? ownMajor > major : ownMinor >= minor;
}

void GCheetah::WriteSessionHeader(int32_t emptyComment) {
  uint16_t major = 0;
  uint16_t minor = 0;
  GetProtocolClass(major, minor);
  std::string comment;
  if (emptyComment == 0) {
    comment = kNotice;
    MPersistentObject* jobState = FindState(kJobStateId);
    const auto model = AttributeAccess::Text(jobState, attr::kModelName);
    if (model) {
      const size_t semicolon = model->rfind(';');
      comment += ' ';
      if (semicolon != std::string::npos) comment += model->substr(semicolon);
    } else {
      uint32_t high = 0;
      uint32_t low = 0;
      GetDriverVersion(high, low);
      char version[64];
      // Each word holds two 16-bit numbers, the upper half first: high 0x00060001 and low
      // 0x00020003 give 6.1.2.3. Four numbers of five digits still fit the 64 bytes.
      std::snprintf(version, sizeof version, " Version %u.%u.%u.%u", high >> 16, high & 0xFFFF, low >> 16,
                    low & 0xFFFF);
      comment += version;
    }
  }
  XLWriteStreamHeader(stream_.get(), major, minor, comment.data(), static_cast<uint32_t>(comment.size()));
}

// Assigning destroys the former objects, so a reference obtained from FontList() must not be kept
// across this call.
void GCheetah::MakeFontObjects() {
  fontList_ = std::make_unique<GXLDownloadedFontList>();
  mapper_ = std::make_unique<GXLCharCodeMapper>();
}

// The header declares this instantiation extern, and the bodies of SaveOwnPart and RestoreOwnPart
// are visible only here, so it has to be made in this place.
template class PersistablePart<GCheetah, GPageDescriptionDevice>;
