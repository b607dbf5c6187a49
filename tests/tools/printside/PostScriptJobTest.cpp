// Sample jobs on a printer whose model carries the PostScript writer, rendered by
// Ghostscript: every page with ink where the application drew and none
// elsewhere, each face defined once for the whole job, between the job's PJL lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "PrintSideFixture.h"
#include "printside/SampleDocument.h"
#include "writers/postscript/Ghostscript.h"

namespace printsidetest {
namespace psjob {

const std::string kPsUel = "\x1B%-12345X";
constexpr int kRenderDpi = 72;
constexpr int kJobDpi = 600;

struct PSJob {
  std::string header;  // the PJL lines
  std::string body;    // the PostScript program
  std::string trailer;
};

PSJob SplitPostScript(const std::string& job) {
  PSJob split;
  const size_t program = job.find("%!PS-Adobe");
  const size_t trailer = program == std::string::npos ? std::string::npos : job.find(kPsUel, program);
  if (trailer == std::string::npos) return split;
  split.header = job.substr(0, program);
  split.body = job.substr(program, trailer - program);
  split.trailer = job.substr(trailer);
  return split;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// A rectangle of the job's dots as rendered pixels; the page's drawing is moved by the
// printable origin (`at`).
struct Area {
  int left, top, right, bottom;
};
Area Rendered(const GRect& dots, const GPoint& at = GPoint()) {
  return {(dots.left + at.x) * kRenderDpi / kJobDpi, (dots.top + at.y) * kRenderDpi / kJobDpi,
          (dots.right + at.x) * kRenderDpi / kJobDpi, (dots.bottom + at.y) * kRenderDpi / kJobDpi};
}
double Mean(const pstest::Page& page, const Area& area) {
  return page.MeanGray(area.left, area.top, area.right, area.bottom);
}
int Darkest(const pstest::Page& page, const Area& area) {
  int darkest = 255;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) darkest = std::min(darkest, page.GrayAt(x, y));
  }
  return darkest;
}

class PostScriptJobTest : public PrintSideTest {
 protected:
  PSJob PrintPostScript(int32_t pages) {
    const std::string path = OutputPath("sample.ps");
    const printside::SampleOutcome outcome = Print(InstallPrinter("z410ps"), pages, path);
    EXPECT_TRUE(outcome.printed) << outcome.error;
    EXPECT_EQ(outcome.writer, "PostScript");
    EXPECT_EQ(outcome.pages, pages);
    origin_ = outcome.printableOrigin;
    return SplitPostScript(ReadHostFile(path));
  }

  GPoint origin_;
};

TEST_F(PostScriptJobTest, EveryPageRendersWithInkWhereTheApplicationDrew) {
  const PSJob job = PrintPostScript(3);
  ASSERT_FALSE(job.body.empty()) << "no PostScript program between PJL lines";
  EXPECT_EQ(job.header.rfind(kPsUel + "@PJL JOB NAME=\"Sample document\"\r\n", 0), 0u) << job.header;
  EXPECT_TRUE(job.header.ends_with("@PJL ENTER LANGUAGE=POSTSCRIPT\r\n")) << job.header;
  EXPECT_EQ(job.trailer, kPsUel + "@PJL EOJ NAME=\"Sample document\"\r\n" + kPsUel);
  EXPECT_NE(job.body.find("%%Pages: 3"), std::string::npos);
  EXPECT_EQ(Occurrences(job.body, "%%Page: "), 3u);

  const pstest::Rendering rendering = pstest::Render(pstest::StripTaggedBinary(job.body), kRenderDpi);
  ASSERT_TRUE(rendering.Clean()) << rendering.messages;
  ASSERT_EQ(rendering.pages.size(), 3u);
  const printside::SampleLayout layout(kJobDpi);
  for (const pstest::Page& page : rendering.pages) {
    // The filled rectangle in its colour, the image's gradient, the title's letters.
    const Area filled = Rendered(layout.filledRectangle, origin_);
    const std::vector<int> fill = page.RgbAt((filled.left + filled.right) / 2, (filled.top + filled.bottom) / 2);
    EXPECT_NEAR(fill[0], 30, 8);
    EXPECT_NEAR(fill[1], 90, 8);
    EXPECT_NEAR(fill[2], 200, 8);
    EXPECT_LT(Mean(page, Rendered(layout.image, origin_)), 200.0);
    const GRect title{layout.title.x, static_cast<int16_t>(layout.title.y - layout.titleSize * 2 / 3),
                      static_cast<int16_t>(layout.title.x + layout.resolution * 2),
                      layout.title.y};
    EXPECT_LT(Darkest(page, Rendered(title, origin_)), 128);
    EXPECT_LT(Mean(page, Rendered({layout.strokedRectangle.left, layout.strokedRectangle.top,
                                   static_cast<int16_t>(layout.strokedRectangle.left + layout.penWidth),
                                   layout.strokedRectangle.bottom},
                                  origin_)),
              200.0);
    // Nothing right of the drawing, nor inside the stroked rectangle.
    EXPECT_EQ(Mean(page, Rendered({static_cast<int16_t>(kJobDpi * 6), kJobDpi, static_cast<int16_t>(kJobDpi * 7),
                                   static_cast<int16_t>(kJobDpi * 9)})), 255.0);
    const GRect inside{static_cast<int16_t>(layout.strokedRectangle.left + kJobDpi / 4),
                       static_cast<int16_t>(layout.strokedRectangle.top + kJobDpi / 4),
                       static_cast<int16_t>(layout.strokedRectangle.right - kJobDpi / 4),
                       static_cast<int16_t>(layout.strokedRectangle.bottom - kJobDpi / 4)};
    EXPECT_EQ(Mean(page, Rendered(inside, origin_)), 255.0);
  }
}

TEST_F(PostScriptJobTest, EachFaceIsDefinedOnceForTheWholeJob) {
  const PSJob job = PrintPostScript(3);
  ASSERT_FALSE(job.body.empty());
  // Two faces: the sans-serif of the title and page numbers, the serif of the body.
  // (A font is made by a line "/F<n> /DDL<n> t1mF" once its glyphs are defined.)
  EXPECT_EQ(Occurrences(job.body, " /DDL"), 2u);
  const size_t secondPage = job.body.find("%%Page: 2 2");
  ASSERT_NE(secondPage, std::string::npos);
  EXPECT_EQ(job.body.find(" /DDL", secondPage), std::string::npos) << "a later page defines a font again";
}

// Text and shapes share one origin: every page sets the page transform (the move into
// device pixels, then to the page's origin) before it draws, and every time the transform
// is set on any page it is that same one.
TEST_F(PostScriptJobTest, EveryGraphicOfEveryPageIsDrawnFromThePagesOrigin) {
  const PSJob job = PrintPostScript(2);
  ASSERT_FALSE(job.body.empty());
  // Per page, each transform set: the line "AF" (back to the default matrix) and the
  // translations that follow it.
  std::vector<std::vector<std::string>> transforms;
  std::istringstream lines(job.body);
  bool inTransform = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("%%Page: ")) transforms.emplace_back();
    if (transforms.empty()) continue;
    if (line == "AF") {
      transforms.back().emplace_back();
      inTransform = true;
    } else if (inTransform && line.ends_with(" AE")) {
      transforms.back().back() += line.substr(0, line.size() - 3) + "; ";
    } else if (!line.ends_with(" AD") && !line.ends_with(" AC")) {
      inTransform = false;
    }
  }
  ASSERT_EQ(transforms.size(), 2u);
  ASSERT_FALSE(transforms[0].empty());
  const std::string pageTransform = transforms[0][0];
  EXPECT_FALSE(pageTransform.ends_with("; 0 0; ")) << "a Letter page is drawn from its printable origin";
  for (size_t page = 0; page < transforms.size(); ++page) {
    ASSERT_FALSE(transforms[page].empty()) << "page " << page + 1;
    for (const std::string& transform : transforms[page]) EXPECT_EQ(transform, pageTransform) << "page " << page + 1;
  }
}

}  // namespace psjob
}  // namespace printsidetest
