#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// Bytes a user gave (a file's, a path's) made fit to stand in a message on one line: printable ASCII
// and whole UTF-8 characters stay as they are; a backslash is doubled; every other byte
// (a control character, DEL, a C1 control, a character that turns the direction of the
// text or breaks the line, a mark of no width such as U+FEFF, a byte of no whole UTF-8
// character) is written \xNN. Bytes past the first kEchoedCharacters characters are left
// out, the text then ending "... (N bytes)" with the length of all of it.
inline constexpr size_t kEchoedCharacters = 64;
std::string EchoedText(std::string_view bytes);
// The echoed text in double quotes.
std::string EchoedQuoted(std::string_view bytes);

// A text of the report (a path or a name as the user gave it, a module's answer, a
// failure's reason) as a terminal or a JSON reader is given it: the bytes EchoedText
// escapes are written \xNN, everything else stays, a backslash and its length too. So
// Windows paths read as they are, a text already echoed shows the same, and a path holding
// a line break, an escape sequence or a byte of no character cannot break or hide a line
// of the report.
std::string ShownText(std::string_view bytes);

}  // namespace plat
