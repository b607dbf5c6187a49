/*
 * Finds a section by name in an ELF file through a callback that reads at an offset. ReadFile
 * supplies that callback for a regular file and Read takes any other; both end in a Reader, which
 * identifies the file's class, picks the matching field layout, loads the section table, then the
 * name table, and compares names until one fits. Every read goes through Bytes, which checks the
 * range against the file size before it allocates. A step that fails leaves its reason in status_,
 * and Find hands that on.
 */
#include "platform/resources/ElfSectionReader.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <optional>

#include "platform/bytes/ByteReader.h"

namespace plat {

namespace {

using Status = ElfSectionReader::Status;

// Place and width in bytes of one header field; the width selects the read in ReadField.
struct Field {
  size_t offset;
  size_t width;
};

#define PLAT_ELF_FIELD(record, member) Field{offsetof(record, member), sizeof(record::member)}

// Where the fields this reader needs lie in each class of file.
struct Layout {
  size_t headerSize;
  Field sectionTableOffset;
  Field sectionEntrySize;
  Field sectionCount;
  Field nameTableIndex;
  size_t sectionHeaderSize;
  Field name;
  Field type;
  Field offset;
  Field size;
  Field link;
};

constexpr Layout kElf32{sizeof(Elf32_Ehdr),
                        PLAT_ELF_FIELD(Elf32_Ehdr, e_shoff),
                        PLAT_ELF_FIELD(Elf32_Ehdr, e_shentsize),
                        PLAT_ELF_FIELD(Elf32_Ehdr, e_shnum),
                        PLAT_ELF_FIELD(Elf32_Ehdr, e_shstrndx),
                        sizeof(Elf32_Shdr),
                        PLAT_ELF_FIELD(Elf32_Shdr, sh_name),
                        PLAT_ELF_FIELD(Elf32_Shdr, sh_type),
                        PLAT_ELF_FIELD(Elf32_Shdr, sh_offset),
                        PLAT_ELF_FIELD(Elf32_Shdr, sh_size),
                        PLAT_ELF_FIELD(Elf32_Shdr, sh_link)};
constexpr Layout kElf64{sizeof(Elf64_Ehdr),
                        PLAT_ELF_FIELD(Elf64_Ehdr, e_shoff),
                        PLAT_ELF_FIELD(Elf64_Ehdr, e_shentsize),
                        PLAT_ELF_FIELD(Elf64_Ehdr, e_shnum),
                        PLAT_ELF_FIELD(Elf64_Ehdr, e_shstrndx),
                        sizeof(Elf64_Shdr),
                        PLAT_ELF_FIELD(Elf64_Shdr, sh_name),
                        PLAT_ELF_FIELD(Elf64_Shdr, sh_type),
                        PLAT_ELF_FIELD(Elf64_Shdr, sh_offset),
                        PLAT_ELF_FIELD(Elf64_Shdr, sh_size),
                        PLAT_ELF_FIELD(Elf64_Shdr, sh_link)};

#undef PLAT_ELF_FIELD

// Widens 2-, 4- and 8-byte fields to 64 bits, so the code above it is the same for both classes. A
// failed read is not reported, so the record must be long enough for the field; the callers see to
// that with headerSize and sectionHeaderSize.
uint64_t ReadField(std::span<const uint8_t> record, Field field) {
  ByteReader reader(record);
  reader.Seek(field.offset);
  switch (field.width) {
    case 2: return reader.ReadU16();
    case 4: return reader.ReadU32();
    default: return reader.ReadU64();
  }
}

struct Section {
  uint64_t name;
  uint64_t type;
  uint64_t offset;
  uint64_t size;
  uint64_t link;
};

// Serves a single Find, since sections_ only grows. It holds the callback by reference, so the
// callback must outlive it.
class Reader {
 public:
  Reader(const ElfSectionReader::ReadAt& read, uint64_t fileSize) : read_(read), fileSize_(fileSize) {}

  ElfSectionReader::Result Find(std::string_view sectionName) {
    const Layout* layout = Identify();
    // A file too short for the identification bytes sets kDamaged in Bytes, but it is reported as
    // not ELF; only a failed read keeps its own status.
    if (!layout) return {status_ == Status::kUnreadable ? status_ : Status::kNotElf, {}};
    layout_ = layout;
    std::optional<std::vector<uint8_t>> header = Bytes(0, layout_->headerSize);
    if (!header) return {status_, {}};
    if (!ReadSectionTable(*header)) return {status_, {}};
    if (sections_.empty()) return {Status::kMissing, {}};
    if (nameTable_ >= sections_.size()) return {Status::kDamaged, {}};
    std::optional<std::vector<uint8_t>> names = SectionBytes(sections_[nameTable_]);
    if (!names) return {status_, {}};
    for (const Section& section : sections_) {
      if (!NameIs(*names, section.name, sectionName)) continue;
      // Such a section occupies no bytes in the file, so there is no content to return. Without
      // this test SectionBytes would answer an empty section as found.
      if (section.type == SHT_NOBITS) return {Status::kDamaged, {}};
      std::optional<std::vector<uint8_t>> bytes = SectionBytes(section);
      if (!bytes) return {status_, {}};
      return {Status::kFound, std::move(*bytes)};
    }
    return {Status::kMissing, {}};
  }

 private:
  const Layout* Identify() {
    std::optional<std::vector<uint8_t>> ident = Bytes(0, EI_NIDENT);
    // The test of `ident` comes first because the others dereference it. Big-endian files are
    // turned away here, as ByteReader reads little-endian only.
    if (!ident || (*ident)[EI_MAG0] != ELFMAG0 || (*ident)[EI_MAG1] != ELFMAG1 ||
        (*ident)[EI_MAG2] != ELFMAG2 || (*ident)[EI_MAG3] != ELFMAG3 || (*ident)[EI_DATA] != ELFDATA2LSB) {
      return nullptr;
    }
    if ((*ident)[EI_CLASS] == ELFCLASS32) return &kElf32;
    if ((*ident)[EI_CLASS] == ELFCLASS64) return &kElf64;
    return nullptr;
  }

  bool ReadSectionTable(std::span<const uint8_t> header) {
    const uint64_t tableOffset = ReadField(header, layout_->sectionTableOffset);
    const uint64_t entrySize = ReadField(header, layout_->sectionEntrySize);
    uint64_t count = ReadField(header, layout_->sectionCount);
    nameTable_ = ReadField(header, layout_->nameTableIndex);
    // An offset of zero means the file has no section table; sections_ stays empty and Find
    // answers kMissing.
    if (tableOffset == 0) return true;
    // Entries may be larger than the known header, in which case the extra bytes are stepped over.
    // Refusing smaller ones also keeps a zero size out of the division below.
    if (entrySize < layout_->sectionHeaderSize) return Fail(Status::kDamaged);
    std::optional<std::vector<uint8_t>> first = Bytes(tableOffset, entrySize);
    if (!first) return false;
    const Section zero = ToSection(*first);
    // Counts that do not fit the header's fields are kept in section 0.
    if (count == 0) count = zero.size;
    if (nameTable_ == SHN_XINDEX) nameTable_ = zero.link;
    // Dividing the room left avoids an overflow in count * entrySize: in a 10000-byte file with
    // the table at 9000 and 64-byte entries, 1000 / 64 allows 15 entries and refuses 16.
    if (count > (fileSize_ - std::min(tableOffset, fileSize_)) / entrySize) return Fail(Status::kDamaged);
    std::optional<std::vector<uint8_t>> table = Bytes(tableOffset, count * entrySize);
    if (!table) return false;
    const std::span<const uint8_t> entries(*table);
    for (uint64_t index = 0; index < count; ++index) {
      sections_.push_back(ToSection(entries.subspan(index * entrySize, entrySize)));
    }
    return true;
  }

  Section ToSection(std::span<const uint8_t> entry) const {
    return {ReadField(entry, layout_->name), ReadField(entry, layout_->type), ReadField(entry, layout_->offset),
            ReadField(entry, layout_->size), ReadField(entry, layout_->link)};
  }

  std::optional<std::vector<uint8_t>> SectionBytes(const Section& section) {
    if (section.type == SHT_NOBITS) return std::vector<uint8_t>();
    return Bytes(section.offset, section.size);
  }

  static bool NameIs(std::span<const uint8_t> names, uint64_t offset, std::string_view wanted) {
    // The name needs its length plus one byte for the terminator: ".winres" has 7 characters, so 7
    // bytes left are too few and 8 are enough.
    if (offset >= names.size() || names.size() - offset <= wanted.size()) return false;
    const std::span<const uint8_t> name = names.subspan(offset, wanted.size() + 1);
    // The terminator must follow directly, or a longer name that begins with the wanted one would
    // match.
    return name.back() == 0 && std::equal(wanted.begin(), wanted.end(), name.begin());
  }

  // `size` bytes at `offset`, checked against the file's size first.
  std::optional<std::vector<uint8_t>> Bytes(uint64_t offset, uint64_t size) {
    // The offset is checked first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. In a 1000-byte file, 200 bytes at 900 are refused because only 100 remain.
    if (offset > fileSize_ || size > fileSize_ - offset) {
      Fail(Status::kDamaged);
      return std::nullopt;
    }
    std::vector<uint8_t> bytes(size);
    if (!read_(offset, bytes)) {
      Fail(Status::kUnreadable);
      return std::nullopt;
    }
    return bytes;
  }

  // Answers false so that a bool method can record the reason and return in one statement.
  bool Fail(Status status) {
    status_ = status;
    return false;
  }

  const ElfSectionReader::ReadAt& read_;
  uint64_t fileSize_;
  const Layout* layout_ = nullptr;
  std::vector<Section> sections_;
  uint64_t nameTable_ = 0;
  Status status_ = Status::kDamaged;
};

}  // namespace

ElfSectionReader::Result ElfSectionReader::Read(const ReadAt& read, uint64_t fileSize,
                                                std::string_view sectionName) {
  return Reader(read, fileSize).Find(sectionName);
}

ElfSectionReader::Result ElfSectionReader::ReadFile(const std::filesystem::path& file,
                                                    std::string_view sectionName) {
  // Never waits: a FIFO in a module's place is refused by its status, not opened to wait for a writer.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return {Status::kUnreadable, {}};
  struct stat status{};
  Result result{Status::kUnreadable, {}};
  // The status is taken from the open descriptor, not the path, so the file that was checked is
  // the file that is read.
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    const ReadAt readAt = [descriptor](uint64_t offset, std::span<uint8_t> into) {
      size_t done = 0;
      while (done < into.size()) {
        // pread may deliver fewer bytes than asked, so the loop goes on from `done`. Zero means
        // the file ended before the size fstat gave, which counts as unreadable.
        const ssize_t got = ::pread(descriptor, into.data() + done, into.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
      }
      return true;
    };
    result = Read(readAt, static_cast<uint64_t>(status.st_size), sectionName);
  }
  ::close(descriptor);
  return result;
}

}  // namespace plat
