/*
 * Checks how a command line is split into arguments and how program starts are recorded.
 * CreateProcessW and WinExec each add an entry to the current world's ProgramStarts, holding the
 * split arguments and the show command. A start that fails adds none.
 */
#include "platform/system/ProgramStarts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/windows/WindowTypes.h"
#include "support/WorldTest.h"

namespace {

using Arguments = std::vector<std::u16string>;

// The C run-time's splitting: blanks separate, quotes group, backslashes count only
// before a quote, and the program name takes no escapes.
TEST(SplitCommandLine, SplitsAsTheRunTimeDoes) {
  // In the fifth case the two backslashes of a\\b stay, as no quote follows them. The three before
  // the quote of the next argument become one backslash and a literal quote, and the two before
  // the closing quote become one. In the sixth, a doubled quote inside quotes gives one quote and
  // the group goes on. An empty line still gives one argument, the empty program name.
  const struct {
    std::u16string line;
    Arguments arguments;
  } cases[] = {
      {u"", {u""}},
      {u"prog.exe", {u"prog.exe"}},
      {u"\"C:\\Program Files\\p.exe\"  /G  x\ty", {u"C:\\Program Files\\p.exe", u"/G", u"x", u"y"}},
      {u"p \"a b\" c\"d e\"f", {u"p", u"a b", u"cd ef"}},
      {u"p a\\\\b \\\\\\\"c \"d\\\\\"", {u"p", u"a\\\\b", u"\\\"c", u"d\\"}},
      {u"p \"\" \"say \"\"hi\"\"\"", {u"p", u"", u"say \"hi\""}},
      {u"p \"unclosed arg", {u"p", u"unclosed arg"}},
      {u"p trailing   ", {u"p", u"trailing"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::SplitCommandLine(c.line), c.arguments) << std::string(c.line.begin(), c.line.end());
  }
}

class ProgramStartsTest : public plat::test::WorldTest {};

// A start records the program's arguments with the show command; without a program the
// start fails as for a missing file.
TEST_F(ProgramStartsTest, AStartRecordsTheArgumentsTheProgramGets) {
  // Kept in a string of its own because CreateProcessW takes a writable command line.
  std::u16string line = u"\"C:\\d\\s.exe\"  /P \"a \\\"b\\\"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag wShowWindow does not count.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessW(u"C:\\d\\s.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &started));
  // The start succeeds but gives no process handle, so there is nothing to wait for.
  EXPECT_EQ(started.hProcess, nullptr);
  // WinExec reports success by a value above 31.
  EXPECT_EQ(WinExec("plain.exe /x", SW_SHOWNORMAL), 33u);
  const std::vector<plat::StartedProgram> starts = plat::Current<plat::ProgramStarts>().Started();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].arguments, (Arguments{u"C:\\d\\s.exe", u"/P", u"a \"b\""}));
  EXPECT_EQ(starts[0].show, static_cast<UINT>(SW_HIDE));
  EXPECT_EQ(starts[1].arguments, (Arguments{u"plain.exe", u"/x"}));

  std::u16string empty;
  EXPECT_FALSE(CreateProcessW(nullptr, empty.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(plat::Current<plat::ProgramStarts>().Started().size(), 2u);
}

}  // namespace
