#pragma once

#include <string>
#include <string_view>

// Outside text (document names, media type names) made safe for the place it is written
// to, so that it can end neither the comment nor the string it stands in.
namespace ps {

// For a structuring comment: every control byte (a CR or LF among them) becomes a blank.
std::string CommentText(std::string_view text);
// A PostScript string literal with its parentheses: backslash and both parentheses are
// escaped, every byte outside printable ASCII is written as a three-digit octal escape.
std::string StringLiteral(std::string_view text);

}  // namespace ps
