#pragma once
// The folders every Windows machine has from its installation on: the Windows directory,
// the spooler's directory for spool files, and the logged-on user's profile with its
// temporary folder. A fresh simulated machine has them, and its environment names them as
// Windows names them for the user's processes.

#include <string_view>

namespace plat {

inline constexpr std::u16string_view kWindowsDirectory = u"C:\\WINDOWS";
inline constexpr std::u16string_view kSpoolerDirectory = u"C:\\WINDOWS\\system32\\spool\\PRINTERS";
inline constexpr std::u16string_view kUserProfileDirectory = u"C:\\Documents and Settings\\User";
inline constexpr std::u16string_view kUserTempDirectory = u"C:\\Documents and Settings\\User\\Local Settings\\Temp";

}  // namespace plat
