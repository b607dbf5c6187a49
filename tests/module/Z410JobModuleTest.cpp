// Z410JOB.DLL as a host loads it: its one export, and the calls it refuses with a reason
// and nothing written. (Jobs it prints are tested through drvhost print.)
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "jobmodule/JobModuleExports.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"
#include "support/PrivateModules.h"

namespace {

class Z410JobModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::World::Reset();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
  }
  void SetUp() override {
    module_ = LoadLibraryW(u"Z410JOB.DLL");
    ASSERT_NE(module_, nullptr) << GetLastError();
    print_ = reinterpret_cast<Z410PrintSampleEntry>(GetProcAddress(module_, kZ410PrintSampleExport));
    ASSERT_NE(print_, nullptr);
  }
  void TearDown() override {
    if (module_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
  }

  HMODULE module_ = nullptr;
  Z410PrintSampleEntry print_ = nullptr;
};

// The module exports its function and nothing of the subsystems it holds: the loader runs
// no entry routine of theirs.
TEST_F(Z410JobModuleTest, ExportsThePrintFunctionOnly) {
  EXPECT_EQ(GetProcAddress(module_, "DllMain"), nullptr);
  EXPECT_EQ(GetProcAddress(module_, "DrvDocumentEvent"), nullptr);
}

TEST_F(Z410JobModuleTest, ARecordOfAnotherSizeIsLeftUntouched) {
  Z410SampleJob job;
  std::memset(&job, 0xAB, sizeof job);
  job.recordSize = sizeof job - 8;
  Z410SampleJob before = job;
  EXPECT_EQ(print_(u"Office", nullptr, 0, 1, "/nonexistent/job.prn", &job), 0);
  EXPECT_EQ(std::memcmp(&job, &before, sizeof job), 0);
  EXPECT_EQ(print_(u"Office", nullptr, 0, 1, "/nonexistent/job.prn", nullptr), 0);
}

// Each refused call answers 0 with the reason, zero-terminated, and writes no job file.
TEST_F(Z410JobModuleTest, RefusedCallsSayWhyAndWriteNothing) {
  const std::string out = (std::filesystem::temp_directory_path() /
                           ("z410job-test-" + std::to_string(::getpid()) + ".prn")).string();
  const uint8_t devMode[8] = {};
  const struct {
    const char* name;
    const char16_t* printer;
    const uint8_t* devMode;
    uint32_t devModeSize;
    int32_t pages;
    const char* out;
    const char* why;
  } cases[] = {
      {"no printer", nullptr, nullptr, 0, 1, out.c_str(), "no printer name or no output path"},
      {"no output path", u"Office", nullptr, 0, 1, nullptr, "no printer name or no output path"},
      {"a size without a DEVMODE", u"Office", nullptr, 220, 1, out.c_str(), "a DEVMODE size without a DEVMODE"},
      {"no pages", u"Office", nullptr, 0, 0, out.c_str(), "at least one page"},
      {"an unknown printer", u"Nowhere", devMode, sizeof devMode, 1, out.c_str(), "Nowhere"},
  };
  for (const auto& c : cases) {
    Z410SampleJob job{};
    job.recordSize = sizeof job;
    std::strcpy(job.writer, "stale");
    EXPECT_EQ(print_(c.printer, c.devMode, c.devModeSize, c.pages, c.out, &job), 0) << c.name;
    EXPECT_NE(std::string(job.error).find(c.why), std::string::npos) << c.name << ": " << job.error;
    EXPECT_NE(job.error[0], '\0') << c.name;
    EXPECT_EQ(job.bytes, 0u) << c.name;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
  }
}

}  // namespace
