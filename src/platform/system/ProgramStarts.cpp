/*
 * Turns a start request into a record instead of running a program. WinExec widens its ANSI line
 * before splitting it, while CreateProcessW splits the UTF-16 line and narrows it for the record;
 * both store the result in the current world's ProgramStarts. The splitter takes the program name
 * by simpler rules than the arguments after it, and each step returns the position where the next
 * one goes on.
 */
#include "platform/system/ProgramStarts.h"

#include <utility>

#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/text/Locale.h"

namespace plat {

namespace {

constexpr UINT kShowNormal = 1;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The program name: up to the next double quote when it starts with one, else up to the
// first blank; quotes are not escaped in it.
size_t TakeProgramName(std::u16string_view line, std::u16string& name) {
  size_t at = 0;
  if (!line.empty() && line[0] == u'"') {
    const size_t close = line.find(u'"', 1);
    // For "a b" c the closing quote is at 4, so the name is the 3 characters from 1, and scanning
    // resumes at 5. Without a closing quote the whole rest is the name.
    name = line.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1);
    return close == std::u16string_view::npos ? line.size() : close + 1;
  }
  while (at < line.size() && !IsBlank(line[at])) name += line[at++];
  return at;
}

// One argument from `at`; answers the position after it.
size_t TakeArgument(std::u16string_view line, size_t at, std::u16string& argument) {
  bool quoted = false;
  // Blanks end the argument only outside quotes, so an unclosed quote runs to the end of the line.
  while (at < line.size() && (quoted || !IsBlank(line[at]))) {
    size_t backslashes = 0;
    while (at < line.size() && line[at] == u'\\') {
      ++backslashes;
      ++at;
    }
    if (at < line.size() && line[at] == u'"') {
      // Three backslashes before a quote give one backslash and a literal quote; two give one
      // backslash, and the quote then opens or closes a quoted part.
      argument.append(backslashes / 2, u'\\');
      if (backslashes % 2 == 1) {
        argument += u'"';
      } else if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
        argument += u'"';  // a doubled quote inside quotes stands for one
        ++at;
      } else {
        quoted = !quoted;
      }
      ++at;
      continue;
    }
    argument.append(backslashes, u'\\');
    // The test is repeated because the backslash run may have ended at a blank or at the end of
    // the line; an unquoted blank must be left for the loop to stop on.
    if (at < line.size() && (quoted || !IsBlank(line[at]))) argument += line[at++];
  }
  return at;
}

std::u16string WidenAnsi(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures and the second fills the buffer. With an explicit size no
  // terminating NUL is counted or written; a failed measurement gives an empty string.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(length > 0 ? length : 0), u'\0');
  if (length > 0) (void)MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string NarrowAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    (void)WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                              nullptr);
  }
  return narrow;
}

}  // namespace

void ProgramStarts::Record(StartedProgram program) {
  std::lock_guard lock(mutex_);
  started_.push_back(std::move(program));
}

std::vector<StartedProgram> ProgramStarts::Started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  // Starts with one element, so arguments[0] exists even for an empty line; CreateProcessW relies
  // on that.
  std::vector<std::u16string> arguments(1);
  size_t at = TakeProgramName(line, arguments[0]);
  while (true) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size()) return arguments;
    // The element is added before it is parsed, so a bare "" still yields an empty argument.
    at = TakeArgument(line, at, arguments.emplace_back());
  }
}

}  // namespace plat

UINT WinExec(LPCSTR commandLine, UINT show) {
  constexpr UINT kStarted = 33;
  constexpr UINT kFileNotFound = 2;
  if (commandLine == nullptr || *commandLine == '\0') return kFileNotFound;
  plat::Current<plat::ProgramStarts>().Record(
      {commandLine, show, plat::SplitCommandLine(plat::WidenAnsi(commandLine))});
  return kStarted;
}

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, void*, void*, BOOL, DWORD, void*, LPCWSTR,
                    STARTUPINFOW* startupInfo, PROCESS_INFORMATION* processInformation) {
  const std::u16string line = commandLine != nullptr ? std::u16string(commandLine) : std::u16string();
  std::vector<std::u16string> arguments = plat::SplitCommandLine(line);
  // The application name is used only when the command line is empty; otherwise the line's first
  // token stays the program.
  if (applicationName != nullptr && *applicationName != u'\0' && line.empty()) arguments[0] = applicationName;
  if (arguments[0].empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const bool showGiven = startupInfo != nullptr && (startupInfo->dwFlags & STARTF_USESHOWWINDOW) != 0;
  // wShowWindow counts only when its flag is set, so callers that leave the flag clear get the
  // normal show command.
  const UINT show = showGiven ? startupInfo->wShowWindow : plat::kShowNormal;
  // Braced initialisers are evaluated left to right, so arguments[0] is read before the vector is
  // moved from.
  plat::Current<plat::ProgramStarts>().Record({plat::NarrowAnsi(line.empty() ? arguments[0] : line), show,
                                               std::move(arguments)});
  if (processInformation != nullptr) *processInformation = PROCESS_INFORMATION{};
  return TRUE;
}
