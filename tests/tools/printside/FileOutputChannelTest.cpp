// The file output channel: a job's bytes reach the target file only when the channel is
// closed whole; every other ending leaves the target as it was and no working file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "PrintSideFixture.h"
#include "ol/strings/OLWString.h"
#include "platform/files/FileFaults.h"
#include "platform/files/HostOutputFile.h"
#include "platform/system/World.h"
#include "printside/FileOutputChannel.h"
#include "printside/FilePortOpener.h"

namespace printsidetest {
namespace channeltest {

using printside::FileJobReport;
using printside::FileOutputChannel;

plat::FileFaults& Faults() { return plat::Current<plat::FileFaults>(); }

uint16_t WriteText(FileOutputChannel& channel, const std::string& text) {
  uint32_t written = 0;
  const uint16_t status = channel.Write(text.data(), static_cast<uint32_t>(text.size()), written);
  EXPECT_EQ(written, status == 0 ? text.size() : 0u);
  return status;
}

class FileOutputChannelTest : public PrintSideTest {
 protected:
  std::string Target() const { return OutputPath("job.out"); }
  // Whether anything but the target (a temporary of it) is in its folder.
  bool TemporaryLeft() const {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(Target()).parent_path())) {
      if (entry.path() != Target()) return true;
    }
    return false;
  }
};

TEST_F(FileOutputChannelTest, CloseMovesTheWholeJobToTheTarget) {
  auto report = std::make_shared<FileJobReport>();
  FileOutputChannel channel(Target(), report);
  ASSERT_TRUE(channel.IsOpen()) << report->problem;
  ASSERT_EQ(channel.StartDocument(OLWString(u"doc")), 0);
  ASSERT_EQ(WriteText(channel, "first "), 0);
  ASSERT_EQ(channel.Flush(), 0);
  ASSERT_EQ(WriteText(channel, "second"), 0);
  EXPECT_FALSE(std::filesystem::exists(Target())) << "the target appears only when the job is whole";
  ASSERT_EQ(channel.Close(), 0);
  EXPECT_EQ(ReadHostFile(Target()), "first second");
  EXPECT_FALSE(TemporaryLeft());
  EXPECT_TRUE(report->completed);
  EXPECT_EQ(report->bytes, 12u);
  EXPECT_EQ(channel.BytesWritten(), 12u);
  EXPECT_TRUE(report->problem.empty());
}

// Each way a job can end short: the file at the target keeps what it held (a name not taken
// stays free), the working file is gone, a failure says what failed. A file there before
// takes the job by a copy, whose room is found missing before it is touched; a new name
// takes it by a rename, which a failed close or rename stops.
TEST_F(FileOutputChannelTest, AJobThatEndsShortLeavesTheTargetAsItWasAndNoWorkingFile) {
  struct Case {
    const char* name;
    std::function<void()> before;  // faults injected after the channel opened
    std::function<uint16_t(FileOutputChannel&)> end;
    bool fails;     // a status and a problem are expected
    bool existing;  // the target is a file before the job
  };
  const std::string job(64 * 1024, 'x');
  const Case cases[] = {
      {"abort", [] {}, [](FileOutputChannel& c) { return c.Abort(); }, false, true},
      {"gone without close", [] {}, [](FileOutputChannel&) { return uint16_t{0}; }, false, true},
      {"failed write", [] { Faults().Fail(plat::FileFaults::Kind::Write, 1); },
       [](FileOutputChannel& c) { return c.Close(); }, true, true},
      {"disk full", [] { Faults().SetFreeSpace(1000); }, [](FileOutputChannel& c) { return c.Close(); }, true, true},
      {"no room for the copy", [&] { Faults().SetFreeSpace(job.size() + 1000); },
       [](FileOutputChannel& c) { return c.Close(); }, true, true},
      {"failed close", [] { Faults().Fail(plat::FileFaults::Kind::Close, 1); },
       [](FileOutputChannel& c) { return c.Close(); }, true, false},
      {"failed rename", [] { Faults().Fail(plat::FileFaults::Kind::Rename, 1); },
       [](FileOutputChannel& c) { return c.Close(); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::World::Reset();
    std::filesystem::remove(Target());
    if (c.existing) {
      std::ofstream(Target(), std::ios::binary) << "earlier job";
    }
    auto report = std::make_shared<FileJobReport>();
    {
      FileOutputChannel channel(Target(), report);
      ASSERT_TRUE(channel.IsOpen()) << report->problem;
      ASSERT_EQ(channel.StartDocument(OLWString(u"doc")), 0);
      c.before();
      uint32_t written = 0;
      const uint16_t writeStatus = channel.Write(job.data(), static_cast<uint32_t>(job.size()), written);
      const uint16_t endStatus = c.end(channel);
      EXPECT_EQ(writeStatus != 0 || endStatus != 0, c.fails);
      if (c.fails) {
        EXPECT_FALSE(channel.IsOpen());
      }
    }
    EXPECT_EQ(std::filesystem::exists(Target()), c.existing);
    if (c.existing) {
      EXPECT_EQ(ReadHostFile(Target()), "earlier job");
    }
    EXPECT_FALSE(TemporaryLeft());
    EXPECT_FALSE(report->completed);
    EXPECT_EQ(report->problem.empty(), !c.fails) << report->problem;
  }
}

TEST_F(FileOutputChannelTest, AFileThatCannotBeMadeIsNoOpenChannelAndSaysWhy) {
  const std::string target = OutputPath("missing-folder/job.out");
  printside::FilePortOpener opener(target);
  std::unique_ptr<GOutputChannel> channel(opener.OpenPort(nullptr, OLWString(u"LPT1:"), 0));
  ASSERT_NE(channel, nullptr);
  EXPECT_FALSE(channel->IsOpen());
  ASSERT_NE(opener.LastReport(), nullptr);
  EXPECT_NE(opener.LastReport()->problem.find(target + ": No such file or directory"), std::string::npos)
      << opener.LastReport()->problem;
  uint32_t written = 1;
  EXPECT_EQ(channel->Write("x", 1, written), FileOutputChannel::kWriteFailed);
  EXPECT_EQ(written, 0u);
  channel.reset();
  EXPECT_FALSE(std::filesystem::exists(OutputPath("missing-folder")));
}

}  // namespace channeltest
}  // namespace printsidetest
