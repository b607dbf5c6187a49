#pragma once
// Starting other programs. No program runs on the simulated machine: every start is
// recorded with its command line, the arguments the started program would receive and
// its show command, for tests and hosts to read.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace plat {

struct StartedProgram {
  std::string commandLine;  // as the caller gave it, in the ANSI code page
  UINT show;
  // The program's argument vector, the program first, as the C run-time splits the
  // command line.
  std::vector<std::u16string> arguments;
};

class ProgramStarts {
 public:
  void Record(StartedProgram program);
  std::vector<StartedProgram> Started() const;

 private:
  mutable std::mutex mutex_;
  std::vector<StartedProgram> started_;
};

// Splits a command line as the C run-time does for a started program: the program name
// up to the first blank or between double quotes; then arguments separated by blanks
// and tabs, where double quotes group blanks, a backslash run before a double quote is
// halved (an odd run escapes the quote) and other backslashes stand for themselves.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

}  // namespace plat

// The show command of a start.
inline constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// Records the start and answers 33 (a value above 31: started); an empty or missing
// command line answers ERROR_FILE_NOT_FOUND (2), as for a program that does not exist.
UINT WinExec(LPCSTR commandLine, UINT show);

// Records the start of `applicationName` (or, without one, of the command line's first
// argument) and answers TRUE with no process or thread handles (nothing to close); FALSE
// with ERROR_FILE_NOT_FOUND when there is neither. The show command is the start-up
// information's when it says so, else SW_SHOWNORMAL. Attributes, environment, directory
// and flags are accepted and not used.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, void* processAttributes, void* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, void* environment, LPCWSTR currentDirectory,
                    STARTUPINFOW* startupInfo, PROCESS_INFORMATION* processInformation);
