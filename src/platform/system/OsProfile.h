#pragma once
// The simulated machine's operating-system identity: version, languages, code pages and
// the names of the user, the computer and the domain. Tests change it to play other
// systems; the defaults describe an English Windows NT 5.1 workstation.

#include <mutex>
#include <string>

#include "platform/WinTypes.h"

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

inline constexpr BYTE VER_NT_WORKSTATION = 1;
inline constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
inline constexpr BYTE VER_NT_SERVER = 3;

namespace plat {

class OsProfile {
 public:
  struct VersionInfo {
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    DWORD major = 5;
    DWORD minor = 1;
    DWORD build = 2600;
    std::u16string servicePack = u"Service Pack 2";
    WORD servicePackMajor = 2;
    WORD servicePackMinor = 0;
    BYTE productType = VER_NT_WORKSTATION;
  };

  VersionInfo Version() const;
  void SetVersion(const VersionInfo& version);

  LANGID SystemLangId() const;
  LANGID UserLangId() const;
  void SetLangIds(LANGID system, LANGID user);

  UINT AnsiCodePage() const;
  UINT OemCodePage() const;
  void SetCodePages(UINT ansi, UINT oem);

  std::u16string UserName() const;
  void SetUserName(std::u16string name);
  std::u16string ComputerName() const;
  void SetComputerName(std::u16string name);
  std::u16string Domain() const;
  void SetDomain(std::u16string name);

 private:
  // Keeps the registry's copy of the identity current.
  void RewriteIdentity() const;

  mutable std::mutex mutex_;
  VersionInfo version_;
  LANGID systemLangId_ = 0x0409;
  LANGID userLangId_ = 0x0409;
  UINT ansiCodePage_ = 1252;
  UINT oemCodePage_ = 437;
  std::u16string userName_ = u"User";
  std::u16string computerName_ = u"WORKSTATION";
  std::u16string domain_ = u"WORKGROUP";
};

}  // namespace plat
