/*
 * Gives the driver its operating system services on NT: printer data, registry values, files,
 * time, random numbers, locale and event reports. Printer values go through PrinterAccess, which
 * uses the driver's own handle or, where allowed, opens one for the length of the call. Blobs and
 * named objects share one path: WithBlobStore picks the registry or the printer's data by the form
 * of the name, GChunkedBlob works on the store chosen, and the named-object methods add the
 * encoding on top. Reads of single values fall back to the caller's default. The time offset and
 * the random generator are shared between calls.
 */
#include "winnt40/GNTOSFactory.h"

#include <chrono>
#include <cstdlib>
#include <vector>

#include "driver/GHelperModule.h"
#include "driver/GPrinterKey.h"
#include "driver/GRegistryText.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/MPersistentObject.h"
#include "model/host/GLocaleInfo.h"
#include "model/streams/GInputStreamAdaptor.h"
#include "model/streams/GOutputStreamAdaptor.h"
#include "model/streams/StreamKind.h"
#include "model/values/TextConversion.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "pipeline/GOutputChannel.h"
#include "platform/files/Files.h"
#include "platform/registry/RegistryApi.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/Environment.h"
#include "platform/system/EventLog.h"
#include "platform/system/Handles.h"
#include "platform/system/LastError.h"
#include "platform/system/Time.h"
#include "settings/extensions/GMiniInstallerLoader.h"
#include "winnt40/GChunkedBlob.h"
#include "winnt40/GNTUIDriver.h"
#include "winnt40/GPrinterDataStore.h"
#include "winnt40/GRegistryKeyStore.h"
#include "winnt40/GRegistryPathName.h"

namespace {

constexpr ACCESS_MASK kPrinterDataAccess = 0xF000C;
constexpr uint32_t kLocaleValueBytes = 128;
constexpr const char16_t* kInternationalKey = u"Control Panel\\International";
// The spooler's own folder for spool files, below the Windows directory.
constexpr const char16_t* kSpoolerFolder = u"\\system32\\spool\\PRINTERS";
// The event source of reports that concern no driver in particular.
constexpr const char16_t* kEventSource = u"Z410 printer driver";
// The named-object graph is written into a buffer of 1.5, 3 and 6 times its stored size.
constexpr int kGraphBufferAttempts = 3;
// Floor for small objects: a stored size of 100 would give 150 bytes, so 256, 512 and 1024 are
// tried instead.
constexpr uint32_t kLeastGraphBuffer = 256;

// For spooler calls that declare an input text without const. The pointer is good only as long as
// `text` lives.
LPWSTR MutableText(const OLWString& text) { return const_cast<LPWSTR>(text.Data()); }

OLWString Wide(const std::u16string& text) { return OLWString(text.data(), static_cast<uint32_t>(text.size())); }

// Lays the text out as little-endian 16-bit units, whatever the machine's own order: "A" becomes
// 41 00. The terminator adds two zero bytes; callers choose it to suit the place they write to.
std::vector<BYTE> TextBytes(const OLWString& text, bool withTerminator) {
  std::vector<BYTE> bytes;
  for (uint32_t i = 0; i < text.Length(); ++i) {
    bytes.push_back(static_cast<BYTE>(text.CharAt(i) & 0xFF));
    bytes.push_back(static_cast<BYTE>(text.CharAt(i) >> 8));
  }
  if (withTerminator) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// Splits a time into calendar fields without any time zone step, so it gives back exactly the
// wall-clock time that TimeOf took in. dayOfWeek counts from 0 for Sunday.
GTimeRecord RecordOf(std::chrono::sys_seconds time) {
  using namespace std::chrono;
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss clock(time - day);
  GTimeRecord record;
  record.year = static_cast<uint16_t>(static_cast<int>(date.year()));
  record.month = static_cast<uint16_t>(static_cast<unsigned>(date.month()));
  record.day = static_cast<uint16_t>(static_cast<unsigned>(date.day()));
  record.hour = static_cast<uint16_t>(clock.hours().count());
  record.minute = static_cast<uint16_t>(clock.minutes().count());
  record.second = static_cast<uint16_t>(clock.seconds().count());
  record.dayOfWeek = static_cast<uint16_t>(weekday(day).c_encoding());
  return record;
}

// Treats local wall-clock fields as if they were UTC, so that minutes can be added with plain
// arithmetic and carry over correctly: 31 December 23:50 plus 20 minutes is 1 January 00:10. The
// result is no true UTC instant and must not be compared with one. tm counts years from 1900 and
// months from 0.
std::chrono::sys_seconds TimeOf(const struct tm& local) {
  using namespace std::chrono;
  const sys_days day = year(local.tm_year + 1900) / month(local.tm_mon + 1) / std::chrono::day(local.tm_mday);
  return day + hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec);
}

// The leading decimal digits of a text as a number ("00000409" gives 409).
int32_t LeadingDecimal(const std::u16string& text) {
  // A text that does not start with a digit gives 0; "12ab" gives 12.
  int64_t number = 0;
  for (char16_t ch : text) {
    if (ch < u'0' || ch > u'9' || number > INT32_MAX / 10) break;
    number = number * 10 + (ch - u'0');
  }
  return static_cast<int32_t>(number);
}

// Owns one registry key and closes it on every way out of a function. Fill it once per object, by
// Open, Create or Out(): the destructor closes only the handle held last, so a second filling
// would lose the first.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  LONG Open(HKEY root, const OLWString& path, REGSAM access) {
    return RegOpenKeyExW(root, path.Data(), 0, access, &key_);
  }
  LONG Create(HKEY root, const OLWString& path, REGSAM access) {
    return RegCreateKeyExW(root, path.Data(), 0, const_cast<LPWSTR>(u""), REG_OPTION_NON_VOLATILE, access, nullptr,
                           &key_, nullptr);
  }
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The default stands in when the key cannot be opened or no text is read. A value that is present
// but empty comes back empty; GetDriverDataString relies on checking that itself.
void ReadString(OLWString& value, HKEY root, const OLWString& keyPath, const OLWString& valueName,
                const OLWString& defaultValue) {
  RegistryKey key;
  std::optional<std::u16string> text;
  if (key.Open(root, keyPath, KEY_READ) == ERROR_SUCCESS) text = GRegistryText::ReadWhole(key.Get(), valueName.Data());
  value = text ? Wide(*text) : defaultValue;
}

uint32_t ReadDword(HKEY root, const OLWString& keyPath, const OLWString& valueName, uint32_t defaultValue) {
  RegistryKey key;
  if (key.Open(root, keyPath, KEY_READ) != ERROR_SUCCESS) return defaultValue;
  return GRegistryKeyStore(key.Get()).ReadDword(valueName).value_or(defaultValue);
}

// True only if the key opens for reading, so a key the caller has no right to read counts as
// absent.
bool KeyExists(HKEY root, const OLWString& keyPath) {
  RegistryKey key;
  return key.Open(root, keyPath, KEY_READ) == ERROR_SUCCESS;
}

// Creates the key when it is missing, unlike the read helpers, which only open.
bool WriteValue(HKEY root, const OLWString& keyPath, const OLWString& valueName, DWORD type,
                const std::vector<BYTE>& bytes) {
  RegistryKey key;
  if (key.Create(root, keyPath, KEY_WRITE) != ERROR_SUCCESS) return false;
  return GRegistryKeyStore(key.Get()).WriteBytes(valueName, type, bytes);
}

// Lowest byte first, as REG_DWORD data is stored: 0x12345678 gives 78 56 34 12.
std::vector<BYTE> DwordBytes(uint32_t value) {
  return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
          static_cast<BYTE>(value >> 24)};
}

// The Windows directory as the system names it (a path a file can be opened under).
OLWString WindowsDirectory() {
  // The sizing call counts the terminator, the second one does not: for "C:\Windows" they give 11
  // and 10. A second result above the first means the text did not fit, and the answer is then
  // empty, as it is when the first call fails.
  const UINT needed = GetWindowsDirectoryW(nullptr, 0);
  std::vector<char16_t> buffer(needed + 1);
  const UINT length = GetWindowsDirectoryW(buffer.data(), needed + 1);
  return OLWString(buffer.data(), length <= needed ? length : 0);
}

}  // namespace

// The printer handle a printer-data operation works with: the driver's own, or one opened
// here (when allowed) for the driver's printer and closed again at the end.
class GNTOSFactory::PrinterAccess {
 public:
  // The handle stays null when the driver has none and opening is not allowed, the printer has no
  // name, or the spooler refuses, so each user has to test Handle() first.
  PrinterAccess(GNTOSFactory& factory, GDriver* driver, bool mayOpen)
      : handle_(factory.GetPrinterHandle(driver)), printerName_(factory.GetDriverPrinterName(driver)) {
    if (handle_ != nullptr || !mayOpen || printerName_.IsEmpty()) return;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, kPrinterDataAccess};
    HANDLE opened = nullptr;
    // opened_ is set only here. It marks the handle as this object's to close; one borrowed from
    // the driver must stay open.
    if (OpenPrinterW(MutableText(printerName_), &opened, &defaults)) handle_ = opened_ = opened;
  }
  PrinterAccess(const PrinterAccess&) = delete;
  PrinterAccess& operator=(const PrinterAccess&) = delete;
  ~PrinterAccess() {
    if (opened_ != nullptr) ClosePrinter(opened_);
  }

  HANDLE Handle() const { return handle_; }
  const OLWString& PrinterName() const { return printerName_; }

 private:
  HANDLE handle_;
  HANDLE opened_ = nullptr;
  OLWString printerName_;
};

GNTOSFactory::GNTOSFactory() = default;

GNTOSFactory::~GNTOSFactory() = default;

// Each call makes a new UI driver object from the key's printer handle and names, and hands it out
// as a raw pointer.
GDriver* GNTOSFactory::CreateDriver(const GPrinterKey& key) {
  return new GNTUIDriver(key.PrinterHandle(), key.PrinterName(), key.DriverName(), key.PortName(), 1);
}

// This factory has no job side: job driver and job output are both null, and callers must expect
// that.
GDriver* GNTOSFactory::CreateJobDriver(const GPrinterKey&) { return nullptr; }

std::unique_ptr<GOutputChannel> GNTOSFactory::CreateJobOutput() { return nullptr; }

// Gives the current local time twice, plain and moved by the set offset. When the clock cannot be
// converted the answer is false, both records are in their initial state and offsetMinutes is
// still filled.
bool GNTOSFactory::GetLocalTime(GTimeRecord& local, GTimeRecord& shifted, int16_t& offsetMinutes) {
  local = GTimeRecord();
  shifted = GTimeRecord();
  // Read once, so that the offset reported and the one added are the same even if SetTimeOffset
  // runs meanwhile.
  const int32_t offset = timeOffset_.load();
  offsetMinutes = static_cast<int16_t>(offset);
  time_t now = 0;
  plat::time(&now);
  const struct tm* localTime = plat::localtime(&now);
  if (localTime == nullptr) return false;
  const std::chrono::sys_seconds time = TimeOf(*localTime);
  local = RecordOf(time);
  shifted = RecordOf(time + std::chrono::minutes(offset));
  return true;
}

// Values outside the range are pulled to its nearer end rather than refused.
void GNTOSFactory::SetTimeOffset(int32_t minutes) {
  timeOffset_.store(minutes < -kMaxTimeOffset ? -kMaxTimeOffset : (minutes > kMaxTimeOffset ? kMaxTimeOffset : minutes));
}

GUnicodeConverter* GNTOSFactory::CreateUnicodeConverter() { return nullptr; }

// Starts from GLocaleInfo's own defaults and overwrites only what the user's International key
// supplies, so a missing key or value leaves the default for that entry. The result is never null.
std::unique_ptr<GLocaleInfo> GNTOSFactory::GetLocaleInfo() {
  auto info = std::make_unique<GLocaleInfo>();
  RegistryKey key;
  if (key.Open(HKEY_CURRENT_USER, OLWString(kInternationalKey), KEY_READ) != ERROR_SUCCESS) return info;
  auto read = [&](const char* name) {
    return GRegistryText::Read(key.Get(), OLWString(name, OLWString::ascii).Data(), kLocaleValueBytes);
  };
  // The loops turn the index into the enumerator, so both enumerations must run from 0 to their
  // count without gaps.
  for (uint32_t i = 0; i < GLocaleInfo::kNumberCount; ++i) {
    const auto number = static_cast<GLocaleInfo::Number>(i);
    if (std::optional<std::u16string> text = read(GLocaleInfo::NumberName(number))) {
      // The registry holds these numbers as text, hence the conversion.
      info->Set(number, LeadingDecimal(*text));
    }
  }
  for (uint32_t i = 0; i < GLocaleInfo::kTextCount; ++i) {
    const auto field = static_cast<GLocaleInfo::Text>(i);
    if (std::optional<std::u16string> text = read(GLocaleInfo::TextName(field))) {
      OLCString narrow;
      (void)WideToNarrow(Wide(*text), narrow);
      info->Set(field, narrow.Data());
    }
  }
  return info;
}

std::unique_ptr<GInputStreamAdaptor> GNTOSFactory::OpenInputBuffer(const void* bytes, uint32_t length, int kind) {
  return std::make_unique<GInputStreamAdaptor>(bytes, length, kind);
}

std::unique_ptr<GInputStreamAdaptor> GNTOSFactory::OpenInputFile(const OLWString& path, int kind) {
  return std::make_unique<GInputStreamAdaptor>(path, kind);
}

std::unique_ptr<GOutputStreamAdaptor> GNTOSFactory::OpenOutputBuffer(void* buffer, uint32_t length, int kind) {
  return std::make_unique<GOutputStreamAdaptor>(buffer, length, kind);
}

std::unique_ptr<GOutputStreamAdaptor> GNTOSFactory::OpenOutputFile(const OLWString& path, int kind) {
  return std::make_unique<GOutputStreamAdaptor>(path, kind);
}

// Asks the spooler for the driver's level 2 record and takes the data file's path from it. The
// path is cleared first and stays empty when the driver is not an NT driver, the printer cannot be
// opened or the record cannot be read.
void GNTOSFactory::GetDataFileName(OLWString& path, GDriver* driver) {
  path = OLWString();
  auto* ntDriver = dynamic_cast<GNTDriver*>(driver);
  if (ntDriver == nullptr) return;
  const OLWString printerName = ntDriver->GetPrinterName();
  HANDLE handle = ntDriver->GetPrinterHandle();
  HANDLE opened = nullptr;
  // Only a handle opened here is closed at the end; `opened` stays null when the driver's own is
  // used.
  if (handle == nullptr) {
    if (!OpenPrinterW(MutableText(printerName), &opened, nullptr)) return;
    handle = opened;
  }
  DWORD needed = 0;
  (void)GetPrinterDriverW(handle, nullptr, 2, nullptr, 0, &needed);
  if (needed >= sizeof(DRIVER_INFO_2W)) {
    std::vector<BYTE> record(needed);
    if (GetPrinterDriverW(handle, nullptr, 2, record.data(), needed, &needed)) {
      const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(record.data());
      if (info->pDataFile != nullptr) path = OLWString(info->pDataFile);
    }
  }
  if (opened != nullptr) ClosePrinter(opened);
}

// Tries three sources in order: the printer's own setting, then TMP and TEMP, then the spooler's
// folder below the Windows directory. The first that is not empty wins, and whether the folder
// exists is not checked.
void GNTOSFactory::GetSpoolDirectory(OLWString& path, GDriver* driver) {
  GetPrinterString(path, driver, OLWString(u"TempDirectoryLocation"), OLWString());
  if (!path.IsEmpty()) return;
  for (const char16_t* variable : {u"TMP", u"TEMP"}) {
    const DWORD needed = GetEnvironmentVariableW(variable, nullptr, 0);
    if (needed == 0) continue;
    std::vector<char16_t> buffer(needed + 1);
    const DWORD length = GetEnvironmentVariableW(variable, buffer.data(), needed + 1);
    // A variable that is set but empty has a needed size of 1 and a length of 0, so it is passed
    // over. A length above `needed` means the variable grew between the calls.
    if (length > 0 && length <= needed) {
      path = OLWString(buffer.data(), length);
      return;
    }
  }
  path = WindowsDirectory() + OLWString(kSpoolerFolder);
}

std::unique_ptr<GHelperModule> GNTOSFactory::CreateMiniInstaller(const OLWString& printerName, HANDLE printer) {
  return std::make_unique<GMiniInstallerLoader>(printerName, printer);
}

// Seeds once per factory, however many threads call; later calls change nothing. The lock is still
// needed because Random may be drawing from the generator at the same time.
void GNTOSFactory::SeedRandom() {
  std::call_once(seeded_, [this] {
    std::lock_guard lock(randomMutex_);
    random_.seed(static_cast<uint32_t>(plat::time(nullptr)) ^ GetTickCount());
  });
}

// Gives 0 to 32767. Drawing changes the generator's state, so it happens under the same lock as
// seeding.
int32_t GNTOSFactory::Random() {
  std::lock_guard lock(randomMutex_);
  return static_cast<int32_t>(random_() % 32768);
}

// Opens without asking for read or write access, just to see whether the name resolves. A
// directory gives false, since opening one would need FILE_FLAG_BACKUP_SEMANTICS.
bool GNTOSFactory::FileExists(const OLWString& path) {
  HANDLE file = CreateFileW(path.Data(), 0, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool GNTOSFactory::CreateEmptyFile(const OLWString& path) {
  // CREATE_NEW: two callers drawing the same name never both get it.
  HANDLE file = CreateFileW(path.Data(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// May open the printer by name, so it also works for a driver without a handle of its own; the two
// printer string methods do not.
bool GNTOSFactory::SetPrinterDword(GDriver* driver, const OLWString& name, uint32_t value) {
  PrinterAccess access(*this, driver, true);
  if (access.Handle() == nullptr) return false;
  return GPrinterDataStore(access.Handle(), access.PrinterName()).WriteDword(name, value);
}

bool GNTOSFactory::SetPrinterString(GDriver* driver, const OLWString& name, const OLWString& value) {
  PrinterAccess access(*this, driver, false);
  if (access.Handle() == nullptr) return false;
  // Stored without a terminator; GetPrinterString supplies the end when it reads the text back.
  return GPrinterDataStore(access.Handle(), access.PrinterName()).WriteBytes(name, REG_SZ, TextBytes(value, false));
}

uint32_t GNTOSFactory::GetPrinterDword(GDriver* driver, const OLWString& name, uint32_t defaultValue) {
  PrinterAccess access(*this, driver, true);
  if (access.Handle() == nullptr) return defaultValue;
  return GPrinterDataStore(access.Handle(), access.PrinterName()).ReadDword(name).value_or(defaultValue);
}

// The default is set first, and each early return leaves it in place: no handle, a value that is
// missing or not REG_SZ, or no bytes at all. A stored text consisting only of a terminator is a
// value, and gives an empty result.
void GNTOSFactory::GetPrinterString(OLWString& value, GDriver* driver, const OLWString& name,
                                    const OLWString& defaultValue) {
  value = defaultValue;
  PrinterAccess access(*this, driver, false);
  if (access.Handle() == nullptr) return;
  DWORD type = 0;
  DWORD size = 0;
  const DWORD asked = GetPrinterDataW(access.Handle(), MutableText(name), &type, nullptr, 0, &size);
  if ((asked != ERROR_SUCCESS && asked != ERROR_MORE_DATA) || type != REG_SZ || size == 0) return;
  // Two zero bytes beyond the stored data end text that was stored without a terminator.
  std::vector<BYTE> bytes(static_cast<size_t>(size) + 2, 0);
  // The value may change between the two calls, so type and size are tested again. The size passed
  // leaves out the two spare bytes, which therefore stay zero.
  if (GetPrinterDataW(access.Handle(), MutableText(name), &type, bytes.data(), size, &size) != ERROR_SUCCESS ||
      type != REG_SZ || size == 0) {
    return;
  }
  std::u16string text;
  // "AB" stored as 4 bytes sits in a 6-byte buffer, so the third unit is 0 and ends the loop. With
  // an odd size the last stray byte is paired with a spare zero.
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  value = Wide(text);
}

// Runs `use` on the store the name belongs to and returns its answer. A registry path is split
// into key and value name, and `use` gets just the value name; other names go unchanged to the
// printer's data. The key or printer handle lives only for this call, so `use` must not keep the
// store.
template <class Use>
bool GNTOSFactory::WithBlobStore(GDriver* driver, const OLWString& name, Use use) {
  if (IsRegistryPath(name)) {
    RegistryKey key;
    OLWString valueName;
    if (!CreateRegistryPath(name, *key.Out(), valueName)) return false;
    GRegistryKeyStore store(key.Get());
    return use(store, valueName);
  }
  PrinterAccess access(*this, driver, true);
  if (access.Handle() == nullptr) return false;
  GPrinterDataStore store(access.Handle(), access.PrinterName());
  return use(store, name);
}

bool GNTOSFactory::SaveBlob(GDriver* driver, const OLWString& name, const void* data, uint32_t size) {
  // Null data is accepted only together with size 0, which saves an empty blob.
  if (data == nullptr && size != 0) return false;
  const std::span<const BYTE> bytes(static_cast<const BYTE*>(data), size);
  return WithBlobStore(driver, name,
                       [&](GValueStore& store, const OLWString& valueName) { return GChunkedBlob::Save(store, valueName, bytes); });
}

bool GNTOSFactory::LoadBlob(GDriver* driver, const OLWString& name, void* buffer, uint32_t bufferSize,
                            uint32_t& size) {
  return WithBlobStore(driver, name, [&](GValueStore& store, const OLWString& valueName) {
    return GChunkedBlob::Load(store, valueName, buffer, bufferSize, size);
  });
}

bool GNTOSFactory::IsBlobStored(GDriver* driver, const OLWString& name) {
  return WithBlobStore(driver, name,
                       [](GValueStore& store, const OLWString& valueName) { return GChunkedBlob::IsStored(store, valueName); });
}

// Writes the object either in the compact format or as a binary object graph. The name and the
// driver's configuration decide which, and LoadNamedObject asks the same question, so the two must
// keep agreeing or stored bytes are read in the wrong format.
bool GNTOSFactory::SaveNamedObject(GDriver* driver, const OLWString& name, const MPersistentObject& object) {
  if (namedObjects_.UsesCompactFormat(name, GetDriverConfiguration(driver))) {
    const std::optional<std::vector<BYTE>> bytes = namedObjects_.Encode(object);
    return bytes && SaveBlob(driver, name, bytes->data(), static_cast<uint32_t>(bytes->size()));
  }
  const uint32_t stored = object.StoredSize();
  uint64_t length = std::max<uint64_t>(uint64_t{stored} + stored / 2, kLeastGraphBuffer);
  // A full buffer shows up as a bad stream, so the whole graph is written again into one twice as
  // large: a stored size of 1000 tries 1500, 3000 and 6000 bytes. The length is 64 bits wide so
  // that doubling cannot wrap before the limit is tested.
  for (int attempt = 0; attempt < kGraphBufferAttempts && length <= UINT32_MAX; ++attempt, length *= 2) {
    std::vector<BYTE> buffer(length);
    std::unique_ptr<GOutputStreamAdaptor> output =
        OpenOutputBuffer(buffer.data(), static_cast<uint32_t>(length), static_cast<int>(StreamKind::kBinary));
    // A stream that is bad before anything is written is not a matter of space, so no larger
    // buffer is tried.
    if (!output || !output->Stream().IsGood()) return false;
    const int64_t start = output->Tell();
    OLSaveObject(output->Stream(), &object);
    output->Stream().Flush();
    if (output->Stream().IsGood()) {
      // Only the bytes written since `start` are stored, not the unused rest of the buffer.
      return SaveBlob(driver, name, buffer.data() + start, static_cast<uint32_t>(output->Tell() - start));
    }
  }
  return false;
}

// Reverses SaveNamedObject. Null means that nothing is stored, the blob is empty or the bytes
// could not be turned into an object; callers cannot tell these apart from the result.
std::unique_ptr<MPersistentObject> GNTOSFactory::LoadNamedObject(GDriver* driver, const OLWString& name,
                                                                 int textFlag) {
  std::optional<std::vector<BYTE>> bytes;
  const bool found = WithBlobStore(driver, name, [&](GValueStore& store, const OLWString& valueName) {
    bytes = GChunkedBlob::LoadAll(store, valueName);
    return bytes.has_value();
  });
  if (!found || bytes->empty()) return nullptr;
  // A nonzero textFlag skips the compact format altogether and reads the bytes as a text stream.
  if (textFlag == 0 && namedObjects_.UsesCompactFormat(name, GetDriverConfiguration(driver))) {
    return namedObjects_.Decode(*bytes, GetDocumentSettingsFactory(driver));
  }
  const auto kind = textFlag != 0 ? StreamKind::kText : StreamKind::kBinary;
  std::unique_ptr<GInputStreamAdaptor> input =
      OpenInputBuffer(bytes->data(), static_cast<uint32_t>(bytes->size()), static_cast<int>(kind));
  if (!input || !input->Stream().IsGood()) return nullptr;
  return std::unique_ptr<MPersistentObject>(ReadPtrFromStream<MPersistentObject>(input->Stream()));
}

// Writes below the printer's key in the machine hive directly, without a printer handle; the key
// is created when missing.
bool GNTOSFactory::SetDriverDataString(GDriver* driver, const OLWString& subkey, const OLWString& valueName,
                                       const OLWString& value) {
  const std::u16string path = GPrinterDataStore::MachineKeyPath(GetDriverPrinterName(driver), subkey);
  RegistryKey key;
  if (key.Create(HKEY_LOCAL_MACHINE, Wide(path), KEY_ALL_ACCESS) != ERROR_SUCCESS) return false;
  // An empty text writes no value, but the key has been created by now and the call succeeds.
  if (value.IsEmpty()) return true;
  return GRegistryKeyStore(key.Get()).WriteBytes(valueName, REG_SZ, TextBytes(value, true));
}

void GNTOSFactory::GetDriverDataString(OLWString& value, GDriver* driver, const OLWString& subkey,
                                       const OLWString& valueName, const OLWString& defaultValue) {
  const std::u16string path = GPrinterDataStore::MachineKeyPath(GetDriverPrinterName(driver), subkey);
  ReadString(value, HKEY_LOCAL_MACHINE, Wide(path), valueName, defaultValue);
  // Here, unlike in GetMachineString and GetUserString, an empty stored text also gives way to the
  // default.
  if (value.IsEmpty()) value = defaultValue;
}

// The store is made without a printer handle, from the printer's name alone.
bool GNTOSFactory::DeleteDriverDataValue(GDriver* driver, const OLWString& valueName) {
  return GPrinterDataStore(nullptr, GetDriverPrinterName(driver)).DeleteValue(valueName);
}

void GNTOSFactory::GetMachineString(OLWString& value, const OLWString& keyPath, const OLWString& valueName,
                                    const OLWString& defaultValue) {
  ReadString(value, HKEY_LOCAL_MACHINE, keyPath, valueName, defaultValue);
}

uint32_t GNTOSFactory::GetMachineDword(const OLWString& keyPath, const OLWString& valueName, uint32_t defaultValue) {
  return ReadDword(HKEY_LOCAL_MACHINE, keyPath, valueName, defaultValue);
}

// Writes the value only where none exists and never creates the key: a missing key comes back as
// the error from opening it. The result reports on that opening alone.
LONG GNTOSFactory::EnsureMachineDword(const OLWString& keyPath, const OLWString& valueName, uint32_t value) {
  RegistryKey key;
  const LONG opened = key.Open(HKEY_LOCAL_MACHINE, keyPath, KEY_ALL_ACCESS);
  if (opened != ERROR_SUCCESS) return opened;
  // Asks for neither type nor data, so an existing value of another type is also left alone.
  if (RegQueryValueExW(key.Get(), valueName.Data(), nullptr, nullptr, nullptr, nullptr) != ERROR_FILE_NOT_FOUND) {
    return ERROR_SUCCESS;
  }
  (void)GRegistryKeyStore(key.Get()).WriteBytes(valueName, REG_DWORD, DwordBytes(value));
  return ERROR_SUCCESS;
}

bool GNTOSFactory::MachineKeyExists(const OLWString& keyPath) { return KeyExists(HKEY_LOCAL_MACHINE, keyPath); }

void GNTOSFactory::GetUserString(OLWString& value, const OLWString& keyPath, const OLWString& valueName,
                                 const OLWString& defaultValue) {
  ReadString(value, HKEY_CURRENT_USER, keyPath, valueName, defaultValue);
}

bool GNTOSFactory::SetUserString(const OLWString& keyPath, const OLWString& valueName, const OLWString& value) {
  return WriteValue(HKEY_CURRENT_USER, keyPath, valueName, REG_SZ, TextBytes(value, true));
}

uint32_t GNTOSFactory::GetUserDword(const OLWString& keyPath, const OLWString& valueName, uint32_t defaultValue) {
  return ReadDword(HKEY_CURRENT_USER, keyPath, valueName, defaultValue);
}

bool GNTOSFactory::UserKeyExists(const OLWString& keyPath) { return KeyExists(HKEY_CURRENT_USER, keyPath); }

bool GNTOSFactory::SetUserValue(const OLWString& keyPath, const OLWString& valueName, uint32_t value) {
  return WriteValue(HKEY_CURRENT_USER, keyPath, valueName, REG_DWORD, DwordBytes(value));
}

// Splits a full registry name into hive, key path and value name, and creates the key if needed.
// On success the caller owns `key` and must close it; WithBlobStore does so through RegistryKey.
bool GNTOSFactory::CreateRegistryPath(const OLWString& name, HKEY& key, OLWString& valueName) {
  const std::optional<GRegistryPathName> parts = GRegistryPathName::Parse(name);
  if (!parts) return false;
  valueName = parts->valueName;
  return RegCreateKeyExW(parts->hive, parts->keyPath.c_str(), 0, const_cast<LPWSTR>(u""), REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS;
}

bool GNTOSFactory::IsRegistryPath(const OLWString& name) const { return GRegistryPathName::IsRegistryPath(name); }

// Null for a driver that is not an NT driver as well as for one without a handle. The handle stays
// the driver's and must not be closed by the caller.
HANDLE GNTOSFactory::GetPrinterHandle(GDriver* driver) {
  auto* ntDriver = dynamic_cast<GNTDriver*>(driver);
  return ntDriver == nullptr ? nullptr : ntDriver->GetPrinterHandle();
}

// Reports under the driver's name, or under the general source when there is no driver or its name
// is empty. False when the source cannot be opened or the report is not taken.
bool GNTOSFactory::ReportEvent(GDriver* driver, uint16_t type, uint32_t eventId, const OLWString& text) {
  const OLWString source = driver != nullptr && !driver->GetDriverName().IsEmpty() ? driver->GetDriverName()
                                                                                   : OLWString(kEventSource);
  HANDLE log = RegisterEventSourceW(nullptr, source.Data());
  if (log == nullptr) return false;
  const OLWString printer = GetDriverPrinterName(driver);
  // The order is fixed by the event messages' insertion strings: %1 is the printer and %2 the
  // text. Without a driver the printer is an empty text.
  LPCWSTR strings[] = {printer.Data(), text.Data()};
  const BOOL reported = ReportEventW(log, type, 0, eventId, nullptr, 2, 0, strings, nullptr);
  (void)DeregisterEventSource(log);
  return reported != FALSE;
}

OLWString GNTOSFactory::GetDriverPrinterName(GDriver* driver) {
  return driver == nullptr ? OLWString() : driver->GetPrinterName();
}

MPersistentObject* GNTOSFactory::GetDriverConfiguration(GDriver* driver) {
  return driver == nullptr ? nullptr : driver->GetConfiguration();
}

// Gives the decoder a way to make fresh settings when it needs them. The function holds the bare
// driver pointer, so it must not be called after the driver is gone. Without a driver the function
// itself is empty.
GSettingsCodec::DocumentSettingsFactory GNTOSFactory::GetDocumentSettingsFactory(GDriver* driver) {
  if (driver == nullptr) return {};
  return [driver]() -> std::unique_ptr<GAttributeComposite> {
    std::unique_ptr<MPersistentObject> settings(driver->CreateDocumentSettings());
    // The type is tested before release(), so settings of another kind are still owned here and
    // are deleted on return.
    if (dynamic_cast<GAttributeComposite*>(settings.get()) == nullptr) return nullptr;
    return std::unique_ptr<GAttributeComposite>(static_cast<GAttributeComposite*>(settings.release()));
  };
}
