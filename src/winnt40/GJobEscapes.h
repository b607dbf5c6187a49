#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class GOSVersionInfo;

// The private escapes through which a document tells the rendering side about its job:
// who prints it from where, on which system and with which application, and the extended
// records (manual duplex, watermark colour). Texts go as narrow text with their
// terminating zero; their answers are not checked, as the rendering side may ignore them.
class GJobEscapes {
 public:
  enum Escape : int {
    kApplicationName = 0x303EB8E7,  // also the job-name query
    kPortName = 0x303EB8E8,
    kApplicationInfo = 0x303EB8E9,
    kDomain = 0x303EB8EB,
    kComputerName = 0x303EB8EC,
    kWatermark = 0x303EB8ED,
    kManualDuplex = 0x303EB8EE,
    kUserName = 0x303EB8EF,
    kOSInfo = 0x303EB8F0,
    kJobUuid = 0x303EB8F1,
    kExecutableName = 0x303EB8F9,
  };
  static constexpr uint32_t kManualDuplexMarker = 0xCFC14711;
  static constexpr uint32_t kWatermarkMarker = 0xCFC14712;
  static constexpr size_t kRecordSize = 12;
  using ExtendedRecord = std::array<uint8_t, kRecordSize>;
  static constexpr int kJobNameReplySize = 512;
  // Fixed buffers of the registry values sent.
  static constexpr uint32_t kComputerNameBytes = 32;
  static constexpr uint32_t kDomainBytes = 32;
  static constexpr const char* kNoApplicationContext = "Application Context not Available";

  // Sends the text with its terminating zero (size: length + 1).
  static int SendText(HDC dc, int escape, const std::string& text);
  // The text converted to narrow text first; nothing is sent when it has no narrow form.
  static void SendWideText(HDC dc, int escape, const OLWString& text);
  // The computer name, then the logon domain (cached, else default), from the registry;
  // each only when it was read.
  static void SendMachineEscapes(HDC dc);
  // A new job UUID: 36 characters and a zero.
  static void SendJobUuid(HDC dc);
  // "OS Info: ..." from the system's version; nothing when the version is unknown.
  static void SendOSInfo(HDC dc);
  // The host application's FileDescription (when found), then its information text.
  static void SendApplicationEscapes(HDC dc, const OLWString& hostPath);
  // The text after the path's last backslash.
  static void SendDocumentFileName(HDC dc, const OLWString& path);
  // The 12-byte record; the escape's answer.
  static int SendRecord(HDC dc, int escape, const ExtendedRecord& record);
  // The job name the rendering side gives back, when it answers above 0.
  [[nodiscard]] static std::optional<OLWString> QueryJobName(HDC dc);

  // "OS Info: " [+ "WinNT Kernel;" for an NT system up to version 4] + major "." minor ";"
  // build ";". Empty for a version record that was not filled.
  [[nodiscard]] static std::string OSInfoText(const GOSVersionInfo& version);
  // "Application Info: " description ";" product ";" version ";" of the module file's
  // version resource, or kNoApplicationContext when one of them is missing. The
  // FileDescription is handed out too when it was found.
  [[nodiscard]] static std::string ApplicationInfoText(const OLWString& modulePath,
                                                       std::optional<std::string>& description);
  [[nodiscard]] static ExtendedRecord MakeRecord(uint32_t marker, uint32_t state, uint32_t value);
};
