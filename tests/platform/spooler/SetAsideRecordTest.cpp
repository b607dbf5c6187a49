// The journal of a start to be undone (machine.set-aside), byte for byte: what the writers
// write, what the reader takes, and what it takes for no journal of this program.
#include "platform/spooler/SetAsideRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/HostFiles.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using plat::SetAsideRecord;

std::optional<SetAsideRecord::Journal> Parsed(const std::string& text, const fs::path& directory) {
  return SetAsideRecord::Parse({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, directory);
}

// A set-aside's journal and a new machine's (no folder line), with entries made in the
// directory and inside a folder of it, as the writers write them, and read back the same;
// the journals older builds wrote read as before.
TEST(SetAsideRecordTest, TheWritersWriteWhatTheReaderReadsBack) {
  const fs::path directory = ::test::FreshTestFolder("set-aside-record");
  const struct {
    const char* name;
    SetAsideRecord::Journal journal;
    std::string bytes;
  } cases[] = {
      {"a set-aside",
       {directory / "former-2", {"machine.state", "a%b\nc"}, {"files", "jobs", "jobs/Office.prn.new-a1B2c3"}, true},
       "z410 set-aside journal 1\nfolder former-2\nmove machine.state\nmove a%25b%0Ac\nmake files\nmake jobs\n"
       "make jobs/Office.prn.new-a1B2c3\nmade removed\n"},
      {"a new machine's start", {{}, {}, {"machine.state", "jobs", "jobs/x%\n.new-000000"}, false},
       "z410 set-aside journal 1\nmake machine.state\nmake jobs\nmake jobs/x%25%0A.new-000000\n"},
      {"a new machine's start just begun", {}, "z410 set-aside journal 1\n"},
      {"an older build's set-aside", {directory / "former-1", {"jobs"}, {"files", "jobs"}, false},
       "z410 set-aside journal 1\nfolder former-1\nmove jobs\nmake files\nmake jobs\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> encoded = SetAsideRecord::Encode(c.journal);
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), c.bytes);
    EXPECT_EQ(Parsed(c.bytes, directory), c.journal);
    ASSERT_EQ(SetAsideRecord::Begin(directory, c.journal.folder), 0);
    ASSERT_EQ(SetAsideRecord::AddMoves(directory, c.journal.moved), 0);
    ASSERT_EQ(SetAsideRecord::AddMade(directory, c.journal.made), 0);
    if (c.journal.madeRemoved) {
      ASSERT_EQ(SetAsideRecord::AddMadeRemoved(directory), 0);
    }
    EXPECT_EQ(::test::ReadHostFileText(SetAsideRecord::File(directory)), c.bytes);
    const SetAsideRecord::Reading reading = SetAsideRecord::Read(directory);
    EXPECT_EQ(reading.found, SetAsideRecord::Found::Journal);
    EXPECT_EQ(reading.journal, c.journal);
    SetAsideRecord::Remove(directory);
  }
  fs::remove_all(directory);
}

// A last line cut short tells of a step not begun; a line the reader does not know, a move
// without a folder, or a name that is not one entry of the directory or of a folder in it
// makes the file no journal, which is left alone.
TEST(SetAsideRecordTest, ALineCutShortCountsForNothingAndAStrangeLineMakesNoJournal) {
  const fs::path directory = "/state";
  const std::string head = "z410 set-aside journal 1\n";
  EXPECT_EQ(Parsed(head + "make jobs\nmake jobs/x.new-", directory),
            (SetAsideRecord::Journal{{}, {}, {"jobs"}, false}));
  EXPECT_EQ(Parsed("z410 set-as", directory), SetAsideRecord::Journal{});
  for (const std::string& strange : std::vector<std::string>{
           head + "move jobs\n", head + "make jobs/../x\n", head + "make a/b/c\n", head + "make /x\n",
        head + "make jobs/\n", head + "make .\n", head + "make a%41\n", head + "made\n",
        head + "make jobs\nfolder former-1\n", "z410 set-aside journal 2\n", "notes\n"}) {
    EXPECT_EQ(Parsed(strange, directory), std::nullopt) << strange;
  }
}

}  // namespace
