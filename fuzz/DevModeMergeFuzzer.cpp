// Feeds arbitrary DEVMODEs to the DEVMODE handler's validation, private-part recognition,
// unpacking and merge. The first byte chooses the input: 0, the bytes are the caller's
// DEVMODE (its declared sizes cut to the bytes there are, as a caller's buffer holds them);
// otherwise the bytes are a settings stream, packed with zlib into an otherwise intact
// DEVMODE of the current layout. After every merge the handler must hold a DEVMODE of the
// current layout.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FakeDevModeDriver.h"
#include "FuzzSupport.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextOutStream.h"
#include "settings/codec/GSettingsCodec.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/devmode/GNTDevModeHandler.h"

namespace {

using Layout = GDevModeLayout;
using devmode::test::FakeDevModeDriver;

constexpr uint8_t kWholeDevMode = 0;
constexpr uint8_t kSettingsStream = 1;

devmode::test::FakeDevModeDriver& FakeDriver() {
  static FakeDevModeDriver driver;
  return driver;
}

fuzz::Bytes CopiedOut(const GDevModeConverter& handler) {
  fuzz::Bytes bytes(Layout::kTotalSize);
  (void)handler.CopyOut(reinterpret_cast<DEVMODEW*>(bytes.data()));
  return bytes;
}

// The handler's DEVMODE with the stream zlib-packed into its settings area, or nothing
// when the stream does not pack into the area.
fuzz::Bytes WithPackedStream(std::span<const uint8_t> stream) {
  GNTDevModeHandler handler(FakeDriver());
  fuzz::Bytes bytes = CopiedOut(handler);
  uLongf packedSize = Layout::kCapacity;
  if (compress2(&bytes[Layout::kPublicSize + Layout::kSettingsAt], &packedSize, stream.data(), stream.size(),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  Layout::PutU16(bytes, Layout::kPublicSize + Layout::kPackedLengthAt, static_cast<uint16_t>(packedSize));
  return bytes;
}

// The caller's record: at least the header, its declared sizes no larger than the bytes.
fuzz::Bytes AsCallerRecord(std::span<const uint8_t> data) {
  fuzz::Bytes bytes(data.begin(), data.end());
  if (bytes.size() < Layout::kHeaderBytes) bytes.resize(Layout::kHeaderBytes, 0);
  auto* devMode = reinterpret_cast<DEVMODEW*>(bytes.data());
  devMode->dmSize = static_cast<WORD>(std::min<size_t>(devMode->dmSize, bytes.size()));
  devMode->dmDriverExtra = static_cast<WORD>(std::min<size_t>(devMode->dmDriverExtra, bytes.size() - devMode->dmSize));
  bytes.resize(std::max<size_t>(size_t{devMode->dmSize} + devMode->dmDriverExtra, Layout::kHeaderBytes));
  return bytes;
}

void ExerciseRecord(const fuzz::Bytes& record) {
  // A heap block of exactly the record's length, so any read past it is reported.
  auto storage = std::make_unique<uint8_t[]>(record.size());
  std::copy(record.begin(), record.end(), storage.get());
  const auto& devMode = *reinterpret_cast<const DEVMODEW*>(storage.get());
  GNTDevModeHandler handler(FakeDriver());
  DWORD invalid = 0;
  (void)handler.ValidatePublic(devMode, GDevModeHandler::kStopAtFirst, invalid);
  (void)handler.ValidatePublic(devMode, GDevModeHandler::kCheckAll, invalid);
  if (handler.IsOwnPrivatePart(devMode)) {
    for (int flags : {0, GDevModeConverter::kTextForm, GDevModeConverter::kTextForm | GDevModeConverter::kLzw}) {
      (void)handler.UnpackSettings(Layout::PrivatePart(devMode), flags);
    }
  }
  (void)handler.MergeIn(&devMode);
  if (!GNTDevModeHandler::IsCurrentLayout(*handler.GetDevMode())) fuzz::Report("the merge left another layout");
  if (handler.GetSettings() == nullptr) fuzz::Report("the merge left no settings");
}

fuzz::Bytes Tagged(uint8_t tag, const fuzz::Bytes& bytes) {
  fuzz::Bytes tagged{tag};
  tagged.insert(tagged.end(), bytes.begin(), bytes.end());
  return tagged;
}

void WriteSeeds() {
  GNTDevModeHandler handler(FakeDriver());
  (void)AttributeAccess::SetValue(handler.GetSettings(), attr::kCopies, 3);
  (void)AttributeAccess::SetValue(handler.GetSettings(), attr::kDuplex, 1);
  (void)handler.Refresh(nullptr);
  fuzz::Bytes own = CopiedOut(handler);
  fuzz::WriteSeed(Tagged(kWholeDevMode, own));
  fuzz::Bytes publicOnly(own.begin(), own.begin() + Layout::kPublicSize);
  reinterpret_cast<DEVMODEW*>(publicOnly.data())->dmDriverExtra = 0;
  fuzz::WriteSeed(Tagged(kWholeDevMode, publicOnly));

  GSettingsCodec codec;
  GByteOutStream compact;
  (void)codec.Encode(*handler.GetSettings(), compact, GSettingsCodec::kForm16);
  fuzz::WriteSeed(Tagged(kSettingsStream, compact.Bytes()));
  OLMemoryStreamBuf text;
  {
    OLTextOutStream out(text);
    OLSaveObject(out, handler.GetSettings());
  }
  fuzz::WriteSeed(Tagged(kSettingsStream, text.Bytes()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = fuzz::Initialize(WriteSeeds);
  (void)initialized;
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  const fuzz::Bytes record = data[0] == kWholeDevMode ? AsCallerRecord(rest) : WithPackedStream(rest);
  if (!record.empty()) ExerciseRecord(record);
  return 0;
}
