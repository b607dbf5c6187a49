/*
 * Pins down the binary shape of the spooler records and the numeric values of the codes that go
 * with them. Device modes are turned into little-endian bytes and back through plat::DevModeBytes,
 * with every tested field looked up at its literal offset and malformed records expected to be
 * refused. Records that contain pointers are checked by size for 4-byte and 8-byte hosts. The
 * tests share only the helpers at the top and no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/spooler/DevModeBytes.h"
#include "platform/spooler/Winspool.h"

namespace {

// The size checks below treat 4 as the 32-bit layout and anything else as the 64-bit one.
constexpr size_t kPointer = sizeof(void*);

// Assembles the value byte by byte, so the result does not depend on the host's byte order. The
// bytes 44 33 22 11 give 0x11223344. The width may be at most 4 and the range must lie inside the
// vector, as neither is checked. Narrow values are not sign-extended.
uint32_t LittleEndianAt(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

// Gives the numeric fields distinct values whose bytes also differ, so that swapped fields, a
// wrong offset or a reversed byte order changes what is read.
DEVMODEW NumberedDevMode() {
  DEVMODEW devMode{};
  devMode.dmDeviceName[0] = u'Z';
  // Only the first and last units of each name are set, which marks both ends of the array.
  devMode.dmDeviceName[31] = u'9';
  devMode.dmSpecVersion = 0x0401;
  devMode.dmDriverVersion = 0x0203;
  devMode.dmSize = sizeof(DEVMODEW);
  // Promises 4 private bytes behind the structure. A caller without them must set this back to 0
  // before copying the record.
  devMode.dmDriverExtra = 4;
  devMode.dmFields = 0x11223344;
  devMode.dmOrientation = 0x0506;
  devMode.dmPaperSize = 0x0708;
  devMode.dmPaperLength = 0x090A;
  devMode.dmPaperWidth = 0x0B0C;
  devMode.dmScale = 0x0D0E;
  devMode.dmCopies = 0x0F10;
  devMode.dmDefaultSource = 0x1112;
  // A negative value checks that the sign survives; as 16 bits it reads 0xFFFC.
  devMode.dmPrintQuality = -4;
  devMode.dmColor = 0x1314;
  devMode.dmDuplex = 0x1516;
  devMode.dmYResolution = 0x1718;
  devMode.dmTTOption = 0x191A;
  devMode.dmCollate = 0x1B1C;
  devMode.dmFormName[0] = u'A';
  devMode.dmFormName[31] = u'4';
  devMode.dmLogPixels = 0x1D1E;
  devMode.dmBitsPerPel = 0x21222324;
  devMode.dmPelsWidth = 0x25262728;
  devMode.dmPelsHeight = 0x292A2B2C;
  devMode.dmNup = 0x2D2E2F30;
  devMode.dmDisplayFrequency = 0x31323334;
  devMode.dmICMMethod = 0x35363738;
  devMode.dmICMIntent = 0x393A3B3C;
  devMode.dmMediaType = 0x3D3E3F40;
  devMode.dmDitherType = 0x41424344;
  devMode.dmReserved1 = 0x45464748;
  devMode.dmReserved2 = 0x494A4B4C;
  devMode.dmPanningWidth = 0x4D4E4F50;
  devMode.dmPanningHeight = 0x51525354;
  return devMode;
}

struct DevModeWithFourExtra {
  DEVMODEW devMode;
  BYTE extra[4];
};

TEST(RecordLayoutTest, DevModeFieldsSitAtTheirOffsetsInLittleEndianBytes) {
  // The record is passed by its devMode member, yet the copy must also take the 4 bytes behind it:
  // 220 + 4 = 224.
  DevModeWithFourExtra record{NumberedDevMode(), {0xA1, 0xA2, 0xA3, 0xA4}};
  auto copy = plat::DevModeBytes::Copy(record.devMode);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->size(), 224u);
  const std::vector<uint8_t> bytes = plat::DevModeBytes::ToLittleEndian(*copy);
  struct Field {
    size_t offset;
    size_t width;
    uint32_t value;
  };
  // Offsets are written as literals, not taken from offsetof, so a changed structure cannot move
  // the expectation along with it. The last unit of the form name, for example, is at 102 + 31 * 2
  // = 164. The final entry reads private bytes A1 A2 A3 A4 as 0xA4A3A2A1, which shows that they
  // keep their order.
  for (const Field& f : {Field{0, 2, u'Z'}, Field{62, 2, u'9'}, Field{64, 2, 0x0401}, Field{66, 2, 0x0203},
                         Field{68, 2, 220}, Field{70, 2, 4}, Field{72, 4, 0x11223344}, Field{76, 2, 0x0506},
                         Field{78, 2, 0x0708}, Field{80, 2, 0x090A}, Field{82, 2, 0x0B0C}, Field{84, 2, 0x0D0E},
                         Field{86, 2, 0x0F10}, Field{88, 2, 0x1112}, Field{90, 2, 0xFFFC}, Field{92, 2, 0x1314},
                         Field{94, 2, 0x1516}, Field{96, 2, 0x1718}, Field{98, 2, 0x191A}, Field{100, 2, 0x1B1C},
                         Field{102, 2, u'A'}, Field{164, 2, u'4'}, Field{166, 2, 0x1D1E},
                         Field{168, 4, 0x21222324}, Field{172, 4, 0x25262728}, Field{176, 4, 0x292A2B2C},
                         Field{180, 4, 0x2D2E2F30}, Field{184, 4, 0x31323334}, Field{188, 4, 0x35363738},
                         Field{192, 4, 0x393A3B3C}, Field{196, 4, 0x3D3E3F40}, Field{200, 4, 0x41424344},
                         Field{204, 4, 0x45464748}, Field{208, 4, 0x494A4B4C}, Field{212, 4, 0x4D4E4F50},
                         Field{216, 4, 0x51525354}, Field{220, 4, 0xA4A3A2A1}}) {
    EXPECT_EQ(LittleEndianAt(bytes, f.offset, f.width), f.value) << "offset " << f.offset;
  }
  auto back = plat::DevModeBytes::FromLittleEndian(bytes);
  ASSERT_TRUE(back);
  // Covers the whole record, including the name units the table does not list.
  EXPECT_EQ(std::memcmp(back->data(), &record, 224), 0);
}

TEST(RecordLayoutTest, DevModeBytesWithImpossibleSizesAreRefused) {
  DEVMODEW devMode = NumberedDevMode();
  // No private bytes follow this local structure, so the count must be zero before Copy reads it.
  devMode.dmDriverExtra = 0;
  std::vector<uint8_t> good = plat::DevModeBytes::ToLittleEndian(*plat::DevModeBytes::Copy(devMode));
  struct Case {
    const char* what;
    // size and extra are what the record claims about itself, while length is how many bytes are
    // really there.
    uint16_t size;
    uint16_t extra;
    size_t length;
  };
  // Each case breaks one rule. A size of 72 stops before dmFields, 224 exceeds the 220 bytes of
  // DEVMODEW, and 170 cuts dmBitsPerPel in half. A claim of 220 + 8 needs 228 bytes but has 220,
  // and 221 bytes leave one that belongs to nothing.
  for (const Case& c : {Case{"shorter than its fields", 72, 0, 72}, Case{"longer than the record", 224, 0, 224},
                        Case{"ending inside a 32-bit field", 170, 0, 170},
                        Case{"private part missing", 220, 8, 220}, Case{"bytes after the record", 220, 0, 221},
                        Case{"too short to hold its sizes", 220, 0, 60}}) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    // Cuts the good record down or pads it with zeros to the wanted length.
    bytes.resize(c.length);
    // The two sizes occupy bytes 68 to 71, so the 60-byte case has no room for them and must skip
    // these writes.
    if (c.length > 71) {
      bytes[68] = static_cast<uint8_t>(c.size);
      bytes[69] = static_cast<uint8_t>(c.size >> 8);
      bytes[70] = static_cast<uint8_t>(c.extra);
      bytes[71] = static_cast<uint8_t>(c.extra >> 8);
    }
    EXPECT_FALSE(plat::DevModeBytes::FromLittleEndian(bytes));
  }
  // An older, shorter record ending on a field boundary is kept as it is.
  std::vector<uint8_t> older(good.begin(), good.begin() + 156);
  // The stated size has to match the shortened length. 156 fits in the low byte, so the high byte
  // is 0, and the private size is already 0 from the good record.
  older[68] = 156;
  older[69] = 0;
  EXPECT_TRUE(plat::DevModeBytes::FromLittleEndian(older));
}

TEST(RecordLayoutTest, PointerRecordsFollowTheHostPointerSize) {
  // On a 64-bit host, pointers take 8 bytes and are aligned to 8, so sizes do not simply double:
  // the header grows from 28 to 48.
  EXPECT_EQ(sizeof(DOCUMENTPROPERTYHEADER), kPointer == 4 ? 28u : 48u);
  EXPECT_EQ(plat::kDocumentPropertyHeaderSize, sizeof(DOCUMENTPROPERTYHEADER));
  EXPECT_EQ(sizeof(DEVICEPROPERTYHEADER), kPointer == 4 ? 12u : 24u);
  EXPECT_EQ(plat::kDevicePropertyHeaderSize, sizeof(DEVICEPROPERTYHEADER));
  EXPECT_EQ(sizeof(DEVQUERYPRINT_INFO), kPointer == 4 ? 24u : 40u);
  EXPECT_EQ(plat::kDevQueryPrintInfoSize, sizeof(DEVQUERYPRINT_INFO));
  // A pointer and a 4-byte action make 12 bytes on a 64-bit host, padded to 16 so that the pointer
  // stays aligned in arrays.
  EXPECT_EQ(sizeof(PRINTER_INFO_7W), kPointer == 4 ? 8u : 16u);
  EXPECT_EQ(sizeof(PRINTER_INFO_2W), kPointer == 4 ? 84u : 136u);
  EXPECT_EQ(sizeof(FORM_INFO_1W), kPointer == 4 ? 32u : 40u);
  EXPECT_EQ(sizeof(DRIVER_INFO_2W), kPointer == 4 ? 24u : 48u);
  EXPECT_EQ(sizeof(DOCINFOW), kPointer == 4 ? 20u : 40u);
  EXPECT_EQ(sizeof(DRIVER_UPGRADE_INFO_1), 2 * kPointer);

  // The fields hold what is written to them at the byte positions the callers read.
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = plat::kDocumentPropertyHeaderSize;
  header.fMode = DM_IN_BUFFER | DM_OUT_BUFFER;
  BYTE bytes[sizeof header];
  std::memcpy(bytes, &header, sizeof header);
  WORD size = 0;
  DWORD mode = 0;
  std::memcpy(&size, bytes, 2);
  // The mode follows five pointer-sized slots and one 4-byte field. That puts it at 24 on a 32-bit
  // host and 44 on a 64-bit one, the last four bytes of the header in both cases.
  std::memcpy(&mode, bytes + 5 * kPointer + 4, 4);
  EXPECT_EQ(size, sizeof header);
  // The two flags are 8 and 2, which combine to 10.
  EXPECT_EQ(mode, 10u);
}

TEST(RecordLayoutTest, CodesExchangedWithCallersHaveTheirFixedValues) {
  struct Code {
    const char* name;
    // A signed 64-bit type holds both the flag masks and negative codes such as DMRES_HIGH without
    // changing their value.
    int64_t value;
    int64_t expected;
  };
  // These codes cross the interface as plain numbers, so a changed definition would still compile
  // here while callers went on using the old value.
  for (const Code& c : {Code{"DM_FORMNAME", DM_FORMNAME, 0x10000}, Code{"DM_COLLATE", DM_COLLATE, 0x8000},
                        Code{"DM_ICMMETHOD", DM_ICMMETHOD, 0x800000}, Code{"DM_PAPERWIDTH", DM_PAPERWIDTH, 8},
                        Code{"DM_NUP", DM_NUP, 0x40}, Code{"DM_USER_DEFAULT", DM_USER_DEFAULT, 64},
                        Code{"DM_IN_BUFFER", DM_IN_BUFFER, 8}, Code{"DM_IN_PROMPT", DM_IN_PROMPT, 4},
                        Code{"DMBIN_FORMSOURCE", DMBIN_FORMSOURCE, 15}, Code{"DMRES_HIGH", DMRES_HIGH, -4},
                        Code{"DC_COPIES", DC_COPIES, 18}, Code{"DC_COLLATE", DC_COLLATE, 22},
                        Code{"DC_NUP", DC_NUP, 33}, Code{"DC_MEDIAREADY", DC_MEDIAREADY, 29},
                        Code{"CDM_DRIVER_DEFAULT", CDM_DRIVER_DEFAULT, 4},
                        Code{"PRINTER_EVENT_CACHE_DELETE", PRINTER_EVENT_CACHE_DELETE, 6},
                        Code{"DOCUMENTEVENT_DELETEDC", DOCUMENTEVENT_DELETEDC, 10},
                        Code{"DOCUMENTEVENT_STARTDOCPOST", DOCUMENTEVENT_STARTDOCPOST, 13},
                        Code{"PRINTER_ALL_ACCESS", PRINTER_ALL_ACCESS, 0xF000C},
                        Code{"DSPRINT_UNPUBLISH", DSPRINT_UNPUBLISH, 4}, Code{"FORM_PRINTER", FORM_PRINTER, 2}}) {
    EXPECT_EQ(c.value, c.expected) << c.name;
  }
}

}  // namespace
