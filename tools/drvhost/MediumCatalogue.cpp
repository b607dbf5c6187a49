/*
 * Turns a catalogue's bytes into a list of names and digests, then holds files against that list.
 * Parsing is one pass over the lines: the heading first, entries next, and the end line, whose
 * digest covers everything before it, is the one way to a result. A fault on the way throws, so a
 * parsed catalogue has well-formed names, distinct under case folding, which lets a lookup stop at
 * its first match. Checking a file looks its name up, then has the caller's function digest the
 * bytes and compares the two digests.
 */
#include "MediumCatalogue.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "FileArgument.h"
#include "HostFailure.h"
#include "platform/text/EchoedText.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeading = "# Z410 medium catalogue 1";
constexpr std::string_view kEnd = "# end ";
constexpr std::string_view kNameGap = "  ";
constexpr size_t kHexDigits = 2 * std::tuple_size_v<Sha256::Digest>;
constexpr size_t kLongestName = 255;

// Throws in every case, which is why callers use an optional's value straight after the check that
// calls it.
[[noreturn]] void Damaged(const std::string& path, size_t line, const std::string& why) {
  throw HostFailure("reading the catalogue of the installation medium", path,
                    "the catalogue is damaged at line " + std::to_string(line) + ": " + why +
                        "; nothing was installed");
}

// Upper-case letters are refused, so a digest has a single accepted spelling.
std::optional<uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

// The digest that 64 lower-case hex digits write; none for any other text.
std::optional<Sha256::Digest> DigestOfHex(std::string_view hex) {
  if (hex.size() != kHexDigits) return std::nullopt;
  Sha256::Digest digest{};
  for (size_t i = 0; i < digest.size(); ++i) {
    const std::optional<uint8_t> high = HexDigit(hex[2 * i]);
    const std::optional<uint8_t> low = HexDigit(hex[2 * i + 1]);
    if (!high || !low) return std::nullopt;
    // The first digit of a pair is the high half: "a7" gives 10 << 4 | 7, which is 0xA7.
    digest[i] = static_cast<uint8_t>(*high << 4 | *low);
  }
  return digest;
}

// Bytes from 0x80 up fail whether char is signed (they are negative, so below ' ') or unsigned
// (they are not below 0x7F). A carriage return fails too, so an entry line ended with "\r\n" is
// refused.
bool IsCatalogueName(std::string_view name) {
  return !name.empty() && name.size() <= kLongestName && std::ranges::all_of(name, [](char c) {
           return c > ' ' && c < 0x7F && c != '/' && c != '\\' && c != ',';
         });
}

// The name as the machine's files compare it: ASCII letters in one case.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

MediumCatalogue::Entry EntryOf(std::string_view line, const std::string& path, size_t number) {
  const std::optional<Sha256::Digest> digest = DigestOfHex(line.substr(0, kHexDigits));
  // A line shorter than 64 characters gives no digest, and the || then skips the second substr,
  // which would throw std::out_of_range for a start past the line's end.
  if (!digest || line.substr(kHexDigits, kNameGap.size()) != kNameGap) {
    Damaged(path, number, plat::EchoedQuoted(line) + " is not a file's SHA-256 (64 lower-case hex digits), two spaces and its name");
  }
  const std::string_view name = line.substr(kHexDigits + kNameGap.size());
  if (!IsCatalogueName(name)) {
    Damaged(path, number, "the name " + plat::EchoedQuoted(name) +
                              " is not 1 to 255 printable ASCII characters other than a space, '/', '\\' and ','");
  }
  return {std::string(name), *digest};
}

// The end line holds the digest of every byte before it (`listed`).
void RequireEnd(std::string_view line, std::string_view listed, const std::string& path, size_t number) {
  // The caller has matched kEnd at the line's start, so this substr stays in range.
  const std::optional<Sha256::Digest> digest = DigestOfHex(line.substr(kEnd.size()));
  if (!digest) {
    Damaged(path, number, plat::EchoedQuoted(line) + " is not the end line: \"" + std::string(kEnd) +
                              "\" and 64 lower-case hex digits");
  }
  if (*digest != Sha256::Of({reinterpret_cast<const uint8_t*>(listed.data()), listed.size()})) {
    Damaged(path, number, "the end line's digest is not that of the lines before it (the catalogue was changed after "
                          "the build wrote it)");
  }
}

}  // namespace

MediumCatalogue::MediumCatalogue(std::string path, std::vector<Entry> entries)
    : path_(std::move(path)), entries_(std::move(entries)) {}

MediumCatalogue MediumCatalogue::Parse(std::span<const uint8_t> bytes, const std::string& path) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<Entry> entries;
  std::set<std::string> names;
  size_t at = 0;
  for (size_t number = 1;; ++number) {
    if (at == text.size()) {
      Damaged(path, number, "the catalogue ends before its end line (it was cut short)");
    }
    const size_t newline = text.find('\n', at);
    if (newline == std::string_view::npos) {
      Damaged(path, number, plat::EchoedQuoted(text.substr(at)) + " has no line end (the catalogue was cut short)");
    }
    const std::string_view line = text.substr(at, newline - at);
    if (number == 1) {
      if (line != kHeading) {
        Damaged(path, number, plat::EchoedQuoted(line) + " is not the heading \"" + std::string(kHeading) + "\"");
      }
    } else if (line.starts_with(kEnd)) {
      // `at` is where the end line starts, so the digested part runs from the heading through the
      // newline before it. No entry can be taken for the end line, as an entry starts with a hex
      // digit, not '#'.
      RequireEnd(line, text.substr(0, at), path, number);
      if (newline + 1 != text.size()) Damaged(path, number + 1, "bytes follow the end line");
      return MediumCatalogue(path, std::move(entries));
    } else {
      Entry entry = EntryOf(line, path, number);
      // Insertion fails when the folded name is already in the set: "a.dll" and "A.DLL" both fold
      // to "A.DLL".
      if (!names.insert(Folded(entry.name)).second) {
        Damaged(path, number, "it lists " + entry.name + " a second time (letter case ignored)");
      }
      entries.push_back(std::move(entry));
    }
    at = newline + 1;
  }
}

MediumCatalogue MediumCatalogue::Read(const fs::path& file) {
  return Parse(FileArgument::Read(file.string(), FileArgument::Input::Catalogue), file.string());
}

// The pointer leads into entries_, so it is good only while this catalogue lives.
const MediumCatalogue::Entry* MediumCatalogue::Find(std::string_view name) const {
  const std::string folded = Folded(name);
  const auto found = std::ranges::find_if(entries_, [&](const Entry& entry) { return Folded(entry.name) == folded; });
  return found == entries_.end() ? nullptr : &*found;
}

void MediumCatalogue::RequireListed(const fs::path& file, const std::function<Sha256::Digest()>& read) const {
  static const std::string kStep = "checking a file of the installation medium against its catalogue";
  const Entry* entry = Find(file.filename().string());
  if (entry == nullptr) {
    throw HostFailure(kStep, file.string(),
                      "the medium's catalogue " + path_ +
                          " does not list it, so it is no file the build made there; nothing was installed");
  }
  const Sha256::Digest digest = read();
  if (digest != entry->digest) {
    throw HostFailure(kStep, file.string(),
                      "its bytes are not those the build made (damaged or changed since): their SHA-256 is " +
                          Sha256::Hex(digest) + ", the medium's catalogue " + path_ + " lists " +
                          Sha256::Hex(entry->digest) + "; nothing was installed");
  }
}
