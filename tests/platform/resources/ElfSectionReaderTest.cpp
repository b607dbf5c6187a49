/*
 * Checks that the ELF reader finds a named section's bytes in a built module and answers a
 * distinct status for input it cannot use. ReadFrom feeds the reader an in-memory image through a
 * bounds-checked callback, so a test can patch or cut a copy of a real module and read it again.
 * SectionHeaderOffset locates the header to patch and Put overwrites one field. The last test goes
 * one layer up and loads the section as parsed resources.
 */
#include "platform/resources/ElfSectionReader.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resources/ModuleResourceSection.h"
#include "support/BuildPaths.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Status = plat::ElfSectionReader::Status;

const std::string kModule = std::string(::test::ModuleDir()) + "/KZUIRES.DLL";

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

plat::ElfSectionReader::Result ReadFrom(const Bytes& bytes, std::string_view name = ".winres") {
  const auto readAt = [&bytes](uint64_t offset, std::span<uint8_t> into) {
    // The second comparison subtracts because offset + size could wrap for a huge offset, and it
    // relies on the first. With 100 bytes, offset 96 and a span of 8, 8 > 4 refuses the read.
    if (offset > bytes.size() || into.size() > bytes.size() - offset) return false;
    std::memcpy(into.data(), bytes.data() + offset, into.size());
    return true;
  };
  return plat::ElfSectionReader::Read(readAt, bytes.size(), name);
}

// Callers name Value explicitly because it sets how many bytes are written. Put<Elf64_Half> on
// e_shentsize touches two bytes, while a plain int 8 would write four and overwrite e_shnum behind
// it.
template <class Value>
void Put(Bytes& bytes, size_t offset, Value value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The file offset of the header of the section with that name.
size_t SectionHeaderOffset(const Bytes& bytes, const char* name) {
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof header);
  Elf64_Shdr names;
  std::memcpy(&names, bytes.data() + header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr), sizeof names);
  for (size_t index = 0; index < header.e_shnum; ++index) {
    const size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
    Elf64_Shdr section;
    std::memcpy(&section, bytes.data() + at, sizeof section);
    if (std::strcmp(reinterpret_cast<const char*>(bytes.data() + names.sh_offset + section.sh_name), name) == 0) {
      return at;
    }
  }
  // Zero can stand for not found because the ELF header itself occupies that offset.
  return 0;
}

TEST(ElfSectionReaderTest, ReadsTheResourceSectionOfABuiltModule) {
  const Bytes module = FileBytes(kModule);
  ASSERT_GT(module.size(), sizeof(Elf64_Ehdr));
  const plat::ElfSectionReader::Result fromMemory = ReadFrom(module);
  ASSERT_EQ(fromMemory.status, Status::kFound);
  const plat::ElfSectionReader::Result fromFile = plat::ElfSectionReader::ReadFile(kModule, ".winres");
  ASSERT_EQ(fromFile.status, Status::kFound);
  EXPECT_EQ(fromFile.bytes, fromMemory.bytes);
  // The compiled resources begin with the empty record that marks the 32-bit format.
  ASSERT_GE(fromFile.bytes.size(), 32u);
  EXPECT_EQ(Bytes(fromFile.bytes.begin(), fromFile.bytes.begin() + 16),
            (Bytes{0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0}));
  EXPECT_EQ(ReadFrom(module, ".nothere").status, Status::kMissing);
  // A mere prefix of the real section name must not match.
  EXPECT_EQ(ReadFrom(module, ".winre").status, Status::kMissing);
}

TEST(ElfSectionReaderTest, DamagedHeadersAreRefusedWithoutReadingPastTheFile) {
  const Bytes good = FileBytes(kModule);
  const size_t resources = SectionHeaderOffset(good, ".winres");
  ASSERT_NE(resources, 0u);
  struct Case {
    const char* what;
    Bytes bytes;
    Status status;
  };
  // Starts from a fresh copy of the intact module, so one change alone accounts for the status and
  // offsets found in the original still fit.
  auto with = [&good](auto change) {
    Bytes bytes = good;
    change(bytes);
    return bytes;
  };
  // The status tells how far the headers could be followed. Eight bytes do not cover the 16-byte
  // identification, hence kNotElf; forty do, but not the 64-byte header, hence kDamaged. A zero
  // e_shoff means there is no table, and a name offset out of range merely fails to match, so both
  // give kMissing.
  const std::vector<Case> cases = {
      {"not an ELF file", with([](Bytes& b) { b[1] = 'X'; }), Status::kNotElf},
      {"big-endian", with([](Bytes& b) { b[EI_DATA] = ELFDATA2MSB; }), Status::kNotElf},
      {"unknown class", with([](Bytes& b) { b[EI_CLASS] = 7; }), Status::kNotElf},
      {"too short for its identification", Bytes(good.begin(), good.begin() + 8), Status::kNotElf},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 40), Status::kDamaged},
      {"cut before its section table", Bytes(good.begin(), good.begin() + 4096), Status::kDamaged},
      {"no section table", with([](Bytes& b) { Put<Elf64_Off>(b, offsetof(Elf64_Ehdr, e_shoff), 0); }),
       Status::kMissing},
      {"section table past the end",
       with([](Bytes& b) { Put<Elf64_Off>(b, offsetof(Elf64_Ehdr, e_shoff), b.size()); }), Status::kDamaged},
      {"section table offset wrapping",
       with([](Bytes& b) { Put<Elf64_Off>(b, offsetof(Elf64_Ehdr, e_shoff), ~Elf64_Off{0}); }), Status::kDamaged},
      {"entries smaller than a section header",
       with([](Bytes& b) { Put<Elf64_Half>(b, offsetof(Elf64_Ehdr, e_shentsize), 8); }), Status::kDamaged},
      {"more sections than the file holds",
       with([](Bytes& b) { Put<Elf64_Half>(b, offsetof(Elf64_Ehdr, e_shnum), 0xFF00); }), Status::kDamaged},
      {"name table index out of range",
       with([](Bytes& b) { Put<Elf64_Half>(b, offsetof(Elf64_Ehdr, e_shstrndx), 0xFF00); }), Status::kDamaged},
      {"section data past the end",
       with([&](Bytes& b) { Put<Elf64_Xword>(b, resources + offsetof(Elf64_Shdr, sh_size), b.size()); }),
       Status::kDamaged},
      {"section without bytes in the file",
       with([&](Bytes& b) { Put<Elf64_Word>(b, resources + offsetof(Elf64_Shdr, sh_type), SHT_NOBITS); }),
       Status::kDamaged},
      {"section name offset past the name table",
       with([&](Bytes& b) { Put<Elf64_Word>(b, resources + offsetof(Elf64_Shdr, sh_name), 0x7FFFFFFF); }),
       Status::kMissing},
  };
  for (const Case& c : cases) {
    const plat::ElfSectionReader::Result result = ReadFrom(c.bytes);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_TRUE(result.bytes.empty()) << c.what;
  }
}

TEST(ElfSectionReaderTest, AFileThatCannotBeReadIsReportedSo) {
  // The size passed below is a plausible 1 MiB, so the failure comes from the callback and must
  // not be reported as damage.
  const auto failing = [](uint64_t, std::span<uint8_t>) { return false; };
  EXPECT_EQ(plat::ElfSectionReader::Read(failing, 1 << 20, ".winres").status, Status::kUnreadable);
  EXPECT_EQ(plat::ElfSectionReader::ReadFile("/nonexistent/file", ".winres").status, Status::kUnreadable);
  // A directory exists but cannot be read as a file, which counts as unreadable too.
  EXPECT_EQ(plat::ElfSectionReader::ReadFile("/", ".winres").status, Status::kUnreadable);
}

TEST(ModuleResourceSectionTest, SaysWhatAModuleFileCarries) {
  const plat::ModuleResourceSection::Result loaded = plat::ModuleResourceSection::Load(kModule);
  ASSERT_EQ(loaded.outcome, plat::ModuleResourceSection::Outcome::kLoaded) << loaded.fault;
  EXPECT_FALSE(loaded.resources->Entries().empty());
  // A module without resources gets an outcome of its own, apart from a successful load.
  EXPECT_EQ(plat::ModuleResourceSection::Load(std::string(::test::ModuleDir()) + "/KZFAKE.DLL").outcome,
            plat::ModuleResourceSection::Outcome::kNone);
}

}  // namespace
