#include "platform/files/FolderIndex.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/files/CRuntimeFiles.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/files/FoldedNameHashes.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "support/WorldTest.h"

namespace {

namespace fs = std::filesystem;

class FolderIndexTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Spool", nullptr));
    folder_ = plat::Current<plat::FileSystem>().SandboxRoot() / "C" / "Spool";
  }

  // The Windows error of a creation, ERROR_SUCCESS when it made a new file.
  static DWORD CreateNew(const char16_t* path) { return Outcome(path, CREATE_NEW); }
  static DWORD OpenExisting(const char16_t* path) { return Outcome(path, OPEN_EXISTING); }

  static DWORD Outcome(const char16_t* path, DWORD disposition) {
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);
    return ERROR_SUCCESS;
  }

  static DWORD Closed(FILE* file) {
    if (file == nullptr) return ERROR_FILE_NOT_FOUND;
    std::fclose(file);
    return ERROR_SUCCESS;
  }

  // Gives the folder a modification time long past, as a change made by someone else
  // some time ago leaves it.
  void AgeFolder() const {
    const timespec past[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder_.c_str(), past, 0), 0);
  }

  static std::u16string InSpool(const std::string& file) { return u"C:\\Spool\\" + plat::FromUtf8(file); }

  static std::string ToUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

  fs::path folder_;
};

TEST_F(FolderIndexTest, EveryChangeThroughTheFileCallsIsSeenAtOnceWithoutRegardToCase) {
  struct Step {
    const char* what;
    DWORD (*check)();
    DWORD expected;
  } steps[] = {
      {"create", [] { return CreateNew(u"C:\\Spool\\Page1.PG"); }, ERROR_SUCCESS},
      {"create again in other case", [] { return CreateNew(u"C:\\SPOOL\\page1.pg"); }, ERROR_FILE_EXISTS},
      {"open in other case", [] { return OpenExisting(u"c:\\spool\\PAGE1.pg"); }, ERROR_SUCCESS},
      {"rename", [] { return MoveFileExW(u"C:\\Spool\\page1.PG", u"C:\\Spool\\Page2.pg", 0) ? ERROR_SUCCESS : GetLastError(); },
       ERROR_SUCCESS},
      {"old name gone", [] { return OpenExisting(u"C:\\Spool\\PAGE1.PG"); }, ERROR_FILE_NOT_FOUND},
      {"new name there", [] { return CreateNew(u"C:\\Spool\\PAGE2.PG"); }, ERROR_FILE_EXISTS},
      {"copy", [] { return CopyFileW(u"C:\\Spool\\page2.pg", u"C:\\Spool\\Copy.pg", TRUE) ? ERROR_SUCCESS : GetLastError(); },
       ERROR_SUCCESS},
      {"copy there", [] { return CreateNew(u"C:\\Spool\\COPY.PG"); }, ERROR_FILE_EXISTS},
      {"delete", [] { return DeleteFileW(u"C:\\Spool\\PAGE2.PG") ? ERROR_SUCCESS : GetLastError(); }, ERROR_SUCCESS},
      {"deleted name free", [] { return CreateNew(u"C:\\Spool\\page2.pg"); }, ERROR_SUCCESS},
      {"run-time create", [] { return Closed(plat::fopen("C:\\Spool\\Runtime.bin", "wb")); }, ERROR_SUCCESS},
      {"run-time file there", [] { return CreateNew(u"C:\\Spool\\RUNTIME.BIN"); }, ERROR_FILE_EXISTS},
      {"run-time remove", [] { return plat::remove("C:\\Spool\\runtime.BIN") == 0 ? ERROR_SUCCESS : DWORD{1}; },
       ERROR_SUCCESS},
      {"removed name free", [] { return CreateNew(u"C:\\Spool\\Runtime.bin"); }, ERROR_SUCCESS},
      {"folder", [] { return CreateDirectoryW(u"C:\\Spool\\Sub", nullptr) ? ERROR_SUCCESS : GetLastError(); },
       ERROR_SUCCESS},
      {"folder again", [] { return CreateDirectoryW(u"C:\\SPOOL\\SUB", nullptr) ? ERROR_SUCCESS : GetLastError(); },
       ERROR_ALREADY_EXISTS},
      {"file in folder", [] { return CreateNew(u"C:\\spool\\sub\\Inner.txt"); }, ERROR_SUCCESS},
      {"file in folder gone", [] { return DeleteFileW(u"C:\\Spool\\Sub\\INNER.TXT") ? ERROR_SUCCESS : GetLastError(); },
       ERROR_SUCCESS},
      {"remove folder", [] { return RemoveDirectoryW(u"c:\\spool\\sub") ? ERROR_SUCCESS : GetLastError(); },
       ERROR_SUCCESS},
      {"no folder", [] { return CreateNew(u"C:\\Spool\\SUB\\Inner.txt"); }, ERROR_PATH_NOT_FOUND},
  };
  for (const Step& step : steps) EXPECT_EQ(step.check(), step.expected) << step.what;
  // Each name made once, in the case it was first given.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"Copy.pg", "Runtime.bin", "page2.pg"}));
}

TEST_F(FolderIndexTest, EntriesMadeAndRemovedOnTheHostBehindTheFileCallsAreSeen) {
  ASSERT_EQ(CreateNew(u"C:\\Spool\\Known.dat"), ERROR_SUCCESS);
  AgeFolder();
  ASSERT_EQ(OpenExisting(u"C:\\Spool\\known.DAT"), ERROR_SUCCESS);
  std::ofstream(folder_ / "Host Made.DAT") << "host";
  EXPECT_EQ(CreateNew(u"C:\\Spool\\host made.dat"), ERROR_FILE_EXISTS);
  EXPECT_EQ(OpenExisting(u"C:\\SPOOL\\HOST MADE.DAT"), ERROR_SUCCESS);

  // A name the index still lists but the host no longer holds is not found, whenever
  // it went.
  ASSERT_TRUE(fs::remove(folder_ / "Host Made.DAT"));
  EXPECT_EQ(OpenExisting(u"C:\\Spool\\HOST MADE.dat"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CreateNew(u"C:\\Spool\\host made.dat"), ERROR_SUCCESS);
  EXPECT_TRUE(fs::exists(folder_ / "host made.dat"));
}

// A change from outside made just before one of the layer's own is not hidden by it: the
// layer takes the folder's new stamp only when the index held the stamp from before.
TEST_F(FolderIndexTest, AHostChangeJustBeforeTheLayersOwnIsSeen) {
  ASSERT_EQ(CreateNew(u"C:\\Spool\\Known.dat"), ERROR_SUCCESS);
  ASSERT_EQ(OpenExisting(u"C:\\Spool\\KNOWN.DAT"), ERROR_SUCCESS);  // the folder is read
  std::ofstream(folder_ / "Host Made.dat") << "host";
  AgeFolder();  // the host's change moves the stamp even within the clock tick of the layer's
  // A name spelt as on the host is found without the index: only the removal tells it.
  ASSERT_TRUE(DeleteFileW(u"C:\\Spool\\Known.dat"));
  EXPECT_EQ(OpenExisting(u"C:\\Spool\\HOST MADE.DAT"), ERROR_SUCCESS);
  EXPECT_EQ(CreateNew(u"C:\\Spool\\host made.DAT"), ERROR_FILE_EXISTS);
}

// Every call of the layer that makes, renames or removes a file keeps the folder's index
// current: a folder of many files is read once, however many files are made, copied
// over, moved, found in another case and removed in it afterwards.
TEST_F(FolderIndexTest, TheLayersOwnChangesNeverMakeTheFolderBeReadAgain) {
  auto& files = plat::Current<plat::FileSystem>();
  for (int i = 0; i < 300; ++i) std::ofstream(folder_ / ("Held " + std::to_string(i) + ".dat")) << i;
  ASSERT_EQ(CreateNew(u"C:\\Spool\\Source.pg"), ERROR_SUCCESS);
  const uint64_t before = files.Folders().Reads();
  struct Step {
    const char* what;
    bool (*run)(const std::string& file);
  } steps[] = {
      {"temporary name", [](const std::string&) {
         WCHAR name[MAX_PATH] = {};
         return GetTempFileNameW(u"C:\\Spool", u"cpg", 0, name) != 0;
       }},
      {"create", [](const std::string& file) { return CreateNew(InSpool(file).c_str()) == ERROR_SUCCESS; }},
      {"copy over", [](const std::string& file) {
         return CopyFileW(u"C:\\Spool\\Source.pg", InSpool(file).c_str(), FALSE) != FALSE;
       }},
      {"move away and back in other case", [](const std::string& file) {
         return MoveFileExW(InSpool(file).c_str(), InSpool(file + ".moved").c_str(), 0) != FALSE &&
                MoveFileExW(InSpool(ToUpper(file + ".moved")).c_str(), InSpool(file).c_str(), 0) != FALSE;
       }},
      {"run-time create", [](const std::string& file) {
         return Closed(plat::fopen(plat::ToUtf8(InSpool(file + ".rt")).c_str(), "wb")) == ERROR_SUCCESS;
       }},
      {"open in other case", [](const std::string& file) {
         return OpenExisting(InSpool(ToUpper(file)).c_str()) == ERROR_SUCCESS;
       }},
      {"run-time remove in other case", [](const std::string& file) {
         return plat::remove(plat::ToUtf8(InSpool(ToUpper(file + ".rt"))).c_str()) == 0;
       }},
      {"delete in other case", [](const std::string& file) {
         return DeleteFileW(InSpool(ToUpper(file)).c_str()) != FALSE;
       }},
  };
  for (int round = 0; round < 50; ++round) {
    const std::string file = "Page " + std::to_string(round) + ".pg";
    for (const Step& step : steps) ASSERT_TRUE(step.run(file)) << step.what << " " << round;
  }
  EXPECT_LE(files.Folders().Reads() - before, 1u);
}

TEST_F(FolderIndexTest, KeepsEverySpellingOfANameAndForgetsFoldersItNoLongerHolds) {
  plat::FolderIndex index;
  std::ofstream(folder_ / "alpha") << "a";
  std::ofstream(folder_ / "ALPHA") << "A";
  plat::FolderIndex::Change(index, folder_ / "unknown").Removed(folder_ / "unknown");  // a folder never read
  const std::optional<std::string> first = index.Find(folder_, u"Alpha");
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(*first == "alpha" || *first == "ALPHA");

  {
    plat::FolderIndex::Change change(index, folder_ / *first);
    ASSERT_TRUE(fs::remove(folder_ / *first));
    change.Removed(folder_ / *first);
  }
  EXPECT_EQ(index.Find(folder_, u"aLPHA"), *first == "alpha" ? "ALPHA" : "alpha");

  // More folders than it keeps: each still answers from its own entries.
  for (int i = 0; i < 12; ++i) {
    const fs::path other = folder_ / ("Folder" + std::to_string(i));
    fs::create_directory(other);
    std::ofstream(other / ("Entry" + std::to_string(i))) << i;
  }
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(index.Find(folder_ / ("Folder" + std::to_string(i)), plat::FromUtf8("ENTRY" + std::to_string(i))),
              "Entry" + std::to_string(i));
  }
  // A folder removed (and made again, empty) holds nothing of what it held.
  const fs::path gone = folder_ / "Folder3";
  {
    plat::FolderIndex::Change change(index, gone);
    fs::remove_all(gone);
    change.Removed(gone);
  }
  fs::create_directory(gone);
  EXPECT_EQ(index.Find(gone, u"entry3"), std::nullopt);
  EXPECT_EQ(index.Find(folder_ / "Missing", u"x"), std::nullopt);
}

TEST_F(FolderIndexTest, ASpellingFoundIsKeptUntilTheLayerRemovesItAndAnotherSpellingIsMade) {
  // A program that names a file in another case than the one it was made in.
  ASSERT_EQ(CreateNew(u"C:\\Spool\\Made.TXT"), ERROR_SUCCESS);
  EXPECT_EQ(OpenExisting(u"C:\\Spool\\MADE.txt"), ERROR_SUCCESS);
  EXPECT_EQ(OpenExisting(u"c:\\spool\\made.TXT"), ERROR_SUCCESS);
  ASSERT_TRUE(DeleteFileW(u"C:\\Spool\\made.txt"));
  ASSERT_EQ(CreateNew(u"C:\\Spool\\MADE.TXT"), ERROR_SUCCESS);
  EXPECT_EQ(OpenExisting(u"C:\\Spool\\Made.TXT"), ERROR_SUCCESS);
  EXPECT_EQ(CreateNew(u"C:\\Spool\\made.txt"), ERROR_FILE_EXISTS);
  ASSERT_TRUE(fs::exists(folder_ / "MADE.TXT"));
  EXPECT_FALSE(fs::exists(folder_ / "Made.TXT"));

  // The spelling kept answers without the folder being read: a change of case on the
  // host that leaves the folder's stamp as it was is not seen until the layer's own
  // removal of the name.
  plat::FolderIndex index;
  AgeFolder();
  ASSERT_EQ(index.Find(folder_, u"Made.Txt"), "MADE.TXT");
  fs::rename(folder_ / "MADE.TXT", folder_ / "Made.Txt");
  AgeFolder();
  EXPECT_EQ(index.Find(folder_, u"made.txt"), "MADE.TXT");
  {
    plat::FolderIndex::Change change(index, folder_ / "Made.Txt");
    fs::rename(folder_ / "Made.Txt", folder_ / "mADE.tXT");
    change.Removed(folder_ / "Made.Txt");
    change.Added(folder_ / "mADE.tXT");
  }
  EXPECT_EQ(index.Find(folder_, u"made.txt"), "mADE.tXT");
}

TEST_F(FolderIndexTest, ANameSharingTheHashOfAnEntryIsNotTakenForIt) {
  // Two names whose folded forms share a hash (the first such pair among "N0", "N1", ...;
  // another hash function needs another pair).
  ASSERT_EQ(plat::FoldedNameHashes::Of(u"N92561"), plat::FoldedNameHashes::Of(u"N129429"));
  std::ofstream(folder_ / "N92561") << "held";
  plat::FolderIndex index;
  EXPECT_EQ(index.Find(folder_, u"n129429"), std::nullopt);
  EXPECT_EQ(index.Find(folder_, u"n92561"), "N92561");
  EXPECT_EQ(index.Find(folder_, u"n129429"), std::nullopt);  // nor for the spelling kept
  EXPECT_EQ(index.Find(folder_, u"n92561"), "N92561");
}

TEST_F(FolderIndexTest, RenamingAFileToAnotherCaseOfItsNameKeepsItAndGivesItTheNewCase) {
  ASSERT_EQ(CreateNew(u"C:\\Spool\\Case.txt"), ERROR_SUCCESS);
  for (const DWORD flags : {DWORD{0}, DWORD{MOVEFILE_REPLACE_EXISTING}}) {
    const char16_t* from = flags == 0 ? u"C:\\Spool\\case.TXT" : u"C:\\Spool\\CASE.TXT";
    const char16_t* to = flags == 0 ? u"C:\\Spool\\CASE.TXT" : u"C:\\Spool\\Case.Txt";
    EXPECT_TRUE(MoveFileExW(from, to, flags)) << flags;
    EXPECT_EQ(OpenExisting(u"C:\\Spool\\case.txt"), ERROR_SUCCESS) << flags;
    EXPECT_EQ(CreateNew(u"C:\\Spool\\case.txt"), ERROR_FILE_EXISTS) << flags;
  }
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"Case.Txt"}));
}

}  // namespace
