/*
 * Checks the driver's answers about paper sizes, trays and media types against the Z410 model. The
 * enumeration tests pass a callback and a context pointer: the callback records what it is shown,
 * may report a hit through its last pointer and returns 0 or 1, and the driver answers with a
 * result and a count. What a return of 0 ends differs between the enumerations, so a callback
 * cannot be moved from one to another unchanged. Other tests first alter the configuration or
 * default settings the driver holds, then ask for pools or codes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Z410DriverTest.h"
#include "driver/GDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GTray.h"
#include "model/media/MediaUnit.h"

namespace driver::test {
namespace {

using GDriverMediaTest = Z410DriverTest;

// The Z410 model has ten standard sizes at each resolution, mapped to paper numbers, and
// four limit entries (custom and duplex sizes) that no paper number maps.
TEST_F(GDriverMediaTest, EnumeratesTheMediaOfOneResolution) {
  struct Case {
    const char* what;
    uint16_t resolution;
    int32_t mapFlag;
    int32_t sizeLimit;
    int32_t answer;
    int32_t count;
  };
  const Case cases[] = {
      {"mapped at 600 dpi", 600, 1, 0, 1, 10},
      {"every medium at 600 dpi", 600, 0, 0, 1, 14},
      {"mapped at 1200 dpi", 1200, 1, 0, 1, 10},
      // Within the custom size limits (3x5 inches to Legal) lie every size but none smaller.
      {"within the custom limits", 600, 0, 1, 1, 14},
      {"no media at 300 dpi", 300, 1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting at -1 shows that the driver writes the count itself, even when it is 0. With no
    // callback given, the answer is 1 if a medium passed the filters and -1 if none did.
    int32_t count = -1;
    EXPECT_EQ(driver_->EnumMedia(nullptr, nullptr, 0, c.resolution, c.mapFlag, c.sizeLimit, count), c.answer);
    EXPECT_EQ(count, c.count);
  }
}

TEST_F(GDriverMediaTest, ACallbackStopsTheEnumerationAndReportsHits) {
  struct Seen {
    std::vector<int16_t> codes;
  } seen;
  auto callback = [](GMedia* media, GResourceMapping* mapping, int32_t index, void* context, int32_t* hit) -> int32_t {
    auto* record = static_cast<Seen*>(context);
    // The index counts the media shown from 0, so it equals the number of codes recorded before
    // this call.
    EXPECT_EQ(index, static_cast<int32_t>(record->codes.size()));
    EXPECT_NE(mapping, nullptr);
    record->codes.push_back(media->MediaCode());
    if (media->MediaCode() == 9) *hit = 1;
    return media->MediaCode() == 9 ? 0 : 1;
  };
  int32_t count = 0;
  // The fourth medium has code 9, reports the hit and stops the walk; it is itself included in the
  // count of 4.
  EXPECT_EQ(driver_->EnumMedia(callback, &seen, 0, 600, 1, 0, count), 1);
  EXPECT_EQ(seen.codes, (std::vector<int16_t>{1, 5, 7, 9}));
  EXPECT_EQ(count, 4);
}

TEST_F(GDriverMediaTest, MatchesPaperNumbersSourcesAndResolutions) {
  EXPECT_EQ(driver_->MatchMediaSize(0, 600, 0, 9), 1);    // A4
  EXPECT_EQ(driver_->MatchMediaSize(0, 600, 0, 8), 0);    // no such paper
  EXPECT_EQ(driver_->MatchMediaSize(0, 300, 0, 9), 0);    // no media at 300 dpi
  EXPECT_EQ(driver_->HasPaperSource(257), 1);             // Tray 1
  EXPECT_EQ(driver_->HasPaperSource(259), 0);             // Tray 3 is not installed
  EXPECT_EQ(driver_->SupportsResolution(600, 600), 1);
  EXPECT_EQ(driver_->SupportsResolution(1200, 1200), 1);
  EXPECT_EQ(driver_->SupportsResolution(600, 1200), 0);
  int16_t code = 0;
  uint16_t paper = 0;
  EXPECT_EQ(driver_->PaperIdToMediaCode(28, code), 1);
  EXPECT_EQ(code, 28);
  EXPECT_EQ(driver_->PaperIdToMediaCode(256, code), 0);
  EXPECT_EQ(driver_->MediaCodeToPaperId(37, paper), 1);
  EXPECT_EQ(paper, 37);
  // A limit entry has a media code but no paper number, so this direction finds nothing.
  EXPECT_EQ(driver_->MediaCodeToPaperId(GDriver::kLargestCustomSize, paper), 0);
}

TEST_F(GDriverMediaTest, AnOrderListVisitsTraysInItsOrder) {
  auto* order = new GAttributeComposite(attr::kTraySourceList);
  order->Add(new GValueAttribute(4, 0));
  order->Add(new GValueAttribute(3, 0));
  order->Add(new GValueAttribute(6, 0));  // not installed: nothing visited
  // The list has to be in the configuration before the sources are enumerated; its entries 4, 3, 6
  // then set the order of the visits.
  driver_->GetConfiguration()->Add(order);
  std::vector<int16_t> trays;
  auto callback = [](GTray* tray, GResourceMapping*, int32_t, void* context, int32_t* hit) -> int32_t {
    static_cast<std::vector<int16_t>*>(context)->push_back(tray->TrayNumber());
    *hit = 1;
    return 0;  // ends only the scan for the current entry
  };
  int32_t count = 0;
  EXPECT_EQ(driver_->EnumSources(callback, &trays, 0, count), 1);
  EXPECT_EQ(trays, (std::vector<int16_t>{4, 3}));
  EXPECT_EQ(count, 2);
}

TEST_F(GDriverMediaTest, SourcesOfInstalledInputDevicesInDeviceOrder) {
  // Once these settings are applied tray 6 is visited as well, which the order list test above
  // finds not installed.
  Apply(Physical({{attr::kOptionalTrayCount, 2}}, {{attr::kOptionalPaperSources, "500-sheet tray"}}));
  std::vector<int16_t> trays;
  auto callback = [](GTray* tray, GResourceMapping*, int32_t, void* context, int32_t*) -> int32_t {
    static_cast<std::vector<int16_t>*>(context)->push_back(tray->TrayNumber());
    return 1;
  };
  int32_t count = 0;
  EXPECT_EQ(driver_->EnumSources(callback, &trays, 1, count), -1);  // no callback reported a hit
  EXPECT_EQ(trays, (std::vector<int16_t>{3, 4, 6, 8}));
  EXPECT_EQ(count, 4);
}

TEST_F(GDriverMediaTest, SymmetricMarginsTakeTheLargerMarginOfEachPair) {
  auto* pool = new GMediaPool(attr::kMediaPool);
  // Margins left 50, right 100, top 40, bottom 60.
  pool->Add(new GMedia("Test", GPoint(1000, 2000), GPoint(850, 1900), GPoint(50, 40), 0, 1, 600, 600, attr::kMedia, 0,
                       nullptr, nullptr));
  (void)driver_->GetConfiguration()->ReplaceById(attr::kMediaPool, pool);
  // The pool is still the test's to delete after ReplaceById.
  delete pool;
  (void)AttributeAccess::SetValue(driver_->GetDefaultSettings(), attr::kKZSymmetricalMargins, 1);

  GMediaPool* symmetric = driver_->GetMediaPool();
  // The symmetric pool is an object of its own, next to the configured one.
  ASSERT_NE(symmetric, driver_->GetConfiguredMediaPool());
  auto* media = dynamic_cast<GMedia*>(symmetric->Children().At(0)->Target());
  ASSERT_NE(media, nullptr);
  // The larger margin applies on both sides. Of 50 and 100 that is 100, so the width is 1000 - 2 *
  // 100 = 800; of 40 and 60 it is 60, so the height is 2000 - 2 * 60 = 1880.
  EXPECT_EQ(media->PrintableOrigin(), GPoint(100, 60));
  EXPECT_EQ(media->PrintableExtent(), GPoint(800, 1880));
  EXPECT_EQ(media->MediaCode(), 1);
  EXPECT_EQ(driver_->GetMediaPool(), symmetric);  // built once

  // A rebind drops the pool; the next one is built from the rebound model's media.
  driver_->BindToPrinter(nullptr);
  auto* first = dynamic_cast<GMedia*>(driver_->GetMediaPool()->Children().At(0)->Target());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name().CompareWithCString("Letter"), 0);
  EXPECT_EQ(first->PrintableOrigin(), GPoint(100, 100));
}

TEST_F(GDriverMediaTest, EmulatedMarginsUseTheAlternativePool) {
  // The pool can stay empty because only its id is checked. Both margin settings are switched on
  // below, to show that emulation wins over symmetrical margins.
  driver_->GetConfiguration()->Add(new GMediaPool(attr::kAlternativeMediaPool));
  (void)AttributeAccess::SetValue(driver_->GetDefaultSettings(), attr::kKZSymmetricalMargins, 1);
  (void)AttributeAccess::SetValue(driver_->GetDefaultSettings(), attr::kKZEmulateVXMargins, 1);
  ASSERT_NE(driver_->GetMediaPool(), nullptr);
  EXPECT_EQ(driver_->GetMediaPool()->Id(), attr::kAlternativeMediaPool);
}

TEST_F(GDriverMediaTest, CustomSizesTakeTheLowestFreeCode) {
  // A size made with code 0 has no code yet; DefineCustomMedia gives it one.
  auto size = [](int16_t code, const char* name) {
    return new GCustomMediaSize(code, OLCString(name), kHundredthsOfInch, 1000, 2000, 0);
  };
  GAttributeComposite list(attr::kCustomMediaSizes);
  list.Add(size(16385, "One"));
  list.Add(size(16387, "Three"));
  auto* two = size(0, "Three");
  // Codes 16385 and 16387 are taken, so the gap at 16386 is filled before anything above 16387 is
  // used.
  EXPECT_EQ(driver_->DefineCustomMedia(two, &list), 1);
  EXPECT_EQ(two->MediaCode(), 16386);
  EXPECT_EQ(two->Changed(), 1);
  ASSERT_EQ(list.Count(), 2);  // the earlier "Three" gave way to the new one, appended
  EXPECT_EQ(list.Children().At(1)->Target(), two);

  GAttributeComposite empty(attr::kCustomMediaSizes);
  auto* first = size(0, "First");
  EXPECT_EQ(driver_->DefineCustomMedia(first, &empty), 1);
  EXPECT_EQ(first->MediaCode(), GDriver::kFirstCustomCode);  // the first code is free too

  GAttributeComposite full(attr::kCustomMediaSizes);
  // Both ends are included, hence the + 1 in the count below. The counter is wider than the 16-bit
  // code, so stepping past the last code cannot overflow it.
  for (int32_t code = GDriver::kFirstCustomCode; code <= GDriver::kLastCustomCode; ++code) {
    full.Add(size(static_cast<int16_t>(code), "Taken"));
  }
  // The unique pointer keeps this size because a refused one does not enter the list, unlike the
  // sizes defined above, which the list holds. A refusal also leaves the code at 0 and the list's
  // length unchanged.
  std::unique_ptr<GCustomMediaSize> refused(size(0, "Refused"));
  EXPECT_EQ(driver_->DefineCustomMedia(refused.get(), &full), 0);
  EXPECT_EQ(refused->MediaCode(), 0);
  EXPECT_EQ(full.Count(), GDriver::kLastCustomCode - GDriver::kFirstCustomCode + 1);

  EXPECT_EQ(driver_->DeleteCustomMedia(first, &empty, nullptr), 1);
  // This size was never added to the list, so deleting it is answered with 0 and it stays with the
  // test.
  std::unique_ptr<GCustomMediaSize> stranger(size(16390, "Stranger"));
  EXPECT_EQ(driver_->DeleteCustomMedia(stranger.get(), &empty, nullptr), 0);
}

TEST_F(GDriverMediaTest, FindsMediaCodesByTheirPJLNames) {
  EXPECT_EQ(driver_->FindMediaCode(nullptr, 0x4000, 0, 600, 600), 2);
  EXPECT_EQ(driver_->FindMediaCode(nullptr, 1, 0, 600, 600), 1);
  EXPECT_EQ(driver_->FindMediaCode(nullptr, 2, 0, 600, 600), 2);
  // The removed name list belongs to the test, which deletes it. Without the names the same
  // request for 2 no longer finds code 2 and gets 1.
  delete driver_->GetConfiguration()->RemoveById(attr::kPJLPaperNames);
  EXPECT_EQ(driver_->FindMediaCode(nullptr, 2, 0, 600, 600), 1);
  EXPECT_EQ(driver_->IsDuplexableSize(1, nullptr), 0);  // a standard size is no custom size
}

TEST_F(GDriverMediaTest, MediaTypesGetTheirNumbersInOrder) {
  GResourceMappingList built(attr::kDriverResourceMap);
  ASSERT_NE(driver_->BuildOptionMappings(built), nullptr);
  ASSERT_EQ(built.Count(), 6);
  for (int32_t n = 0; n < 6; ++n) {
    auto* mapping = dynamic_cast<GResourceMapping*>(built.Children().At(n)->Target());
    ASSERT_NE(mapping, nullptr);
    // Both numbers rise together from their first values: the sixth type, n = 5, has 16695 and 55.
    // That makes 16696, asked for below, the first number without a type.
    EXPECT_EQ(mapping->OsId(), 16690 + n);
    EXPECT_EQ(mapping->PdlId(), 50 + n);
  }
  EXPECT_EQ(driver_->IsMappedMediaType(16695), 1);
  EXPECT_EQ(driver_->IsMappedMediaType(16696), 0);

  std::vector<std::u16string> names;
  auto callback = [](GResourceMapping*, int32_t, void* context, int32_t* hit, const OLWString* name) -> int32_t {
    // The name can be null, so it is checked before use; such an entry would be counted but not
    // recorded.
    if (name != nullptr) static_cast<std::vector<std::u16string>*>(context)->emplace_back(name->Data(), name->Length());
    *hit = 1;
    return 0;  // does not stop the walk of the media types
  };
  int32_t count = 0;
  EXPECT_EQ(driver_->EnumMediaTypes(callback, &names, 1, count), 1);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(names.front(), u"Plain");
  EXPECT_EQ(names.back(), u"Envelope");
}

TEST_F(GDriverMediaTest, SimplexOnlyMediaTypesCannotBePrintedOnBothSides) {
  EXPECT_EQ(driver_->IsDuplexableMedia(OLCString("Labels")), 0);
  EXPECT_EQ(driver_->IsDuplexableMedia(OLCString("Plain")), 1);
}

TEST_F(GDriverMediaTest, DefaultMediaFollowsTheUsersCountryOnce) {
  struct Case {
    bool hasLocale;
    int32_t country;
    int16_t media;
  };
  // Countries 1, 52 and 503 give media code 1, while 49 and 3 give 23. The last case keeps country
  // 49 but has no locale, and so gives 1.
  const Case cases[] = {{true, 1, 1}, {true, 52, 1}, {true, 503, 1}, {true, 49, 23}, {true, 3, 23}, {false, 49, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    // Each case needs a new driver because a driver keeps its first answer.
    TestDriver driver(&services_, nullptr);
    services_.hasLocale = c.hasLocale;
    services_.country = c.country;
    services_.localeRequests = 0;
    EXPECT_EQ(driver.GetDefaultMediaForLocale(), c.media);
    EXPECT_EQ(driver.GetDefaultMediaForLocale(), c.media);
    // Two questions lead to one request, in the case without a locale too, so the fallback answer
    // is also kept.
    EXPECT_EQ(services_.localeRequests, 1);
  }
}

}  // namespace
}  // namespace driver::test
