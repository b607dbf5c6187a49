#include "ui/controls/preview/PreviewLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "ui/controls/preview/PreviewColours.h"

namespace {

constexpr SIZE kItem{129, 179};

// Letter at 600 dots per inch.
PreviewValues Letter() {
  PreviewValues values;
  values.paperWidth = 5100;
  values.paperHeight = 6600;
  values.largestExtent = 10200;
  values.resolution = 600;
  return values;
}

// The page numbers row by row from the top, each row left to right, as the picture shows them.
std::vector<int> NumbersAsSeen(const PreviewLayout& layout) {
  std::vector<PreviewPage> pages = layout.Pages();
  std::sort(pages.begin(), pages.end(), [](const PreviewPage& a, const PreviewPage& b) {
    return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
  });
  std::vector<int> numbers;
  for (const PreviewPage& page : pages) numbers.push_back(page.number);
  return numbers;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

TEST(PreviewLayout, PagesAreNumberedInThePageOrder) {
  const struct {
    int16_t pages;
    int16_t order;
    std::vector<int> seen;
  } cases[] = {
      {4, 0, {1, 2, 3, 4}},
      {4, 1, {1, 3, 2, 4}},
      {4, 2, {2, 1, 4, 3}},
      {4, 3, {3, 1, 4, 2}},
      {6, 1, {1, 3, 5, 2, 4, 6}},  // two rows of three on a landscape sheet
      {6, 3, {5, 3, 1, 6, 4, 2}},
      {9, 2, {3, 2, 1, 6, 5, 4, 9, 8, 7}},
  };
  for (const auto& c : cases) {
    PreviewValues values = Letter();
    values.pagesPerSheet = c.pages;
    values.pageOrder = c.order;
    const PreviewLayout layout(values, kItem);
    EXPECT_EQ(NumbersAsSeen(layout), c.seen) << c.pages << " pages, order " << c.order;
    for (const PreviewPage& page : layout.Pages()) EXPECT_TRUE(Inside(page.rect, layout.PageArea())) << c.pages;
  }
}

// Two pages per sheet lie sideways: a landscape document is printed on an upright sheet,
// one landscape page above the other.
TEST(PreviewLayout, TwoLandscapePagesShareAnUprightSheet) {
  PreviewValues values = Letter();
  values.orientation = 90;
  values.pagesPerSheet = 2;
  const PreviewLayout layout(values, kItem);
  const RECT& sheet = layout.Sheet();
  EXPECT_FALSE(layout.SheetIsLandscape());
  EXPECT_LT(sheet.right - sheet.left, sheet.bottom - sheet.top);
  ASSERT_EQ(layout.Pages().size(), 2u);
  const RECT& first = layout.Pages()[0].rect;
  const RECT& second = layout.Pages()[1].rect;
  EXPECT_EQ(first.left, second.left);
  EXPECT_LT(first.bottom, second.top);
  EXPECT_GT(first.right - first.left, first.bottom - first.top) << "a landscape page";
}

// A booklet on 11x17 prints its pages at full size: the sheet halved at the fold, no
// margin, page 1 on the right when bound on the right.
TEST(PreviewLayout, AFullSizeBookletHalvesTheSheetAtTheFold) {
  for (int16_t binding : {int16_t{1}, int16_t{2}}) {
    PreviewValues values = Letter();
    values.bookletChoice = binding;
    values.bookletSize = 21;
    values.bookletWidth = 6600;
    values.bookletHeight = 10200;
    const PreviewLayout layout(values, kItem);
    ASSERT_EQ(layout.Pages().size(), 2u);
    EXPECT_TRUE(layout.SheetIsLandscape());
    EXPECT_EQ(layout.Margin(), 0);
    const RECT& sheet = layout.Sheet();
    const RECT& one = layout.Pages()[0].rect;
    const RECT& two = layout.Pages()[1].rect;
    const RECT& left = binding == 2 ? two : one;
    const RECT& right = binding == 2 ? one : two;
    EXPECT_EQ(left.left, sheet.left) << binding;
    EXPECT_EQ(left.right, right.left) << binding;
    EXPECT_EQ(left.right - left.left, (sheet.right - sheet.left) / 2) << binding;
    EXPECT_EQ(left.bottom - left.top, sheet.bottom - sheet.top) << binding;
  }
}

TEST(PreviewLayout, AFittedPageIsScaledAndCentredOnTheTargetSheet) {
  PreviewValues values = Letter();
  values.paperWidth = 5100;
  values.paperHeight = 8400;  // Legal onto Letter
  values.fitToSize = true;
  values.scaleToFit = true;
  values.targetWidth = 5100;
  values.targetHeight = 6600;
  const PreviewLayout scaled(values, kItem);
  EXPECT_EQ(scaled.Scale(), 78);
  EXPECT_TRUE(scaled.IsFittedOutline());
  ASSERT_EQ(scaled.Pages().size(), 1u);
  const RECT& page = scaled.Pages()[0].rect;
  const RECT& sheet = scaled.Sheet();
  EXPECT_EQ(page.left - sheet.left, sheet.right - page.right);
  EXPECT_TRUE(Inside(page, sheet));

  values.paperHeight = 6600;  // the target is the paper itself
  const PreviewLayout exact(values, kItem);
  EXPECT_FALSE(exact.IsFittedOutline());
  EXPECT_EQ(exact.Pages()[0].rect.left, exact.Sheet().left);
  EXPECT_EQ(exact.Pages()[0].rect.bottom, exact.Sheet().bottom);
}

TEST(PreviewLayout, OnePageAtHalfSizeKeepsThePageAreasCorner) {
  PreviewValues values = Letter();
  values.scale = 50;
  const PreviewLayout layout(values, kItem);
  const RECT& page = layout.Pages()[0].rect;
  EXPECT_EQ(page.left, layout.PageArea().left);
  EXPECT_EQ(page.top, layout.PageArea().top);
  EXPECT_EQ(page.right - page.left, (layout.PageArea().right - layout.PageArea().left) / 2);
}

// Nothing divides by zero or wraps: a tiny item, a paper of no size and a paper larger
// than any sheet give an empty layout.
TEST(PreviewLayout, WhatCannotBeLaidOutIsEmpty) {
  PreviewValues values = Letter();
  values.pagesPerSheet = 4;
  EXPECT_TRUE(PreviewLayout(values, SIZE{15, 100}).IsEmpty());
  EXPECT_EQ(PreviewLayout(values, SIZE{100, 15}).Extent(), 0);
  EXPECT_FALSE(PreviewLayout(values, SIZE{16, 16}).IsEmpty());
  for (auto [width, height] : {std::pair{0, 6600}, std::pair{5100, 0}, std::pair{0, 0}, std::pair{-5, 6600}}) {
    PreviewValues none = values;
    none.paperWidth = width;
    none.paperHeight = height;
    none.largestExtent = 0;
    EXPECT_TRUE(PreviewLayout(none, kItem).IsEmpty()) << width << " by " << height;
  }
  PreviewValues huge = values;
  huge.paperWidth = INT32_MAX;
  huge.paperHeight = INT32_MAX;
  EXPECT_TRUE(PreviewLayout(huge, kItem).IsEmpty());
}

TEST(PreviewColours, NegativeInvertsAndEconomyLightens) {
  EXPECT_EQ(PreviewColours::Lighten(0), 128);
  EXPECT_EQ(PreviewColours::Lighten(255), 255);
  EXPECT_EQ(PreviewColours::Lighten(128), 192);
  const PreviewColours both(true, true, false);
  EXPECT_EQ(both.Apply(RGB(255, 255, 255)), RGB(128, 128, 128)) << "the sheet turns dark grey";
  EXPECT_EQ(both.Apply(RGB(128, 128, 128)), RGB(191, 191, 191)) << "lines turn lighter";
  EXPECT_EQ(PreviewColours(true, false, false).Apply(RGB(0, 0, 255)), RGB(255, 255, 0));
  EXPECT_EQ(PreviewColours(false, false, true).Pick(RGB(0, 0, 255), RGB(64, 64, 64)), RGB(64, 64, 64));
}

TEST(PreviewColours, TheWatermarkMixesItsShadeIntoItsHue) {
  const struct {
    uint16_t shade;
    uint16_t colour;
    bool grey;
    bool economy;
    COLORREF expected;
  } cases[] = {
      {11093, 11083, false, false, RGB(255, 128, 128)},  // medium red
      {11089, 11087, false, false, RGB(232, 232, 255)},  // the lightest blue, a little darker
      {11097, 11086, false, false, RGB(0, 255, 255)},    // darkest cyan
      {11090, 11085, false, false, RGB(224, 255, 224)},  // very light green
      {11095, 11088, true, false, RGB(64, 64, 64)},      // grey printing greys the magenta
      {11097, 0, false, true, RGB(128, 128, 128)},       // economy lightens black
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PreviewColours(false, c.economy, c.grey).Watermark(c.shade, c.colour), c.expected) << c.shade;
  }
}

}  // namespace
