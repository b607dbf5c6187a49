#include "platform/spooler/MachineStateFile.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/spooler/StateReader.h"
#include "platform/spooler/StateWriter.h"
#include "platform/spooler/SpoolerFile.h"

namespace plat {

namespace {

// "PMST" read as a little-endian number.
constexpr uint32_t kMagic = 0x54534D50;
constexpr uint32_t kVersion = 1;
constexpr uint32_t kDirectoryKind = 0;
constexpr uint32_t kFileKind = 1;
constexpr size_t kMaxPathLength = 32767;
// kind, path length and content length.
constexpr size_t kMinEntryBytes = 12;

bool DecodeEntries(StateReader& in, std::vector<SandboxEntry>& files) {
  uint32_t count = 0;
  if (!in.Count(count, kMinEntryBytes)) return false;
  files.resize(count);
  for (SandboxEntry& entry : files) {
    uint32_t kind = 0;
    std::span<const uint8_t> content;
    if (!in.U32(kind) || !in.Text(entry.path, kMaxPathLength) || !in.Block(content)) return false;
    if (kind != kDirectoryKind && kind != kFileKind) return in.Fail();
    entry.isDirectory = kind == kDirectoryKind;
    entry.bytes.assign(content.begin(), content.end());
  }
  return true;
}

bool IsValidRegistry(std::span<const uint8_t> bytes) {
  Registry staging;
  return RegistryFile::Decode(bytes, staging);
}

// Checks the header and the checksum; the body on success.
std::optional<std::span<const uint8_t>> CheckedBody(std::span<const uint8_t> bytes, std::string& why) {
  StateReader in(bytes);
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t length = 0;
  uint32_t checksum = 0;
  std::span<const uint8_t> body;
  if (!in.U32(magic) || magic != kMagic) {
    why = "it is not a machine state file";
    return std::nullopt;
  }
  if (!in.U32(version) || version != kVersion) {
    why = "its version (" + std::to_string(version) + ") is not one this program reads";
    return std::nullopt;
  }
  if (!in.U32(length) || !in.U32(checksum) || !in.Raw(length, body) || !in.AtEnd()) {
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

uint32_t MachineStateFile::Checksum(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<uint8_t> MachineStateFile::Encode(const MachineImage& image) {
  StateWriter body;
  body.Block(image.registry);
  body.Block(SpoolerFile::Encode(image.spooler));
  body.U32(static_cast<uint32_t>(image.files.size()));
  for (const SandboxEntry& entry : image.files) {
    body.U32(entry.isDirectory ? kDirectoryKind : kFileKind);
    body.Text(entry.path);
    body.Block(entry.bytes);
  }
  StateWriter file;
  file.U32(kMagic);
  file.U32(kVersion);
  file.U32(static_cast<uint32_t>(body.Bytes().size()));
  file.U32(Checksum(body.Bytes()));
  file.Raw(body.Bytes());
  return file.Take();
}

std::optional<MachineImage> MachineStateFile::Decode(std::span<const uint8_t> bytes, std::string& why) {
  std::optional<std::span<const uint8_t>> body = CheckedBody(bytes, why);
  if (!body) return std::nullopt;
  StateReader in(*body);
  std::span<const uint8_t> registry;
  std::span<const uint8_t> spooler;
  MachineImage image;
  if (!in.Block(registry) || !IsValidRegistry(registry)) {
    why = "its registry is damaged";
    return std::nullopt;
  }
  image.registry.assign(registry.begin(), registry.end());
  std::optional<SpoolerContents> contents;
  if (!in.Block(spooler) || !(contents = SpoolerFile::Decode(spooler))) {
    why = "its spooler (drivers, printers or forms) is damaged";
    return std::nullopt;
  }
  image.spooler = std::move(*contents);
  if (!DecodeEntries(in, image.files) || !in.AtEnd() || !SandboxFiles::IsValidList(image.files)) {
    why = "its list of files is damaged";
    return std::nullopt;
  }
  return image;
}

}  // namespace plat
