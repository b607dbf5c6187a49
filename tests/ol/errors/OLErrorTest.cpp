/*
 * Checks the path of an error from catalogue record to handler. A record's text is formatted by
 * OLMessageText, the result is carried by an error object, and raising that object passes it to
 * the installed handler. Two outcomes are covered: a recording handler returns and the caller
 * carries on, while the default handler shows a message box and ends the process with code 1. The
 * catalogue tests expand the same message lists that name the accessors, so tags, ids and texts
 * are checked against each other.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ol/errors/OLErrorHandler.h"
#include "ol/errors/OLFileIOError.h"
#include "ol/errors/OLOutOfMemoryError.h"
#include "ol/errors/OLRaise.h"
#include "platform/system/MessageBox.h"
#include "platform/text/TextConversion.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"
#include "ol/ErrorRecorder.h"

namespace {

struct CatalogueRow {
  const char* tag;
  // Held by reference, so the record an accessor returns has to outlive the vector of rows.
  const OLMessageEntry& entry;
};

std::vector<CatalogueRow> CollRows() {
// Both # and ## take the tag as it is spelled, without expanding it first, so a tag that is also a
// macro still yields its own string and accessor name.
#define OL_ROW(tag, id, text) {#tag, OLCollMessage_##tag()},
  return {OL_COLL_MESSAGES(OL_ROW)};
#undef OL_ROW
}

std::vector<CatalogueRow> CoreRows() {
#define OL_ROW(tag, id, text) {#tag, OLCoreMessage_##tag()},
  return {OL_CORE_MESSAGES(OL_ROW)};
#undef OL_ROW
}

void ExpectDomain(const std::vector<CatalogueRow>& rows, const char* domain, uint32_t firstId) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const OLMessageEntry& entry = rows[i].entry;
    EXPECT_STREQ(entry.domain, domain) << rows[i].tag;
    // Ids must follow list order without gaps: with firstId 0x2000, the 22nd row has i = 21 and
    // must carry 0x2015.
    EXPECT_EQ(entry.id, firstId + i) << rows[i].tag;
    std::string prefix = std::string("[") + rows[i].tag + "] ";
    EXPECT_EQ(std::string(entry.text).substr(0, prefix.size()), prefix);
  }
}

TEST(OLMessageCatalogue, EveryRecordCarriesItsDomainConsecutiveIdAndTaggedText) {
  // The sizes are asserted first because ExpectDomain loops over the rows and would pass silently
  // on an empty list.
  ASSERT_EQ(CollRows().size(), 22u);
  ASSERT_EQ(CoreRows().size(), 11u);
  ExpectDomain(CollRows(), "olcoll1.0", 0x2000);
  ExpectDomain(CoreRows(), "olcore1.0", 0x1000);
  // Tags that are also names in the C library still reach their own records.
  EXPECT_STREQ(OLCoreMessage_EOF().text, "[EOF] EOF on input");
  EXPECT_STREQ(OLCoreMessage_OVFLOW().text,
               "[OVFLOW] Overflow error -> \"%.*s\" <- (%u max characters)");
}

TEST(OLMessageText, FormatsClassIdInDecimalAndHex) {
  // The id is passed twice because the text prints it once in decimal and once in hex; 0x888F is
  // 34959.
  OLMessageText text(OLCollMessage_NOCREATE(), 0x888F, 0x888F);
  EXPECT_STREQ(text.Text(), "[NOCREATE] OLFactory: no create function for class with ID 34959 (0x888f)");
}

TEST(OLMessageText, CutsOverlongResultToScratchSizeAndTerminatesIt) {
  std::string longName(2000, 'x');
  OLMessageText text(OLCoreMessage_OPERR(), longName.c_str());
  // The last byte of the scratch buffer is kept for the terminator, so a cut text is one character
  // shorter than the buffer.
  ASSERT_EQ(std::strlen(text.Text()), OLMessageText::kScratchSize - 1);
  // The fixed part takes 28 characters, so 31 reach three characters into the long name and show
  // that the cut drops the end, not the start.
  EXPECT_EQ(std::string(text.Text()).substr(0, 31), "[OPERR] Could not open file xxx");

  OLMessageText copy(text);
  OLMessageText assigned("short");
  assigned = copy;
  // Different pointers with equal contents show that the assigned object does not borrow the
  // buffer of the first one.
  EXPECT_NE(assigned.Text(), text.Text());
  EXPECT_STREQ(assigned.Text(), text.Text());
}

TEST(OLErrorObjects, CopyDuplicatesOwnedTextAndSharesStaticText) {
  OLError owned(OLMessageText("owned text"));
  OLError ownedCopy(owned);
  EXPECT_EQ(ownedCopy.IsOwned(), 1);
  // An error that owns its text needs its own buffer in each copy; a shared pointer would leave
  // two owners of one buffer.
  EXPECT_NE(ownedCopy.Text(), owned.Text());
  EXPECT_STREQ(ownedCopy.Text(), "owned text");

  static const char kStatic[] = "static text";
  // The 0 marks the text as not owned. Copies then share the pointer, so the string must outlive
  // all of them, hence the static array.
  OLError shared(kStatic, 0);
  OLError sharedCopy(shared);
  EXPECT_EQ(sharedCopy.IsOwned(), 0);
  EXPECT_EQ(sharedCopy.Text(), kStatic);

  OLOutOfMemoryError noMemory(4096);
  // Pointer equality shows that the error uses the catalogue text directly, with no formatted copy
  // made while memory is short.
  EXPECT_EQ(noMemory.Text(), OLCoreMessage_NOMEM().text);
  EXPECT_EQ(noMemory.IsOwned(), 0);
  EXPECT_EQ(noMemory.RequestedSize(), 4096u);

  // stdin is only a convenient FILE pointer to compare; the test reads nothing from it.
  OLFileIOError io(OLMessageText(OLCollMessage_READERR()), stdin, 5);
  EXPECT_EQ(io.File(), stdin);
  EXPECT_EQ(io.Code(), 5);
  EXPECT_STREQ(io.Text(), "[READERR] Read error");
}

class OLErrorHandlerTest : public plat::test::WorldTest {
 protected:
  ol::test::ErrorRecorder recorder_;
};

TEST_F(OLErrorHandlerTest, SetReturnsPreviousHandlerAndReturningHandlerLetsCallerContinue) {
  EXPECT_EQ(recorder_.Previous(), &OLDefaultErrorHandler);
  // Puts the default handler back for a moment and keeps the recorder's. Nothing may be raised
  // before the next line reinstalls it, since the default handler ends the process.
  OLErrorHandler mine = OLSetErrorHandler(recorder_.Previous());
  EXPECT_EQ(OLSetErrorHandler(mine), &OLDefaultErrorHandler);

  // OL_NPOS has a message of its own, which leaves out the element count of 3.
  ol::RaiseIndexError(OL_NPOS, 3);
  ol::RaiseIndexError(4, 2);
  OLLogicError(OLMessageText(OLCollMessage_REF())).Raise();

  auto errors = ol::test::ErrorRecorder::Errors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].text, "[NPOSINDEX] The value OL_NPOS cannot be used as an index.");
  EXPECT_EQ(errors[1].text, "[INDEXERR] Illegal Index (4) for collection or string with 2 elements");
  EXPECT_EQ(errors[2].text, "[REF] Bad persistence reference");
  EXPECT_TRUE(errors[0].isIndexError);
  EXPECT_FALSE(errors[2].isIndexError);
  EXPECT_TRUE(errors[2].isLogicError);
}

TEST_F(OLErrorHandlerTest, RaiseHandsTheErrorOfItsOwnClassToTheHandler) {
  // Arguments after the record fill its placeholders in order, so 9 becomes the index and 1 the
  // upper bound.
  ol::Raise<OLIndexError>(OLCollMessage_INDEX(), 9u, 1u);
  auto errors = ol::test::ErrorRecorder::Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "[INDEX] Index (9) out of range [0->1]");
  EXPECT_TRUE(errors[0].isIndexError);
}

void ShowBoxesOnStderr() {
  // The box is written to stderr because a death test matches its pattern against the child's
  // stderr.
  plat::Current<plat::MessageBoxLog>().SetResponder([](const plat::MessageBoxRecord& box) {
    std::fprintf(stderr, "box owner=%p type=0x%x caption=%s text=%s\n",
                 static_cast<void*>(box.owner), box.type, plat::ToUtf8(box.caption).c_str(),
                 plat::ToUtf8(box.text).c_str());
    return IDOK;
  });
}

TEST(OLDefaultErrorHandlerDeathTest, ShowsFatalErrorBoxAndExitsWithCodeOne) {
  // The statement runs in a child process, so the exit does not stop the test run. No recorder
  // exists here, which leaves the default handler in place. The responder is set inside the
  // statement, and the pattern relies on a null owner being printed as (nil).
  EXPECT_EXIT(
      {
        ShowBoxesOnStderr();
        ol::RaiseIndexError(7, 3);
      },
      ::testing::ExitedWithCode(1),
      "box owner=\\(nil\\) type=0x2010 caption=Fatal Error text=\\[INDEXERR\\] Illegal Index "
      "\\(7\\) for collection or string with 3 elements");
}

}  // namespace
