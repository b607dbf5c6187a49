// The journal of a start to be undone (machine.set-aside), byte for byte: what the writers
// write, what the reader takes, and what it takes for no journal of this program.
#include "platform/spooler/SetAsideRecord.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/HostFiles.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using plat::SetAsideRecord;
using Made = SetAsideRecord::Made;

std::optional<SetAsideRecord::Journal> Parsed(const std::string& text, const fs::path& directory) {
  return SetAsideRecord::Parse({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, directory);
}

const SetAsideRecord::Tie kTie{"0123456789abcdef", 2049, 131074};
const std::string kTiedHead = "z410 set-aside journal 2\nrun 0123456789abcdef\ndirectory 2049 131074\n";

// Each kind of line, as the writers write it and the reader reads it back: a set-aside's
// journal and a new machine's (no folder line), with entries made in the directory, inside
// its store and as an output's temporary; and the journals older builds wrote (no tie), read
// as before.
TEST(SetAsideRecordTest, TheWritersWriteWhatTheReaderReadsBack) {
  const fs::path directory = ::test::FreshTestFolder("set-aside-record");
  const struct {
    const char* name;
    SetAsideRecord::Journal journal;
    std::string bytes;
  } cases[] = {
      {"a set-aside",
       {kTie,
        directory / "former-2",
        {"machine.state", "a%b\nc d"},
        {{"files"}, {"jobs"}, {"jobs/Office 2.prn.new-a1B2c3", "Office 2.prn"},
         {"files/0000000000000001-00000002-00000003.new"}},
        true},
       kTiedHead +
           "folder former-2\nmove machine.state\nmove a%25b%0Ac%20d\nmake files\nmake jobs\n"
           "make jobs/Office%202.prn.new-a1B2c3 for Office%202.prn\n"
           "make files/0000000000000001-00000002-00000003.new\nmade removed\n"},
      {"a new machine's start", {kTie, {}, {}, {{"machine.state"}, {"jobs/x%\n.new-0", "x%\n"}}, false},
       kTiedHead + "make machine.state\nmake jobs/x%25%0A.new-0 for x%25%0A\n"},
      {"a new machine's start just begun", {kTie, {}, {}, {}, false}, kTiedHead},
      {"an older build's set-aside", {std::nullopt, directory / "former-1", {"jobs", "a b"}, {{"files"}, {"jobs"}}, false},
       "z410 set-aside journal 1\nfolder former-1\nmove jobs\nmove a b\nmake files\nmake jobs\n"},
      {"an older build's new machine", {std::nullopt, {}, {}, {{"jobs"}, {"jobs/a b.prn.new-x"}}, false},
       "z410 set-aside journal 1\nmake jobs\nmake jobs/a b.prn.new-x\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> encoded = SetAsideRecord::Encode(c.journal);
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), c.bytes);
    EXPECT_EQ(Parsed(c.bytes, directory), c.journal);
    if (!c.journal.tie) continue;
    ASSERT_EQ(SetAsideRecord::Begin(directory, *c.journal.tie, c.journal.folder), 0);
    ASSERT_EQ(SetAsideRecord::AddMoves(directory, c.journal.moved), 0);
    ASSERT_EQ(SetAsideRecord::AddMade(directory, c.journal.made), 0);
    if (c.journal.madeRemoved) {
      ASSERT_EQ(SetAsideRecord::AddMadeRemoved(directory), 0);
    }
    EXPECT_EQ(::test::ReadHostFileText(SetAsideRecord::File(directory)), c.bytes);
    const SetAsideRecord::Reading reading = SetAsideRecord::Read(directory);
    EXPECT_EQ(reading.found, SetAsideRecord::Found::Journal);
    EXPECT_EQ(reading.journal, c.journal);
    EXPECT_EQ(SetAsideRecord::Begin(directory, *c.journal.tie, {}), EEXIST) << "never over an entry";
    SetAsideRecord::Remove(directory);
  }
  struct stat info {};
  ASSERT_EQ(::stat(directory.c_str(), &info), 0);
  EXPECT_EQ(SetAsideRecord::TieOf(directory, kTie.run),
            (SetAsideRecord::Tie{kTie.run, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)}));
  fs::remove_all(directory);
}

// A last line cut short tells of a step not begun, and a head cut short a journal of nothing
// tied to nothing; a line the reader does not know, a move without a folder, a name that is
// not one entry of the directory or of a folder in it, a temporary without its folder, a
// space written as it is in a tied journal, or a tie that is not written as the writer
// writes it makes the file no journal, which is left alone.
TEST(SetAsideRecordTest, ALineCutShortCountsForNothingAndAStrangeLineMakesNoJournal) {
  const fs::path directory = "/state";
  const std::string head = "z410 set-aside journal 1\n";
  EXPECT_EQ(Parsed(head + "make jobs\nmake jobs/x.new-", directory),
            (SetAsideRecord::Journal{std::nullopt, {}, {}, {{"jobs"}}, false}));
  EXPECT_EQ(Parsed(kTiedHead + "make jobs\nmake jobs/x.new-", directory),
            (SetAsideRecord::Journal{kTie, {}, {}, {{"jobs"}}, false}));
  for (const std::string& cut : {std::string(), std::string("z410 set-as"), std::string("z410 set-aside journal 2\n"),
                                 std::string("z410 set-aside journal 2\nrun 0123456789abcdef\ndirectory 20")}) {
    EXPECT_EQ(Parsed(cut, directory), SetAsideRecord::Journal{}) << cut;
  }
  for (const std::string& strange : std::vector<std::string>{
           head + "move jobs\n", head + "make jobs/../x\n", head + "make a/b/c\n", head + "make /x\n",
           head + "make jobs/\n", head + "make .\n", head + "make a%41\n", head + "made\n",
           head + "make jobs\nfolder former-1\n", head + "make a%20b\n", "notes\n",
           "z410 set-aside journal 2\nrun 0123456789ABCDEF\ndirectory 1 2\n",
           "z410 set-aside journal 2\nrun 0123\ndirectory 1 2\n",
           "z410 set-aside journal 2\nrun 0123456789abcdef\ndirectory 01 2\n",
           "z410 set-aside journal 2\nrun 0123456789abcdef\ndirectory 1\n",
           "z410 set-aside journal 2\nrun 0123456789abcdef\ndirectory 1 2 3\n",
           "z410 set-aside journal 2\nrun 0123456789abcdef\nfolder former-1\n",
           "z410 set-aside journal 2\nrunning\n", kTiedHead + "make a b\n", kTiedHead + "make jobs for x\n",
           kTiedHead + "make jobs/x for a/b\n", kTiedHead + "make jobs/x for\n", kTiedHead + "make jobs/x from y\n",
           kTiedHead + "move a\n", "z410 set-aside journal 3\n"}) {
    EXPECT_EQ(Parsed(strange, directory), std::nullopt) << strange;
  }
}

// A journal that cannot be written whole (a full disk, a file size limit) is never made
// visible, and lines that cannot all be added are taken away: the journal reads as it did.
TEST(SetAsideRecordTest, AJournalThatCannotBeWrittenWholeLeavesNothingToMisread) {
  const fs::path directory = ::test::FreshTestFolder("set-aside-record-full");
  const auto withFileSizeLimit = [](rlim_t bytes, const auto& write) {
    const auto before = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{bytes, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int written = write();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, before);
    return written;
  };
  EXPECT_EQ(withFileSizeLimit(20, [&] { return SetAsideRecord::Begin(directory, kTie, directory / "former-1"); }),
            EFBIG);
  EXPECT_FALSE(fs::exists(fs::symlink_status(SetAsideRecord::File(directory))));
  EXPECT_TRUE(fs::is_empty(directory));

  ASSERT_EQ(SetAsideRecord::Begin(directory, kTie, {}), 0);
  const std::string begun = ::test::ReadHostFileText(SetAsideRecord::File(directory));
  const std::vector<Made> made = {{"machine.state"}, {"files"}, {"jobs"}, {"pictures"}};
  EXPECT_EQ(withFileSizeLimit(begun.size() + 30, [&] { return SetAsideRecord::AddMade(directory, made); }), EFBIG);
  EXPECT_EQ(::test::ReadHostFileText(SetAsideRecord::File(directory)), begun);
  ASSERT_EQ(SetAsideRecord::AddMadeRemoved(directory), 0);
  EXPECT_EQ(SetAsideRecord::Read(directory).journal, (SetAsideRecord::Journal{kTie, {}, {}, {}, true}));
  fs::remove_all(directory);
}

}  // namespace
