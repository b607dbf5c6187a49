/*
 * Builds resource files byte by byte in memory and checks how plat::ResourceFile parses, refuses
 * and searches them. The Put functions append to one growing buffer: PutRecord composes a record
 * from ids, fixed fields and data, and Marker makes the empty record that has to stand first. The
 * parsing tests start from Marker, add records and hand the buffer to Parse, which gives either a
 * file or null with a fault text. The last test needs no file and covers how resource ids are made
 * from API arguments and compared.
 */
#include "platform/resources/ResourceFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, so 0x1030 goes out as 30 10; PutU32 keeps the same order by sending
// its low half first.
void PutU16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(Bytes& out, uint32_t value) {
  PutU16(out, static_cast<uint16_t>(value));
  PutU16(out, static_cast<uint16_t>(value >> 16));
}

// A number takes four bytes, 0xFFFF and then the value, while a name is its UTF-16 units and a
// NUL. The 0xFFFF is what tells the two forms apart.
void PutId(Bytes& out, const plat::ResourceId& id) {
  if (id.IsNumber()) {
    PutU16(out, 0xFFFF);
    PutU16(out, id.Number());
    return;
  }
  for (char16_t unit : id.Name()) PutU16(out, unit);
  PutU16(out, 0);
}

void Pad(Bytes& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// One record as a resource compiler writes it, DWORD-aligned in `out`.
void PutRecord(Bytes& out, const plat::ResourceId& type, const plat::ResourceId& name, LANGID language,
               const Bytes& data) {
  // The header is collected apart from the output because its size must be written before it.
  // Padding it on its own still aligns it in the file, since it starts 8 bytes after an aligned
  // record start.
  Bytes header;
  PutId(header, type);
  PutId(header, name);
  Pad(header);
  PutU32(header, 0);       // data version
  PutU16(header, 0x1030);  // memory flags
  PutU16(header, language);
  PutU32(header, 7);  // version
  PutU32(header, 9);  // characteristics
  PutU32(out, static_cast<uint32_t>(data.size()));
  // The stored header size counts the two size fields themselves, hence the 8. With two numbered
  // ids that is 8 + 8 + 16 = 32 bytes.
  PutU32(out, static_cast<uint32_t>(header.size() + 8));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), data.begin(), data.end());
  Pad(out);
}

// Gives 32 bytes: data size 0, header size 32 and two numbered ids of 0 fill bytes 0 to 15, and
// everything after them is zero.
Bytes Marker() {
  Bytes out;
  PutRecord(out, plat::ResourceId(WORD{0}), plat::ResourceId(WORD{0}), 0, {});
  // The marker's own header has zeros where the ordinary records have values.
  std::fill(out.begin() + 16, out.end(), 0);
  return out;
}

std::shared_ptr<const plat::ResourceFile> Parse(const Bytes& bytes, std::string& fault) {
  return plat::ResourceFile::Parse(bytes, fault);
}

TEST(ResourceFileTest, ReadsNumberedAndNamedRecordsWithEveryHeaderField) {
  Bytes bytes = Marker();
  PutRecord(bytes, plat::ResourceId(WORD{5}), plat::ResourceId(u"DLG"), 0x0409, {1, 2, 3});
  PutRecord(bytes, plat::ResourceId(u"CUSTOM"), plat::ResourceId(WORD{42}), 0x0407, {4, 5, 6, 7, 8});
  // The compiler pads the last record only when another follows.
  bytes.resize(bytes.size() - 3);
  std::string fault;
  auto file = Parse(bytes, fault);
  ASSERT_NE(file, nullptr) << fault;
  ASSERT_EQ(file->Entries().size(), 2u);
  const plat::ResourceEntry& dialog = file->Entries()[0];
  EXPECT_EQ(dialog.type, plat::ResourceId(WORD{5}));
  EXPECT_EQ(dialog.name, plat::ResourceId(u"DLG"));
  EXPECT_EQ(dialog.language, 0x0409);
  EXPECT_EQ(dialog.memoryFlags, 0x1030);
  EXPECT_EQ(dialog.version, 7u);
  EXPECT_EQ(dialog.characteristics, 9u);
  EXPECT_EQ(Bytes(dialog.data.begin(), dialog.data.end()), (Bytes{1, 2, 3}));
  const plat::ResourceEntry& custom = file->Entries()[1];
  EXPECT_EQ(custom.type, plat::ResourceId(u"CUSTOM"));
  EXPECT_EQ(custom.language, 0x0407);
  EXPECT_EQ(Bytes(custom.data.begin(), custom.data.end()), (Bytes{4, 5, 6, 7, 8}));
  // The name is given in lower case and in a language the file lacks, so this covers both the
  // case-blind match and the fallback to the only entry there is.
  EXPECT_EQ(file->Find(plat::ResourceId(u"custom"), plat::ResourceId(WORD{42}), 0x0409), &custom);
  EXPECT_EQ(file->EntryAt(&custom), &custom);
  // EntryAt goes by address and not by content: an equal copy that lives outside the file's entry
  // list is not accepted.
  const plat::ResourceEntry stranger = custom;
  EXPECT_EQ(file->EntryAt(&stranger), nullptr);
}

TEST(ResourceFileTest, DamagedFilesAreRefusedWithTheReason) {
  Bytes good = Marker();
  PutRecord(good, plat::ResourceId(WORD{6}), plat::ResourceId(WORD{1}), 0x0409, {0, 0, 0, 0});
  // The marker's length is also the offset of the record to damage: its data size sits at this
  // offset and its header size 4 bytes further on.
  const size_t record = Marker().size();
  struct Case {
    const char* what;
    Bytes bytes;
  };
  auto with = [&](size_t offset, std::initializer_list<uint8_t> replacement) {
    Bytes bytes = good;
    std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
  };
  // The sound record has a 32-byte header and 4 bytes of data. A header size of 4 does not even
  // cover the two size fields, 0x1E is 30 and no multiple of 4, 0x18 is 24 and leaves 8 of the 16
  // bytes of fixed fields, and 0x0C is 12 and ends right after the type. The data size 0xFFFFFFFF
  // would wrap a 32-bit sum if it were added to an offset unchecked.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"no format marker", Bytes(good.begin() + static_cast<std::ptrdiff_t>(record), good.end())},
      {"a cut size field", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(record + 6))},
      {"data past the end", with(record, {0xFF, 0, 0, 0})},
      {"huge data size", with(record, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"header past the end", with(record + 4, {0xFF, 0, 0, 0})},
      {"header shorter than its sizes", with(record + 4, {4, 0, 0, 0})},
      {"header not DWORD-sized", with(record + 4, {0x1E, 0, 0, 0})},
      {"header shorter than its fields", with(record + 4, {0x18, 0, 0, 0})},
      {"a name cut by its header", with(record + 4, {0x0C, 0, 0, 0})},
      {"a cut record at the end", [&] {
         Bytes bytes = good;
         bytes.insert(bytes.end(), {1, 0, 0, 0, 0x20});
         return bytes;
       }()},
  };
  for (const Case& c : cases) {
    std::string fault;
    EXPECT_EQ(Parse(c.bytes, fault), nullptr) << c.what;
    EXPECT_FALSE(fault.empty()) << c.what;
  }
  // The undamaged bytes must parse, which shows that the refusals above come from the damage and
  // not from the builder.
  std::string fault;
  EXPECT_NE(Parse(good, fault), nullptr) << fault;
}

TEST(ResourceFileTest, FindChoosesTheLanguageThatSuitsBest) {
  Bytes bytes = Marker();
  const plat::ResourceId type(WORD{10});
  const plat::ResourceId name(WORD{1});
  for (LANGID language : {LANGID{0x0407}, LANGID{0x0409}, LANGID{0x0000}, LANGID{0x0809}}) {
    PutRecord(bytes, type, name, language, {static_cast<uint8_t>(language >> 8)});
  }
  std::string fault;
  auto file = Parse(bytes, fault);
  ASSERT_NE(file, nullptr) << fault;
  struct Case {
    LANGID preferred;
    LANGID found;
  } cases[] = {
      {0x0407, 0x0407},  // exact
      {0x0809, 0x0809},  // exact, though another English comes first
      {0x0C09, 0x0000},  // neutral before the same primary language
      {0x040C, 0x0000},
  };
  // The low ten bits of a language id are its primary language, so 0x0C09 shares 0x09 with two of
  // the entries and still gets the neutral one.
  for (const Case& c : cases) {
    const plat::ResourceEntry* entry = file->Find(type, name, c.preferred);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->language, c.found) << std::hex << c.preferred;
  }
  EXPECT_EQ(file->Find(type, plat::ResourceId(WORD{2}), 0x0409), nullptr);
  EXPECT_TRUE(file->HasType(type));
  EXPECT_FALSE(file->HasType(plat::ResourceId(WORD{6})));
}

TEST(ResourceFileTest, WithoutNeutralTheSamePrimaryLanguageThenUsEnglishThenTheFirstAnswer) {
  Bytes bytes = Marker();
  const plat::ResourceId type(u"T");
  const plat::ResourceId name(u"N");
  for (LANGID language : {LANGID{0x040C}, LANGID{0x0409}, LANGID{0x0807}}) {
    PutRecord(bytes, type, name, language, {1});
  }
  std::string fault;
  auto file = Parse(bytes, fault);
  ASSERT_NE(file, nullptr) << fault;
  // 0x0407 and 0x0807 share the primary language 0x07, which wins over 0x0409 although that entry
  // comes earlier. 0x0411 has no relative here and falls to 0x0409.
  EXPECT_EQ(file->Find(type, name, 0x0407)->language, 0x0807);
  EXPECT_EQ(file->Find(type, name, 0x0411)->language, 0x0409);
  Bytes noEnglish = Marker();
  PutRecord(noEnglish, type, name, 0x040C, {1});
  PutRecord(noEnglish, type, name, 0x0410, {1});
  file = Parse(noEnglish, fault);
  ASSERT_NE(file, nullptr) << fault;
  // With neither a relative nor 0x0409 present, file order decides, and 0x040C was written first.
  EXPECT_EQ(file->Find(type, name, 0x0411)->language, 0x040C);
}

TEST(ResourceIdTest, ArgumentsAreNumbersNumberTextsOrNames) {
  const auto number = plat::ResourceId::FromArgument(reinterpret_cast<LPCWSTR>(uintptr_t{300}));
  ASSERT_TRUE(number);
  EXPECT_EQ(*number, plat::ResourceId(WORD{300}));
  EXPECT_EQ(*plat::ResourceId::FromArgument(u"#300"), plat::ResourceId(WORD{300}));
  // 65536 is one more than a WORD holds, so the text stays a name. The same goes for a text with
  // anything but digits after the sign, or with nothing after it.
  EXPECT_EQ(*plat::ResourceId::FromArgument(u"#65536"), plat::ResourceId(u"#65536"));
  EXPECT_EQ(*plat::ResourceId::FromArgument(u"#3a"), plat::ResourceId(u"#3a"));
  EXPECT_EQ(*plat::ResourceId::FromArgument(u"#"), plat::ResourceId(u"#"));
  EXPECT_FALSE(plat::ResourceId::FromArgument(nullptr));
  EXPECT_TRUE(plat::ResourceId(u"Layout").Matches(plat::ResourceId(u"LAYOUT")));
  // A number and a name never match here, even when the name spells the same digit.
  EXPECT_FALSE(plat::ResourceId(u"1").Matches(plat::ResourceId(WORD{1})));
}

}  // namespace
