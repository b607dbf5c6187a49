#include "ol/disk/OLBinaryFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>
#include "platform/files/FileFaults.h"
#include "platform/system/World.h"
#include "support/SandboxFileTest.h"

namespace {

using OLBinaryFileTest = plat::test::SandboxFileTest;

// Writes that go on where the last ended, rewrite bytes inside, jump back before them
// and past them, with a read in between that must see what was written.
void WriteMixedSequence(OLBinaryFile& file, std::vector<uint8_t>& readBack) {
  EXPECT_TRUE(file.WriteValue(uint32_t{0x04030201}));
  EXPECT_TRUE(file.WriteValue(uint16_t{0x0605}));
  EXPECT_TRUE(file.SetPosition(1));
  EXPECT_TRUE(file.WriteValue(uint16_t{0xBBAA}));
  EXPECT_TRUE(file.SetPosition(10));
  EXPECT_TRUE(file.WriteValue('x'));
  EXPECT_TRUE(file.SetPosition(0));
  readBack.assign(11, 0);
  EXPECT_TRUE(file.ReadValues(readBack.data(), 11));
  EXPECT_TRUE(file.SetPosition(0));
  EXPECT_TRUE(file.WriteValue('y'));
  EXPECT_TRUE(file.SetPosition(11));
  EXPECT_TRUE(file.WriteNulTerminated("end"));
}

// Gathering changes when the bytes reach the buffer, never which bytes the file holds
// or what a read sees.
TEST_F(OLBinaryFileTest, GatheredWritesLeaveTheBytesOfPlainWrites) {
  std::vector<uint8_t> plainRead;
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    WriteMixedSequence(file, plainRead);
  }
  const std::vector<uint8_t> plain = FileBytes();
  std::vector<uint8_t> gatheredRead;
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    file.BeginGathering();
    WriteMixedSequence(file, gatheredRead);
    EXPECT_EQ(file.Position(), 15);
    EXPECT_TRUE(file.EndGathering());
    EXPECT_FALSE(file.HadError());
  }
  EXPECT_EQ(gatheredRead, plainRead);
  EXPECT_EQ(FileBytes(), plain);
  EXPECT_EQ(plain, (std::vector<uint8_t>{'y', 0xAA, 0xBB, 4, 5, 6, 0, 0, 0, 0, 'x', 'e', 'n', 'd', 0}));
}

// Gatherings one after another, each begun at a new position (one moved before its
// first write), with a plain write where each ended: the file holds the bytes that
// plain writes leave, and no write between gatherings is gathered.
TEST_F(OLBinaryFileTest, EachGatheringStartsWhereItsFirstWriteGoes) {
  auto writeRecords = [](OLBinaryFile& file, bool gather) {
    for (int32_t record = 0; record < 4; ++record) {
      ASSERT_TRUE(file.SetPosition(10 * record));
      if (gather) file.BeginGathering();
      if (record == 2) {
        ASSERT_TRUE(file.SetPosition(45));
      }
      EXPECT_TRUE(file.WriteValue(record) && file.WriteValue(int16_t{-1}));
      if (gather) {
        EXPECT_TRUE(file.EndGathering());
      }
      EXPECT_TRUE(file.WriteValue('p'));
    }
  };
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    writeRecords(file, false);
  }
  const std::vector<uint8_t> plain = FileBytes();
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    writeRecords(file, true);
    EXPECT_FALSE(file.HadError());
  }
  EXPECT_EQ(FileBytes(), plain);
  ASSERT_EQ(plain.size(), 52u);
  EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 45, plain.end()), (std::vector<uint8_t>{2, 0, 0, 0, 0xFF, 0xFF, 'p'}));
}

// A paused gathering keeps its bytes for a gathering begun where they end; a read, a
// plain write over them and a gathering elsewhere each send them on first, and the close
// sends the last. The file holds the bytes of plain writes and reads see the same.
TEST_F(OLBinaryFileTest, APausedGatheringGoesOnWhereItEndedAndLeavesTheBytesOfPlainWrites) {
  auto writeBlocks = [](OLBinaryFile& file, bool gather, std::vector<uint8_t>& readBack) {
    const auto block = [&](int64_t at, int32_t value) {
      ASSERT_TRUE(file.SetPosition(at));
      if (gather) file.BeginGathering();
      EXPECT_TRUE(file.WriteValue(value) && file.WriteValue(int16_t{-1}));
      if (gather) file.PauseGathering();
    };
    block(0, 1);
    block(6, 2);
    readBack.assign(12, 0);
    ASSERT_TRUE(file.SetPosition(0));
    EXPECT_TRUE(file.ReadValues(readBack.data(), 12));
    block(12, 3);
    ASSERT_TRUE(file.SetPosition(14));
    EXPECT_TRUE(file.WriteValue('p'));
    block(30, 4);
    block(18, 5);
    EXPECT_FALSE(file.HadError());
    EXPECT_TRUE(file.Close());
  };
  std::vector<uint8_t> plainRead;
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    writeBlocks(file, false, plainRead);
  }
  const std::vector<uint8_t> plain = FileBytes();
  std::vector<uint8_t> gatheredRead;
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    writeBlocks(file, true, gatheredRead);
  }
  EXPECT_EQ(gatheredRead, plainRead);
  EXPECT_EQ(FileBytes(), plain);
  EXPECT_EQ(plain, (std::vector<uint8_t>{1, 0, 0, 0, 0xFF, 0xFF, 2, 0, 0, 0, 0xFF, 0xFF, 3, 0, 'p', 0, 0xFF, 0xFF,
                                         5, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF}));
}

// A write outside a gathering that goes on exactly where a paused gathering's bytes end
// sends them first and is never taken into their room, small or large.
TEST_F(OLBinaryFileTest, AWriteWhereAPausedGatheringEndsSendsItsBytesFirst) {
  // Longer than any buffer the pool keeps, so that no room taken for the gathering holds it.
  const std::vector<uint8_t> run(300000, 0x5A);
  auto write = [&](OLBinaryFile& file, bool gather) {
    if (gather) file.BeginGathering();
    EXPECT_TRUE(file.WriteValue(int32_t{1}) && file.WriteValue(int16_t{-1}));
    if (gather) file.PauseGathering();
    EXPECT_TRUE(file.WriteValue('s'));
    EXPECT_TRUE(file.WriteValues(run.data(), static_cast<uint32_t>(run.size())));
    EXPECT_TRUE(file.Close());
  };
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    write(file, false);
  }
  const std::vector<uint8_t> plain = FileBytes();
  ASSERT_EQ(plain.size(), 7 + run.size());
  OLBinaryFile file(path_.c_str(), "wb+");
  write(file, true);
  EXPECT_EQ(FileBytes(), plain);
}

// Reads served from the bytes read ahead answer as the buffer would: across their end,
// past the file's end (with the end flag), and after a write to the bytes read ahead.
TEST_F(OLBinaryFileTest, ReadsAfterAReadAheadSeeWhatThePlainReadsSee) {
  WriteFileBytes({1, 2, 3, 4, 5, 6, 7, 8});
  OLBinaryFile file(path_.c_str());
  EXPECT_TRUE(file.SetPosition(2));
  file.BeginReadingAhead(4);
  uint16_t word = 0;
  EXPECT_TRUE(file.ReadValue(word));
  EXPECT_EQ(word, 0x0403);
  uint32_t across = 0;
  EXPECT_TRUE(file.ReadValue(across));
  EXPECT_EQ(across, 0x08070605u);
  EXPECT_TRUE(file.SetPosition(2));
  EXPECT_TRUE(file.WriteValue('w'));
  char changed = 0;
  EXPECT_TRUE(file.SetPosition(2));
  EXPECT_TRUE(file.ReadValue(changed));
  EXPECT_EQ(changed, 'w');
  EXPECT_TRUE(file.SetPosition(6));
  file.BeginReadingAhead(16);
  EXPECT_TRUE(file.ReadValue(word));
  EXPECT_EQ(word, 0x0807);
  EXPECT_FALSE(file.AtEndOfFile());
  EXPECT_FALSE(file.ReadValue(word));
  EXPECT_TRUE(file.AtEndOfFile());
  EXPECT_FALSE(file.HadError());
  file.EndReadingAhead();
  EXPECT_EQ(file.Position(), 8);
}

// A run of bytes is skipped only when the bytes read ahead hold all of it and it matches
// them; else nothing is read, and the position and flags stay.
TEST_F(OLBinaryFileTest, SkipsARunOfBytesOnlyWhenTheReadAheadHoldsItWhole) {
  WriteFileBytes({1, 2, 3, 4, 5, 6, 7, 8});
  static constexpr unsigned char kThreeFour[] = {3, 4};
  struct Case {
    const char* name;
    int64_t windowAt;
    uint32_t windowLength;
    int64_t at;
    bool skips;
  };
  const Case cases[] = {
      {"inside the bytes read ahead", 0, 8, 2, true},
      {"at the start of the bytes read ahead", 2, 2, 2, true},
      {"other bytes", 0, 8, 3, false},
      {"the bytes read ahead end inside the run", 0, 3, 2, false},
      {"before the bytes read ahead", 3, 4, 2, false},
      {"nothing read ahead", 0, 0, 2, false},
  };
  for (const Case& c : cases) {
    OLBinaryFile file(path_.c_str());
    EXPECT_TRUE(file.SetPosition(c.windowAt));
    if (c.windowLength != 0) file.BeginReadingAhead(c.windowLength);
    EXPECT_TRUE(file.SetPosition(c.at));
    EXPECT_EQ(file.SkipAheadIfEqual(kThreeFour), c.skips) << c.name;
    EXPECT_EQ(file.Position(), c.skips ? c.at + 2 : c.at) << c.name;
    EXPECT_FALSE(file.AtEndOfFile() || file.HadError()) << c.name;
    uint8_t next = 0;
    EXPECT_TRUE(file.ReadValue(next)) << c.name;
    EXPECT_EQ(next, c.skips ? 5 : c.at + 1) << c.name;
  }
}

// What one run of reads of every width saw: the values, then the position and flags.
struct ReadsSeen {
  char c = 0;
  int16_t s = 0;
  uint16_t u = 0;
  int32_t i = 0;
  float f = 0;
  double d = 0;
  uint32_t words[2] = {};
  int16_t shorts[3] = {};
  int64_t position = 0;
  bool atEnd = false;
  bool error = false;
  bool readAfterClose = true;

  // Floats by their bits, which may spell a NaN.
  auto Tied() const {
    return std::tuple(c, s, u, i, std::bit_cast<uint32_t>(f), std::bit_cast<uint64_t>(d), words[0], words[1],
                      shorts[0], shorts[1], shorts[2], position, atEnd, error, readAfterClose);
  }
};

ReadsSeen ReadEveryWidth(const char* path, bool readAhead) {
  ReadsSeen seen;
  OLBinaryFile file(path);
  if (readAhead) file.BeginReadingAhead(64);
  EXPECT_TRUE(file.ReadValue(seen.c) && file.ReadValue(seen.s) && file.ReadValue(seen.u) && file.ReadValue(seen.i) &&
              file.ReadValue(seen.f) && file.ReadValue(seen.d) && file.ReadValues(seen.words, 2) &&
              file.ReadValues(seen.shorts, 3));
  seen.position = file.Position();
  seen.atEnd = file.AtEndOfFile();
  seen.error = file.HadError();
  EXPECT_TRUE(file.Close());
  uint16_t after = 0;
  seen.readAfterClose = file.ReadValue(after);
  return seen;
}

// Values taken from the bytes read ahead are those the buffer gives, of every width and
// in runs, with the same position and flags; a closed file reads nothing either way.
TEST_F(OLBinaryFileTest, ValuesTakenFromTheReadAheadAreThoseOfPlainReads) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<uint8_t>(0xF0 - 7 * i));
  WriteFileBytes(bytes);
  const ReadsSeen plain = ReadEveryWidth(path_.c_str(), false);
  const ReadsSeen ahead = ReadEveryWidth(path_.c_str(), true);
  EXPECT_EQ(plain.position, 1 + 2 + 2 + 4 + 4 + 8 + 8 + 6);
  EXPECT_FALSE(plain.readAfterClose);
  EXPECT_EQ(ahead.Tied(), plain.Tied());
}

// Scalars of every width and arrays of them, written past the gathering's limit so
// that the inline writes hand over to the buffer on the way.
void WriteScalarRun(OLBinaryFile& file) {
  for (uint32_t i = 0; i < 9000; ++i) {
    EXPECT_TRUE(file.WriteValue(static_cast<char>('a' + i % 26)));
    EXPECT_TRUE(file.WriteValue(static_cast<int16_t>(-static_cast<int32_t>(i))));
    EXPECT_TRUE(file.WriteValue(static_cast<uint32_t>(i * 2654435761u)));
    const double pair[2] = {i * 0.5, -1.0 * i};
    EXPECT_TRUE(file.WriteValues(pair, 2));
  }
}

// The inline ways (a write joining the gathered bytes, a read inside the bytes read
// ahead) store and answer what the general ways do.
TEST_F(OLBinaryFileTest, InlineWritesAndReadsMatchTheGeneralWays) {
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    WriteScalarRun(file);
  }
  const std::vector<uint8_t> plain = FileBytes();
  ASSERT_EQ(plain.size(), 9000u * 23);
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    file.BeginGathering();
    WriteScalarRun(file);
    EXPECT_TRUE(file.EndGathering());
  }
  EXPECT_EQ(FileBytes(), plain);

  OLBinaryFile file(path_.c_str());
  for (uint32_t i = 0; i < 9000; i += 2851) {
    ASSERT_TRUE(file.SetPosition(int64_t{i} * 23));
    file.BeginReadingAhead(23 + 8);
    char c = 0;
    int16_t s = 0;
    uint32_t u = 0;
    double pair[2] = {};
    EXPECT_TRUE(file.ReadValue(c) && file.ReadValue(s) && file.ReadValue(u) && file.ReadValues(pair, 2));
    EXPECT_EQ(c, static_cast<char>('a' + i % 26));
    EXPECT_EQ(s, static_cast<int16_t>(-static_cast<int32_t>(i)));
    EXPECT_EQ(u, static_cast<uint32_t>(i * 2654435761u));
    EXPECT_EQ(pair[1], -1.0 * i);
    double past[2] = {7, 7};  // the bytes read ahead end inside the next record
    EXPECT_EQ(file.ReadValues(past, 2), i + 1 < 9000);
    file.EndReadingAhead();
  }
  ASSERT_TRUE(file.SetPosition(0));
  file.BeginReadingAhead(16);
  EXPECT_TRUE(file.Close());
  char afterClose = 'x';
  EXPECT_FALSE(file.ReadValues(&afterClose, 1));
  EXPECT_FALSE(file.ReadValues(&afterClose, 0));
}

// An empty run of values (an empty container's data, which may be null) is written and
// read as nothing, on the inline ways as on the general ones.
TEST_F(OLBinaryFileTest, AnEmptyRunOfValuesIsNothing) {
  std::vector<uint8_t> none;
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    file.BeginGathering();
    EXPECT_TRUE(file.WriteValue(uint8_t{7}) && file.WriteValues(none.data(), 0) && file.WriteValue(uint8_t{8}));
    EXPECT_TRUE(file.EndGathering());
    EXPECT_TRUE(file.WriteValues(none.data(), 0));
  }
  EXPECT_EQ(FileBytes(), (std::vector<uint8_t>{7, 8}));
  OLBinaryFile file(path_.c_str());
  file.BeginReadingAhead(2);
  uint8_t first = 0;
  uint8_t second = 0;
  EXPECT_TRUE(file.ReadValue(first) && file.ReadValues(none.data(), 0) && file.ReadValue(second));
  file.EndReadingAhead();
  EXPECT_TRUE(file.ReadValues(none.data(), 0));
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 8);
}

// A gathering that grows large goes on to the file while gathering; a write that fails
// then is reported by the end of the gathering and the error flag, not lost.
TEST_F(OLBinaryFileTest, AGatheredWriteThatFailsIsReportedAtTheEnd) {
  auto& faults = plat::Current<plat::FileFaults>();
  OLBinaryFile file(path_.c_str(), "wb+");
  faults.Fail(plat::FileFaults::Kind::Write, 1);
  file.BeginGathering();
  const std::vector<uint16_t> words(40 * 1024, 0x5A5A);
  for (uint16_t word : words) file.WriteValue(word);
  EXPECT_FALSE(file.EndGathering() && !file.HadError());
  EXPECT_TRUE(file.HadError());
  EXPECT_FALSE(faults.Pending(plat::FileFaults::Kind::Write));
  faults.Fail(plat::FileFaults::Kind::Write, 0);
}

TEST_F(OLBinaryFileTest, OpeningWithoutModeCreatesAMissingFileEmpty) {
  EXPECT_FALSE(OLBinaryFile::FileExists(path_.c_str()));
  OLBinaryFile file(path_.c_str());
  ASSERT_TRUE(file.IsOpen());
  EXPECT_STREQ(file.AccessMode(), "wb+");
  EXPECT_TRUE(file.HasZeroSize());
  EXPECT_TRUE(file.FileExists());
  EXPECT_TRUE(OLBinaryFile::FileExists(path_.c_str(), 6));
}

TEST_F(OLBinaryFileTest, OpeningWithoutModeKeepsAnExistingFile) {
  WriteFileBytes({1, 2, 3});
  OLBinaryFile file(path_.c_str());
  EXPECT_STREQ(file.AccessMode(), "rb+");
  EXPECT_FALSE(file.HasZeroSize());
  char bytes[3];
  EXPECT_TRUE(file.ReadValues(bytes, 3));
  EXPECT_EQ(bytes[2], 3);
}

TEST_F(OLBinaryFileTest, WritesEveryScalarAsItsLittleEndianBytes) {
  {
    OLBinaryFile file(path_.c_str(), "wb+");
    EXPECT_TRUE(file.WriteValue(int32_t{0x8888}));  // the file's "long"
    EXPECT_TRUE(file.WriteValue('A'));
    EXPECT_TRUE(file.WriteValue(static_cast<unsigned char>(0xFE)));
    EXPECT_TRUE(file.WriteValue(int16_t{-2}));
    EXPECT_TRUE(file.WriteValue(uint16_t{0x1234}));
    EXPECT_TRUE(file.WriteValue(uint32_t{0xA1B2C3D4}));
    EXPECT_TRUE(file.WriteValue(1.5f));
    EXPECT_TRUE(file.WriteValue(-2.0));
    const char16_t text[] = u"h\u00e9";
    EXPECT_TRUE(file.WriteValues(text, 2));
    EXPECT_TRUE(file.WriteNulTerminated("ok"));
  }
  EXPECT_EQ(FileBytes(), (std::vector<uint8_t>{
                             0x88, 0x88, 0x00, 0x00,                          // int32 0x8888
                             0x41,                                            // char
                             0xFE,                                            // unsigned char
                             0xFE, 0xFF,                                      // int16 -2
                             0x34, 0x12,                                      // uint16
                             0xD4, 0xC3, 0xB2, 0xA1,                          // uint32
                             0x00, 0x00, 0xC0, 0x3F,                          // float 1.5
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,  // double -2
                             0x68, 0x00, 0xE9, 0x00,                          // 16-bit characters
                             'o', 'k', 0x00}));

  OLBinaryFile file(path_.c_str());
  int32_t longValue = 0;
  char c = 0;
  unsigned char uc = 0;
  int16_t s = 0;
  uint16_t us = 0;
  uint32_t ul = 0;
  float f = 0;
  double d = 0;
  char16_t text[2] = {};
  char word[8];
  EXPECT_TRUE(file.ReadValue(longValue) && file.ReadValue(c) && file.ReadValue(uc) &&
              file.ReadValue(s) && file.ReadValue(us) && file.ReadValue(ul) &&
              file.ReadValue(f) && file.ReadValue(d) && file.ReadValues(text, 2) &&
              file.ReadNulTerminated(word, sizeof word));
  EXPECT_EQ(longValue, 0x8888);
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(uc, 0xFE);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(us, 0x1234);
  EXPECT_EQ(ul, 0xA1B2C3D4u);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, -2.0);
  EXPECT_EQ(std::u16string(text, 2), u"h\u00e9");
  EXPECT_STREQ(word, "ok");
  EXPECT_FALSE(file.AtEndOfFile());
}

TEST_F(OLBinaryFileTest, ShortReadsFailSetEndOfFileAndZeroWhatWasNotRead) {
  WriteFileBytes({0x01, 0x00, 0x02, 0x00, 0x03});
  OLBinaryFile file(path_.c_str());
  int16_t values[4] = {7, 7, 7, 7};
  EXPECT_FALSE(file.ReadValues(values, 4));
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 0);
  EXPECT_EQ(values[3], 0);
  EXPECT_TRUE(file.AtEndOfFile());
  EXPECT_FALSE(file.HadError());

  int32_t atEnd = 7;
  EXPECT_FALSE(file.ReadValue(atEnd));
  EXPECT_EQ(atEnd, 0);

  file.ResetErrorFlags();
  EXPECT_FALSE(file.AtEndOfFile());
  EXPECT_TRUE(file.SetPosition(4));
  int32_t* allocated = nullptr;
  file >> allocated;
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(*allocated, 0);  // only one byte was left
  delete allocated;
}

TEST_F(OLBinaryFileTest, ShortByteArrayReadsKeepWhatWasReadAndZeroTheRest) {
  WriteFileBytes({1, 2, 3});
  OLBinaryFile file(path_.c_str());
  unsigned char bytes[5] = {7, 7, 7, 7, 7};
  EXPECT_FALSE(file.ReadValues(bytes, 5));
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 5), (std::vector<unsigned char>{1, 2, 3, 0, 0}));
  EXPECT_TRUE(file.AtEndOfFile());
}

// Positioning at the place the stream already is moves nothing, yet reading after
// writing and writing after reading still meet the bytes at that place.
TEST_F(OLBinaryFileTest, SwitchingBetweenReadingAndWritingInPlaceKeepsThePosition) {
  WriteFileBytes({1, 2, 3, 4, 5, 6, 7, 8});
  OLBinaryFile file(path_.c_str());
  const unsigned char written[2] = {0xA1, 0xA2};
  EXPECT_TRUE(file.WriteValues(written, 2));
  EXPECT_TRUE(file.SetPosition(2));
  unsigned char read[2] = {};
  EXPECT_TRUE(file.ReadValues(read, 2));
  EXPECT_EQ(read[0], 3);
  EXPECT_EQ(read[1], 4);
  EXPECT_TRUE(file.SetPosition(4));
  EXPECT_TRUE(file.WriteValue(uint16_t{0xB2B1}));
  EXPECT_EQ(file.Position(), 6);
  uint16_t next = 0;
  EXPECT_TRUE(file.ReadValue(next));
  EXPECT_EQ(next, 0x0807);
  EXPECT_TRUE(file.WriteValue('z'));
  EXPECT_TRUE(file.FlushBuffers());
  EXPECT_EQ(FileBytes(), (std::vector<uint8_t>{0xA1, 0xA2, 3, 4, 0xB1, 0xB2, 7, 8, 'z'}));
}

TEST_F(OLBinaryFileTest, PositioningInPlaceAtTheEndClearsTheEndOfFile) {
  WriteFileBytes({1, 2});
  OLBinaryFile file(path_.c_str());
  int32_t value = 0;
  EXPECT_FALSE(file.ReadValue(value));
  EXPECT_TRUE(file.AtEndOfFile());
  EXPECT_TRUE(file.SetPosition(2));
  EXPECT_FALSE(file.AtEndOfFile());
  EXPECT_TRUE(file.WriteValue(uint16_t{0x0403}));
  EXPECT_TRUE(file.SetPosition(0));
  EXPECT_TRUE(file.ReadValue(value));
  EXPECT_EQ(value, 0x04030201);
}

TEST_F(OLBinaryFileTest, LongArraysCrossTheTransferChunks) {
  std::vector<double> values(1000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i) / 3;
  OLBinaryFile file(path_.c_str(), "wb+");
  EXPECT_TRUE(file.WriteValues(values.data(), 1000));
  EXPECT_EQ(file.Position(), 8000);
  EXPECT_TRUE(file.SetPosition(0));
  std::vector<double> back(1000);
  EXPECT_TRUE(file.ReadValues(back.data(), 1000));
  EXPECT_EQ(back, values);
}

TEST_F(OLBinaryFileTest, NulTerminatedTextIsCutToTheBufferButReadToItsEnd) {
  WriteFileBytes({'l', 'o', 'n', 'g', 'e', 'r', 0, 'x', 0, 'y', 'z'});
  OLBinaryFile file(path_.c_str());
  char small[4] = {'#', '#', '#', '#'};
  EXPECT_FALSE(file.ReadNulTerminated(small, sizeof small));
  EXPECT_STREQ(small, "lon");
  EXPECT_TRUE(file.ReadNulTerminated(small, sizeof small));
  EXPECT_STREQ(small, "x");
  EXPECT_FALSE(file.ReadNulTerminated(small, sizeof small));  // the file ends first
  EXPECT_STREQ(small, "yz");
  EXPECT_FALSE(file.ReadNulTerminated(small, 0));
}

TEST_F(OLBinaryFileTest, RecreateEmptyLeavesAnEmptyFileOpenForUpdate) {
  WriteFileBytes({1, 2, 3, 4});
  OLBinaryFile file(path_.c_str());
  EXPECT_TRUE(file.RecreateEmpty());
  EXPECT_TRUE(file.HasZeroSize());
  EXPECT_STREQ(file.AccessMode(), "wb+");
  EXPECT_TRUE(file.WriteValue(int32_t{5}));
  EXPECT_TRUE(file.SetPositionToEnd());
  EXPECT_EQ(file.Position(), 4);
  EXPECT_TRUE(file.SetPosition(0));
  int32_t value = 0;
  EXPECT_TRUE(file.ReadValue(value));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(file.FlushBuffers());
  EXPECT_EQ(FileBytes(), (std::vector<uint8_t>{5, 0, 0, 0}));
}

TEST_F(OLBinaryFileTest, AFileThatFailedToOpenAnswersEveryCallWithFailure) {
  std::string missing = "C:\\no_such_directory\\file.bin";
  OLBinaryFile file(missing.c_str());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.HadError());
  EXPECT_TRUE(file.AtEndOfFile());
  int32_t value = 9;
  EXPECT_FALSE(file.ReadValue(value));
  EXPECT_EQ(value, 0);
  char text[4] = {'#', '#', '#', '#'};
  EXPECT_FALSE(file.ReadNulTerminated(text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(file.WriteValue(value));
  EXPECT_FALSE(file.WriteNulTerminated("x"));
  EXPECT_FALSE(file.ReadValues(text, 0));
  EXPECT_EQ(file.Position(), -1);
  EXPECT_FALSE(file.SetPosition(0));
  EXPECT_FALSE(file.SetPositionToEnd());
  EXPECT_FALSE(file.FlushBuffers());
  EXPECT_FALSE(file.HasZeroSize());
  EXPECT_FALSE(file.RecreateEmpty());
  EXPECT_FALSE(file.FileExists());
  file.ResetErrorFlags();
  EXPECT_TRUE(file.HadError());

  OLBinaryFile readOnly(missing.c_str(), "rb");
  EXPECT_FALSE(readOnly.IsOpen());
  EXPECT_STREQ(readOnly.AccessMode(), "rb");
}

}  // namespace
