/*
 * Checks argument quoting by a round trip: each text is quoted, set between other arguments of a
 * command line, and split again as a started program would see it.
 */
#include "ui/controls/CommandLineArgument.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/ProgramStarts.h"

namespace {

// Every text, however odd, reaches the started program as one argument exactly as it is.
TEST(CommandLineArgument, ReachesTheProgramAsItIs) {
  // The text ending in a backslash could escape its own closing quote, and the empty one must
  // still count as an argument.
  const std::u16string texts[] = {u"Z410 Office",      u"",          u"Office\" /X \"evil", u"ends with \\",
                                  u"\\\\server\\share", u"a\\\"b",   u"tab\there",          u"\"\"",
                                  u"LPT1:",           u"\u00c9tage 2 \u6253\u5370"};
  for (const std::u16string& text : texts) {
    const OLWString quoted = ui::CommandLineArgument(OLWString(text.data(), static_cast<uint32_t>(text.size())));
    // The /D x behind the text shows whether bad quoting swallows what follows.
    const std::u16string line = u"p.exe /P " + std::u16string(quoted.Data(), quoted.Length()) + u" /D x";
    EXPECT_EQ(plat::SplitCommandLine(line), (std::vector<std::u16string>{u"p.exe", u"/P", text, u"/D", u"x"}))
        << std::string(line.begin(), line.end());
  }
}

}  // namespace
