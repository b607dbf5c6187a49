// Sample jobs on a printer whose model carries the PCL XL writer, read back whole.

#include <gtest/gtest.h>

#include <algorithm>

#include "PrintSideFixture.h"
#include "writers/pclxl/XLReader.h"

namespace printsidetest {
namespace {

const std::string kUel = "\x1B%-12345X";

class PclXlJobTest : public PrintSideTest {};

TEST_F(PclXlJobTest, TheSampleDocumentIsOneStreamBetweenThePJLLines) {
  const std::u16string printer = InstallPrinter("z410c");
  const std::string path = OutputPath("sample.pxl");
  const printside::SampleOutcome outcome = Print(printer, 2, path);
  ASSERT_TRUE(outcome.printed) << outcome.error;
  EXPECT_EQ(outcome.writer, "PCL XL");
  EXPECT_EQ(outcome.pages, 2);
  const std::string job = ReadHostFile(path);
  EXPECT_EQ(outcome.bytes, job.size());
  const size_t stream = job.find(") KZ-PCL XL;");
  ASSERT_NE(stream, std::string::npos) << job.substr(0, 400);
  const size_t trailer = job.find(kUel, stream);
  ASSERT_NE(trailer, std::string::npos);
  const xltest::Parsed parsed = xltest::Parse(std::vector<uint8_t>(job.begin() + stream, job.begin() + trailer));
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const std::vector<std::string> names = xltest::OperatorNames(parsed);
  EXPECT_EQ(std::count(names.begin(), names.end(), "BeginPage"), 2);
  EXPECT_EQ(std::count(names.begin(), names.end(), "EndPage"), 2);
}

}  // namespace
}  // namespace printsidetest
