/*
 * Holds a DEVMODE as one flat buffer, public part first and private part after it, next to the
 * settings tree it stands for. MergeIn takes a caller's record: it unpacks a matching private part
 * into a new tree, has the derived class lay the public fields over it, and ends in Refresh.
 * Refresh goes the other way, deriving the public fields from the tree, then writing, deflating
 * and storing the tree in the private part. Packing and unpacking share the capacity in the
 * private header and the 4096-byte stream limit.
 */
#include "settings/devmode/GDevModeConverter.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GLzwCoder.h"
#include "settings/coders/GZlibCoder.h"
#include "settings/devmode/GDevModeDriver.h"

namespace {

using Layout = GDevModeLayout;

// The object is released only once its type is known; after a failed cast the parameter still owns
// it and frees it on return.
std::unique_ptr<GAttributeComposite> AsComposite(std::unique_ptr<MPersistentObject> object) {
  if (dynamic_cast<GAttributeComposite*>(object.get()) == nullptr) return nullptr;
  return std::unique_ptr<GAttributeComposite>(static_cast<GAttributeComposite*>(object.release()));
}

std::unique_ptr<GAttributeComposite> DeepCopyOf(const GAttributeComposite& settings) {
  return AsComposite(std::unique_ptr<MPersistentObject>(settings.DeepCopy()));
}

// The byte copies of the handler's interface: the count is checked against both buffers,
// which may overlap.
int CopyBounded(std::span<uint8_t> destination, std::span<const uint8_t> source, size_t count) {
  if (count > destination.size() || count > source.size()) return 0;
  if (count != 0) std::memmove(destination.data(), source.data(), count);
  return 1;
}

// The low bytes of the wide name, at most 31 of them, so the last byte stays 0.
std::array<uint8_t, Layout::kDriverNameBytes> NarrowDriverName(const std::u16string& name) {
  std::array<uint8_t, Layout::kDriverNameBytes> bytes{};
  const size_t count = std::min(name.size(), bytes.size() - 1);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(name[i]);
  return bytes;
}

// The bytes of a private part's driver name up to its first 0 (at most 32).
std::span<const uint8_t> NameBytes(std::span<const uint8_t> privatePart) {
  const auto name = privatePart.subspan(Layout::kDriverNameAt, Layout::kDriverNameBytes);
  return name.first(static_cast<size_t>(std::find(name.begin(), name.end(), uint8_t{0}) - name.begin()));
}

// The packed bytes of a private part: never more than the capacity, the area's room or
// the bytes the record holds.
std::span<const uint8_t> PackedBytes(std::span<const uint8_t> privatePart) {
  // This needs a part of at least kSettingsAt bytes, or the subtraction wraps to a huge room;
  // UnpackSettings turns shorter parts away first.
  const size_t room = privatePart.size() - Layout::kSettingsAt;
  const size_t capacity = Layout::U16(privatePart, Layout::kCapacityAt);
  const size_t length = Layout::U16(privatePart, Layout::kPackedLengthAt);
  return privatePart.subspan(Layout::kSettingsAt, std::min({length, capacity, room, size_t{Layout::kCapacity}}));
}

}  // namespace

// The buffer starts as zeros plus the private header. The driver's name is missing until Bind or
// WriteDriverName puts it in, and NamesThisDriver compares callers' records with it.
GDevModeConverter::GDevModeConverter(GDevModeDriver& driver) : driver_(&driver), buffer_(Layout::kTotalSize, 0) {
  WritePrivateHeader();
}

GDevModeConverter::GDevModeConverter(const GDevModeConverter& other)
    : driver_(other.driver_),
      buffer_(other.buffer_),
      loaded_(other.loaded_),
      compactFormat_(other.compactFormat_),
      settings_(other.settings_ ? DeepCopyOf(*other.settings_) : nullptr) {}

GDevModeConverter::~GDevModeConverter() = default;

// PackSettings takes its room from the capacity written here; with a capacity of 0 nothing could
// be packed.
void GDevModeConverter::WritePrivateHeader() {
  const std::span<uint8_t> bytes = PrivateBytes();
  Layout::PutU16(bytes, Layout::kTotalAt, Layout::kTotalSize);
  Layout::PutU16(bytes, Layout::kHeaderSizeAt, Layout::kHeaderSize);
  Layout::PutU16(bytes, Layout::kFormatMarkAt, Layout::kFormatMark);
  Layout::PutU16(bytes, Layout::kSecondFormatMarkAt, Layout::kSecondFormatMark);
  Layout::PutU16(bytes, Layout::kCapacityAt, Layout::kCapacity);
}

void GDevModeConverter::WriteDriverName() {
  const auto name = NarrowDriverName(driver_->GetDriverName());
  std::copy(name.begin(), name.end(), PrivateBytes().begin() + Layout::kDriverNameAt);
}

void GDevModeConverter::Bind(GDevModeDriver& driver) {
  driver_ = &driver;
  WriteDriverName();
}

std::string GDevModeConverter::GetDriverName() const {
  const auto name = NameBytes(PrivateBytes());
  return {name.begin(), name.end()};
}

int GDevModeConverter::CopyOut(DEVMODEW* devMode) const {
  if (devMode == nullptr) return 0;
  // The caller's buffer must have room for the whole record, private part included, not just for a
  // DEVMODEW structure.
  std::memcpy(devMode, buffer_.data(), buffer_.size());
  return 1;
}

int GDevModeConverter::CopyBytesOut(std::span<uint8_t> destination, std::span<const uint8_t> source,
                                    size_t count) const {
  return CopyBounded(destination, source, count);
}

int GDevModeConverter::CopyBytesIn(std::span<uint8_t> destination, std::span<const uint8_t> source,
                                   size_t count) const {
  return CopyBounded(destination, source, count);
}

void GDevModeConverter::CopyPublicOut(DEVMODEW& destination) const {
  std::memcpy(&destination, buffer_.data(), Layout::kPublicSize);
}

void GDevModeConverter::CopyPublicIn(const DEVMODEW& source) {
  const DEVMODEW& own = *GetDevMode();
  DEVMODEW taken = Layout::ReadablePublicPart(source);
  // The reference own points into the buffer, so its layout fields are saved into the copy before
  // the copy overwrites them.
  taken.dmSpecVersion = own.dmSpecVersion;
  taken.dmDriverVersion = own.dmDriverVersion;
  taken.dmSize = own.dmSize;
  taken.dmDriverExtra = own.dmDriverExtra;
  std::memcpy(buffer_.data(), &taken, Layout::kPublicSize);
}

// The driver, the loaded flag and the cached format flag stay this converter's own; the private
// part, driver name included, comes from the other.
void GDevModeConverter::CopyFrom(const GDevModeConverter& other) {
  if (&other == this) return;
  buffer_ = other.buffer_;
  settings_ = other.settings_ ? DeepCopyOf(*other.settings_) : nullptr;
}

GAttributeComposite& GDevModeConverter::EnsureSettings() {
  if (!settings_) settings_ = driver_->CreateDocumentSettings();
  if (!settings_) settings_ = std::make_unique<GAttributeComposite>(attr::kDocumentSettings);
  return *settings_;
}

// The unpacked tree goes in first and the public fields over it, so a public field that was
// changed after packing wins over the packed value. The final Refresh rewrites the own public part
// from the merged tree.
int GDevModeConverter::MergeIn(const DEVMODEW* devMode) {
  if (devMode == nullptr) return 0;
  const DEVMODEW publicPart = Layout::ReadablePublicPart(*devMode);
  std::unique_ptr<GAttributeComposite> unpacked;
  if (IsOwnPrivatePart(*devMode)) {
    const std::span<const uint8_t> privatePart = Layout::PrivatePart(*devMode);
    const std::span<uint8_t> own = PrivateBytes();
    // The reserved value and the time offset lie next to each other.
    std::copy_n(privatePart.begin() + Layout::kReservedAt, Layout::kFormatMarkAt - Layout::kReservedAt,
                own.begin() + Layout::kReservedAt);
    unpacked = UnpackOwnPrivatePart(privatePart);
  }
  if (unpacked) settings_ = std::move(unpacked);
  MergePublicFields(publicPart, EnsureSettings());
  return Refresh(nullptr);
}

std::unique_ptr<GAttributeComposite> GDevModeConverter::UnpackOwnPrivatePart(std::span<const uint8_t> privatePart) {
  std::unique_ptr<GAttributeComposite> unpacked = UnpackSettings(privatePart, 0);
  return unpacked ? std::move(unpacked) : UnpackOlderForm(privatePart);
}

// Repeats, one at a time, the tests MergeIn makes through IsOwnPrivatePart and the unpacking, so a
// change to either side belongs in both. The length test comes first because the later ones read
// at fixed offsets in the private part.
std::string GDevModeConverter::WhyPrivatePartIsNotTaken(const DEVMODEW& devMode) {
  if (devMode.dmDriverExtra == 0) return {};
  if (devMode.dmDriverExtra < Layout::kSettingsAt || devMode.dmSize < Layout::kHeaderBytes) {
    return "it is too short to be this driver's";
  }
  const std::span<const uint8_t> privatePart = Layout::PrivatePart(devMode);
  if (!NamesThisDriver(privatePart)) return "it was written by another driver";
  if (!SizesAgree(devMode, privatePart)) return "its header's sizes do not agree with the record";
  if (!UnpackOwnPrivatePart(privatePart)) return "its packed settings cannot be unpacked";
  return {};
}

// Reads the text form, deflated or LZW-coded, then passes the tree through the codec once, which
// is given the driver's CreateDocumentSettings to build the result on.
std::unique_ptr<GAttributeComposite> GDevModeConverter::UnpackOlderForm(std::span<const uint8_t> privatePart) {
  std::unique_ptr<GAttributeComposite> old = UnpackSettings(privatePart, kTextForm);
  if (!old) old = UnpackSettings(privatePart, kTextForm | kLzw);
  if (!old) return nullptr;
  GByteOutStream encoded;
  if (!codec_.Encode(*old, encoded, GSettingsCodec::kForm16)) return nullptr;
  GByteInStream input(encoded.Bytes());
  std::unique_ptr<GAttributeComposite> rebuilt = AsComposite(
      codec_.Decode(input, [this] { return driver_->CreateDocumentSettings(); }, GSettingsCodec::kForm16));
  // Linked values are carried over in a step of their own, while the old tree is still alive.
  if (rebuilt) driver_->CopyLinkedSettings(*old, *rebuilt);
  return rebuilt;
}

int GDevModeConverter::Refresh(const GAttributeComposite* settings) {
  // The copy is complete before the former tree is freed, so a caller may pass the tree it got
  // from GetSettings.
  if (settings != nullptr) settings_ = DeepCopyOf(*settings);
  if (const int result = SettingsToPublic(EnsureSettings(), *GetDevMode()); result != 1) return result;
  Layout::PutU16(PrivateBytes(), Layout::kFormatMarkAt, Layout::kFormatMark);
  Layout::PutU16(PrivateBytes(), Layout::kSecondFormatMarkAt, Layout::kSecondFormatMark);
  // The length is stored only after the packed bytes, so a failed pack leaves the former bytes and
  // length matching each other.
  const uint16_t length = PackSettings(*settings_);
  if (length == 0) return 0;
  Layout::PutU16(PrivateBytes(), Layout::kPackedLengthAt, length);
  return 1;
}

bool GDevModeConverter::IsCompactFormat() {
  // -1 means not read yet. The default settings are asked before the driver data, and the first
  // that holds the flag decides; without a flag or a model the answer is not compact.
  if (compactFormat_ < 0) {
    MPersistentObject* model = driver_->GetModel();
    std::optional<int16_t> flag;
    for (int32_t holder : {attr::kDefaultSettings, attr::kDriverData}) {
      if (!flag && model != nullptr)
        flag = AttributeAccess::Value(model->FindById(holder), attr::kCompactSettingsFormat);
    }
    compactFormat_ = flag.value_or(0);
  }
  return compactFormat_ == 1;
}

// PackSettings takes an empty result as failure. Both branches hold the stream to kStreamLimit,
// the room InflatedStream has for it: the codec writes into a buffer of that size, the text is
// measured afterwards.
std::vector<uint8_t> GDevModeConverter::WriteStream(const GAttributeComposite& settings) {
  if (IsCompactFormat()) {
    GByteOutStream stream{std::vector<uint8_t>(kStreamLimit)};
    if (!codec_.Encode(settings, stream, GSettingsCodec::kForm16)) return {};
    return {stream.Bytes().begin(), stream.Bytes().begin() + static_cast<std::ptrdiff_t>(stream.Tell())};
  }
  // The text form stores each object's serial number, which comes from a process-wide
  // counter; written as 0 (what a restore takes as "none stored"), equal settings give
  // equal bytes whatever the process made before. The caller's tree keeps its numbers.
  const std::unique_ptr<MPersistentObject> unnumbered(settings.DeepCopy());
  unnumbered->ClearSerialNumbers();
  OLMemoryStreamBuf sink;
  {
    OLTextOutStream out(sink);
    OLSaveObject(out, unnumbered.get());
    if (!out.IsGood()) return {};
  }
  if (sink.Bytes().size() > kStreamLimit) return {};
  return sink.Bytes();
}

uint16_t GDevModeConverter::PackSettings(const GAttributeComposite& settings) {
  const std::vector<uint8_t> stream = WriteStream(settings);
  if (stream.empty()) return 0;
  GByteInStream input(stream);
  const size_t capacity = std::min<size_t>(Layout::U16(PrivateBytes(), Layout::kCapacityAt), Layout::kCapacity);
  GByteOutStream packed{std::vector<uint8_t>(capacity)};
  // Compress also answers true when the packed bytes did not fit and nothing was written; position
  // 0 is the sign of that case.
  if (!GZlibCoder::Compress(input, packed) || packed.Tell() == 0) return 0;
  std::copy_n(packed.Bytes().begin(), packed.Tell(), PrivateBytes().begin() + Layout::kSettingsAt);
  return static_cast<uint16_t>(packed.Tell());
}

// Two limits apply to zlib data: a stream of 5000 plain bytes passes kInflateLimit (16000) but not
// the 4096-byte output here, so it gives nothing.
std::vector<uint8_t> GDevModeConverter::InflatedStream(std::span<const uint8_t> privatePart, int flags) const {
  GByteInStream input(PackedBytes(privatePart));
  GByteOutStream output{std::vector<uint8_t>(kStreamLimit)};
  if ((flags & kLzw) != 0) {
    GLzwCoder coder;
    if (!coder.AllocateBanks() || !coder.Decode(input, output)) return {};
  } else if (!GZlibCoder::Decompress(input, output)) {
    return {};
  }
  return {output.Bytes().begin(), output.Bytes().begin() + static_cast<std::ptrdiff_t>(output.Tell())};
}

std::unique_ptr<GAttributeComposite> GDevModeConverter::ReadStream(std::span<const uint8_t> stream, bool textForm) {
  if (!textForm) {
    GByteInStream input(stream);
    return AsComposite(codec_.Decode(input, [this] { return driver_->CreateDocumentSettings(); }, GSettingsCodec::kForm16));
  }
  OLMemoryStreamBuf source(stream.data(), stream.size());
  OLTextInStream in(source);
  return std::unique_ptr<GAttributeComposite>(ReadPtrFromStream<GAttributeComposite>(in));
}

std::unique_ptr<GAttributeComposite> GDevModeConverter::UnpackSettings(std::span<const uint8_t> privatePart, int flags) {
  if (privatePart.size() <= Layout::kSettingsAt) return nullptr;
  // The first byte of a zlib stream has the method number 8 in its low bits and so is never 0; a 0
  // there marks an area without packed settings.
  if (Layout::U16(privatePart, Layout::kCapacityAt) == 0 || privatePart[Layout::kSettingsAt] == 0) return nullptr;
  const std::vector<uint8_t> stream = InflatedStream(privatePart, flags);
  if (stream.empty()) return nullptr;
  // The flag can only force text. With flags 0 the codec reads the stream when the model's compact
  // flag is 1, and the text reader does otherwise.
  return ReadStream(stream, !IsCompactFormat() || (flags & kTextForm) != 0);
}

bool GDevModeConverter::SizesAgree(const DEVMODEW& devMode, std::span<const uint8_t> privatePart) {
  const size_t total = Layout::U16(privatePart, Layout::kTotalAt);
  const size_t capacity = Layout::U16(privatePart, Layout::kCapacityAt);
  const size_t packed = Layout::U16(privatePart, Layout::kPackedLengthAt);
  // The stored total must equal the record's two sizes, such as 220 public and 952 driver bytes
  // for 1172, and the packed length must lie within the capacity, which must lie within the
  // private part.
  const bool consistent = total == size_t{devMode.dmSize} + devMode.dmDriverExtra &&
                          Layout::U16(privatePart, Layout::kHeaderSizeAt) == Layout::kHeaderSize &&
                          capacity + Layout::kSettingsAt <= privatePart.size() &&
                          packed <= std::min<size_t>(capacity, Layout::kCapacity);
  // The compact form may come with another total or capacity; the text form must match this
  // layout's sizes and both format marks exactly.
  if (!consistent || IsCompactFormat()) return consistent;
  return total == Layout::kTotalSize && capacity == Layout::kCapacity &&
         Layout::U16(privatePart, Layout::kFormatMarkAt) == Layout::kFormatMark &&
         Layout::U16(privatePart, Layout::kSecondFormatMarkAt) == Layout::kSecondFormatMark;
}

bool GDevModeConverter::IsOwnPrivatePart(const DEVMODEW& devMode) {
  if (devMode.dmDriverExtra < Layout::kSettingsAt || devMode.dmSize < Layout::kHeaderBytes) return false;
  const std::span<const uint8_t> privatePart = Layout::PrivatePart(devMode);
  return NamesThisDriver(privatePart) && SizesAgree(devMode, privatePart);
}

bool GDevModeConverter::NamesThisDriver(std::span<const uint8_t> privatePart) const {
  const auto theirs = NameBytes(privatePart);
  const auto ours = NameBytes(PrivateBytes());
  // Comparing with both ends makes a name that is only a prefix of the other count as different.
  return std::equal(theirs.begin(), theirs.end(), ours.begin(), ours.end());
}

int16_t GDevModeConverter::GetResolutionX() const {
  return AttributeAccess::ValueOr(settings_.get(), attr::kResolutionX, 0);
}

int16_t GDevModeConverter::GetResolutionY() const {
  return AttributeAccess::ValueOr(settings_.get(), attr::kResolutionY, 0);
}
