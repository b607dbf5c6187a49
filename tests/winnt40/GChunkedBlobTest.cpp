#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "NTFactoryFixture.h"
#include "model/core/MPersistentObject.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFaults.h"
#include "platform/spooler/SpoolerFaults.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "winnt40/GChunkedBlob.h"

namespace winnt40test {
namespace {

class GChunkedBlobTest : public NTFactoryTest {
 protected:
  // The blob as LoadBlob gives it: size query first, then a buffer of that size.
  std::vector<BYTE> Load(const char16_t* name) {
    uint32_t bound = 0;
    // The one-byte answers 99 and 98 mark a failed size query and a failed load, so a failure
    // shows up as a mismatch with the expected bytes.
    if (!factory.LoadBlob(kDriver, OLWString(name), nullptr, 0, bound)) return {99};
    std::vector<BYTE> buffer(bound);
    uint32_t size = 0;
    if (!factory.LoadBlob(kDriver, OLWString(name), buffer.data(), bound, size)) return {98};
    // The first call gave an upper bound; the second gives the true size, to which the buffer is
    // cut.
    buffer.resize(size);
    return buffer;
  }
  bool Save(const char16_t* name, const std::vector<BYTE>& bytes) {
    return factory.SaveBlob(kDriver, OLWString(name), bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  // Lowest byte first, as the registry keeps a DWORD: 3 becomes {3, 0, 0, 0}.
  static std::vector<BYTE> Dword(uint32_t value) {
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
  }
  // Writes straight into the key behind the printer's driver data, past SaveBlob, so that a test
  // can plant values SaveBlob would not write.
  static void Put(const char16_t* name, DWORD type, const std::vector<BYTE>& bytes) {
    const std::u16string key = std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + kPrinter +
                               u"\\PrinterDriverData";
    ASSERT_TRUE(plat::Current<plat::Registry>().SetValue(HKEY_LOCAL_MACHINE, key, name, type, bytes));
  }
};

TEST_F(GChunkedBlobTest, ChunksAreLaidOutByteForByte) {
  struct Case {
    size_t size;
    std::vector<size_t> chunks;
  };
  // The count is size / 248 + 1, so a blob that ends on a chunk boundary gets an empty last chunk:
  // 744 bytes are 3 full chunks and one of 0. An empty blob still has one chunk, so a stored count
  // is never 0. The sizes grow from case to case, so no case has old chunks to remove.
  for (const Case& c : {Case{0, {0}}, Case{1, {1}}, Case{247, {247}}, Case{248, {248, 0}}, Case{600, {248, 248, 104}},
                        Case{744, {248, 248, 248, 0}}}) {
    const std::vector<BYTE> data = Bytes(c.size, 3);
    ASSERT_TRUE(Save(u"Blob", data)) << c.size;
    EXPECT_EQ(Stored(u"Blob"), std::make_pair(REG_DWORD, Dword(static_cast<uint32_t>(c.chunks.size())))) << c.size;
    size_t at = 0;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
      // One digit is enough here, as the highest index looked up is 4.
      const std::u16string name = u"Blob:" + std::u16string(1, static_cast<char16_t>(u'0' + i));
      const std::vector<BYTE> piece(data.begin() + at, data.begin() + at + c.chunks[i]);
      EXPECT_EQ(Stored(name.c_str()), std::make_pair(REG_BINARY, piece)) << c.size << " chunk " << i;
      at += c.chunks[i];
    }
    // Type 0 from Stored means that there is no such value.
    EXPECT_EQ(Stored((u"Blob:" + std::u16string(1, static_cast<char16_t>(u'0' + c.chunks.size()))).c_str()).first,
              0u)
        << "no chunk past the count";
    EXPECT_EQ(Load(u"Blob"), data) << c.size;
  }
}

TEST_F(GChunkedBlobTest, AShorterBlobRemovesTheOldSurplusChunks) {
  ASSERT_TRUE(Save(u"Blob", Bytes(1000)));
  // 1000 bytes make 5 chunks, the last at index 4 with 8 bytes; the 600 bytes saved next need 3,
  // so chunks 3 and 4 have to go.
  ASSERT_EQ(Stored(u"Blob:4").first, REG_BINARY);
  ASSERT_TRUE(Save(u"Blob", Bytes(600, 1)));
  EXPECT_EQ(Stored(u"Blob").second, Dword(3));
  EXPECT_EQ(Stored(u"Blob:2").second.size(), 104u);
  EXPECT_EQ(Stored(u"Blob:3").first, 0u);
  EXPECT_EQ(Stored(u"Blob:4").first, 0u);
  EXPECT_EQ(Load(u"Blob"), Bytes(600, 1));
}

// Storing what is stored already writes nothing; a blob that changed in one chunk writes
// that chunk alone. Every write made fails here, so a write that happens shows as a failure.
TEST_F(GChunkedBlobTest, OnlyChunksThatChangeAreWritten) {
  std::vector<BYTE> data = Bytes(600, 5);
  ASSERT_TRUE(Save(u"Blob", data));
  plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::SetPrinterData, ERROR_NOT_ENOUGH_MEMORY, 100);
  // With the next 100 writes set to fail, success means that none was tried, not even for the
  // count.
  EXPECT_TRUE(Save(u"Blob", data)) << "the same bytes";
  // Byte 300 lies in chunk 1, which covers bytes 248 to 495.
  data[300] ^= 0xFF;
  EXPECT_FALSE(Save(u"Blob", data)) << "a changed chunk is written";
  // The last argument lets one write through before the failures begin. Success then proves that
  // the changed chunk was the sole write and that the unchanged count was not written again.
  plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::SetPrinterData, ERROR_NOT_ENOUGH_MEMORY, 100, 1);
  EXPECT_TRUE(Save(u"Blob", data)) << "one chunk changed, one write";
  // Zero error and zero calls clear the fault.
  plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::SetPrinterData, 0, 0);
  EXPECT_EQ(Load(u"Blob"), data);
}

TEST_F(GChunkedBlobTest, TheSizeQueryAnswersTheUpperBoundAndASmallBufferIsRefused) {
  ASSERT_TRUE(Save(u"Blob", Bytes(600)));
  uint32_t size = 0;
  EXPECT_TRUE(factory.LoadBlob(kDriver, OLWString(u"Blob"), nullptr, 0, size));
  // The bound is the count times 248, so 3 chunks give 744 although the blob has 600 bytes.
  EXPECT_EQ(size, 744u);
  // One byte less than the bound: refused even though the 600 bytes would fit. A caller must offer
  // the bound, not the size it expects.
  std::vector<BYTE> buffer(743, 0xEE);
  size = 0;
  EXPECT_FALSE(factory.LoadBlob(kDriver, OLWString(u"Blob"), buffer.data(), 743, size));
  // A buffer that is too small still gets the needed size back, unlike a damaged blob, which
  // leaves the size alone.
  EXPECT_EQ(size, 744u);
  EXPECT_EQ(buffer, std::vector<BYTE>(743, 0xEE)) << "nothing written into a buffer that is too small";
}

// Each of these fails the load; all but the first are stored all the same (damaged, not
// absent), so that nobody takes them for a blob never written and writes defaults over them.
TEST_F(GChunkedBlobTest, DamagedBlobsFailTheLoadAndLeaveTheSizeAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::tuple<const char16_t*, DWORD, std::vector<BYTE>>> values;
  };
  const std::vector<BYTE> chunk = Bytes(248);
  const Case cases[] = {
      {"no count", {}},
      {"a count of 0", {{u"Blob", REG_DWORD, Dword(0)}}},
      {"a count that is no DWORD", {{u"Blob", REG_BINARY, Dword(1)}, {u"Blob:0", REG_BINARY, {1}}}},
      {"a count whose size passes 32 bits", {{u"Blob", REG_DWORD, Dword(0xFFFFFFFF)}}},
      {"the largest count, its chunks missing", {{u"Blob", REG_DWORD, Dword(GChunkedBlob::kMaxCount)}}},
      {"the last chunk missing", {{u"Blob", REG_DWORD, Dword(2)}, {u"Blob:0", REG_BINARY, chunk}}},
      {"a middle chunk missing",
       {{u"Blob", REG_DWORD, Dword(3)}, {u"Blob:0", REG_BINARY, chunk}, {u"Blob:2", REG_BINARY, {1}}}},
      {"a chunk of another type",
       {{u"Blob", REG_DWORD, Dword(2)}, {u"Blob:0", REG_SZ, chunk}, {u"Blob:1", REG_BINARY, {1}}}},
      {"a chunk longer than 248 bytes",
       {{u"Blob", REG_DWORD, Dword(2)}, {u"Blob:0", REG_BINARY, Bytes(249)}, {u"Blob:1", REG_BINARY, {}}}},
      {"the first chunk missing", {{u"Blob", REG_DWORD, Dword(2)}, {u"Blob:1", REG_BINARY, {1}}}},
      {"chunks without their count", {{u"Blob:0", REG_BINARY, chunk}, {u"Blob:1", REG_BINARY, {1}}}},
  };
  for (const Case& c : cases) {
    // The first case finds no key to delete.
    static_cast<void>(plat::Current<plat::Registry>().DeleteKey(
        HKEY_LOCAL_MACHINE, std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + kPrinter +
                                u"\\PrinterDriverData"));
    // Planted after the key was deleted, so that nothing from the case before can complete a
    // damaged blob.
    for (const auto& [name, type, bytes] : c.values) Put(name, type, bytes);
    std::vector<BYTE> buffer(4096);
    // An unlikely starting value, to show that a failed load does not touch the size.
    uint32_t size = 12345;
    EXPECT_FALSE(factory.LoadBlob(kDriver, OLWString(u"Blob"), buffer.data(), 4096, size)) << c.what;
    EXPECT_EQ(size, 12345u) << c.what;
    EXPECT_EQ(factory.LoadNamedObject(kDriver, OLWString(u"Blob"), 0), nullptr) << c.what;
    // Any value of the blob counts as stored, even chunks without their count; just the case with
    // no values reads as never written.
    EXPECT_EQ(factory.IsBlobStored(kDriver, OLWString(u"Blob")), !c.values.empty()) << c.what;
  }
}

TEST_F(GChunkedBlobTest, AWriteThatFailsPartWayLeavesTheOldBlobWhole) {
  const std::vector<BYTE> old = Bytes(600, 5);
  ASSERT_TRUE(Save(u"Blob", old));
  for (uint32_t skip : {0u, 1u, 2u, 3u, 4u}) {
    // The new blob writes five chunks and then its count: fail each write in turn.
    plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::SetPrinterData, ERROR_NOT_ENOUGH_MEMORY, 1, skip);
    // With skip at 1 or more, earlier writes have already replaced old chunks in place, so the
    // save has to put them back. One write alone is set to fail, which lets that restoring
    // through.
    EXPECT_FALSE(Save(u"Blob", Bytes(1000, 9))) << skip;
    plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::SetPrinterData, 0, 0);
    EXPECT_EQ(Load(u"Blob"), old) << skip;
    // The old blob has chunks 0 to 2, so index 3 is the first that a broken save could leave
    // behind.
    EXPECT_EQ(Stored(u"Blob:3").first, 0u) << "no stray chunk past the old count, skip " << skip;
  }
  // Skipping the five chunk writes hits the sixth, the count. All new chunks are in place by then,
  // yet the old ones must come back.
  plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::SetPrinterData, ERROR_NOT_ENOUGH_MEMORY, 1, 5);
  EXPECT_FALSE(Save(u"Blob", Bytes(1000, 9))) << "the count itself fails";
  plat::Current<plat::SpoolerFaults>().Fail(plat::SpoolerCall::SetPrinterData, 0, 0);
  EXPECT_EQ(Load(u"Blob"), old);
}

TEST_F(GChunkedBlobTest, APrinterThatCannotBeReachedFailsEveryBlobOperation) {
  // With the handle closed and cleared, the factory has to open the printer by name, and that name
  // does not exist.
  ClosePrinter(factory.printer);
  factory.printer = nullptr;
  factory.printerName = OLWString(u"No Such Printer");
  uint32_t size = 7;
  EXPECT_FALSE(Save(u"Blob", Bytes(10)));
  EXPECT_FALSE(factory.LoadBlob(kDriver, OLWString(u"Blob"), nullptr, 0, size));
  // A printer that cannot be opened leaves the caller's size as it was.
  EXPECT_EQ(size, 7u);
  factory.printerName = OLWString(kPrinter);
  EXPECT_TRUE(Save(u"Blob", Bytes(10))) << "without a handle of its own the factory opens the printer";
  EXPECT_EQ(Load(u"Blob"), Bytes(10));
}

TEST_F(GChunkedBlobTest, RegistryPathNamesKeepTheBlobUnderTheNamedKey) {
  const OLWString name(u"???\\-2147483647\\Software\\X\\Y\\Value");
  const std::vector<BYTE> data = Bytes(300);
  ASSERT_TRUE(factory.SaveBlob(kDriver, name, data.data(), 300));
  plat::Registry& registry = plat::Current<plat::Registry>();
  EXPECT_EQ(registry.GetDword(HKEY_CURRENT_USER, u"Software\\X\\Y", u"Value"), 2u);
  // 300 bytes are one chunk of 248 and one of 52.
  EXPECT_EQ(registry.GetValue(HKEY_CURRENT_USER, u"Software\\X\\Y", u"Value:1")->data.size(), 52u);
  EXPECT_EQ(Stored(u"Value").first, 0u) << "nothing in the printer data";
  // 2 chunks times 248, the smallest buffer the load accepts for this blob.
  std::vector<BYTE> buffer(496);
  uint32_t size = 0;
  ASSERT_TRUE(factory.LoadBlob(kDriver, name, buffer.data(), 496, size));
  buffer.resize(size);
  EXPECT_EQ(buffer, data);
  const OLWString machine(u"???\\-2147483646\\Software\\Z410\\Pool");
  ASSERT_TRUE(factory.SaveBlob(kDriver, machine, data.data(), 10));
  EXPECT_EQ(registry.GetDword(HKEY_LOCAL_MACHINE, u"Software\\Z410", u"Pool"), 1u);
}

// The same promise as for printer data, but these writes go to the registry directly, so they need
// the registry's own faults.
TEST_F(GChunkedBlobTest, ARegistryPathWriteThatFailsPartWayLeavesTheOldBlobWhole) {
  const OLWString name(u"???\\-2147483647\\Software\\X\\Y\\Value");
  const std::vector<BYTE> old = Bytes(600, 5);
  ASSERT_TRUE(factory.SaveBlob(kDriver, name, old.data(), static_cast<uint32_t>(old.size())));
  const auto load = [&] {
    // Holds either blob: the larger has 5 chunks, whose bound is 1240.
    std::vector<BYTE> buffer(2000);
    uint32_t size = 0;
    if (!factory.LoadBlob(kDriver, name, buffer.data(), static_cast<uint32_t>(buffer.size()), size)) return std::vector<BYTE>{99};
    buffer.resize(size);
    return buffer;
  };
  auto& faults = plat::Current<plat::RegistryFaults>();
  plat::Registry& registry = plat::Current<plat::Registry>();
  const std::vector<BYTE> fresh = Bytes(1000, 9);
  // The new blob writes five chunks and then its count: fail each write in turn.
  for (uint32_t skip : {0u, 1u, 2u, 3u, 4u, 5u}) {
    faults.Fail(plat::RegistryCall::SetValue, ERROR_NOT_ENOUGH_MEMORY, 1, skip);
    EXPECT_FALSE(factory.SaveBlob(kDriver, name, fresh.data(), static_cast<uint32_t>(fresh.size()))) << skip;
    faults.Fail(plat::RegistryCall::SetValue, 0, 0);
    EXPECT_EQ(load(), old) << skip;
    EXPECT_FALSE(registry.GetValue(HKEY_CURRENT_USER, u"Software\\X\\Y", u"Value:3")) << "stray chunk, skip " << skip;
  }
  // With the fault cleared the same save goes through, so the failures above left nothing that
  // blocks a later one.
  ASSERT_TRUE(factory.SaveBlob(kDriver, name, fresh.data(), static_cast<uint32_t>(fresh.size())));
  EXPECT_EQ(load(), fresh);
  // A blob under a registry path that lost a chunk is stored still, only damaged.
  EXPECT_TRUE(factory.IsBlobStored(kDriver, name));
  // Chunk 4 is the last of five. Without it the load fails, but the blob still counts as stored,
  // so it is not taken for one never written.
  ASSERT_TRUE(registry.DeleteValue(HKEY_CURRENT_USER, u"Software\\X\\Y", u"Value:4"));
  EXPECT_EQ(load(), std::vector<BYTE>{99});
  EXPECT_TRUE(factory.IsBlobStored(kDriver, name));
  EXPECT_FALSE(factory.IsBlobStored(kDriver, OLWString(u"???\\-2147483647\\Software\\X\\Y\\Other")));
}

TEST_F(GChunkedBlobTest, OnlyWellFormedNamesOfTheTwoHivesAreRegistryPaths) {
  EXPECT_FALSE(factory.IsRegistryPath(OLWString(u"??")));
  EXPECT_FALSE(factory.IsRegistryPath(OLWString(u"?x?\\-2147483647\\A\\B")));
  // The prefix alone makes a name a registry path. Whether the rest is usable is decided by
  // CreateRegistryPath, which refuses this same name below.
  EXPECT_TRUE(factory.IsRegistryPath(OLWString(u"???")));
  // Refused are other hives, a handle written as an unsigned number or not a number at all, and
  // paths with no key, an empty key or no value name.
  for (const char16_t* refused :
       {u"???\\-2147483648\\Software\\A\\V", u"???\\-2147483645\\Software\\A\\V", u"???\\0\\Software\\A\\V",
        u"???\\2147483649\\Software\\A\\V", u"???\\junk\\Software\\A\\V", u"???\\-2147483647\\V",
        u"???\\-2147483647\\Software\\", u"???\\-2147483647\\\\V", u"???"}) {
    HKEY key = nullptr;
    OLWString value(u"unchanged");
    EXPECT_FALSE(factory.CreateRegistryPath(OLWString(refused), key, value)) << plat::ToUtf8(refused);
    EXPECT_EQ(key, nullptr);
    const std::vector<BYTE> data = Bytes(4);
    // A malformed registry name must fail the save rather than end up as a value in the printer
    // data.
    EXPECT_FALSE(factory.SaveBlob(kDriver, OLWString(refused), data.data(), 4));
  }
  HKEY key = nullptr;
  OLWString value;
  ASSERT_TRUE(factory.CreateRegistryPath(OLWString(u"???\\-2147483647\\Software\\X\\Y\\Value"), key, value));
  EXPECT_EQ(value.CompareWithWString(u"Value"), 0);
  // The opened key belongs to the caller, who must close it. The key itself stays in the registry,
  // as the next check shows, although no value was written.
  RegCloseKey(key);
  EXPECT_TRUE(plat::Current<plat::Registry>().KeyExists(HKEY_CURRENT_USER, u"Software\\X\\Y"));
}

}  // namespace
}  // namespace winnt40test
