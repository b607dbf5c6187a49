/*
 * Exercises the wrapper that loads the configuration library and forwards calls to its entry
 * points. The fixture mounts a complete library, one lacking some entry points, or none, and each
 * test then creates its own GDMCLibrary on top. Calls into whatever is absent must answer zero or
 * null, while the others go on working. Buffer limits, the record of calls and the text comparison
 * are checked as well.
 */
#include "settings/admin/GDMCLibrary.h"

#include <gtest/gtest.h>

#include "DMCTestSupport.h"
#include "platform/text/TextConversion.h"
#include "settings/admin/GDMCBuffer.h"
#include "settings/admin/GDMCFeature.h"

namespace dmctest {
namespace {

using GDMCLibraryTest = DMCTest;

TEST_F(GDMCLibraryTest, LoadsFromTheModuleDirectoryAndFindsEveryEntryPoint) {
  GDMCLibrary library;
  ASSERT_TRUE(library.IsLoaded());
  EXPECT_TRUE(library.IsResolved());
  EXPECT_EQ(plat::ToUtf8(std::u16string(library.Path().Data())),
            "C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\KZCDMC32.dll");
  // Entries are numbered from 0 up to kEntryCount, so the loop reaches a newly added one without a
  // change here.
  for (int entry = 0; entry < GDMCLibrary::kEntryCount; ++entry) {
    EXPECT_TRUE(library.Exports(static_cast<GDMCLibrary::Entry>(entry))) << entry;
  }
}

// The text is served while the complete library is still loaded, because Serve needs it; the mount
// that follows then takes the library away.
TEST_F(GDMCLibraryTest, WithoutTheLibraryEveryMemberAnswersZeroAndNothingIsCalled) {
  Serve("printing/EdgeToEdge=ON\n");
  MountModules("none");
  GDMCLibrary library;
  EXPECT_FALSE(library.IsLoaded());
  EXPECT_FALSE(library.IsResolved());
  GDMCWideBuffer buffer(10);
  GDMCNarrowBuffer narrow(10);
  EXPECT_EQ(library.DMCStartConfig(u"Z410 Office", 0, u"DMC_DRIVER", 0), 0);
  EXPECT_EQ(library.DMCStartExport(u"Z410 Office", u"DMC_DRIVER", 1), 0);
  EXPECT_EQ(library.DMCSetContext(u"printing/EdgeToEdge"), 0);
  EXPECT_EQ(library.DMCGet(nullptr, buffer.Data()), 0);
  EXPECT_EQ(library.DMCSetExport(u"printing/EdgeToEdge", u"ON"), 0);
  EXPECT_EQ(library.DMCGetNamedFeatureAttribute(u"printing/EdgeToEdge", u"lock", buffer.Data()), 0);
  EXPECT_EQ(library.DMCEnumFeatures(u"printing", buffer.Data()), 0);
  EXPECT_EQ(library.DMCEnumListToken(buffer.Data(), buffer.Data()), 0);
  EXPECT_EQ(library.DMCCharToWide(buffer.Data(), "1"), nullptr);
  EXPECT_EQ(library.DMCWideToChar(narrow.Data(), u"1"), 0);
  EXPECT_EQ(library.DMCEndConfig(), 0);
  EXPECT_EQ(library.DMCEndExport(), 0);
  // The buffer starts as a run of ten spaces, so finding exactly those again shows that none of
  // the calls wrote to it.
  EXPECT_EQ(buffer.Text(), u"          ") << "nothing was written";
}

// The partial library is mounted before the text is served, since mounting loads another module
// and the text must reach the one in use.
TEST_F(GDMCLibraryTest, AMissingEntryPointMakesOnlyItsMemberAnswerZero) {
  MountModules("partial");
  Serve("printing/Duplex=LongEdge\nprinting/Duplex#lock=TRUE\n");
  GDMCLibrary library;
  ASSERT_TRUE(library.IsLoaded());
  EXPECT_FALSE(library.Exports(GDMCLibrary::kGetNamedFeatureAttribute));
  EXPECT_FALSE(library.Exports(GDMCLibrary::kWideToChar));
  EXPECT_FALSE(library.Exports(GDMCLibrary::kEndConfig));
  EXPECT_TRUE(library.Exports(GDMCLibrary::kGet));

  GDMCWideBuffer buffer(GDMCFeature::kWordCapacity);
  EXPECT_EQ(library.DMCSetContext(u"printing/Duplex"), 1);
  EXPECT_EQ(library.DMCGet(nullptr, buffer.Data()), 1);
  EXPECT_EQ(buffer.Text(), u"LongEdge");
  buffer.Refill();
  EXPECT_EQ(library.DMCGetNamedFeatureAttribute(u"printing/Duplex", u"lock", buffer.Data()), 0);
  // Zero comes from the absent entry point here, whereas DMCEndExport on the next line is present
  // and answers 1.
  EXPECT_EQ(library.DMCEndConfig(), 0);
  EXPECT_EQ(library.DMCEndExport(), 1);
}

TEST_F(GDMCLibraryTest, TheLibraryWritesNoFurtherThanTheRunOfSpacesAndTheTextAlwaysEnds) {
  Serve("!unterminated\nprinting/Watermarks/WMShadeLevel=Lightest Color\n");
  GDMCLibrary library;
  // The capacity is 8 and the served value "Lightest Color" has 14 characters, so only the first
  // eight, "Lightest", can remain.
  GDMCWideBuffer buffer(8);
  ASSERT_EQ(library.DMCSetContext(u"printing/Watermarks/WMShadeLevel"), 1);
  (void)library.DMCGet(nullptr, buffer.Data());
  EXPECT_EQ(buffer.Text(), u"Lightest") << "cut at the capacity, terminated although the library wrote over the NUL";
}

TEST_F(GDMCLibraryTest, StartExportLooksItsEntryPointUpAgainAndEveryCallIsRecorded) {
  Serve("printing/EdgeToEdge=ON\n");
  {
    // The inner block destroys the wrapper before the record is read. The test's own reference
    // keeps the module loaded, and the calls with it.
    GDMCLibrary library;
    EXPECT_EQ(library.DMCStartExport(u"Z410 Office", u"DMC_DRIVER", 1), 1);
    EXPECT_EQ(library.DMCSetExport(u"printing/EdgeToEdge", u"OFF"), 1);
    EXPECT_EQ(library.DMCEndExport(), 1);
  }
  EXPECT_EQ(Calls(),
            "DMCStartExport(Z410 Office,DMC_DRIVER,1)\n"
            "DMCSetExport(printing/EdgeToEdge,OFF)\n"
            "DMCEndExport()\n");
}

// Needs no fixture, as the comparison is static and calls no library. Null counts as empty, while
// case and a trailing space make texts differ. "ON" followed by a NUL and X equals "ON" followed
// by a NUL and Y, because reading stops at the NUL.
TEST(GDMCLibrarySameText, ComparesExactlyUpToTheFirstNul) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    bool same;
  };
  const Case cases[] = {
      {u"", u"", true},           {nullptr, u"", true},      {u"TRUE", u"TRUE", true},
      {u"TRUE", u"true", false},  {u"TRUE ", u"TRUE", false}, {u"TRUE", u"TRU", false},
      {u"ON\0X", u"ON\0Y", true}, {u"", u" ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GDMCLibrary::SameText(c.a, c.b), c.same) << plat::ToUtf8(c.a ? c.a : u"(null)");
    // The swapped order is tried too, so that null or the shorter text also appears as the second
    // argument.
    EXPECT_EQ(GDMCLibrary::SameText(c.b, c.a), c.same);
  }
}

}  // namespace
}  // namespace dmctest
