/*
 * Injects faults into the platform's file layer and checks what callers of the Win32 file
 * functions and of C streams then see: the result, the error code and the bytes left in the file.
 * FileFaults belongs to the current world and holds planned failures, a limit on free space and a
 * hook that runs before opens. Store and Contents use that same layer, so a case prepares its file
 * first, injects next, and lifts a space limit before it reads or stores again.
 */
#include "platform/files/FileFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/CRuntimeFiles.h"
#include "platform/files/Files.h"
#include "platform/files/HostFileIo.h"
#include "platform/system/Handles.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

using Kind = plat::FileFaults::Kind;

class FileFaultsTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The files of all the cases lie in this directory, so set-up fails at once if it cannot be
    // made.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
  }

  // Looked up at each call and not kept, because World::Reset puts fresh state in place.
  static plat::FileFaults& Faults() { return plat::Current<plat::FileFaults>(); }

  static HANDLE Open(DWORD disposition) {
    // Share mode 0 asks for exclusive use, so the cases close the handle before Contents opens the
    // file again.
    return CreateFileW(u"C:\\Work\\f.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  static std::string Contents() {
    FILE* in = plat::fopen("C:\\Work\\f.bin", "rb");
    // The marker tells a missing file from an empty one.
    if (in == nullptr) return "<missing>";
    std::string text;
    // The variable is an int so that a 0xFF byte is not taken for EOF.
    for (int c; (c = std::fgetc(in)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(in);
    return text;
  }

  static void Store(const std::string& text) {
    FILE* out = plat::fopen("C:\\Work\\f.bin", "wb");
    // An ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    // The bytes may leave the stream's buffer only at this close, so its result tells whether they
    // were stored.
    ASSERT_EQ(std::fclose(out), 0);
  }
};

// The hook before an open sees each C run-time open with its path and mode, before the
// file is opened: what it changes is what the open finds. Its own opens do not run it again,
// and once removed it sees nothing.
TEST_F(FileFaultsTest, TheHookBeforeAnOpenRunsFirstAndNotForItsOwnOpens) {
  Store("written");
  std::vector<std::string> seen;
  Faults().BeforeOpen([&](std::u16string_view path, std::string_view mode) {
    seen.push_back(std::string(path.begin(), path.end()) + " " + std::string(mode));
    // Store opens the file with "wb". If the hook ran for that open too, the mode would turn up in
    // the list checked below.
    if (mode == "rb") Store("changed");
  });
  EXPECT_EQ(Contents(), "changed");
  int64_t size = 0;
  // An open that yields a descriptor goes through the hook as well, with the mode "rb+", so the
  // file is not stored again.
  const int descriptor = plat::OpenDescriptor("C:\\Work\\f.bin", "rb+", &size);
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(plat::CloseOnHost(descriptor), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"C:\\Work\\f.bin rb", "C:\\Work\\f.bin rb+"}));
  // The hook refers to the local list, so it is removed before the list goes away.
  Faults().BeforeOpen(nullptr);
  EXPECT_EQ(Contents(), "changed");
  EXPECT_EQ(seen.size(), 2u);
}

// Each write of "abcdefgh" over "0123456789", at the start of the file.
TEST_F(FileFaultsTest, WriteFileReportsEachWriteFaultAsWindowsDoes) {
  // The error column counts only for rows whose result is FALSE; a successful write is not asked
  // for its last error.
  const struct {
    const char* fault;
    std::function<void()> inject;
    BOOL result;
    DWORD error;
    DWORD written;
    std::string after;
  } cases[] = {
      {"none", [] {}, TRUE, ERROR_SUCCESS, 8, "abcdefgh89"},
      {"failed write", [] { Faults().Fail(Kind::Write, 1); }, FALSE, ERROR_WRITE_FAULT, 0, "0123456789"},
      {"short write", [] { Faults().Fail(Kind::ShortWrite, 1); }, TRUE, ERROR_SUCCESS, 4, "abcd456789"},
      // Overwriting takes no space: a full disk still lets the file's own bytes change.
      {"full disk, in place", [] { Faults().SetFreeSpace(0); }, TRUE, ERROR_SUCCESS, 8, "abcdefgh89"},
  };
  for (const auto& c : cases) {
    Store("0123456789");
    HANDLE file = Open(OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Injected after Store and Open, since Store writes through the same layer and would use up
    // the planned fault.
    c.inject();
    SetLastError(ERROR_SUCCESS);
    // Starts at 99 so that a failed write must be seen to set the count to 0.
    DWORD written = 99;
    EXPECT_EQ(WriteFile(file, "abcdefgh", 8, &written, nullptr), c.result) << c.fault;
    if (!c.result) {
      EXPECT_EQ(GetLastError(), c.error) << c.fault;
    }
    EXPECT_EQ(written, c.written) << c.fault;
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(Contents(), c.after) << c.fault;
    // A planned write fault is used up by the one write, but a space limit stays until it is
    // lifted.
    Faults().SetFreeSpace(std::nullopt);
  }
}

TEST_F(FileFaultsTest, AFullDiskTakesWhatFitsAndRefusesEveryLaterGrowth) {
  Store("0123");
  HANDLE file = Open(OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  Faults().SetFreeSpace(3);
  DWORD written = 0;
  // From offset 2 of a four-byte file, "ab" replaces "23" and needs no space. "cde" uses up the
  // three free bytes, and "fgh" is refused.
  ASSERT_NE(SetFilePointer(file, 2, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  // The call reports failure although five bytes went in, and those five stay in the file.
  EXPECT_FALSE(WriteFile(file, "abcdefgh", 8, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 5u) << "two bytes in place and the three the disk still held";
  EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_TRUE(WriteFile(file, "", 0, &written, nullptr)) << "a write of nothing needs no space";
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(Contents(), "01abcde");
}

TEST_F(FileFaultsTest, TheNthCallFailsAndTheOthersSucceed) {
  HANDLE file = Open(CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The last argument lets two calls pass before the one failure: "a" and "b" go in, "c" fails,
  // and "d" goes in again.
  Faults().Fail(Kind::Write, 1, 2);
  EXPECT_TRUE(Faults().Pending(Kind::Write));
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "a", 1, &written, nullptr));
  EXPECT_TRUE(WriteFile(file, "", 0, &written, nullptr)) << "a write of nothing is no call";
  EXPECT_TRUE(WriteFile(file, "b", 1, &written, nullptr));
  EXPECT_FALSE(WriteFile(file, "c", 1, &written, nullptr));
  // The plan is spent once its failure has happened.
  EXPECT_FALSE(Faults().Pending(Kind::Write));
  EXPECT_TRUE(WriteFile(file, "d", 1, &written, nullptr));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(Contents(), "abd");

  // None of these failures is used, so it is the reset that must clear them.
  Faults().Fail(Kind::Write, 5);
  plat::World::Reset();
  EXPECT_FALSE(plat::Current<plat::FileFaults>().Pending(Kind::Write)) << "a fresh world injects nothing";
}

TEST_F(FileFaultsTest, AFailedCloseIsReportedAndTheHandleIsGoneAllTheSame) {
  HANDLE file = Open(CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  Faults().Fail(Kind::Close, 1);
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
  // The second close finds no such handle: the failed one had already given it up, so a caller
  // must not try again.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The C run-time's streams buffer: a failed write shows when the buffer goes out, in
// fflush, fclose or whatever call writes it, with the stream's error flag and errno.
TEST_F(FileFaultsTest, StreamsReportWriteAndCloseFaultsAsTheCRuntimeDoes) {
  // A row names the step at which its fault shows. The short write stores half of the four bytes,
  // and the full disk stores the one byte that fits.
  const struct {
    const char* fault;
    std::function<void()> inject;
    int flushError;  // 0: the flush succeeds
    int closeError;
    std::string after;
  } cases[] = {
      {"none", [] {}, 0, 0, "0123abcd"},
      {"failed write", [] { Faults().Fail(Kind::Write, 1); }, EIO, 0, "0123"},
      {"short write", [] { Faults().Fail(Kind::ShortWrite, 1); }, ENOSPC, 0, "0123ab"},
      {"full disk", [] { Faults().SetFreeSpace(1); }, ENOSPC, 0, "0123a"},
      {"failed close", [] { Faults().Fail(Kind::Close, 1); }, 0, EIO, "0123abcd"},
  };
  for (const auto& c : cases) {
    Store("0123");
    // Append mode puts the new bytes after "0123", so each of them needs free space.
    FILE* stream = plat::fopen("C:\\Work\\f.bin", "ab");
    ASSERT_NE(stream, nullptr);
    c.inject();
    EXPECT_EQ(std::fwrite("abcd", 1, 4, stream), 4u) << c.fault << ": the bytes go into the buffer";
    // Cleared first, since a successful call need not reset errno and an old value could pass for
    // the new one.
    errno = 0;
    EXPECT_EQ(std::fflush(stream), c.flushError == 0 ? 0 : EOF) << c.fault;
    EXPECT_EQ(std::ferror(stream) != 0, c.flushError != 0) << c.fault;
    if (c.flushError != 0) {
      EXPECT_EQ(errno, c.flushError) << c.fault;
    }
    errno = 0;
    // A failure already reported by the flush is not reported again: the close returns EOF only
    // for a fault of its own.
    EXPECT_EQ(std::fclose(stream), c.closeError == 0 ? 0 : EOF) << c.fault;
    if (c.closeError != 0) {
      EXPECT_EQ(errno, c.closeError) << c.fault;
    }
    Faults().SetFreeSpace(std::nullopt);
    EXPECT_EQ(Contents(), c.after) << c.fault;
  }
}

TEST_F(FileFaultsTest, StreamsReadWriteAndPositionLikeHostStreams) {
  FILE* stream = plat::fopen("C:\\Work\\f.bin", "wb+");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(std::fwrite("hello world", 1, 11, stream), 11u);
  EXPECT_EQ(std::ftell(stream), 11);
  // C requires a seek or flush between writing and reading on the same stream, and the seek back
  // to 0 below serves the turn from reading to writing.
  EXPECT_EQ(std::fseek(stream, 6, SEEK_SET), 0);
  char word[6] = {};
  EXPECT_EQ(std::fread(word, 1, 5, stream), 5u);
  EXPECT_STREQ(word, "world");
  EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
  EXPECT_EQ(std::fputs("J", stream), 1);
  EXPECT_EQ(std::fclose(stream), 0);
  // Only the first byte is replaced; writing in the middle of a file does not cut it short.
  EXPECT_EQ(Contents(), "Jello world");
  EXPECT_EQ(plat::fopen("C:\\Work\\f.bin", "q"), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(plat::fopen("C:\\Work\\f.bin", "wx"), nullptr) << "an exclusive create finds the file";
  EXPECT_EQ(errno, EEXIST);
}

TEST_F(FileFaultsTest, MoveFileExReplacesOnlyWhenAskedAndAFailedRenameChangesNothing) {
  Store("new");
  // Makes an empty target, closed again before the moves, so that it exists but is not in use.
  HANDLE old = CreateFileW(u"C:\\Work\\old.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(old, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(old));
  EXPECT_FALSE(MoveFileExW(u"C:\\Work\\f.bin", u"C:\\Work\\old.bin", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Injected after the refused move, with replacing now allowed, so the planned fault is the one
  // reason for the next failure.
  Faults().Fail(Kind::Rename, 1);
  EXPECT_FALSE(MoveFileExA("C:\\Work\\f.bin", "C:\\Work\\old.bin", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Contents(), "new");
  // The same call as before succeeds once the fault is spent; the source name is gone and the
  // target remains.
  EXPECT_TRUE(MoveFileExA("C:\\Work\\f.bin", "C:\\Work\\old.bin", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Contents(), "<missing>");
  EXPECT_EQ(GetFileAttributesW(u"C:\\Work\\old.bin"), FILE_ATTRIBUTE_NORMAL);
  // The source moved away in the step before, so there is nothing left to move.
  EXPECT_FALSE(MoveFileExW(u"C:\\Work\\f.bin", u"C:\\Work\\x.bin", 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A copy that fails, at its rename or because the disk fills half-way, tells why and
// leaves the target as it was, with no part copy beside it.
TEST_F(FileFaultsTest, AFailedCopyLeavesTheTargetAsItWasAndTellsWhy) {
  const struct {
    const char* name;
    std::function<void()> fault;
    DWORD error;
  } cases[] = {
      {"a failed rename", [] { Faults().Fail(Kind::Rename, 1); }, ERROR_ACCESS_DENIED},
      {"a disk that fills", [] { Faults().SetFreeSpace(3); }, ERROR_DISK_FULL},
  };
  for (const auto& c : cases) {
    Store("source");
    ASSERT_TRUE(CopyFileW(u"C:\\Work\\f.bin", u"C:\\Work\\target.bin", FALSE)) << c.name;
    // The source now differs from the target, so a copy that got through would show in the
    // target's text.
    Store("changed");
    // Comes after Store, which would otherwise meet the limit itself. With three bytes free, the
    // seven of "changed" do not fit.
    c.fault();
    EXPECT_FALSE(CopyFileW(u"C:\\Work\\f.bin", u"C:\\Work\\target.bin", FALSE)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    // Lifted before the next round, whose Store and first copy need space.
    Faults().SetFreeSpace(std::nullopt);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(u"C:\\Work\\*", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileW has already delivered one entry, so the count starts at 1.
    int entries = 1;
    while (FindNextFileW(search, &found)) ++entries;
    FindClose(search);
    EXPECT_EQ(entries, 4) << c.name << ": . .. f.bin target.bin: nothing else is left behind";
    FILE* in = plat::fopen("C:\\Work\\target.bin", "rb");
    ASSERT_NE(in, nullptr);
    char text[8] = {};
    // Asks for up to seven bytes, so the seven of "changed" would be told from the six of "source"
    // by the count alone.
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, in), 6u) << c.name;
    std::fclose(in);
    EXPECT_STREQ(text, "source") << c.name;
  }
}

}  // namespace
