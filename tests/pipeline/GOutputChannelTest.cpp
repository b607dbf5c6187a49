/*
 * Checks the state machine of an output channel: which operations it accepts when closed, in a
 * document, in a page or aborted, what status comes back and which state follows. One helper
 * brings a fresh in-memory channel to a starting state through its public calls, another runs an
 * operation chosen by name, and a table of transitions drives both. Further tests cover the byte
 * count, a page break that fails during the close, and a second close. In the table, status 0
 * means accepted and 1 means refused, and a refused call leaves the state as it was.
 */
#include "pipeline/GOutputChannel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PipelineDoubles.h"
#include "ol/strings/OLWString.h"

namespace pipeline::test {
namespace {

using State = GOutputChannel::State;

// A new channel counts as closed, so kClosed takes neither step, while kPageOpen takes both,
// StartDocument and then StartPage, because a closed channel refuses a page. The aborted case
// leaves early, before a document is started. The checks are EXPECT because gtest's ASSERT macros
// cannot stand in a function that returns a value.
std::unique_ptr<MemoryOutputChannel> ChannelIn(State state) {
  auto channel = std::make_unique<MemoryOutputChannel>();
  const OLWString name(u"doc");
  if (state == GOutputChannel::kAborted) {
    EXPECT_EQ(channel->Abort(), 0);
    return channel;
  }
  if (state != GOutputChannel::kClosed) {
    EXPECT_EQ(channel->StartDocument(name), 0);
  }
  if (state == GOutputChannel::kPageOpen) {
    EXPECT_EQ(channel->StartPage(), 0);
  }
  EXPECT_EQ(channel->CurrentState(), state);
  return channel;
}

struct Transition {
  const char* operation;
  State from;
  uint16_t status;
  State to;
};

// Names without a line of their own fall through to Abort, so a new operation in the table needs a
// line here, or its rows would test Abort instead.
uint16_t Apply(GOutputChannel& channel, const std::string& operation) {
  uint32_t written = 0;
  if (operation == "StartDocument") return channel.StartDocument(OLWString(u"doc"));
  if (operation == "StartPage") return channel.StartPage();
  if (operation == "Flush") return channel.Flush();
  if (operation == "WriteText") return channel.WriteText(OLCString("ab"), written);
  if (operation == "PageBreak") return channel.PageBreak();
  if (operation == "Close") return channel.Close();
  return channel.Abort();
}

TEST(GOutputChannel, EveryOperationFollowsTheJobStateMachine) {
  constexpr State kClosed = GOutputChannel::kClosed;
  constexpr State kDocument = GOutputChannel::kDocumentOpen;
  constexpr State kPage = GOutputChannel::kPageOpen;
  constexpr State kAborted = GOutputChannel::kAborted;
  // Seven operations with one row for each of the four states. WriteText from kDocument ends in
  // kPage, so a write opens a page by itself; PageBreak from kPage returns to kDocument and does
  // not start the next page. Abort is the one operation with status 0 in all four states.
  const std::vector<Transition> table = {
      {"StartDocument", kClosed, 0, kDocument}, {"StartDocument", kDocument, 1, kDocument},
      {"StartDocument", kPage, 1, kPage},       {"StartDocument", kAborted, 1, kAborted},
      {"StartPage", kClosed, 1, kClosed},       {"StartPage", kDocument, 0, kPage},
      {"StartPage", kPage, 0, kPage},           {"StartPage", kAborted, 1, kAborted},
      {"WriteText", kClosed, 1, kClosed},       {"WriteText", kDocument, 0, kPage},
      {"WriteText", kPage, 0, kPage},           {"WriteText", kAborted, 1, kAborted},
      {"PageBreak", kClosed, 1, kClosed},       {"PageBreak", kDocument, 0, kDocument},
      {"PageBreak", kPage, 0, kDocument},       {"PageBreak", kAborted, 1, kAborted},
      {"Close", kClosed, 1, kClosed},           {"Close", kDocument, 0, kClosed},
      {"Close", kPage, 0, kClosed},             {"Close", kAborted, 1, kAborted},
      {"Abort", kClosed, 0, kAborted},          {"Abort", kDocument, 0, kAborted},
      {"Abort", kPage, 0, kAborted},            {"Abort", kAborted, 0, kAborted},
      {"Flush", kClosed, 1, kClosed},           {"Flush", kDocument, 0, kDocument},
      {"Flush", kPage, 0, kPage},               {"Flush", kAborted, 1, kAborted},
  };
  for (const Transition& row : table) {
    SCOPED_TRACE(std::string(row.operation) + " from " + std::to_string(row.from));
    auto channel = ChannelIn(row.from);
    EXPECT_EQ(Apply(*channel, row.operation), row.status);
    EXPECT_EQ(channel->CurrentState(), row.to);
  }
}

TEST(GOutputChannel, WriteTextWritesOnlyInAnOpenDocumentAndCountsTheBytes) {
  auto open = ChannelIn(GOutputChannel::kDocumentOpen);
  uint32_t written = 0;
  EXPECT_EQ(open->WriteText(OLCString("hello"), written), 0);
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(open->bytes, "hello");
  EXPECT_EQ(open->BytesWritten(), 5u);
  // The refusal shows in the status and the empty buffer; written is shared with the successful
  // write above and is not checked again.
  for (State state : {GOutputChannel::kClosed, GOutputChannel::kAborted}) {
    auto channel = ChannelIn(state);
    EXPECT_EQ(channel->WriteText(OLCString("hello"), written), 1);
    EXPECT_TRUE(channel->bytes.empty());
  }
}

// A channel whose page break fails and stays in the page: the close reports it.
class FailingPageBreakChannel : public MemoryOutputChannel {
 public:
  uint16_t PageBreak() override { return 9; }
};

TEST(GOutputChannel, CloseReportsAFailedPageBreakAndAbortStillEndsAborted) {
  FailingPageBreakChannel channel;
  ASSERT_EQ(channel.StartDocument(OLWString(u"doc")), 0);
  ASSERT_EQ(channel.StartPage(), 0);
  EXPECT_EQ(channel.Close(), 1) << "the page stayed open, so the document cannot close";
  EXPECT_EQ(channel.CurrentState(), GOutputChannel::kPageOpen);
  // The 9 of the overridden PageBreak comes out of Abort, but unlike Close, Abort changes the
  // state all the same.
  EXPECT_EQ(channel.Abort(), 9);
  EXPECT_EQ(channel.CurrentState(), GOutputChannel::kAborted);
}

TEST(GOutputChannel, ASecondCloseIsRefused) {
  auto channel = ChannelIn(GOutputChannel::kPageOpen);
  EXPECT_EQ(channel->Close(), 0);
  EXPECT_EQ(channel->Close(), 1);
}

}  // namespace
}  // namespace pipeline::test
