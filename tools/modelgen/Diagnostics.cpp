/*
 * Keeps problems in the order reported, with JSON pointers grown one step at a time as the reader
 * goes down a description, and prints them one per line.
 */
#include "Diagnostics.h"

#include "platform/text/EchoedText.h"

namespace {

// A member name as a JSON pointer writes it: '~' and '/' escaped.
std::string EscapedKey(const std::string& key) {
  std::string escaped;
  // One pass over the characters keeps an escape from being escaped again: "a/b~" becomes
  // "a~1b~0".
  for (char c : key) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

Location Location::Below(const std::string& key) const { return {file, path + "/" + EscapedKey(key)}; }

Location Location::Below(size_t index) const { return {file, path + "/" + std::to_string(index)}; }

void Diagnostics::Report(const Location& location, std::string message) {
  entries_.push_back({location, std::move(message)});
}

std::string Diagnostics::Text() const {
  std::string text;
  for (const Entry& entry : entries_) {
    // An empty path means the whole file and is shown as "/".
    text += plat::ShownText(entry.location.file) + ": " +
            plat::ShownText(entry.location.path.empty() ? "/" : entry.location.path) + ": " +
            plat::ShownText(entry.message) + "\n";
  }
  return text;
}
