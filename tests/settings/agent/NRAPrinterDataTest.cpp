/*
 * Stores raw registry values for a simulated printer and checks what the typed reads make of them.
 * A read yields a value only when the stored type fits and otherwise gives an empty optional, so
 * callers can tell a refused or missing value from zero or empty text. An unknown printer and the
 * building of numbered value names are covered as well.
 */
#include "settings/agent/NRAPrinterData.h"

#include <gtest/gtest.h>

#include "platform/registry/RegistryApi.h"
#include "settings/agent/AgentTestSupport.h"

namespace nra::test {
namespace {

class PrinterDataTest : public AgentTest {};

// What the agent may leave in a value, and what each typed read makes of it.
TEST_F(PrinterDataTest, ReadsTakeOnlyValuesOfTheirTypeAndSize) {
  struct Case {
    const char* what;
    DWORD type;
    std::vector<uint8_t> bytes;
    // An empty optional means that the read must refuse the value, which is different from reading
    // 0 or u"".
    std::optional<uint32_t> number;
    std::optional<std::u16string> text;
  };
  // Numbers need REG_DWORD and exactly four bytes, lowest first: 00 00 01 00 is 65536. Text ends
  // at the first NUL or at the last whole 16-bit unit, so a lone trailing byte is dropped, and
  // 9000 bytes are refused rather than shortened.
  const Case cases[] = {
      {"a number", REG_DWORD, {0x00, 0x00, 0x01, 0x00}, 65536u, std::nullopt},
      {"a number of 3 bytes", REG_DWORD, {1, 2, 3}, std::nullopt, std::nullopt},
      {"a number of 8 bytes", REG_DWORD, {1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt, std::nullopt},
      {"a number as bytes", REG_BINARY, {1, 0, 0, 0}, std::nullopt, std::nullopt},
      {"text with its NUL", REG_SZ, {'A', 0, 'B', 0, 0, 0}, std::nullopt, u"AB"},
      {"text without a NUL", REG_SZ, {'A', 0, 'B', 0}, std::nullopt, u"AB"},
      {"text of odd length", REG_SZ, {'A', 0, 'B', 0, 'C'}, std::nullopt, u"AB"},
      {"text with a NUL inside", REG_SZ, {'A', 0, 0, 0, 'B', 0}, std::nullopt, u"A"},
      {"one byte of text", REG_SZ, {'A'}, std::nullopt, u""},
      {"no text", REG_SZ, {}, std::nullopt, u""},
      {"text far too long", REG_SZ, std::vector<uint8_t>(9000, 'A'), std::nullopt, std::nullopt},
      {"text as a number", REG_DWORD, {'A', 0, 0, 0}, 'A', std::nullopt},
  };
  NRAPrinterData data(kPrinter);
  ASSERT_TRUE(data.IsOpen());
  for (const Case& c : cases) {
    // Every case overwrites the same value, so the reads must fetch it afresh through the handle
    // opened before the loop.
    Store(u"Answer", c.type, c.bytes);
    EXPECT_EQ(data.ReadDword(u"Answer"), c.number) << c.what;
    const std::optional<OLWString> text = data.ReadText(u"Answer");
    ASSERT_EQ(text.has_value(), c.text.has_value()) << c.what;
    if (text) {
      EXPECT_EQ(std::u16string(text->Data(), text->Length()), *c.text) << c.what;
    }
  }
  Store(u"Answer", REG_BINARY, {1, 2, 3});
  EXPECT_EQ(data.ReadBinary(u"Answer"), (std::vector<uint8_t>{1, 2, 3}));
  // Binary reads check the type too: the bytes of a text value are not handed out.
  Store(u"Answer", REG_SZ, {1, 2});
  EXPECT_EQ(data.ReadBinary(u"Answer"), std::nullopt);
  EXPECT_EQ(data.ReadDword(u"Missing"), std::nullopt);
}

TEST_F(PrinterDataTest, AnUnknownPrinterGivesNoHandleAndEveryCallFails) {
  NRAPrinterData data(u"No Such Printer");
  EXPECT_FALSE(data.IsOpen());
  EXPECT_FALSE(data.WriteDword(u"x", 1));
  EXPECT_FALSE(data.WriteText(u"x", u"y"));
  EXPECT_EQ(data.ReadDword(u"x"), std::nullopt);
}

TEST(NRAPrinterDataName, FillsTheNumberedFields) {
  EXPECT_EQ(NRAPrinterData::Name("PHD%d-OPTION%d-OPTION_MODEL", 2, 17), OLWString(u"PHD2-OPTION17-OPTION_MODEL"));
  // A negative number keeps its sign, hence the second hyphen.
  EXPECT_EQ(NRAPrinterData::Name("MEDIA%d-NAME", -3), OLWString(u"MEDIA-3-NAME"));
}

}  // namespace
}  // namespace nra::test
