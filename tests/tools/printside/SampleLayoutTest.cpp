// The sample document lays itself out on the page it is given, as an application does
// from its page size: everything it draws lies on that page and nothing overlaps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SampleElements.h"
#include "printside/SampleDocument.h"

namespace printsidetest {
namespace layout {

struct PageCase {
  const char* name;
  int16_t resolution;
  GPoint page;  // the printable area, in dots
};

TEST(SampleLayoutTest, EveryElementLiesOnThePageAndApartFromTheOthers) {
  const std::vector<PageCase> cases = {
      {"portrait Letter", 600, {4900, 6400}}, {"landscape Letter", 600, {6400, 4900}},
      {"portrait A4", 600, {4760, 6815}},     {"landscape A4", 600, {6815, 4760}},
      {"landscape Letter at 300 dpi", 300, {3200, 2450}},
  };
  for (const PageCase& page : cases) {
    SCOPED_TRACE(page.name);
    const printside::SampleLayout layout(page.resolution, page.page);
    const std::vector<SampleElement> elements = SampleElements(layout, 12, 12, PagePlacement{});
    ASSERT_EQ(elements.size(), 10u) << "the machine's font files for the document's faces";
    const Box area{0, 0, 1.0 * page.page.x, 1.0 * page.page.y};
    for (size_t i = 0; i < elements.size(); ++i) {
      const Box& box = elements[i].box;
      EXPECT_TRUE(box.left >= area.left && box.top >= area.top && box.right <= area.right && box.bottom <= area.bottom)
          << elements[i].name << " leaves the page";
      for (size_t j = i + 1; j < elements.size(); ++j) {
        EXPECT_FALSE(box.Overlaps(elements[j].box)) << elements[i].name << " overlaps " << elements[j].name;
      }
    }
  }
}

// On a portrait Letter page the document is where it always was.
TEST(SampleLayoutTest, APortraitLetterPageKeepsTheLayoutOfAPortraitPage) {
  const printside::SampleLayout portrait(600);
  const printside::SampleLayout onPage(600, GPoint(4900, 6400));
  EXPECT_EQ(onPage.footer, portrait.footer);
  EXPECT_EQ(onPage.image, portrait.image);
  EXPECT_EQ(onPage.title, portrait.title);
  EXPECT_EQ(onPage.polygon, portrait.polygon);
}

}  // namespace layout
}  // namespace printsidetest
