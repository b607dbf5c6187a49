/*
 * Collects facts about the machine, the system, the host application and the document, and passes
 * each one to the device context with ExtEscape. The text senders end in SendText, which adds the
 * terminating zero to the size, while records go out as raw bytes through SendRecord. Lookups
 * answer with an optional, so a value that cannot be read is left out; only the application
 * information has a fixed text to send instead. QueryJobName is the one function that reads
 * something back. No state is kept between calls.
 */
#include "winnt40/GJobEscapes.h"

#include <cstdio>
#include <vector>

#include "driver/GOSFactory.h"
#include "driver/GOSVersionInfo.h"
#include "driver/GRegistryText.h"
#include "model/values/TextConversion.h"
#include "platform/gdi/Gdi32.h"
#include "platform/registry/RegistryApi.h"
#include "platform/resources/VersionInfo.h"
#include "platform/system/LastError.h"
#include "platform/system/Rpc.h"

namespace {

constexpr const char16_t* kComputerNameKey = u"System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
constexpr const char16_t* kWinlogonKey = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
constexpr uint32_t kNtFamily = 4;
constexpr uint32_t kLastNtKernelMajor = 4;

// A narrow text value of at most `narrowBytes` bytes with its zero, as a fixed buffer
// holds it: stored as UTF-16, so twice that many bytes.
std::optional<std::string> ReadMachineText(const char16_t* keyPath, const char16_t* valueName, uint32_t narrowBytes) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  const std::optional<std::u16string> text = GRegistryText::Read(key, valueName, narrowBytes * sizeof(char16_t));
  // Closed before the result is looked at, so a missing value does not leave the key open.
  RegCloseKey(key);
  if (!text) return std::nullopt;
  OLCString narrow;
  (void)WideToNarrow(OLWString(text->c_str()), narrow);
  // One UTF-16 character can need more than one narrow byte, so the length is checked again after
  // the conversion. With 32 bytes, 31 characters pass and 32 are refused, as the zero needs the
  // last byte. A text that is too long is dropped whole, not cut.
  if (narrow.Length() >= narrowBytes) return std::nullopt;
  return std::string(narrow.Data(), narrow.Length());
}

// A text node of a version block, up to its first zero and never past its stated length.
std::optional<std::u16string> VersionText(const std::vector<BYTE>& block, const std::u16string& node) {
  // VerQueryValueW hands out a pointer into the block itself, so the text is copied out and the
  // result does not depend on how long the block lives.
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), node.c_str(), &value, &length) || value == nullptr || length == 0) {
    return std::nullopt;
  }
  const auto* text = static_cast<const char16_t*>(value);
  std::u16string result;
  for (UINT i = 0; i < length && text[i] != 0; ++i) result.push_back(text[i]);
  return result;
}

// Passes a missing text through as missing, so a caller can chain lookup and conversion and test
// the result once.
std::optional<std::string> Narrow(const std::optional<std::u16string>& wide) {
  if (!wide) return std::nullopt;
  OLCString narrow;
  (void)WideToNarrow(OLWString(wide->c_str()), narrow);
  return std::string(narrow.Data(), narrow.Length());
}

std::vector<BYTE> VersionBlock(const OLWString& modulePath) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(modulePath.Data(), &handle);
  std::vector<BYTE> block(size);
  // An empty vector stands for both failures, a module without version information and a read that
  // did not succeed, so callers need only test empty().
  if (size == 0 || !GetFileVersionInfoW(modulePath.Data(), handle, size, block.data())) block.clear();
  return block;
}

// "\StringFileInfo\llllcccc\" of the block's first translation.
std::optional<std::u16string> StringTablePath(const std::vector<BYTE>& block) {
  LPVOID value = nullptr;
  UINT length = 0;
  // One translation takes four bytes, a 16-bit language followed by a 16-bit code page; anything
  // shorter cannot be decoded. Further translations in the array are not looked at.
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length) || length < 4) {
    return std::nullopt;
  }
  const auto* bytes = static_cast<const BYTE*>(value);
  // Both words are stored low byte first. The bytes 09 04 B0 04 give language 0x0409 and code page
  // 0x04B0, hence the path "\StringFileInfo\040904b0\".
  const unsigned language = bytes[0] | (bytes[1] << 8);
  const unsigned codePage = bytes[2] | (bytes[3] << 8);
  // The finished path has 16 + 8 + 1 = 25 characters, so it fits with its zero.
  char path[40];
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\", language, codePage);
  // Widening each char on its own is enough because the path holds only ASCII characters.
  return std::u16string(path, path + std::char_traits<char>::length(path));
}

}  // namespace

int GJobEscapes::SendText(HDC dc, int escape, const std::string& text) {
  return ExtEscape(dc, escape, static_cast<int>(text.size() + 1), text.c_str(), 0, nullptr);
}

void GJobEscapes::SendWideText(HDC dc, int escape, const OLWString& text) {
  OLCString narrow;
  (void)WideToNarrow(text, narrow);
  // An empty result from a text that was not empty means the conversion gave nothing. A text that
  // was empty to begin with is still sent, as a single zero byte.
  if (narrow.IsEmpty() && !text.IsEmpty()) return;
  (void)SendText(dc, escape, std::string(narrow.Data(), narrow.Length()));
}

void GJobEscapes::SendMachineEscapes(HDC dc) {
  if (auto computer = ReadMachineText(kComputerNameKey, u"ComputerName", kComputerNameBytes)) {
    (void)SendText(dc, kComputerName, *computer);
  }
  std::optional<std::string> domain = ReadMachineText(kWinlogonKey, u"CachePrimaryDomain", kDomainBytes);
  // The default name is read only when the cached one gave nothing, which includes a cached name
  // too long for the buffer.
  if (!domain) domain = ReadMachineText(kWinlogonKey, u"DefaultDomainName", kDomainBytes);
  if (domain) (void)SendText(dc, kDomain, *domain);
}

void GJobEscapes::SendJobUuid(HDC dc) {
  UUID uuid{};
  RPC_CSTR text = nullptr;
  // The order matters: the UUID is turned into text only after its creation returned RPC_S_OK. Any
  // other status, even one that comes with a UUID, sends nothing.
  if (UuidCreate(&uuid) != RPC_S_OK || UuidToStringA(&uuid, &text) != RPC_S_OK || text == nullptr) return;
  // The RPC runtime allocated the string, so it is copied first and then given back with
  // RpcStringFreeA.
  const std::string uuidText(reinterpret_cast<const char*>(text));
  (void)RpcStringFreeA(&text);
  (void)SendText(dc, kJobUuid, uuidText);
}

std::string GJobEscapes::OSInfoText(const GOSVersionInfo& version) {
  // The empty string is the signal on which SendOSInfo sends nothing.
  if (version.code == GOSVersionInfo::kUnknown) return std::string();
  // The high 16 bits hold the major version and the low 16 the minor. Version 0x00040000 of the NT
  // family with build 1381 gives "OS Info: WinNT Kernel;4.0;1381;", while 0x00050001 with build
  // 2600 gives "OS Info: 5.1;2600;". Only the low 16 bits of the build are printed.
  const uint32_t major = version.version >> 16;
  std::string text = "OS Info: ";
  if (version.GetFamily() == kNtFamily && major <= kLastNtKernelMajor) text += "WinNT Kernel;";
  return text + std::to_string(major) + "." + std::to_string(version.version & 0xFFFF) + ";" +
         std::to_string(version.build & 0xFFFF) + ";";
}

void GJobEscapes::SendOSInfo(HDC dc) {
  GOSVersionInfo version;
  if (GOSFactory* factory = GOSFactory::Instance()) factory->GetOSVersion(version);
  const std::string text = OSInfoText(version);
  if (!text.empty()) (void)SendText(dc, kOSInfo, text);
}

std::string GJobEscapes::ApplicationInfoText(const OLWString& modulePath, std::optional<std::string>& description) {
  // Cleared first, so that an early return cannot leave a value from an earlier call with the
  // caller.
  description.reset();
  const std::vector<BYTE> block = VersionBlock(modulePath);
  const std::optional<std::u16string> table = block.empty() ? std::nullopt : StringTablePath(block);
  if (!table) return kNoApplicationContext;
  description = Narrow(VersionText(block, *table + u"FileDescription"));
  const std::optional<std::string> product = Narrow(VersionText(block, *table + u"ProductName"));
  const std::optional<std::string> productVersion = Narrow(VersionText(block, *table + u"ProductVersion"));
  // The description stays set here even when the product name or version is missing.
  // SendApplicationEscapes then sends the real description together with the fallback information
  // text.
  if (!description || !product || !productVersion) return kNoApplicationContext;
  return "Application Info: " + *description + ";" + *product + ";" + *productVersion + ";";
}

void GJobEscapes::SendApplicationEscapes(HDC dc, const OLWString& hostPath) {
  std::optional<std::string> description;
  const std::string information = ApplicationInfoText(hostPath, description);
  if (description) (void)SendText(dc, kApplicationName, *description);
  (void)SendText(dc, kApplicationInfo, information);
}

void GJobEscapes::SendDocumentFileName(HDC dc, const OLWString& path) {
  // Walks back from the end to just after the last backslash. For "C:\docs\a.txt" start stops at 8
  // and the five characters "a.txt" are sent. Without a backslash start reaches 0 and the whole
  // path goes; a path that ends in one gives an empty text.
  uint32_t start = path.Length();
  while (start > 0 && path.CharAt(start - 1) != u'\\') --start;
  SendWideText(dc, kExecutableName, OLWString(path.Data() + start, path.Length() - start));
}

GJobEscapes::ExtendedRecord GJobEscapes::MakeRecord(uint32_t marker, uint32_t state, uint32_t value) {
  ExtendedRecord record{};
  const uint32_t words[] = {marker, state, value};
  // Each word is written low byte first whatever the byte order of the processor: the marker
  // 0xCFC14711 becomes 11 47 C1 CF at offset 0, the state follows at 4 and the value at 8.
  for (size_t i = 0; i < 3; ++i) {
    for (size_t b = 0; b < 4; ++b) record[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
  }
  return record;
}

int GJobEscapes::SendRecord(HDC dc, int escape, const ExtendedRecord& record) {
  return ExtEscape(dc, escape, static_cast<int>(record.size()), reinterpret_cast<const char*>(record.data()), 0,
                   nullptr);
}

std::optional<OLWString> GJobEscapes::QueryJobName(HDC dc) {
  // Filled with zeros, so a reply shorter than the buffer is terminated even if it brings no zero
  // of its own.
  std::vector<char> reply(kJobNameReplySize, 0);
  // The same escape number that sends the application name asks for the job name when it carries
  // no input and offers an output buffer.
  if (ExtEscape(dc, kApplicationName, 0, nullptr, kJobNameReplySize, reply.data()) <= 0) return std::nullopt;
  reply.back() = 0;  // a reply that fills the buffer is cut, never read past
  OLWString name;
  (void)NarrowToWide(OLCString(reply.data()), name);
  return name;
}
