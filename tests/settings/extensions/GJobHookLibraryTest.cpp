/*
 * Checks the life of a print job in a job hook library: BeginJob, then EndPage, then EndJob. The
 * module is held while a job runs and is let go when the job ends or fails to begin. The scripted
 * libraries log each call with its job handle, which shows what reached them and what was stopped
 * before.
 */
#include "settings/extensions/GJobHookLibrary.h"

#include <gtest/gtest.h>

#include "ExtensionTestSupport.h"

namespace exttest {
namespace {

using fixture::JobHookScript;

class GJobHookLibraryTest : public ExtensionTest {
 protected:
  // Passes the address of a local holding the text pointer, so both values are valid during the
  // call alone.
  int32_t Begin(GJobHookLibrary& library, void* record) {
    const uintptr_t output = reinterpret_cast<uintptr_t>(kOutput);
    return library.BeginJob(u"Application", u"Report.doc", kPrinter, &output, &output, record);
  }
  static constexpr const char16_t* kOutput = u"LPT1:";
  uint8_t record_[32] = {};
};

TEST_F(GJobHookLibraryTest, AJobIsBegunPagedAndEndedWithPointerSizedValues) {
  JobHookScript& script = ScriptOf<JobHookScript>(u"kzkeys32.dll");
  script.jobHandle = 77;
  GJobHookLibrary library;
  ASSERT_EQ(Begin(library, record_), 1);
  EXPECT_EQ(library.Job(), 77u);
  EXPECT_EQ(script.value1, reinterpret_cast<uintptr_t>(kOutput)) << "the text's whole address arrives";
  EXPECT_EQ(library.EndPage(), 1);
  // The expected record is a 16 in the first byte followed by fifteen zeros.
  const uint8_t page[16] = {16};
  EXPECT_EQ(std::memcmp(script.lastPageRecord, page, 16), 0);
  EXPECT_EQ(library.EndJob(2), 1);
  EXPECT_EQ(script.lastAborted, 0u) << "only 1 means aborted";
  EXPECT_EQ(library.Module(), nullptr);
  EXPECT_STREQ(script.log.text, "ksBeginJobEx(77);ksEndPage(77);ksEndJob(77);");
  // With the job gone, EndPage and EndJob answer 0.
  EXPECT_EQ(library.EndPage(), 0);
  EXPECT_EQ(library.EndJob(1), 0);
}

TEST_F(GJobHookLibraryTest, LibrariesWithoutTheNeededEntryPointsOrAJobHoldNothing) {
  JobHookScript& exOnly = ScriptOf<JobHookScript>(u"KZKEYSEX.DLL");
  exOnly.jobHandle = 5;
  GJobHookLibrary usable(OLWString(u"KZKEYSEX.DLL"));
  EXPECT_EQ(Begin(usable, record_), 1);
  EXPECT_EQ(usable.EndJob(1), 1);

  ScriptOf<JobHookScript>(u"KZKEYSNP.DLL").jobHandle = 5;
  for (const char16_t* name : {u"KZKEYSNP.DLL", u"NOSUCH.DLL", u"..\\kzkeys32.dll"}) {
    // Braces keep this from being read as a function declaration.
    GJobHookLibrary library{OLWString(name)};
    EXPECT_EQ(Begin(library, record_), 0);
    EXPECT_EQ(library.Module(), nullptr);
  }
  JobHookScript& refusing = ScriptOf<JobHookScript>(u"kzkeys32.dll");
  GJobHookLibrary library;
  EXPECT_EQ(Begin(library, record_), 0) << "a job handle of 0 is a refusal";
  refusing.jobHandle = 9;
  EXPECT_EQ(Begin(library, nullptr), 0) << "no job record, no job";
  EXPECT_EQ(library.Module(), nullptr);
  // One logged call for two attempts: the null record is refused before the library is asked.
  EXPECT_STREQ(refusing.log.text, "ksBeginJobEx(0);");
}

TEST_F(GJobHookLibraryTest, CopiesTakeTheNameOnly) {
  ScriptOf<JobHookScript>(u"kzkeys32.dll").jobHandle = 3;
  GJobHookLibrary library;
  ASSERT_EQ(Begin(library, record_), 1);
  GJobHookLibrary copy(library);
  // Equality goes by name, so the copy matches although it has no module and no job.
  EXPECT_TRUE(copy == library);
  EXPECT_EQ(copy.Module(), nullptr);
  EXPECT_EQ(copy.Job(), 0u);
  // Assigning over a library with a running job also leaves it without a module.
  library = GJobHookLibrary(OLWString(u"KZKEYSEX.DLL"));
  EXPECT_EQ(library.Module(), nullptr);
  EXPECT_FALSE(copy == library);
}

}  // namespace
}  // namespace exttest
