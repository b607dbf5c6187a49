// The PostScript program drvhost hands Ghostscript, taken out of a job file's framing.
#include <gtest/gtest.h>

#include <string>

#include "drvhost/PostScriptJob.h"

namespace {

using namespace std::string_literals;

TEST(PostScriptJob, TakesTheProgramOutOfItsFraming) {
  const std::string header = "\x1B%-12345X@PJL JOB NAME=\"a\"\r\n@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
  const std::string end = "\x1B%-12345X@PJL EOJ NAME=\"a\"\r\n\x1B%-12345X";
  const struct {
    const char* name;
    std::string job;
    std::string program;
  } cases[] = {
      {"a bare program", "%!PS\nshowpage\n", "%!PS\nshowpage\n"},
      {"PJL header and end of job", header + "%!PS\nshowpage\n" + end, "%!PS\nshowpage\n"},
      {"end-of-file bytes around it", header + "\x04%!PS\nshowpage\n\x04" + end, "%!PS\nshowpage\n"},
      // A bare ^D inside a plain program is binary data and stays.
      {"binary data of a plain program", "%!PS\n<\x04\x01>\n", "%!PS\n<\x04\x01>\n"},
      {"tagged binary", header + "\x04\x01M%!PS\n\x01\x44\x01\x41x\x04" + end, "%!PS\n\x04\x01x"},
      {"a quote at the very end", "\x01M%!\x01", "%!\x01"},
      {"a header without its program", "\x1B%-12345X@PJL JOB", ""},
      {"an empty job", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PostScriptJob::Program(c.job), c.program) << c.name;
}

}  // namespace
