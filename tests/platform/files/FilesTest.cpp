/*
 * Exercises the Win32-style calls for files, searches, environment variables and temporary names,
 * then the C runtime calls that share their path mapping. The fixture gives each test a C:\Work
 * directory and helpers built on the same calls: WriteText and ReadText go through Open, and Find
 * runs a whole search. Many tests create a name in one case and use it in another, so case-blind
 * look-up is checked throughout. Failures show in the return value plus GetLastError, or errno for
 * the runtime calls, so the error has to be read before another call can replace it.
 */
#include "platform/files/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/CRuntimeFiles.h"
#include "platform/system/Environment.h"
#include "platform/system/Handles.h"
#include "platform/system/LastError.h"
#include "platform/text/TextConversion.h"
#include "support/WorldTest.h"

namespace {

// The helpers are static and hold no state; what they share is the file system of the current
// world. They report their own failures through test assertions.
class FilesTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so tests may take C:\Work for
    // granted.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
  }

  // Makes no check and no further call, so the last error is still CreateFileW's when the caller
  // looks at it.
  static HANDLE Open(const char16_t* path, DWORD access, DWORD disposition) {
    return CreateFileW(path, access, FILE_SHARE_READ, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // Replaces whatever the file held. A failed ASSERT leaves only this helper, not the calling
  // test, though the test is still marked as failed. The last error may be changed, so callers set
  // or read theirs around it.
  static void WriteText(const char16_t* path, const std::string& text) {
    HANDLE file = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    EXPECT_EQ(written, text.size());
    CloseHandle(file);
  }

  // An empty file gives "", while "<missing>" stands for any failed open, whatever the cause.
  static std::string ReadText(const char16_t* path) {
    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string text(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr));
    CloseHandle(file);
    // Cut to the count ReadFile reported, so a short read does not leave padding NULs in the
    // result.
    return text.substr(0, read);
  }

  // Collects the names in the order the search yields them. A search that cannot start gives an
  // empty list, the same as no match, so tests that care about the reason call FindFirstFileW
  // themselves.
  static std::vector<std::string> Find(const char16_t* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled in the first entry, so it is stored before the next one is
    // asked for.
    do {
      names.push_back(plat::ToUtf8(data.cFileName));
    } while (FindNextFileW(search, &data));
    // Makes sure the loop ended because the entries ran out and not through another failure. It is
    // read before FindClose, which could set its own error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
  }
};

TEST_F(FilesTest, DispositionsCreateOpenAndTruncateAsDocumented) {
  // Each disposition runs once without and once with the file. CREATE_ALWAYS and OPEN_ALWAYS
  // succeed on an existing file but still report ERROR_ALREADY_EXISTS, so the last error alone
  // does not mean failure. The final column uses ReadText's "<missing>" where no file may have
  // been created.
  struct Case {
    DWORD disposition;
    bool fileExists;
    bool succeeds;
    DWORD lastError;
    std::string contentAfter;
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.fileExists);
    // The result is ignored, since the previous row may have left no file to delete.
    DeleteFileW(u"C:\\Work\\f.dat");
    if (c.fileExists) WriteText(u"C:\\Work\\f.dat", "old");
    // No row expects this value, so a success that merely left the last error alone would fail the
    // check for ERROR_SUCCESS.
    SetLastError(0xDEAD);
    HANDLE file = Open(u"c:\\work\\F.DAT", GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.succeeds);
    // Read before CloseHandle and ReadText, which make calls of their own.
    EXPECT_EQ(GetLastError(), c.lastError);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    EXPECT_EQ(ReadText(u"C:\\Work\\f.dat"), c.contentAfter);
  }
}

TEST_F(FilesTest, OpenFailuresNameTheirCause) {
  // A missing directory gives ERROR_PATH_NOT_FOUND under either disposition. Dispositions 0 and 9
  // lie outside the valid range of 1 to 5, and TRUNCATE_EXISTING is refused without write access.
  // Empty and null paths are told apart: the first is a path not found, the second a bad
  // parameter.
  struct Case {
    const char16_t* path;
    DWORD disposition;
    DWORD access;
    DWORD error;
  } cases[] = {
      {u"C:\\NoDir\\f.dat", CREATE_ALWAYS, GENERIC_WRITE, ERROR_PATH_NOT_FOUND},
      {u"C:\\NoDir\\f.dat", OPEN_EXISTING, GENERIC_READ, ERROR_PATH_NOT_FOUND},
      {u"C:\\Work", OPEN_EXISTING, GENERIC_READ, ERROR_ACCESS_DENIED},
      {u"C:\\Work\\a?.dat", CREATE_ALWAYS, GENERIC_WRITE, ERROR_INVALID_NAME},
      {u"C:\\Work\\f.dat", 0, GENERIC_WRITE, ERROR_INVALID_PARAMETER},
      {u"C:\\Work\\f.dat", 9, GENERIC_WRITE, ERROR_INVALID_PARAMETER},
      {u"C:\\Work\\f.dat", TRUNCATE_EXISTING, GENERIC_READ, ERROR_INVALID_PARAMETER},
      {u"", OPEN_EXISTING, GENERIC_READ, ERROR_PATH_NOT_FOUND},
      {nullptr, OPEN_EXISTING, GENERIC_READ, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(Open(c.path, c.access, c.disposition), INVALID_HANDLE_VALUE);
    // The null row has no text to convert, so the message names it separately.
    EXPECT_EQ(GetLastError(), c.error) << (c.path ? plat::ToUtf8(c.path) : "null");
  }
}

TEST_F(FilesTest, ReadWriteSeekAndSizeWorkOnOneHandle) {
  HANDLE file = Open(u"C:\\Work\\data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
  // Starts as a nonzero value to prove that GetFileSize writes the high half even when it is zero.
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(file, &high), 10u);
  EXPECT_EQ(high, 0u);

  // The moves add up: 2 from the start, then 3 further is 5. Of the ten bytes five remain, so
  // asking for 8 yields "56789" and a count of 5.
  EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
  EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_CURRENT), 5u);
  char buffer[8] = {};
  ASSERT_TRUE(ReadFile(file, buffer, 8, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "56789");
  ASSERT_TRUE(ReadFile(file, buffer, 8, &done, nullptr));
  EXPECT_EQ(done, 0u) << "reading at the end succeeds with nothing read";

  // Four back from the end of ten bytes is 6. Seven back from there would be -1, which is refused.
  EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_END), 6u);
  SetLastError(0);
  EXPECT_EQ(SetFilePointer(file, -7, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 6u) << "a failed move leaves the pointer";
  // A high half of 1 with a low half of 0 is offset 4 GiB, far past the ten bytes written. A valid
  // low half can equal INVALID_SET_FILE_POINTER, so the last error is what separates success from
  // failure.
  LONG farHigh = 1;
  EXPECT_EQ(SetFilePointer(file, 0, &farHigh, FILE_BEGIN), 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(farHigh, 1) << "positions beyond 4 GiB are reachable with the high half";
  EXPECT_TRUE(CloseHandle(file));

  // The closed handle value must be recognised as stale by each call that takes it.
  EXPECT_FALSE(ReadFile(file, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
}

TEST_F(FilesTest, AccessIsCheckedPerHandle) {
  WriteText(u"C:\\Work\\ro.txt", "text");
  HANDLE reader = Open(u"C:\\Work\\ro.txt", GENERIC_READ, OPEN_EXISTING);
  DWORD done = 0;
  // The file itself is writable, as WriteText just showed; the refusal comes from the access this
  // handle was opened with.
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(reader);

  HANDLE query = Open(u"C:\\Work\\ro.txt", 0, OPEN_EXISTING);
  ASSERT_NE(query, INVALID_HANDLE_VALUE) << "no access still opens to test for existence";
  char byte;
  EXPECT_FALSE(ReadFile(query, &byte, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(query);
  // The refused write must not have changed the content.
  EXPECT_EQ(ReadText(u"C:\\Work\\ro.txt"), "text");
}

TEST_F(FilesTest, CopyFileHonoursFailIfExistsAndNeverDamagesTheTarget) {
  WriteText(u"C:\\Work\\src.txt", "source");
  // Fail-if-exists is set but there is no target yet, so the copy goes ahead.
  EXPECT_TRUE(CopyFileW(u"c:\\work\\SRC.txt", u"C:\\Work\\dst.txt", TRUE));
  EXPECT_EQ(ReadText(u"C:\\Work\\dst.txt"), "source");

  WriteText(u"C:\\Work\\dst.txt", "keep");
  EXPECT_FALSE(CopyFileW(u"C:\\Work\\src.txt", u"C:\\Work\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadText(u"C:\\Work\\dst.txt"), "keep");

  // Overwriting is allowed here, yet the missing source must be noticed before the target is
  // touched.
  EXPECT_FALSE(CopyFileW(u"C:\\Work\\none.txt", u"C:\\Work\\dst.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadText(u"C:\\Work\\dst.txt"), "keep");

  // Source and target differ only in case. They have to be recognised as one file, because
  // emptying the target first would destroy the source.
  EXPECT_FALSE(CopyFileW(u"C:\\Work\\dst.txt", u"C:\\WORK\\DST.TXT", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << "a file copied onto itself stays whole";
  EXPECT_EQ(ReadText(u"C:\\Work\\dst.txt"), "keep");

  EXPECT_FALSE(CopyFileA("C:\\Work\\src.txt", "C:\\Nowhere\\dst.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  EXPECT_TRUE(CopyFileA("C:\\Work\\src.txt", "C:\\Work\\dst.txt", FALSE));
  EXPECT_EQ(ReadText(u"C:\\Work\\dst.txt"), "source");
  // The pattern matches everything in the directory, so any leftover would appear as an extra
  // name.
  std::vector<std::string> names = Find(u"C:\\Work\\*");
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "dst.txt", "src.txt"}))
      << "no temporary file is left behind";
}

TEST_F(FilesTest, DeleteAttributesAndDirectories) {
  WriteText(u"C:\\Work\\f.txt", "x");
  // The attributes are compared as a whole, so no further flag may be set beside NORMAL or
  // DIRECTORY.
  EXPECT_EQ(GetFileAttributesW(u"C:\\WORK\\F.TXT"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA("C:\\work"), FILE_ATTRIBUTE_DIRECTORY);
  // A missing last name gives ERROR_FILE_NOT_FOUND, a missing directory on the way
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Work\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(u"C:\\None\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  EXPECT_FALSE(CreateDirectoryW(u"C:\\work", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(u"C:\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  EXPECT_FALSE(DeleteFileW(u"C:\\Work"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // C:\Work still holds f.txt at this point. The same call succeeds further down, once the file
  // has been deleted.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Work"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Work\\f.txt"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  // The root is not empty either, but being a root counts first: the error is ERROR_ACCESS_DENIED,
  // not ERROR_DIR_NOT_EMPTY.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  EXPECT_TRUE(DeleteFileA("c:\\work\\F.txt"));
  EXPECT_FALSE(DeleteFileW(u"C:\\Work\\f.txt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\WORK"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Work"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesTest, NarrowPathsAreInTheAnsiCodePage) {
  // The byte E9 becomes U+00E9, the small e with acute. The look-up below uses the capital U+00C9,
  // so it succeeds only if the byte was converted properly and case is ignored beyond ASCII.
  HANDLE file = CreateFileA("C:\\Work\\Caf\xE9.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(GetFileAttributesW(u"C:\\Work\\CAF\u00C9.TXT"), FILE_ATTRIBUTE_NORMAL)
      << "non-ASCII letters compare without case too";
}

TEST_F(FilesTest, FindMatchesWildcardsWithoutCaseInNameOrder) {
  // The names are created out of order, so the sorted results must come from the search.
  for (const char16_t* name : {u"C:\\Work\\b.TTF", u"C:\\Work\\A.ttf", u"C:\\Work\\c.ttx",
                               u"C:\\Work\\noext", u"C:\\Work\\a1.ttf"}) {
    WriteText(name, "12345");
  }
  CreateDirectoryW(u"C:\\Work\\Sub", nullptr);
  // Order ignores case, which puts Sub last instead of ahead of a1.ttf. A ? stands for exactly one
  // character, so ?.TT? leaves out a1.ttf. As on Windows, *.* also matches names without a dot,
  // and noext.* matches noext itself. The dot entries appear only where the pattern matches them.
  struct Case {
    const char16_t* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {u"C:\\Work\\*.ttf", {"A.ttf", "a1.ttf", "b.TTF"}},
      {u"C:\\work\\?.TT?", {"A.ttf", "b.TTF", "c.ttx"}},
      {u"C:\\Work\\*.*", {".", "..", "A.ttf", "a1.ttf", "b.TTF", "c.ttx", "noext", "Sub"}},
      {u"C:\\Work\\noext.*", {"noext"}},
      {u"C:\\Work\\A*", {"A.ttf", "a1.ttf"}},
      {u"C:\\Work\\SUB", {"Sub"}},
      {u"C:\\Work\\*.pfm", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.pattern), c.names) << plat::ToUtf8(c.pattern);
  }

  WIN32_FIND_DATAW data{};
  // A pattern without wildcards is an ordinary look-up and finds A.ttf despite the case. The size
  // 5 is the length of "12345".
  HANDLE search = FindFirstFileW(u"C:\\Work\\a.ttf", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  // A FILETIME counts 100 ns steps from 1601, so a present-day time always needs the high half.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  // No short 8.3 name is supplied.
  EXPECT_EQ(data.cAlternateFileName[0], u'\0');
  FindClose(search);
  EXPECT_FALSE(FindClose(search)) << "a closed search handle is stale";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // No match is ERROR_FILE_NOT_FOUND, a missing directory ERROR_PATH_NOT_FOUND. A trailing
  // backslash leaves no name to search for and counts as no match, not as a listing of the
  // directory.
  EXPECT_EQ(FindFirstFileW(u"C:\\Work\\*.pfm", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(u"C:\\None\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(u"C:\\Work\\", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Find(u"C:\\*"), (std::vector<std::string>{"Documents and Settings", "WINDOWS", "Work"}))
      << "a root lists no dots";
}

// A search keeps the names it found; each entry is described when it is handed out, so a
// file removed meanwhile is skipped and a file rewritten shows its new size.
TEST_F(FilesTest, FindDescribesEachEntryWhenItHandsItOut) {
  for (const char16_t* name : {u"C:\\Work\\a.ttf", u"C:\\Work\\b.ttf", u"C:\\Work\\c.ttf"}) WriteText(name, "12345");
  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileW(u"C:\\Work\\*.ttf", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(plat::ToUtf8(data.cFileName), "a.ttf");
  ASSERT_TRUE(DeleteFileW(u"C:\\Work\\b.ttf"));
  WriteText(u"C:\\Work\\c.ttf", "123456789");
  // A single call has to step over the deleted b.ttf and deliver c.ttf, with the 9 bytes it holds
  // now instead of the 5 it held when the search began.
  ASSERT_TRUE(FindNextFileW(search, &data));
  EXPECT_EQ(plat::ToUtf8(data.cFileName), "c.ttf");
  EXPECT_EQ(data.nFileSizeLow, 9u);
  EXPECT_FALSE(FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
}

TEST_F(FilesTest, EnvironmentVariablesUseTheSizeProtocolAndIgnoreCase) {
  char16_t buffer[16];
  EXPECT_EQ(GetEnvironmentVariableW(u"PATH", buffer, 16), 0u) << "a fresh world has none";
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

  // The value has 7 characters and needs 8 with the NUL. A buffer of 7 is therefore too small and
  // the call returns 8; a buffer of 8 fits and the call returns 7, the length without the NUL.
  ASSERT_TRUE(SetEnvironmentVariableW(u"Driver_Home", u"C:\\Work"));
  EXPECT_EQ(GetEnvironmentVariableW(u"DRIVER_HOME", buffer, 7), 8u) << "needed size with the NUL";
  EXPECT_EQ(GetEnvironmentVariableW(u"driver_home", nullptr, 0), 8u);
  EXPECT_EQ(GetEnvironmentVariableW(u"driver_home", buffer, 8), 7u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\Work");

  // A null value removes the variable, after which the look-up returns 0 as for one never set.
  EXPECT_TRUE(SetEnvironmentVariableW(u"DRIVER_HOME", nullptr));
  EXPECT_EQ(GetEnvironmentVariableW(u"Driver_Home", buffer, 16), 0u);
  // An equals sign may not be part of a name, nor may the name be empty.
  EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetEnvironmentVariableW(u"", u"x"));
}

TEST_F(FilesTest, TempPathTakesTmpThenTempThenTmpdirThenTheWindowsDirectory) {
  // The returned length excludes the NUL and is used to build the string, which holds as long as
  // the path fits in MAX_PATH.
  auto tempPath = [] {
    char16_t buffer[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, buffer);
    return plat::ToUtf8(std::u16string(buffer, length));
  };
  EXPECT_EQ(tempPath(), "C:\\Documents and Settings\\User\\Local Settings\\Temp\\") << "the user's, as Windows sets it";
  // Both variables are removed to reach the last fallback. They are then set from the weakest to
  // the strongest, TMPDIR, TEMP, TMP, so each new one must override those already present.
  SetEnvironmentVariableW(u"TMP", nullptr);
  SetEnvironmentVariableW(u"TEMP", nullptr);
  EXPECT_EQ(tempPath(), "C:\\WINDOWS\\");
  SetEnvironmentVariableW(u"TMPDIR", u"D:\\tmpdir");
  EXPECT_EQ(tempPath(), "D:\\tmpdir\\");
  // Slashes are converted, and the trailing one given here is not doubled.
  SetEnvironmentVariableW(u"TEMP", u"C:/Temp/");
  EXPECT_EQ(tempPath(), "C:\\Temp\\");
  SetEnvironmentVariableW(u"TMP", u"Work");
  EXPECT_EQ(tempPath(), "C:\\WINDOWS\\system32\\Work\\") << "relative to the current directory";

  char16_t small[4];
  // The path is 25 characters, 26 with the NUL. Sizes 4 and 25 are too small and return 26; size
  // 26 just fits and returns 25.
  EXPECT_EQ(GetTempPathW(4, small), 26u);
  char narrow[26];
  EXPECT_EQ(GetTempPathA(25, narrow), 26u);
  EXPECT_EQ(GetTempPathA(26, narrow), 25u);
  EXPECT_STREQ(narrow, "C:\\WINDOWS\\system32\\Work\\");
}

TEST_F(FilesTest, TempFileNamesAreUniqueAndCreated) {
  char16_t first[MAX_PATH];
  char16_t second[MAX_PATH];
  WriteText(u"C:\\Work\\PRN1.tmp", "taken");
  // Zero asks for a free number and creates the file. Only the first three letters of the prefix
  // are used, so PRNX yields PRN, and PRN1.tmp is already taken.
  UINT a = GetTempFileNameW(u"C:\\Work", u"PRNX", 0, first);
  // A trailing backslash on the directory is accepted. The first call's file now exists, so this
  // one must get another number.
  UINT b = GetTempFileNameW(u"C:\\Work\\", u"PRNX", 0, second);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, 2u) << "the taken number is skipped";
  EXPECT_EQ(plat::ToUtf8(first), "C:\\Work\\PRN2.tmp");
  EXPECT_EQ(GetFileAttributesW(first), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(second), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadText(u"C:\\Work\\PRN1.tmp"), "taken");

  // The given number is returned whole, but only its low 16 bits go into the name: 0x1ABCD becomes
  // ABCD.
  EXPECT_EQ(GetTempFileNameW(u"C:\\Work", u"~", 0x1ABCD, first), 0x1ABCDu);
  EXPECT_EQ(plat::ToUtf8(first), "C:\\Work\\~ABCD.tmp");
  EXPECT_EQ(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES) << "a given number creates nothing";

  EXPECT_EQ(GetTempFileNameW(u"C:\\Missing", u"x", 0, first), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // The directory is 253 characters. A backslash and "x1.tmp" bring it to 260, and the NUL makes
  // 261, one more than MAX_PATH. The directory does not exist either, so the error shows that
  // length is checked before existence.
  std::u16string longPath = u"C:\\" + std::u16string(250, u'd');
  EXPECT_EQ(GetTempFileNameW(longPath.c_str(), u"x", 0, first), 0u);
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

TEST_F(FilesTest, RuntimeCallsUseTheSameMapping) {
  // The result is an ordinary FILE, so the standard functions write and close it. Only opening
  // needs the path mapping.
  FILE* out = plat::fopen("c:\\WORK\\rt.bin", "wb+");
  ASSERT_NE(out, nullptr);
  std::fputs("runtime", out);
  std::fclose(out);
  EXPECT_EQ(ReadText(u"C:\\Work\\rt.bin"), "runtime");

  FILE* in = plat::_wfopen(u"C:/work/RT.BIN", u"rb");
  ASSERT_NE(in, nullptr);
  std::fclose(in);

  EXPECT_EQ(plat::fopen("C:\\Work", "rb"), nullptr) << "a directory is no file";
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(plat::fopen("C:\\Nowhere\\x", "wb"), nullptr);
  EXPECT_EQ(plat::fopen(nullptr, "rb"), nullptr);

  // Mode 6 asks for reading and writing, mode 0 only whether the name exists.
  EXPECT_EQ(plat::_access("c:\\work\\RT.bin", 6), 0);
  EXPECT_EQ(plat::_access("C:\\Work", 0), 0) << "directories exist too";
  EXPECT_EQ(plat::_access("C:\\Work\\none.bin", 0), -1);
  EXPECT_EQ(plat::_access("C:\\Work\\rt.bin", 1), -1) << "no execute mode on Windows";

  // Removing a directory is refused, so C:\Work is still there for the calls that follow.
  EXPECT_EQ(plat::remove("C:\\Work"), -1);
  EXPECT_EQ(plat::_wremove(u"C:\\WORK\\rt.bin"), 0);
  EXPECT_EQ(plat::remove("C:\\Work\\rt.bin"), -1);
  EXPECT_EQ(errno, ENOENT);
}

// A descriptor for an existing file is opened on the name as spelt first; any other
// spelling, a folder and a missing file answer as the full look-up does.
TEST_F(FilesTest, RuntimeDescriptorsOpenFilesInAnyCaseAndNeverAFolder) {
  WriteText(u"C:\\Work\\Data.bin", "data");
  struct Case {
    const char* path;
    const char* mode;
    // A positive value is the errno expected. With -1 the call must fail, but which error it sets
    // is left open.
    int error;  // 0: opens
  } cases[] = {
      {"C:\\Work\\Data.bin", "rb", 0},        {"c:\\WORK\\data.BIN", "rb+", 0},
      {"C:\\Work", "rb", EACCES},              {"C:\\Work", "rb+", EACCES},
      {"c:\\work", "rb", EACCES},              {"C:\\Work\\none.bin", "rb", ENOENT},
      {"C:\\Work\\Data.bin\\x", "rb", -1},   {"C:\\Work\\Data.bin", "xb", EINVAL},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so an error left by the previous one cannot satisfy the check.
    errno = 0;
    const int descriptor = plat::OpenDescriptor(c.path, c.mode);
    if (c.error == 0) {
      EXPECT_GE(descriptor, 0) << c.path << " " << c.mode;
      // The descriptor belongs to the caller, so each successful row closes its own.
      if (descriptor >= 0) close(descriptor);
      continue;
    }
    EXPECT_EQ(descriptor, -1) << c.path << " " << c.mode;
    if (c.error > 0) {
      EXPECT_EQ(errno, c.error) << c.path << " " << c.mode;
    }
  }
  // Opening with "rb+" must not truncate, and the refused "xb" must not replace the file, so the
  // content is unchanged after all rows.
  EXPECT_EQ(ReadText(u"C:\\Work\\Data.bin"), "data");
}

}  // namespace
