/*
 * Tests the Windows registry calls together with the C++ Registry interface that works on the same
 * trees. Many tests prepare keys through one side and check them through the other, which shows
 * that both see one state. The calls are held to their handle rights, their write protection and
 * their exact error codes, while the C++ interface writes past the protection. Handles have a life
 * of their own: they outlast a deleted key, but not World::Reset. The last test makes single calls
 * fail on purpose through RegistryFaults.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryApi.h"
#include "platform/registry/RegistryFaults.h"
#include "platform/system/Handles.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

class RegistryTest : public plat::test::WorldTest {
 protected:
  plat::Registry& registry() { return plat::Current<plat::Registry>(); }

  // A failed open is reported here and yields null, and the test goes on. The caller closes the
  // handle.
  HKEY Open(HKEY parent, const char16_t* path, REGSAM access) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(parent, path, 0, access, &key), ERROR_SUCCESS);
    return key;
  }

  // Opens the key if it exists and makes it if not. Tests that care which of the two happened pass
  // a disposition.
  HKEY Create(HKEY parent, const char16_t* path, REGSAM access, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                              &key, disposition),
              ERROR_SUCCESS);
    return key;
  }

  // Returns the raw result instead of checking it, because many tests expect the write to fail.
  static LONG SetDword(HKEY key, const char16_t* name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  }
};

TEST_F(RegistryTest, QueryAnswersSizeFirstAndRefusesSmallBuffersWithoutTouchingThem) {
  const std::vector<BYTE> stored = {1, 0, 2, 0, 0, 3, 4, 5, 6, 7};
  ASSERT_TRUE(
      registry().SetValue(HKEY_LOCAL_MACHINE, u"Software\\Blob", u"Data", REG_BINARY, stored));
  HKEY key = Open(HKEY_LOCAL_MACHINE, u"Software\\Blob", KEY_READ);

  // A value the call has to overwrite, so a type left untouched is noticed.
  DWORD type = 99;
  DWORD size = 0;
  // A null buffer with a size pointer asks how much room is needed, and that counts as success.
  EXPECT_EQ(RegQueryValueExW(key, u"Data", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(type, REG_BINARY);

  std::array<BYTE, 16> buffer;
  // A fill pattern that does not occur in the stored bytes, so a single stray write shows.
  buffer.fill(0xCC);
  // One byte less than the 10 stored.
  size = 9;
  type = 99;
  EXPECT_EQ(RegQueryValueExW(key, u"Data", nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u) << "the size needed";
  EXPECT_EQ(type, REG_BINARY);
  for (BYTE b : buffer) EXPECT_EQ(b, 0xCC) << "a refused buffer stays untouched";

  size = static_cast<DWORD>(buffer.size());
  // The call is offered 16 bytes and writes 10. It lowers the size to 10 and leaves buffer[10]
  // with its fill.
  EXPECT_EQ(RegQueryValueExW(key, u"Data", nullptr, nullptr, buffer.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + 10), stored);
  EXPECT_EQ(buffer[10], 0xCC);

  // Set again because the call before lowered it to 10.
  size = static_cast<DWORD>(buffer.size());
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, buffer.data(), &size),
            ERROR_FILE_NOT_FOUND);
  // A buffer without a size is refused, since the call could not know how much it may write.
  EXPECT_EQ(RegQueryValueExW(key, u"Data", nullptr, nullptr, buffer.data(), nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, TextIsStoredAsTheExactBytesGiven) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Printers", KEY_ALL_ACCESS);
  const char16_t text[] = u"abc";  // written without its terminator
  // Six bytes are the three letters alone. The size read back must also be 6, so no terminator is
  // added.
  ASSERT_EQ(RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 6),
            ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);
  // GetString copes with text that has no terminator, and finds the value in other case.
  EXPECT_EQ(registry().GetString(HKEY_CURRENT_USER, u"Printers", u"name"), u"abc");

  ASSERT_TRUE(registry().SetString(HKEY_CURRENT_USER, u"Printers", u"Full", u"xy"));
  EXPECT_EQ(RegQueryValueExW(key, u"Full", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  // Two letters and the null, at two bytes each.
  EXPECT_EQ(size, 6u) << "the C++ interface stores the terminator";
  RegCloseKey(key);
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Caf\u00E9\\\u03A9mega", KEY_ALL_ACCESS);
  ASSERT_EQ(SetDword(key, u"Gr\u00F6\u00DFe", 1), ERROR_SUCCESS);
  // Only the case differs, so this overwrites the 1 and the name keeps its first spelling.
  ASSERT_EQ(SetDword(key, u"GR\u00D6\u00DFE", 2), ERROR_SUCCESS) << "same value, other case";
  ASSERT_EQ(SetDword(key, u"Gro\u00DFe", 3), ERROR_SUCCESS) << "another letter: another value";
  RegCloseKey(key);

  // The accented and the Greek letter are both in the other case here, so matching must go beyond
  // ASCII.
  HKEY again = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\CAF\u00C9\\\u03C9MEGA", KEY_READ);
  ASSERT_NE(again, nullptr);
  DWORD value = 0;
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExW(again, u"gr\u00F6\u00DFe", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  // The second write, under the other spelling, is the one that counts.
  EXPECT_EQ(value, 2u);
  RegCloseKey(again);

  auto values = registry().Values(HKEY_LOCAL_MACHINE, u"software\\caf\u00E9\\\u03C9mega");
  // Three writes made two values.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].name, u"Gr\u00F6\u00DFe");
  EXPECT_EQ(values[1].name, u"Gro\u00DFe");
  // "Microsoft" holds the machine's identity, written when the calls first reached the hive.
  EXPECT_EQ(registry().SubkeyNames(HKEY_LOCAL_MACHINE, u"SOFTWARE"),
            (std::vector<std::u16string>{u"Caf\u00E9", u"Microsoft"}));
}

TEST_F(RegistryTest, NullAndEmptyValueNamesAreTheDefaultValue) {
  // Written under a null name, then read under an empty one by both interfaces.
  ASSERT_EQ(SetDword(HKEY_CURRENT_USER, nullptr, 7), ERROR_SUCCESS);
  DWORD value = 0;
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(registry().GetDword(HKEY_CURRENT_USER, u"", u""), 7u);
}

TEST_F(RegistryTest, CreateReportsNewOrExistingAndMakesTheWholePath) {
  DWORD disposition = 0;
  HKEY created = Create(HKEY_LOCAL_MACHINE, u"A\\B\\C", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // Other case and a trailing backslash still lead to the same key.
  HKEY opened = Create(HKEY_LOCAL_MACHINE, u"a\\b\\c\\", KEY_READ, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  // An empty path names the key of the handle itself, so nothing is created.
  HKEY sameKey = Create(created, u"", KEY_READ, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_TRUE(registry().KeyExists(HKEY_LOCAL_MACHINE, u"A\\B"));

  ASSERT_EQ(SetDword(created, u"V", 5), ERROR_SUCCESS);
  EXPECT_EQ(registry().GetDword(HKEY_LOCAL_MACHINE, u"A\\B\\C", u"v"), 5u);
  // The value was written through one handle and is seen through another, because both refer to
  // one key.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(sameKey, u"V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);

  // The path is taken from the handle's key, so this makes A\B\C\D\E.
  HKEY below = Create(created, u"D\\E", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  HKEY existing = Create(opened, u"D\\E", KEY_READ, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY) << "a read handle may open what exists";
  for (HKEY key : {created, opened, sameKey, below, existing}) {
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
}

TEST_F(RegistryTest, MalformedOrMissingPathsFailWithoutCreatingAnything) {
  const std::u16string tooLong(256, u'k');
  // Holds what each call should answer for the path. A create of ERROR_SUCCESS marks a path that
  // is well formed and merely missing.
  struct Case {
    std::u16string path;
    LONG create;
    LONG open;
  } cases[] = {
      {u"\\Lead", ERROR_BAD_PATHNAME, ERROR_BAD_PATHNAME},
      {u"Dou\\\\ble", ERROR_BAD_PATHNAME, ERROR_BAD_PATHNAME},
      {u"Ok\\" + tooLong, ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
      {u"Missing\\Key", ERROR_SUCCESS, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Starts as something other than null, so that the null found afterwards must have been set by
    // the failing call.
    HKEY key = reinterpret_cast<HKEY>(uintptr_t{1});
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, c.path.c_str(), 0, KEY_READ, &key), c.open);
    EXPECT_EQ(key, nullptr);
    // Creating this path would succeed and leave a key behind, which the check after the loop
    // would then find.
    if (c.create == ERROR_SUCCESS) continue;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, c.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              c.create);
    EXPECT_EQ(key, nullptr);
  }
  // Even the good first part of "Ok\..." must not remain, so a path has to be checked in full
  // before a key is made.
  EXPECT_TRUE(registry().SubkeyNames(HKEY_CURRENT_USER, u"").empty());
}

TEST_F(RegistryTest, WriteProtectedKeyCannotBeOpenedOrChangedForWriting) {
  ASSERT_TRUE(registry().SetDword(HKEY_LOCAL_MACHINE, u"Locked", u"V", 1));
  ASSERT_TRUE(registry().SetWriteProtected(HKEY_LOCAL_MACHINE, u"Locked", true));

  HKEY key = nullptr;
  // The last entry mixes reading with one writing right, and that one right is enough for a
  // refusal.
  for (REGSAM access : {KEY_ALL_ACCESS, KEY_WRITE, KEY_SET_VALUE, KEY_READ | KEY_SET_VALUE}) {
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Locked", 0, access, &key), ERROR_ACCESS_DENIED)
        << std::hex << access;
    // Create opens a key that exists, so it must not become a way around the protection.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"locked", 0, nullptr, 0, access, nullptr, &key,
                              nullptr),
              ERROR_ACCESS_DENIED);
  }
  // Only reading is asked for, but making a subkey changes the protected key above it.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Locked\\New\\Deeper", 0, nullptr, 0, KEY_READ,
                            nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_FALSE(registry().KeyExists(HKEY_LOCAL_MACHINE, u"Locked\\New"));

  // Protection stops writing alone; the key still opens and answers for reading.
  key = Open(HKEY_LOCAL_MACHINE, u"Locked", KEY_READ);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(key);

  // Protecting a root refuses writes through the predefined handle itself.
  EXPECT_TRUE(registry().SetWriteProtected(HKEY_USERS, u"", true));
  // A predefined handle is used without an open, so the protection has to be checked at the write
  // as well.
  EXPECT_EQ(SetDword(HKEY_USERS, u"V", 1), ERROR_ACCESS_DENIED);
  // The C++ interface is the administrator's and still writes.
  EXPECT_TRUE(registry().SetDword(HKEY_LOCAL_MACHINE, u"Locked", u"V", 2));
  EXPECT_EQ(registry().GetDword(HKEY_LOCAL_MACHINE, u"Locked", u"V"), 2u);
}

TEST_F(RegistryTest, HandleWithoutSetValueRightCannotChangeValues) {
  ASSERT_TRUE(registry().SetDword(HKEY_CURRENT_USER, u"K", u"V", 1));
  HKEY reader = Open(HKEY_CURRENT_USER, u"K", KEY_READ);
  // The key is not protected here. The refusal comes from the rights the handle was opened with.
  EXPECT_EQ(SetDword(reader, u"V", 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetDword(reader, u"New", 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(reader, u"V"), ERROR_ACCESS_DENIED);
  HKEY key = nullptr;
  // Making a subkey needs a right on the parent's handle, whatever access is asked for the new
  // key.
  EXPECT_EQ(RegCreateKeyExW(reader, u"Sub", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(registry().GetDword(HKEY_CURRENT_USER, u"K", u"V"), 1u);
  // Still one value, so the refused "New" was not added.
  EXPECT_EQ(registry().Values(HKEY_CURRENT_USER, u"K").size(), 1u);

  HKEY writer = Open(HKEY_CURRENT_USER, u"K", KEY_WRITE);
  DWORD size = 0;
  // KEY_WRITE does not include the right to query, so a writer cannot read back what it sets.
  EXPECT_EQ(RegQueryValueExW(writer, u"V", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetDword(writer, u"V", 3), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(writer, u"V"), ERROR_SUCCESS);
  // The second delete finds nothing, which is an error and not a silent success.
  EXPECT_EQ(RegDeleteValueW(writer, u"V"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(reader);
  RegCloseKey(writer);
}

TEST_F(RegistryTest, SubkeysEnumerateByNameAndValuesInCreationOrderUntilNoMoreItems) {
  // Given neither in sorted order nor in one case, so the order found later must come from the
  // enumeration.
  for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"ALPHA2"}) {
    ASSERT_TRUE(registry().CreateKey(HKEY_LOCAL_MACHINE, std::u16string(u"E\\") + name));
  }
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"E", KEY_ALL_ACCESS);
  for (const char16_t* name : {u"c", u"a", u"b"}) ASSERT_EQ(SetDword(key, name, 1), ERROR_SUCCESS);
  // "A" is the existing "a". It keeps index 1 and now holds 2, which the data check further down
  // relies on.
  ASSERT_EQ(SetDword(key, u"A", 2), ERROR_SUCCESS) << "rewriting keeps the place";

  std::vector<std::u16string> subkeys;
  char16_t name[32];
  // The call takes the room in and gives the name's length back. The loop must set it to 32 again
  // each round, or the 5 left by "Alpha" would be too small for "ALPHA2".
  DWORD length = 32;
  DWORD index = 0;
  for (; RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
       ++index, length = 32) {
    EXPECT_EQ(std::u16string(name).size(), length);
    subkeys.emplace_back(name);
  }
  // Sorted without regard to case, with the shorter "Alpha" before "ALPHA2". Sorting by plain code
  // units would put "ALPHA2" first.
  EXPECT_EQ(subkeys, (std::vector<std::u16string>{u"Alpha", u"ALPHA2", u"beta", u"gamma"}));
  // The index stands at 4, one past the last subkey, and asking again gives the same answer.
  EXPECT_EQ(RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  length = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);

  std::vector<std::u16string> values;
  for (index = 0;; ++index) {
    // Reset each round for the same reason as with the subkeys.
    length = 32;
    DWORD type = 0;
    DWORD size = 0;
    LONG result = RegEnumValueW(key, index, name, &length, nullptr, &type, nullptr, &size);
    if (result != ERROR_SUCCESS) {
      EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
      break;
    }
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    values.emplace_back(name);
  }
  EXPECT_EQ(values, (std::vector<std::u16string>{u"c", u"a", u"b"}));

  BYTE data[4] = {};
  // One byte short of the DWORD. The refused call sets the size to the 4 needed, and the next call
  // uses it as it stands.
  DWORD size = 3;
  length = 32;
  EXPECT_EQ(RegEnumValueW(key, 1, name, &length, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegEnumValueW(key, 1, name, &length, nullptr, nullptr, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(data[0], 2);

  // Removing "c" closes the gap: "a" moves to index 0 and "b" to 1, so index 2 is past the end.
  // Code that deletes while it enumerates has to allow for this.
  ASSERT_EQ(RegDeleteValueW(key, u"C"), ERROR_SUCCESS);
  length = 32;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"a");
  EXPECT_EQ(RegEnumValueW(key, 2, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationNeedsItsRights) {
  // Gives K a subkey but no value of its own.
  ASSERT_TRUE(registry().SetDword(HKEY_CURRENT_USER, u"K\\Sub", u"V", 1));
  HKEY key = Open(HKEY_CURRENT_USER, u"K", KEY_SET_VALUE);
  char16_t name[8];
  DWORD length = 8;
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_ACCESS_DENIED);
  // K has no values, so ERROR_NO_MORE_ITEMS would be the answer if the rights were not checked
  // first.
  EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeletedKeysAnswerKeyDeletedThroughTheirOpenHandles) {
  ASSERT_TRUE(registry().SetDword(HKEY_LOCAL_MACHINE, u"P\\Q\\R", u"V", 1));
  HKEY q = Open(HKEY_LOCAL_MACHINE, u"P\\Q", KEY_ALL_ACCESS);
  HKEY r = Open(HKEY_LOCAL_MACHINE, u"P\\Q\\R", KEY_ALL_ACCESS);

  // RegDeleteKeyW removes a key only when it has no subkeys, and here R is still below it.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"P\\Q"), ERROR_ACCESS_DENIED) << "has a subkey";
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"P\\Missing"), ERROR_FILE_NOT_FOUND);
  // An empty path would mean the predefined key itself, which cannot be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_INVALID_PARAMETER);
  // The name is taken from the open key and matched in other case. The handle r is still open and
  // does not prevent the delete.
  EXPECT_EQ(RegDeleteKeyW(q, u"r"), ERROR_SUCCESS);

  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(r, u"V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(SetDword(r, u"V", 2), ERROR_KEY_DELETED);
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(r, u"X", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
            ERROR_KEY_DELETED);
  // A handle to a deleted key still has to be closed, and closing it succeeds.
  EXPECT_EQ(RegCloseKey(r), ERROR_SUCCESS);

  // Recreating the name gives a new key; the old handle stays deleted.
  HKEY before = Open(HKEY_LOCAL_MACHINE, u"P\\Q", KEY_READ);
  // Unlike RegDeleteKeyW, the C++ interface removes a key together with the subkeys below it.
  ASSERT_TRUE(registry().DeleteKey(HKEY_LOCAL_MACHINE, u"P"));
  ASSERT_TRUE(registry().CreateKey(HKEY_LOCAL_MACHINE, u"P\\Q"));
  // A handle follows the key it was opened on and not the path, so the new P\Q does not revive it.
  EXPECT_EQ(RegQueryValueExW(before, u"V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteValueW(q, u"V"), ERROR_KEY_DELETED);
  RegCloseKey(before);
  RegCloseKey(q);
  EXPECT_FALSE(registry().DeleteKey(HKEY_LOCAL_MACHINE, u"")) << "a predefined key stays";
}

TEST_F(RegistryTest, WriteProtectionAlsoGuardsDeletingKeys) {
  ASSERT_TRUE(registry().CreateKey(HKEY_LOCAL_MACHINE, u"Parent\\Child"));
  EXPECT_TRUE(registry().SetWriteProtected(HKEY_LOCAL_MACHINE, u"Parent\\Child", true));
  // The key to be deleted is protected itself.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Parent\\Child"), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(registry().SetWriteProtected(HKEY_LOCAL_MACHINE, u"Parent\\Child", false));
  EXPECT_TRUE(registry().SetWriteProtected(HKEY_LOCAL_MACHINE, u"Parent", true));
  // Now only the parent is protected. That is enough, because deleting a child changes the parent.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Parent\\Child"), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(registry().KeyExists(HKEY_LOCAL_MACHINE, u"Parent\\Child"));
}

TEST_F(RegistryTest, UnknownClosedAndForeignHandlesAnswerInvalidHandle) {
  // A kernel object that is not a registry key, so its handle is in the table but of the wrong
  // kind.
  struct Foreign : plat::KernelObject {};
  HKEY closed = Create(HKEY_CURRENT_USER, u"K", KEY_ALL_ACCESS);
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  HKEY foreign =
      plat::ToHandle<HKEY>(plat::World::Current().Handles().Insert(std::make_shared<Foreign>()));
  // Has the form of a predefined key but names none of the four trees.
  HKEY unknown = plat::ToHandle<HKEY>(0x80000004u);

  // The other arguments are valid in each call, so the handle alone can be the cause of the error.
  for (HKEY bad : {closed, foreign, unknown, static_cast<HKEY>(nullptr)}) {
    HKEY key = nullptr;
    DWORD size = 0;
    char16_t name[8];
    DWORD length = 8;
    EXPECT_EQ(RegOpenKeyExW(bad, u"", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyExW(bad, u"X", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(bad, u"V", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetDword(bad, u"V", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteValueW(bad, u"V"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyW(bad, u"X"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumKeyExW(bad, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumValueW(bad, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
  }
  // RegCloseKey must not have closed an object that is not its own, so the handle can still be
  // closed here.
  EXPECT_TRUE(CloseHandle(plat::ToHandle<HANDLE>(plat::HandleValue(foreign))));
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS) << "predefined keys stay open";
}

TEST_F(RegistryTest, PredefinedKeyReadBackAsSignedNumberNamesTheSameTree) {
  // Code that stores a predefined key as the signed decimal -2147483647 and converts the
  // number back reaches HKEY_CURRENT_USER; so does the zero-extended value.
  HKEY fromNumber = reinterpret_cast<HKEY>(static_cast<intptr_t>(std::stol("-2147483647")));
  // In 64 bits the signed number widens to 0xFFFFFFFF80000001, while this one stays 0x80000001.
  // They agree in the low 32 bits, and those have to decide.
  HKEY zeroExtended = plat::ToHandle<HKEY>(uintptr_t{0x80000001u});
  ASSERT_EQ(SetDword(fromNumber, u"V", 4), ERROR_SUCCESS);
  EXPECT_EQ(registry().GetDword(HKEY_CURRENT_USER, u"", u"V"), 4u);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(zeroExtended, u"V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  // The value went into the user tree alone, so the handle was not mistaken for a neighbouring
  // root.
  EXPECT_FALSE(registry().GetDword(HKEY_LOCAL_MACHINE, u"", u"V").has_value());
}

TEST_F(RegistryTest, TypedReadersOfTheCppInterfaceCheckTypeAndSize) {
  const BYTE shortDword[2] = {1, 0};
  // Storing does not check that the data fits its type; two bytes go in as a REG_DWORD. The typed
  // readers therefore have to check for themselves.
  EXPECT_TRUE(registry().SetValue(HKEY_LOCAL_MACHINE, u"T", u"Short", REG_DWORD, shortDword));
  EXPECT_TRUE(registry().SetString(HKEY_LOCAL_MACHINE, u"T", u"Text", u"x"));
  // The "z" after the null is part of the stored data but not of the text.
  const BYTE expand[] = {'%', 0, 'A', 0, 0, 0, 'z', 0};
  EXPECT_TRUE(registry().SetValue(HKEY_LOCAL_MACHINE, u"T", u"Expand", REG_EXPAND_SZ, expand));

  EXPECT_FALSE(registry().GetDword(HKEY_LOCAL_MACHINE, u"T", u"Short").has_value());
  EXPECT_FALSE(registry().GetDword(HKEY_LOCAL_MACHINE, u"T", u"Text").has_value());
  EXPECT_FALSE(registry().GetString(HKEY_LOCAL_MACHINE, u"T", u"Short").has_value());
  // GetString accepts REG_EXPAND_SZ as text and returns the percent sign as stored, without
  // expanding it.
  EXPECT_EQ(registry().GetString(HKEY_LOCAL_MACHINE, u"T", u"Expand"), u"%A") << "up to the null";
  EXPECT_FALSE(registry().GetValue(HKEY_LOCAL_MACHINE, u"Nowhere", u"Text").has_value());
  EXPECT_TRUE(registry().DeleteValue(HKEY_LOCAL_MACHINE, u"T", u"TEXT"));
  // The line before removed it under another spelling, so now there is nothing to delete.
  EXPECT_FALSE(registry().DeleteValue(HKEY_LOCAL_MACHINE, u"T", u"Text"));
}

TEST_F(RegistryTest, WorldResetStartsWithAnEmptyRegistry) {
  EXPECT_TRUE(registry().SetDword(HKEY_LOCAL_MACHINE, u"K", u"V", 1));
  HKEY key = Open(HKEY_LOCAL_MACHINE, u"K", KEY_READ);
  plat::World::Reset();
  EXPECT_FALSE(registry().KeyExists(HKEY_LOCAL_MACHINE, u"K"));
  // The reset drops the open handles with the keys, so the answer is an invalid handle and not a
  // deleted key.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

}  // namespace

namespace {

TEST_F(RegistryTest, InjectedFaultsFailTheirCallAndChangeNothing) {
  auto& faults = plat::Current<plat::RegistryFaults>();
  // Made before a fault is planned, so the setup itself cannot be hit.
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Z410", KEY_ALL_ACCESS);
  ASSERT_EQ(SetDword(key, u"Kept", 1), ERROR_SUCCESS);
  // The two numbers let one call through and then fail one.
  faults.Fail(plat::RegistryCall::SetValue, ERROR_NOT_ENOUGH_MEMORY, 1, 1);
  EXPECT_EQ(SetDword(key, u"First", 2), ERROR_SUCCESS);  // skipped
  EXPECT_EQ(SetDword(key, u"Kept", 3), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(SetDword(key, u"Third", 4), ERROR_SUCCESS);  // the plan is used up
  // The failed write would have stored 3, so the 1 shows that the fault came before the change.
  EXPECT_EQ(registry().GetDword(HKEY_CURRENT_USER, u"Software\\Z410", u"Kept"), 1u);

  // Without the numbers the very next call fails.
  faults.Fail(plat::RegistryCall::DeleteValue, ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(key, u"Kept"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(registry().GetDword(HKEY_CURRENT_USER, u"Software\\Z410", u"Kept"), 1u);
  faults.Fail(plat::RegistryCall::QueryValue, ERROR_ACCESS_DENIED);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Kept", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  faults.Fail(plat::RegistryCall::CreateKey, ERROR_ACCESS_DENIED);
  // Starts as something other than null, to show that a failing create clears the handle it was to
  // fill. The open below must do the same.
  HKEY made = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(made, nullptr);
  faults.Fail(plat::RegistryCall::OpenKey, ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Z410", 0, KEY_READ, &made), ERROR_ACCESS_DENIED);
  EXPECT_EQ(made, nullptr);
  faults.Fail(plat::RegistryCall::DeleteKey, ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Z410"), ERROR_ACCESS_DENIED);
  // After the refused deletes the key and its first value are still there.
  EXPECT_EQ(registry().GetDword(HKEY_CURRENT_USER, u"Software\\Z410", u"Kept"), 1u);
}

}  // namespace
