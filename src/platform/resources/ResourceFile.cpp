/*
 * Parses a compiled resource file into a list of entries and looks them up by type, name and
 * language. Parse owns the bytes through the new object and runs ReadRecords, which bounds each
 * record, passes its header and data to ReadHeader as spans of bytes_, and moves to the next
 * aligned record. One bad record rejects the whole file, with the reason in `fault`. Lookups hand
 * out pointers into entries_, so they hold only while the ResourceFile lives.
 */
#include "platform/resources/ResourceFile.h"

#include <algorithm>
#include <array>

#include "platform/bytes/ByteReader.h"

namespace plat {

namespace {

constexpr size_t kAlignment = 4;
constexpr uint16_t kNumberMarker = 0xFFFF;
constexpr size_t kSizeFieldsSize = 8;
constexpr LANGID kNeutralLanguage = 0;
constexpr LANGID kUsEnglish = 0x0409;

std::optional<ResourceId> ReadId(ByteReader& reader) {
  const size_t start = reader.Offset();
  if (reader.ReadU16() == kNumberMarker) {
    const WORD number = reader.ReadU16();
    if (reader.Failed()) return std::nullopt;
    return ResourceId(number);
  }
  // The unit just read was the first character of a name, so the reader goes back to take it
  // again.
  reader.Seek(start);
  std::optional<std::u16string> name = reader.ReadTerminatedUtf16();
  if (!name) return std::nullopt;
  return ResourceId(std::move(*name));
}

// The header of one record; `header` holds exactly its header bytes, `data` its data.
std::optional<ResourceEntry> ReadHeader(std::span<const uint8_t> header,
                                        std::span<const uint8_t> data, std::string& fault) {
  ByteReader reader(header);
  reader.Skip(kSizeFieldsSize);
  std::optional<ResourceId> type = ReadId(reader);
  std::optional<ResourceId> name = type ? ReadId(reader) : std::nullopt;
  if (!name) {
    fault = "a resource type or name runs past its header";
    return std::nullopt;
  }
  // Counts from the start of the header: 8 size bytes, a 4-byte numeric type and the name "AB"
  // with its terminator (6 bytes) end at 18, so the fields begin at 20.
  reader.AlignTo(kAlignment);
  ResourceEntry entry{std::move(*type), std::move(*name), 0, 0, 0, 0, 0, data};
  // These reads follow the order of the fields in the record and must not be rearranged.
  entry.dataVersion = reader.ReadU32();
  entry.memoryFlags = reader.ReadU16();
  entry.language = reader.ReadU16();
  entry.version = reader.ReadU32();
  entry.characteristics = reader.ReadU32();
  if (reader.Failed()) {
    fault = "a resource header is shorter than its fields";
    return std::nullopt;
  }
  return entry;
}

bool IsFormatMarker(const ResourceEntry& entry) {
  return entry.data.empty() && entry.type == ResourceId(WORD{0}) && entry.name == ResourceId(WORD{0});
}

}  // namespace

std::shared_ptr<const ResourceFile> ResourceFile::Parse(std::vector<uint8_t> bytes,
                                                        std::string& fault) {
  std::shared_ptr<ResourceFile> file(new ResourceFile(std::move(bytes)));
  if (!file->ReadRecords(fault)) return nullptr;
  return file;
}

bool ResourceFile::ReadRecords(std::string& fault) {
  ByteReader reader(bytes_);
  bool first = true;
  while (reader.Remaining() > 0) {
    const size_t start = reader.Offset();
    const uint32_t dataSize = reader.ReadU32();
    const uint32_t headerSize = reader.ReadU32();
    // The header size is checked before it is subtracted, so the data check cannot wrap. With 100
    // bytes, a record at 40 and a 32-byte header, 28 bytes remain and a data size of 29 is
    // refused.
    if (reader.Failed() || headerSize < kSizeFieldsSize || headerSize % kAlignment != 0 ||
        headerSize > bytes_.size() - start ||
        dataSize > bytes_.size() - start - headerSize) {
      fault = "a resource record runs past the end of the data";
      return false;
    }
    const std::span<const uint8_t> all(bytes_);
    std::optional<ResourceEntry> entry =
        ReadHeader(all.subspan(start, headerSize), all.subspan(start + headerSize, dataSize), fault);
    if (!entry) return false;
    // The first record must be the empty marker with type 0 and name 0. It is checked but not
    // stored, so lookups do not see it.
    if (first && !IsFormatMarker(*entry)) {
      fault = "the data does not start with the 32-bit resource file marker";
      return false;
    }
    if (!first) entries_.push_back(std::move(*entry));
    first = false;
    reader.Seek(start + headerSize + dataSize);
    // Data of 5 bytes are followed by 3 bytes of padding, which may be absent after the last
    // record.
    reader.AlignTo(kAlignment);
  }
  if (first) {
    fault = "the resource data is empty";
    return false;
  }
  return true;
}

bool ResourceFile::HasType(const ResourceId& type) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const ResourceEntry& entry) { return entry.type.Matches(type); });
}

const ResourceEntry* ResourceFile::Find(const ResourceId& type, const ResourceId& name,
                                        LANGID preferred) const {
  std::vector<const ResourceEntry*> candidates;
  for (const ResourceEntry& entry : entries_) {
    if (entry.type.Matches(type) && entry.name.Matches(name)) candidates.push_back(&entry);
  }
  if (candidates.empty()) return nullptr;
  using Test = bool (*)(LANGID language, LANGID preferred);
  // Tried in turn over all candidates, so a better test beats an earlier place in the file. For a
  // preferred 0x0407 with 0x0409 and 0x0807 present, the exact and neutral tests fail and the
  // primary language 0x07 picks 0x0807 before US English is tried. Within one test the first in
  // file order wins.
  constexpr std::array<Test, 4> kPreferenceOrder = {
      [](LANGID language, LANGID wanted) { return language == wanted; },
      [](LANGID language, LANGID) { return language == kNeutralLanguage; },
      [](LANGID language, LANGID wanted) { return PRIMARYLANGID(language) == PRIMARYLANGID(wanted); },
      [](LANGID language, LANGID) { return language == kUsEnglish; },
  };
  for (Test test : kPreferenceOrder) {
    for (const ResourceEntry* entry : candidates) {
      if (test(entry->language, preferred)) return entry;
    }
  }
  // No language test fitted, so any language is better than none: the first in file order is used.
  return candidates.front();
}

const ResourceEntry* ResourceFile::EntryAt(const void* handle) const {
  for (const ResourceEntry& entry : entries_) {
    // The handle is only compared with entry addresses and not dereferenced, so a pointer that is
    // not one of this file's entries simply gives null.
    if (&entry == handle) return &entry;
  }
  return nullptr;
}

}  // namespace plat
