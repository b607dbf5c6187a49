/*
 * Turns a machine image into one checksummed run of bytes and back. Encoding finishes the body
 * first, because the header in front of it carries the body's length and CRC. Decoding works
 * inwards: the header and checksum, then the registry, the spooler and the file list, stopping at
 * the first part that fails with a reason for the user. The image is handed out only after the
 * last part has passed, so a caller sees a whole machine or none.
 */
#include "platform/spooler/MachineStateFile.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/bytes/StateReader.h"
#include "platform/bytes/StateWriter.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/spooler/SpoolerFile.h"

namespace plat {

namespace {

// "PMST" read as a little-endian number.
constexpr uint32_t kMachineStateMagic = 0x54534D50;
// Version 2 adds the stored file; version 1 states are still read.
constexpr uint32_t kMachineStateVersion = 2;
constexpr uint32_t kFirstVersion = 1;
constexpr uint32_t kDirectoryKind = 0;
constexpr uint32_t kFileKind = 1;
constexpr uint32_t kStoredFileKind = 2;
constexpr size_t kMaxPathLength = 32767;
// kind, path length and content length.
constexpr size_t kMinEntryBytes = 12;

// The fields are read in the order EncodeEntry writes them, and the two must change together. A
// stored-file kind in a version 1 state skips the first branch and is refused below as an unknown
// kind.
bool DecodeEntry(StateReader& in, uint32_t version, SandboxEntry& entry) {
  const uint32_t kind = in.ReadU32();
  entry.path = in.ReadText(kMaxPathLength);
  if (kind == kStoredFileKind && version >= kMachineStateVersion) {
    StoredContent content;
    content.size = in.ReadU64();
    content.crc32 = in.ReadU32();
    content.adler32 = in.ReadU32();
    entry.stored = content;
    return !in.Failed();
  }
  const std::span<const uint8_t> bytes = in.ReadBlock();
  if (in.Failed()) return false;
  if (kind != kDirectoryKind && kind != kFileKind) return in.Fail();
  entry.isDirectory = kind == kDirectoryKind;
  entry.bytes.assign(bytes.data(), bytes.data() + bytes.size());
  return true;
}

bool DecodeEntries(StateReader& in, uint32_t version, std::vector<SandboxEntry>& files) {
  // Twelve bytes is the least for every kind: a stored file with an empty path already takes 24
  // (kind, path length, u64 size and two checksums).
  files.resize(in.ReadCount(kMinEntryBytes));
  for (SandboxEntry& entry : files) {
    if (!DecodeEntry(in, version, entry)) return false;
  }
  return !in.Failed();
}

void EncodeEntry(StateWriter& out, const SandboxEntry& entry) {
  // An entry with stored content is written by its size and checksums alone; its bytes and
  // directory flag are not looked at.
  if (entry.stored) {
    out.WriteU32(kStoredFileKind);
    out.WriteText(entry.path);
    out.WriteU64(entry.stored->size);
    out.WriteU32(entry.stored->crc32);
    out.WriteU32(entry.stored->adler32);
    return;
  }
  out.WriteU32(entry.isDirectory ? kDirectoryKind : kFileKind);
  out.WriteText(entry.path);
  out.WriteBlock(entry.bytes);
}

// Decodes into a scratch registry that is dropped on return, so checking a state does not touch
// the current machine's registry. The image keeps the raw bytes, not the decoded form.
bool IsValidRegistry(std::span<const uint8_t> bytes) {
  Registry staging;
  return RegistryFile::Decode(bytes, staging);
}

// Checks the header and the checksum; the body on success.
std::optional<std::span<const uint8_t>> CheckedBody(std::span<const uint8_t> bytes, uint32_t& version,
                                                    std::string& why) {
  StateReader in(bytes);
  if (in.ReadU32() != kMachineStateMagic) {
    why = "it is not a machine state file";
    return std::nullopt;
  }
  version = in.ReadU32();
  if (version < kFirstVersion || version > kMachineStateVersion) {
    why = "its version (" + std::to_string(version) + ") is not one this program reads";
    return std::nullopt;
  }
  const uint32_t length = in.ReadU32();
  const uint32_t checksum = in.ReadU32();
  const std::span<const uint8_t> body = in.ReadBytes(length);
  // The header's length must account for the whole file: a body length of 100 needs exactly 116
  // bytes.
  if (!in.AtEnd()) {
    why = "it is cut short or has bytes after its end";
    return std::nullopt;
  }
  if (MachineStateFile::Checksum(body) != checksum) {
    why = "it is damaged (its checksum does not match its contents)";
    return std::nullopt;
  }
  return body;
}

}  // namespace

// The standard CRC-32, from zlib: a kept machine holds the driver's modules, many
// megabytes, and the library's is many times faster than a loop of our own.
uint32_t MachineStateFile::Checksum(std::span<const uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (!bytes.empty()) {
    // zlib takes its length as a uInt, so longer input goes through in steps, each continuing from
    // the last CRC. A span of 5 GiB takes two: 4294967295 bytes, then 1073741825.
    const size_t step = std::min<size_t>(bytes.size(), std::numeric_limits<uInt>::max());
    crc = crc32(crc, bytes.data(), static_cast<uInt>(step));
    bytes = bytes.subspan(step);
  }
  return static_cast<uint32_t>(crc);
}

// Judges by the header alone, since the body a checksum would need may be missing.
bool MachineStateFile::MayBeAStateCutShort(std::span<const uint8_t> first, uint64_t size) {
  StateWriter header;
  header.WriteU32(kMachineStateMagic);
  const std::vector<uint8_t> magic = header.Take();
  // Only the bytes that are there are compared, so a file holding just "PM" still matches, and so
  // does an empty one.
  const size_t compared = std::min(first.size(), magic.size());
  if (!std::equal(first.begin(), first.begin() + static_cast<ptrdiff_t>(compared), magic.begin())) return false;
  StateReader in(first);
  in.Skip(magic.size());
  const uint32_t version = in.ReadU32();
  // Fewer than eight bytes end before the version does; the magic's part matched, so the file may
  // be a state cut short.
  if (in.Failed()) return true;
  if (version < kFirstVersion || version > kMachineStateVersion) return false;
  const uint32_t length = in.ReadU32();
  // A body length of 100 admits any size up to 116; a larger file has bytes that no cut-short
  // state would have.
  return in.Failed() || size <= kHeaderSize + uint64_t{length};
}

std::vector<uint8_t> MachineStateFile::Encode(const MachineImage& image) {
  StateWriter body;
  body.WriteBlock(image.registry);
  body.WriteBlock(SpoolerFile::Encode(image.spooler));
  body.WriteU32(static_cast<uint32_t>(image.files.size()));
  for (const SandboxEntry& entry : image.files) EncodeEntry(body, entry);
  StateWriter file;
  file.WriteU32(kMachineStateMagic);
  file.WriteU32(kMachineStateVersion);
  file.WriteU32(static_cast<uint32_t>(body.Bytes().size()));
  file.WriteU32(Checksum(body.Bytes()));
  file.WriteBytes(body.Bytes());
  return file.Take();
}

std::optional<MachineImage> MachineStateFile::Decode(std::span<const uint8_t> bytes, std::string& why) {
  uint32_t version = 0;
  std::optional<std::span<const uint8_t>> body = CheckedBody(bytes, version, why);
  if (!body) return std::nullopt;
  StateReader in(*body);
  MachineImage image;
  const std::span<const uint8_t> registry = in.ReadBlock();
  if (in.Failed() || !IsValidRegistry(registry)) {
    why = "its registry is damaged";
    return std::nullopt;
  }
  image.registry.assign(registry.begin(), registry.end());
  const std::span<const uint8_t> spooler = in.ReadBlock();
  std::optional<SpoolerContents> contents;
  // The spooler is decoded only when its block was read; the assignment inside the condition keeps
  // the result for the move below.
  if (in.Failed() || !(contents = SpoolerFile::Decode(spooler))) {
    why = "its spooler (drivers, printers or forms) is damaged";
    return std::nullopt;
  }
  image.spooler = std::move(*contents);
  // The body must be used up exactly, even though its checksum matched, and the list is judged as
  // a whole once every entry has been read.
  if (!DecodeEntries(in, version, image.files) || !in.AtEnd() || !SandboxFiles::IsValidList(image.files)) {
    why = "its list of files is damaged";
    return std::nullopt;
  }
  return image;
}

}  // namespace plat
