#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Sha256.h"

// The catalogue a folder of the installation medium carries, CATALOGUE.SHA256, which the
// build writes beside the files it makes there (cmake/WriteCatalogue.cmake): the name and
// SHA-256 digest of each of them. An install places a file of the medium only when the
// catalogue of its folder lists it with the digest of its bytes, so a file damaged or
// changed since the build, or put there by hand, is refused by name before a byte of the
// medium is placed or a module of it loaded. Its format, every line ending in "\n":
//
//   # Z410 medium catalogue 1
//   <64 lower-case hex digits: the file's SHA-256>  <name>       (one line for each file)
//   # end <64 lower-case hex digits: the SHA-256 of every byte before this line>
//
// A name is 1 to 255 printable ASCII characters other than a space, "/", "\" and ","; no
// two names are the same with letter case ignored (the machine's files ignore it). The end
// line closes the catalogue: a catalogue cut short, or changed after the build wrote it,
// does not match its own end and is refused as damaged.
class MediumCatalogue {
 public:
  static constexpr std::string_view kFileName = "CATALOGUE.SHA256";

  struct Entry {
    std::string name;
    Sha256::Digest digest;
  };

  // The catalogue in the bytes; a catalogue that breaks the format is a HostFailure naming
  // `path` and the line that breaks it.
  [[nodiscard]] static MediumCatalogue Parse(std::span<const uint8_t> bytes, const std::string& path);
  // The catalogue in the file: one that cannot be read, is no regular file (a folder, a FIFO,
  // a device), is larger than a catalogue may be (FileArgument::kCatalogueLimit) or damaged
  // is a HostFailure naming it.
  [[nodiscard]] static MediumCatalogue Read(const std::filesystem::path& file);

  [[nodiscard]] const std::vector<Entry>& Entries() const { return entries_; }
  // The entry of that name, letter case ignored; none when the catalogue does not list it.
  [[nodiscard]] const Entry* Find(std::string_view name) const;
  // Checks a file of the catalogue's folder against its entry: a file the catalogue does not
  // list is a HostFailure naming it before a byte is read; then `read` reads it (once, by its
  // kind's rule) and answers the digest of the bytes it read, and bytes other than those
  // listed are a HostFailure naming the file and both digests.
  void RequireListed(const std::filesystem::path& file, const std::function<Sha256::Digest()>& read) const;

 private:
  MediumCatalogue(std::string path, std::vector<Entry> entries);

  std::string path_;
  std::vector<Entry> entries_;
};
