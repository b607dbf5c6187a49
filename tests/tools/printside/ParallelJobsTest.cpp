// Jobs printed at the same time on printers of different models and writers, as a spooler
// renders them: each job's file holds the bytes the same job writes when it runs alone, a
// job that fails leaves nothing behind and disturbs no other, and a job whose port stalls
// holds up no other job.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "PrintSideFixture.h"
#include "model/attributes/AttributeIds.h"
#include "platform/system/Clock.h"
#include "platform/system/World.h"
#include "writers/pcl5/fonts/GPcl5DownloadedFont.h"
#include "support/HangGuard.h"

namespace printsidetest {
namespace paralleljobs {

// Runs each request on a thread of its own, all released together; the outcomes in the
// requests' order.
std::vector<printside::SampleOutcome> PrintAtOnce(const std::vector<printside::SampleRequest>& requests) {
  std::latch released(static_cast<std::ptrdiff_t>(requests.size()));
  std::vector<printside::SampleOutcome> outcomes(requests.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < requests.size(); ++i) {
    threads.emplace_back([&, i] {
      released.arrive_and_wait();
      outcomes[i] = printside::PrintSample(requests[i]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  return outcomes;
}

// A port that takes in no more than one small pipe's worth of bytes until it is read: a
// printer that stops reading.
class StalledPort {
 public:
  explicit StalledPort(const std::string& path) {
    if (mkfifo(path.c_str(), 0600) != 0) return;
    // A reader from the start, so that the job's writer opens the port at once.
    reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader_ >= 0) capacity_ = fcntl(reader_, F_SETPIPE_SZ, 4096);
  }
  ~StalledPort() {
    if (reader_ >= 0) close(reader_);
  }
  StalledPort(const StalledPort&) = delete;
  StalledPort& operator=(const StalledPort&) = delete;

  // The bytes the port holds before it is read; 0 when it could not be made.
  int Capacity() const { return reader_ < 0 ? 0 : capacity_; }
  // True once the job's first bytes reached the port.
  bool WaitForBytes(std::chrono::milliseconds timeout) {
    pollfd waiting{reader_, POLLIN, 0};
    return poll(&waiting, 1, static_cast<int>(timeout.count())) == 1 && (waiting.revents & POLLIN) != 0;
  }
  // Reads the port as a printer does that reads again: every byte until the writer closes it.
  std::string ReadToEnd() {
    std::string bytes;
    if (reader_ < 0) return bytes;
    (void)fcntl(reader_, F_SETFL, fcntl(reader_, F_GETFL) & ~O_NONBLOCK);
    char buffer[4096];
    for (ssize_t got = read(reader_, buffer, sizeof buffer); got != 0; got = read(reader_, buffer, sizeof buffer)) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
  }

 private:
  int reader_ = -1;
  int capacity_ = 0;
};

class ParallelJobsTest : public PrintSideTest {
 protected:
  // A job's header carries the time it was printed at: the clock stands still, so that a
  // job printed again writes the same bytes.
  void SetUp() override {
    PrintSideTest::SetUp();
    plat::Current<plat::Clock>().SetManual(std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} +
                                           std::chrono::hours{5});
  }

  printside::SampleRequest Request(const std::u16string& printer, const std::string& file, int32_t pages,
                                   std::vector<uint8_t> devMode = {}) const {
    printside::SampleRequest request;
    request.printerName = printer;
    request.outputPath = OutputPath(file);
    request.pages = pages;
    request.devMode = std::move(devMode);
    return request;
  }

  // The bytes each request prints when it runs alone, one after the other (each into its
  // own file beside the request's).
  std::vector<std::string> PrintedAlone(const std::vector<printside::SampleRequest>& requests) {
    std::vector<std::string> jobs;
    for (printside::SampleRequest request : requests) {
      request.outputPath += ".alone";
      // A PCL 5 job's font ids come from the process's counter: each comparison starts it
      // from the same value, and no round runs two PCL 5 jobs.
      GPcl5DownloadedFont::ResetIdCounter();
      const printside::SampleOutcome outcome = printside::PrintSample(request);
      EXPECT_TRUE(outcome.printed) << outcome.error;
      jobs.push_back(ReadHostFile(request.outputPath));
    }
    return jobs;
  }

  // Prints the requests at once, `rounds` times: every job prints whole with the bytes it
  // prints alone, and leaves no spool file.
  void ExpectEachAsAlone(const std::vector<printside::SampleRequest>& requests, int rounds) {
    const std::vector<std::string> alone = PrintedAlone(requests);
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      GPcl5DownloadedFont::ResetIdCounter();
      const std::vector<printside::SampleOutcome> outcomes = PrintAtOnce(requests);
      for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].outputPath);
        ASSERT_TRUE(outcomes[i].printed) << outcomes[i].error;
        const std::string job = ReadHostFile(requests[i].outputPath);
        EXPECT_EQ(outcomes[i].bytes, job.size());
        EXPECT_TRUE(job == alone[i]) << "the job's " << job.size() << " bytes differ from its " << alone[i].size()
                                     << " bytes alone";
      }
      EXPECT_TRUE(SpoolFolderEntries().empty()) << "the jobs' spool files are gone with them";
    }
  }
};

TEST_F(ParallelJobsTest, TwoJobsAtOncePrintWhatEachPrintsAlone) {
  ExpectEachAsAlone({Request(InstallPrinter("z410c"), "colour.pxl", 3), Request(InstallPrinter("z410ps"), "ps.ps", 3)},
                    3);
}

// A printer's jobs may be rendered at the same time too: each has a driver object of its own.
TEST_F(ParallelJobsTest, TwoJobsOnOnePrinterAtOncePrintWhatEachPrintsAlone) {
  const std::u16string printer = InstallPrinter("z410c");
  const std::vector<uint8_t> booklet =
      DevModeWith(printer, {{attr::kBookletPrintingChoice, 1}, {attr::kBookletTargetSize, 1}});
  ExpectEachAsAlone({Request(printer, "plain.pxl", 3), Request(printer, "booklet.pxl", 4, booklet)}, 3);
}

// Every writer at once, two of the jobs spooling their pages (and their fonts) in the one
// spool folder for a booklet's order.
TEST_F(ParallelJobsTest, FourJobsOnFourWritersAtOncePrintWhatEachPrintsAlone) {
  const std::u16string mono = InstallPrinter("z410");
  const std::u16string colour = InstallPrinter("z410c");
  const std::vector<std::pair<int32_t, int16_t>> booklet = {{attr::kBookletPrintingChoice, 1},
                                                            {attr::kBookletTargetSize, 1}};
  ExpectEachAsAlone({Request(mono, "mono.pxl", 4, DevModeWith(mono, booklet)),
                     Request(colour, "colour.pxl", 4, DevModeWith(colour, booklet)),
                     Request(InstallPrinter("z410ps"), "ps.ps", 3), Request(InstallPrinter("z410pcl5"), "pcl5.pcl", 3)},
                    2);
}

// One job fails before it prints (no such printer), one after its last byte (its file
// cannot take the place of a folder): neither leaves anything, and the jobs beside them
// print as they do alone.
TEST_F(ParallelJobsTest, AJobThatFailsLeavesNothingAndDisturbsNoOther) {
  const std::vector<printside::SampleRequest> good = {Request(InstallPrinter("z410c"), "colour.pxl", 3),
                                                      Request(InstallPrinter("z410ps"), "ps.ps", 3)};
  const std::vector<std::string> alone = PrintedAlone(good);
  const std::string folderTarget = OutputPath("taken");
  std::filesystem::create_directories(std::filesystem::path(folderTarget) / "inside");
  std::vector<printside::SampleRequest> requests = good;
  requests.push_back(Request(u"Nowhere", "nowhere.pxl", 3));
  requests.push_back(Request(InstallPrinter("z410pcl5"), "taken", 3));
  const std::vector<printside::SampleOutcome> outcomes = PrintAtOnce(requests);
  for (size_t i = 0; i < good.size(); ++i) {
    ASSERT_TRUE(outcomes[i].printed) << outcomes[i].error;
    EXPECT_TRUE(ReadHostFile(good[i].outputPath) == alone[i]) << good[i].outputPath;
  }
  EXPECT_FALSE(outcomes[2].printed);
  EXPECT_NE(outcomes[2].error.find("no printer \"Nowhere\""), std::string::npos) << outcomes[2].error;
  EXPECT_FALSE(outcomes[3].printed);
  EXPECT_NE(outcomes[3].error.find("Is a directory"), std::string::npos) << outcomes[3].error;
  EXPECT_FALSE(std::filesystem::exists(OutputPath("nowhere.pxl")));
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(folderTarget) / "inside")) << "the folder stays";
  EXPECT_TRUE(SpoolFolderEntries().empty());
}

// A port that stops taking bytes (a printer that does not read) stalls its job half way;
// a job to another printer prints meanwhile, and the stalled job prints whole once its
// port reads again.
TEST_F(ParallelJobsTest, AJobWhosePortStallsHoldsUpNoOtherJob) {
  const printside::SampleRequest stalled = Request(InstallPrinter("z410c"), "stalled.pxl", 2);
  const printside::SampleRequest other = Request(InstallPrinter("z410ps"), "other.ps", 2);
  const std::vector<std::string> alone = PrintedAlone({stalled, other});
  // The channel writes into a FIFO at the target as it comes: there, the port.
  StalledPort port(stalled.outputPath);
  ASSERT_GT(port.Capacity(), 0);
  ASSERT_GT(alone[0].size(), 2u * static_cast<size_t>(port.Capacity())) << "the job would fit into the port";
  std::future<printside::SampleOutcome> first = std::async(std::launch::async, printside::PrintSample, stalled);
  // A job held up by another never ends: it hangs until the hang guard.
  const bool started = port.WaitForBytes(::test::HangGuard());
  std::future<printside::SampleOutcome> second = std::async(std::launch::async, printside::PrintSample, other);
  const bool otherEnded = second.wait_for(::test::HangGuard()) == std::future_status::ready;
  const std::string stalledJob = port.ReadToEnd();
  const printside::SampleOutcome stalledOutcome = first.get();
  const printside::SampleOutcome otherOutcome = second.get();
  EXPECT_TRUE(started) << "hung: the stalled job had written nothing after " << ::test::HangGuardText();
  EXPECT_TRUE(otherEnded) << "hung: the job on the other printer waited " << ::test::HangGuardText()
                          << " for the stalled one";
  EXPECT_TRUE(otherOutcome.printed) << otherOutcome.error;
  EXPECT_TRUE(ReadHostFile(other.outputPath) == alone[1]);
  EXPECT_TRUE(stalledOutcome.printed) << stalledOutcome.error;
  EXPECT_EQ(stalledOutcome.bytes, stalledJob.size());
  EXPECT_TRUE(stalledJob == alone[0]);
}

}  // namespace paralleljobs
}  // namespace printsidetest
