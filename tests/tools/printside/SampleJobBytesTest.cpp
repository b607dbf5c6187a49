// The whole job file of the sample document on a printer of each writer, pinned by its
// digest: a change that is meant to leave the writers' output alone shows here the moment
// a single byte of any job moves. A digest changes only with a change meant to change the
// job, and then with the reason beside it.

#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string>

#include "PrintSideFixture.h"
#include "platform/system/Clock.h"
#include "support/Sha256.h"
#include "writers/pcl5/fonts/GPcl5DownloadedFont.h"

namespace printsidetest {
namespace {

struct PinnedJob {
  const char* model;
  const char* writer;
  const char* sha256;
};

constexpr PinnedJob kPinnedJobs[] = {
    {"z410", "PCL XL", "2ac893838d7a88d08d2768d54886386088608268379ff33cf82628906d916005"},
    {"z410ps", "PostScript", "07223051f8e7adbd7e47405e3a2c17361d226f447996a7625568f28e8fdc7859"},
    // The PCL 5 printer takes custom sizes by their dimensions: a standard paper has no
    // zero registration.
    {"z410pcl5", "PCL 5", "ed9c873284db5bff6bc6d5e5e7fade996aef8b47e8423d184f0ec60da01452d6"},
};

class SampleJobBytesTest : public PrintSideTest {
 protected:
  // A job's header carries the time it was printed at: the clock stands still. A PCL 5
  // job's font ids come from the process's counter: it starts from its first value.
  void SetUp() override {
    PrintSideTest::SetUp();
    GPcl5DownloadedFont::ResetIdCounter();
    plat::Current<plat::Clock>().SetManual(std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} +
                                           std::chrono::hours{5});
  }
};

TEST_F(SampleJobBytesTest, EveryWritersSampleJobIsByteForByteThePinnedOne) {
  for (const PinnedJob& pinned : kPinnedJobs) {
    SCOPED_TRACE(pinned.model);
    const std::string path = OutputPath(std::string(pinned.model) + ".job");
    const printside::SampleOutcome outcome = Print(InstallPrinter(pinned.model), 3, path);
    ASSERT_TRUE(outcome.printed) << outcome.error;
    EXPECT_EQ(outcome.writer, pinned.writer);
    const std::string bytes = ReadHostFile(path);
    EXPECT_EQ(plat::test::Sha256Hex(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())),
              pinned.sha256);
  }
}

}  // namespace
}  // namespace printsidetest
