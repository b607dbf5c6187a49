/*
 * Checks the raster compressors, PackBits, delta row, mode 5 and raw, against exact bytes and by
 * decoding random rows. A scripted source feeds rows to a compressor, which has to be given its
 * source and prepared before lines are pulled from it. The delta row and mode 5 compressors carry
 * a seed row from one line to the next, so the order of the lines is part of what is tested. The
 * round trips use separate reference decoders that keep a seed of their own in step. The last
 * tests cover failures and the two encoders used directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "RasterTestSupport.h"
#include "ReferenceDecoders.h"
#include "platform/bytes/ByteVectorSink.h"
#include "writers/raster/DeltaRowEncoder.h"
#include "writers/raster/GDeltaRowCompressor.h"
#include "writers/raster/GMode5Compressor.h"
#include "writers/raster/GPackBitsCompressor.h"
#include "writers/raster/GRawCompressor.h"
#include "writers/raster/PackBitsEncoder.h"

namespace raster::test {
namespace {

// Runs the lines (8 bits a pixel, one byte a pixel) through the compressor; the encoded
// lines come back in order.
std::vector<PulledLine> Compress(GCompressorStage& compressor, std::vector<ScriptedSource::Line> lines,
                                 int32_t* status = nullptr) {
  // The bounds are measured before the lines are moved into the source: the longest line gives the
  // width, and a repeated line counts as many times as it repeats.
  size_t width = 0;
  int64_t height = 0;
  for (const auto& line : lines) {
    width = std::max(width, line.bytes.size());
    height += line.repeat;
  }
  // The source lives only until this function returns, so a compressor needs a new source before
  // it is pulled from again.
  ScriptedSource source(GRect{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)}, 8, std::move(lines));
  compressor.SetSource(&source);
  EXPECT_EQ(compressor.Prepare(), 1);
  return PullLines(compressor, height, status);
}

Bytes CompressOne(GCompressorStage& compressor, const Bytes& row) {
  const auto lines = Compress(compressor, {{row}});
  // No line and an empty line both come back as empty bytes. A delta row with nothing to send
  // therefore compares equal to {}.
  return lines.empty() ? Bytes{} : lines[0].bytes;
}

Bytes Repeated(size_t count, uint8_t value) { return Bytes(count, value); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Distinct(size_t count, uint8_t first = 1) {
  Bytes bytes(count);
  // The values wrap after 255, so long results repeat; only neighbours are sure to differ.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

struct ByteCase {
  const char* name;
  Bytes row;
  Bytes expected;
};

TEST(GPackBitsCompressorTest, EncodesRowsIntoTheseExactPackets) {
  // A header n up to 127 announces n + 1 literal bytes; one above 128 repeats the next byte 257 -
  // n times. So 0x7F is 128 literals, 0x81 is 128 repeats and 0xFF is 2. A pair inside a literal
  // stays there, as a packet of its own would save nothing, while a third equal byte pulls the
  // pair out: the literal shrinks to 126 bytes, 0x7D.
  const ByteCase cases[] = {
      {"two equal bytes at the end of a literal stay literal", {0, 0, 0, 1, 2, 2}, {0xFE, 0, 2, 1, 2, 2}},
      {"130 equal bytes: 128 then 2", Repeated(130, 7), {0x81, 7, 0xFF, 7}},
      {"128 distinct bytes and one more", Distinct(129), Concat({{0x7F}, Distinct(128), {0x00, 129}})},
      {"three equal bytes split off a literal", {1, 2, 3, 3, 3}, {0x01, 1, 2, 0xFE, 3}},
      {"a pair closing a full literal stays in it", Concat({Distinct(126), {200, 200}}),
       Concat({{0x7F}, Distinct(126), {200, 200}})},
      {"a third equal byte after a full literal opens a repeat", Concat({Distinct(126), {200, 200, 200}}),
       Concat({{0x7D}, Distinct(126), {0xFE, 200}})},
      {"one byte", {9}, {0x00, 9}},
      {"a repeat right after another of a different byte", {5, 5, 5, 9, 9, 0xFF, 0xFF, 0xFF, 0xFF},
       {0xFE, 5, 0xFF, 9, 0xFD, 0xFF}},
      {"a literal right after a repeat", {5, 5, 5, 1, 2}, {0xFE, 5, 0x01, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new compressor for each case, so no row sees the state left by the one before.
    GPackBitsCompressor compressor(1, 0);
    EXPECT_EQ(CompressOne(compressor, c.row), c.expected);
  }
}

TEST(GPackBitsCompressorTest, PadsTheRowWithZerosBeforeEncoding) {
  // The row is padded to a multiple of 4, here from 5 bytes to 8.
  GPackBitsCompressor compressor(4, 0);
  // Five bytes and three zeros: the zeros become a repeat of three.
  EXPECT_EQ(CompressOne(compressor, {1, 2, 3, 4, 5}), (Bytes{0x04, 1, 2, 3, 4, 5, 0xFE, 0}));
}

TEST(GDeltaRowCompressorTest, EncodesDifferencesIntoTheseExactCommands) {
  // The upper three bits of a command are the count less one, the lower five the offset from the
  // end of the last change. 0x24 is two bytes at offset 4. An offset of 31 goes on in further
  // bytes: 40 is 31 + 9, and 286 is 31 + 255 + 0, where the closing 0 is needed because 255 means
  // that more follows. The first row is compared with zeros.
  const ByteCase cases[] = {
      {"two changed bytes at offset 4", {0, 0, 0, 0, 5, 6}, {0x24, 5, 6}},
      {"40 unchanged bytes before a change", Concat({Repeated(40, 0), {9}}), {0x1F, 9, 9}},
      {"286 unchanged bytes before a change", Concat({Repeated(286, 0), {9}}), {0x1F, 0xFF, 0x00, 9}},
      {"10 changed bytes at offset 0", Distinct(10), Concat({{0xE0}, Distinct(8), {0x20, 9, 10}})},
      {"an unchanged row", Repeated(12, 0), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GDeltaRowCompressor compressor(1, 0, 0);
    EXPECT_EQ(CompressOne(compressor, c.row), c.expected);
  }
}

TEST(GDeltaRowCompressorTest, PrefixesEachRowWithItsLittleEndianLength) {
  // 224 changed bytes encode to 28 commands of 8 (252 bytes); an unchanged byte and five
  // changed ones add a command and its 5 bytes: 258.
  Bytes row = Concat({Distinct(224), {0}, {1, 2, 3, 4, 5}});
  GDeltaRowCompressor compressor(1, 0, 1);
  const Bytes encoded = CompressOne(compressor, row);
  // The prefix does not count itself: 258 is 0x0102, sent as 02 01, and makes 260 bytes in all.
  ASSERT_EQ(encoded.size(), 260u);
  EXPECT_EQ(encoded[0], 0x02);
  EXPECT_EQ(encoded[1], 0x01);
}

TEST(GDeltaRowCompressorTest, SecondRowCarriesOnlyWhatChanged) {
  GDeltaRowCompressor compressor(1, 0, 0);
  const auto lines = Compress(compressor, {{{1, 2, 3, 4}}, {{1, 2, 7, 4}}});
  ASSERT_EQ(lines.size(), 2u);
  // The row is compared with the one before it and not with zeros: 0x02 is one byte at offset 2.
  EXPECT_EQ(lines[1].bytes, (Bytes{0x02, 7}));
}

TEST(GMode5CompressorTest, ChoosesTheMethodByRunsAndSeedMatches) {
  GMode5Compressor compressor(1, 0);
  // First row of a block: seed matches do not count and there are no runs: unencoded.
  // The same row again: delta row against it, with nothing to send.
  const auto lines = Compress(compressor, {{Distinct(9)}, {Distinct(9)}});
  ASSERT_EQ(lines.size(), 2u);
  // Mode 5 puts a method byte and a two-byte count in front, high byte first, unlike the
  // little-endian prefix of the delta row compressor.
  EXPECT_EQ(lines[0].bytes, Concat({{0, 0, 9}, Distinct(9)}));
  EXPECT_EQ(lines[1].bytes, (Bytes{3, 0, 0}));
}

TEST(GMode5CompressorTest, EqualRunsAndSeedMatchesAtTheThresholdChooseDeltaRow) {
  GMode5Compressor compressor(1, 0);
  // Row 2 against seed 1..9: positions 0, 1, 2 match (3 same); 8 8 8 8 gives 3 runs.
  const auto lines = Compress(compressor, {{Distinct(9)}, {{1, 2, 3, 8, 8, 8, 8, 20, 30}}});
  ASSERT_EQ(lines.size(), 2u);
  // A run counts the bytes equal to their left neighbour, so four 8s give 3. With 3 on both sides
  // the tie goes to delta row, method 3.
  EXPECT_EQ(lines[1].bytes[0], 3);
}

TEST(GMode5CompressorTest, RepeatedLineEndsWithDuplicateRowsCommand) {
  GMode5Compressor compressor(1, 0);
  const auto lines = Compress(compressor, {{Repeated(6, 0x55), 4}});
  ASSERT_EQ(lines.size(), 1u);
  const Bytes& encoded = lines[0].bytes;
  ASSERT_GE(encoded.size(), 3u);
  // The row itself is sent once, then method 5 asks for 3 more copies, which makes the 4 lines of
  // the source.
  EXPECT_EQ(Bytes(encoded.end() - 3, encoded.end()), (Bytes{5, 0, 3}));
  // The repeats are already in the encoded bytes, so the line must not be sent again; the lines it
  // stands for are given separately.
  EXPECT_EQ(lines[0].info.repeatCount, 1);
  EXPECT_EQ(lines[0].info.linesPerEmission, 4);
}

TEST(GMode5CompressorTest, ResetSeedRowStartsANewBlock) {
  GMode5Compressor compressor(1, 0);
  ScriptedSource source(GRect{0, 0, 9, 2}, 8, {{Distinct(9)}, {Distinct(9)}});
  compressor.SetSource(&source);
  ASSERT_EQ(compressor.Prepare(), 1);
  // The buffer is sized after Prepare, once the compressor knows its source.
  Bytes buffer(compressor.LineBytes());
  GRasterLine line;
  ASSERT_EQ(compressor.GetLine(buffer, line), GRasterStage::kOk);
  // Without this call the second, equal row would come out as an empty delta row, 3 0 0.
  compressor.ResetSeedRow();
  ASSERT_EQ(compressor.GetLine(buffer, line), GRasterStage::kOk);
  // After the reset the seed is zeros again and matches do not count: unencoded.
  EXPECT_EQ(buffer[0], 0);
  // Three header bytes and the nine of the row.
  EXPECT_EQ(line.byteCount, 12u);
}

TEST(GRawCompressorTest, PadsTenBytesToAMultipleOfFourAndInvertsOnRequest) {
  GRawCompressor plain(4, 0);
  EXPECT_EQ(CompressOne(plain, Distinct(10)), Concat({Distinct(10), {0, 0}}));
  GRawCompressor inverted(4, 1);
  Bytes complemented = Distinct(10);
  for (uint8_t& byte : complemented) byte = static_cast<uint8_t>(~byte);
  // Only the ten data bytes are inverted; the padding stays zero.
  EXPECT_EQ(CompressOne(inverted, Distinct(10)), Concat({complemented, {0, 0}}));
}

// Random rows of runs, repeats of the previous row and noise, so that every method and
// packet kind shows up.
std::vector<Bytes> RandomRows(std::mt19937& random, size_t count, size_t width) {
  std::vector<Bytes> rows;
  // Starting from zeros lets the first row have stretches that match the decoder's zero seed.
  Bytes previous(width, 0);
  for (size_t r = 0; r < count; ++r) {
    Bytes row = previous;
    size_t x = 0;
    while (x < width) {
      // Spans of up to 300 bytes go past the 128 bytes of one packet and past the first extra
      // offset byte of a delta row.
      const size_t span = std::min<size_t>(width - x, 1 + random() % 300);
      // Kind 0 is one long run and kind 1 noise of three values, which brings short runs. Kind 2
      // writes nothing, so the bytes of the previous row stay and match the seed.
      const int kind = static_cast<int>(random() % 3);
      const auto value = static_cast<uint8_t>(random());
      for (size_t i = 0; i < span; ++i, ++x) {
        if (kind == 0) row[x] = value;
        if (kind == 1) row[x] = static_cast<uint8_t>(random() % 3);
      }
    }
    rows.push_back(row);
    previous = row;
  }
  return rows;
}

std::vector<ScriptedSource::Line> AsLines(const std::vector<Bytes>& rows) {
  std::vector<ScriptedSource::Line> lines;
  for (const Bytes& row : rows) lines.push_back({row});
  return lines;
}

TEST(CompressorRoundTripTest, IndependentDecodersGiveBackRandomRows) {
  std::mt19937 random(410);
  // The widths lie around the 128-byte packet limit, with tiny rows and a long one besides.
  for (size_t width : {1u, 2u, 127u, 128u, 129u, 1000u}) {
    SCOPED_TRACE(width);
    const std::vector<Bytes> rows = RandomRows(random, 12, width);
    for (uint16_t pad : {1, 4}) {
      GPackBitsCompressor packBits(pad, 0);
      const auto packed = Compress(packBits, AsLines(rows));
      ASSERT_EQ(packed.size(), rows.size());
      for (size_t r = 0; r < rows.size(); ++r) {
        Bytes row;
        ASSERT_TRUE(UnpackBits(packed[r].bytes, row));
        ASSERT_EQ(row.size() % pad, 0u);
        // Takes the padding off before the comparison.
        row.resize(width);
        EXPECT_EQ(row, rows[r]);
        // LineBytes has to be an upper bound for the encoded row, since callers size their buffers
        // by it.
        EXPECT_LE(packed[r].bytes.size(), packBits.LineBytes());
      }
    }
    GDeltaRowCompressor delta(1, 0, 0);
    const auto deltas = Compress(delta, AsLines(rows));
    // The decoder's seed starts as zeros and is updated in place, so one wrong row would spoil
    // those after it.
    Bytes seed(width, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
      ASSERT_TRUE(ApplyDeltaRow(deltas[r].bytes, seed));
      EXPECT_EQ(seed, rows[r]);
    }
    GMode5Compressor adaptive(1, 0);
    const auto blocks = Compress(adaptive, AsLines(rows));
    Bytes block;
    // The lines are joined because they form one stream: the decoder walks from header to header
    // and carries the seed across lines.
    for (const auto& line : blocks) block.insert(block.end(), line.bytes.begin(), line.bytes.end());
    Bytes adaptiveSeed(width, 0);
    std::vector<Bytes> decoded;
    ASSERT_TRUE(DecodeAdaptive(block, adaptiveSeed, decoded));
    EXPECT_EQ(decoded, rows);
  }
}

// With the invert flag the decoded rows are the complement of the input, row after row,
// also where delta row and the adaptive encoding compare against the seed row.
TEST(CompressorRoundTripTest, InvertedRowsDecodeToTheirComplement) {
  std::mt19937 random(44);
  const std::vector<Bytes> rows = RandomRows(random, 8, 200);
  std::vector<Bytes> complemented = rows;
  for (Bytes& row : complemented) {
    for (uint8_t& byte : row) byte = static_cast<uint8_t>(~byte);
  }
  GDeltaRowCompressor delta(1, 1, 0);
  const auto deltas = Compress(delta, AsLines(rows));
  // The seed is zeros here too and not 0xFF, so a row has to be inverted before it is compared. An
  // input byte of 0xFF in the first row then counts as unchanged.
  Bytes seed(200, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_TRUE(ApplyDeltaRow(deltas[r].bytes, seed));
    EXPECT_EQ(seed, complemented[r]);
  }
  GMode5Compressor adaptive(1, 1);
  Bytes block;
  for (const auto& line : Compress(adaptive, AsLines(rows))) block.insert(block.end(), line.bytes.begin(), line.bytes.end());
  Bytes adaptiveSeed(200, 0);
  std::vector<Bytes> decoded;
  ASSERT_TRUE(DecodeAdaptive(block, adaptiveSeed, decoded));
  EXPECT_EQ(decoded, complemented);
}

TEST(CompressorFailureTest, RowTooLongForItsLengthFieldFailsCleanly) {
  // 60000 changing bytes (20000 colour pixels) encode to more than 65535 bytes of delta
  // row: the 2-byte prefix cannot hold that, so the line fails instead of sending a wrong
  // length.
  GDeltaRowCompressor delta(1, 0, 1);
  // 20000 pixels of 3 bytes. One byte in 256 is zero and matches the seed; the 255 between take 32
  // commands, 287 bytes. 234 such stretches and a rest of 96 + 12 bytes give 67266.
  ScriptedSource source(GRect{0, 0, 20000, 1}, 24, {{Distinct(60000)}});
  delta.SetSource(&source);
  ASSERT_EQ(delta.Prepare(), 1);
  Bytes buffer(delta.LineBytes());
  GRasterLine line;
  EXPECT_EQ(delta.GetLine(buffer, line), GRasterStage::kFailed);
  // A failed line reports no bytes, so nothing of the partial encoding counts as output.
  EXPECT_EQ(line.byteCount, 0u);
  EXPECT_NE(delta.Error().find("2-byte length"), std::string::npos) << delta.Error();
}

TEST(CompressorFailureTest, SmallBufferAsksForALargerOne) {
  GPackBitsCompressor compressor(1, 0);
  ScriptedSource source(GRect{0, 0, 4, 1}, 8, {{{1, 2, 3, 4}}});
  compressor.SetSource(&source);
  ASSERT_EQ(compressor.Prepare(), 1);
  // One byte short of the bound is refused, although this row needs just 5 bytes: the check goes
  // by LineBytes and not by the actual result.
  Bytes small(compressor.LineBytes() - 1);
  GRasterLine line;
  EXPECT_EQ(compressor.GetLine(small, line), GRasterStage::kNeedLargerBuffer);
  Bytes enough(compressor.LineBytes());
  // The source has a single line, so this success shows that the refused call did not lose it.
  EXPECT_EQ(compressor.GetLine(enough, line), GRasterStage::kOk);
  EXPECT_EQ(line.byteCount, 5u);
}

TEST(DeltaRowEncoderTest, MoreBytesThanTheRowFailWithTheStageName) {
  plat::ByteVectorSink sink("test");
  DeltaRowEncoder encoder(4, false, &sink);
  const Bytes five{1, 2, 3, 4, 5};
  EXPECT_FALSE(encoder.Write(five));
  EXPECT_NE(encoder.Error().find("delta row"), std::string::npos) << encoder.Error();
  // The write is refused as a whole; the four bytes that would have fitted are not passed on
  // either.
  EXPECT_TRUE(sink.Bytes().empty());
}

}  // namespace
// Rows of runs of every length around the packet limits, with literals between them:
// encoded whole (the bulk steps) they give the very packets of the same bytes given one
// at a time, and those unpack to the row.
TEST(PackBitsEncoderTest, RowsGivenWholeGiveThePacketsOfOneByteAtATime) {
  std::mt19937 random(71);
  for (int round = 0; round < 40; ++round) {
    Bytes row;
    while (row.size() < 3000) {
      const size_t run = std::uniform_int_distribution<size_t>(1, 300)(random);
      // With four possible values neighbouring runs sometimes have the same byte and merge, and
      // runs above 128 need several packets.
      row.insert(row.end(), run, static_cast<uint8_t>(random() % 4));
      const size_t literals = std::uniform_int_distribution<size_t>(0, 140)(random);
      for (size_t i = 0; i < literals; ++i) row.push_back(static_cast<uint8_t>(random()));
    }
    // Encodes the row in writes of the given size, the last one shorter if need be, so the two
    // calls differ in nothing but how the bytes arrive.
    auto encode = [&row](size_t piece) {
      plat::ByteVectorSink sink("test");
      raster::PackBitsEncoder encoder(&sink);
      for (size_t at = 0; at < row.size(); at += piece) {
        EXPECT_TRUE(encoder.Write(std::span<const uint8_t>(row).subspan(at, std::min(piece, row.size() - at))));
      }
      // Finish sends the packet still being collected, so the sink is complete only after it.
      EXPECT_TRUE(encoder.Finish());
      return sink.Bytes();
    };
    const Bytes whole = encode(row.size());
    EXPECT_EQ(whole, encode(1)) << "round " << round;
    Bytes unpacked;
    ASSERT_TRUE(UnpackBits(whole, unpacked));
    EXPECT_EQ(unpacked, row);
  }
}

}  // namespace raster::test
